/*
 * Sets up the program-wide services that a test runs against, and provides helpers for hex text
 * and fuzz seeds. The constructor points the global clock, settings, user interface, view host and
 * clipboard at the TestEnv's own members, so two of them must not be alive at once.
 */
#include "support/TestEnv.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "core/Named.h"

int RecordingViewHost::OpenResourceView(CDaxlabDoc&, CNamed& resource) {
    opened.push_back(resource.GetID());
    return 1;
}

TestEnv::TestEnv() {
    SetClock(&clock);
    SetSettingsStore(&settings);
    SetUserInterface(&ui);
    SetViewHost(&views);
    SetClipboardStore(&clipboard);
    app = std::make_unique<CDaxlabApp>();
    SetApp(app.get());
    app->LoadSettings(&settings);
    RegisterCoreClasses();
    // Restarts numbering, so the ids a test sees do not depend on the tests run before it.
    CNamed::SetIdCounter(0);
}

// Members are destroyed after this body, so the globals are cleared while their targets still
// exist.
TestEnv::~TestEnv() {
    SetApp(nullptr);
    SetClipboardStore(nullptr);
    SetViewHost(nullptr);
    SetUserInterface(nullptr);
    SetSettingsStore(nullptr);
    SetClock(nullptr);
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string s;
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
        if (i) s += ' ';
        s += buf;
    }
    return s;
}

// Characters that are not hex digits are skipped, even between the two halves of a byte. For "d3",
// d gives 13 and 13 * 16 + 3 = 211. A last digit without a partner is dropped.
std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    int nibble = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else continue;
        if (nibble < 0) {
            nibble = v;
        } else {
            out.push_back(static_cast<uint8_t>(nibble * 16 + v));
            nibble = -1;
        }
    }
    return out;
}

void WriteFuzzSeed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
#ifdef CALVENOR_FUZZ_SEEDS
    std::string dir = std::string(CALVENOR_FUZZ_SEEDS) + "/" + target;
    // mkdir makes one level at a time, so the parent comes first.
    mkdir(CALVENOR_FUZZ_SEEDS, 0755);
    mkdir(dir.c_str(), 0755);
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
#endif
}
