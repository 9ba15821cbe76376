// A clean program environment for one test: fixed clock, in-memory settings, clipboard and
// user interface, a recording view host, and the core classes registered.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/DaxlabApp.h"
#include "platform/ClipboardStore.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"
#include "platform/ViewHost.h"

class RecordingViewHost : public ViewHost {
public:
    void UpdateAllViews(CDaxlabDoc&, void*, uint32_t id, void*) override { updates.push_back(id); }
    int OpenResourceView(CDaxlabDoc&, CNamed& resource) override;
    void CloseResourceFrame(CDaxlabDoc&, uint32_t id) override { closed.push_back(id); }
    void RetitleFrames(CDaxlabDoc&) override { ++retitles; }

    std::vector<uint32_t> updates;
    std::vector<uint32_t> opened;
    std::vector<uint32_t> closed;
    int retitles = 0;
};

class TestEnv {
public:
    static constexpr int64_t kTime = 1000000000;  // 2001-09-09 01:46:40 UTC
    TestEnv();
    ~TestEnv();

    FixedClock clock{kTime};
    MemorySettingsStore settings;
    ScriptedUserInterface ui;
    RecordingViewHost views;
    MemoryClipboardStore clipboard;
    std::unique_ptr<CDaxlabApp> app;
};

// A fixture that gives every test its own TestEnv.
class EnvTest : public ::testing::Test {
protected:
    TestEnv env;
};

// Hex text of bytes ("d3 04 ..."), for readable golden comparisons.
std::string Hex(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> FromHex(const std::string& hex);

// Writes `bytes` as a fuzz seed for target `target` (when the build asks for seeds).
void WriteFuzzSeed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes);
