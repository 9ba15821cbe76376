// The system clipboard as byte blocks under format names, plus an optional picture.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ClipboardStore {
public:
    virtual ~ClipboardStore() = default;
    // Empties the clipboard and puts one block on it; false when the clipboard is unavailable.
    virtual bool Put(const std::string& format, const std::vector<uint8_t>& data) = 0;
    // Adds a picture of the copied thing (SVG text and PNG bytes) to what Put placed.
    virtual bool AddPicture(const std::string& svg, const std::vector<uint8_t>& png) = 0;
    virtual std::optional<std::vector<uint8_t>> Get(const std::string& format) = 0;
    virtual bool Has(const std::string& format) = 0;
};

ClipboardStore* GetClipboardStore();
void SetClipboardStore(ClipboardStore* store);

class MemoryClipboardStore : public ClipboardStore {
public:
    bool Put(const std::string& format, const std::vector<uint8_t>& data) override;
    bool AddPicture(const std::string& svg, const std::vector<uint8_t>& png) override;
    std::optional<std::vector<uint8_t>> Get(const std::string& format) override;
    bool Has(const std::string& format) override { return !unavailable && blocks.count(format); }

    bool unavailable = false;
    std::map<std::string, std::vector<uint8_t>> blocks;
    std::string svg;
    std::vector<uint8_t> png;
};
