// The process-wide service slots that are small enough to share one file.
#include "platform/ClipboardStore.h"
#include "platform/ViewHost.h"

#include "platform/Object.h"

namespace {
// Neither slot owns its object: the setters just swap pointers, so whoever sets one keeps it alive
// until it is replaced.
ViewHost* g_viewHost = nullptr;
ClipboardStore* g_clipboard = nullptr;
}  // namespace

ViewHost* GetViewHost() { return g_viewHost; }
void SetViewHost(ViewHost* host) { g_viewHost = host; }
ClipboardStore* GetClipboardStore() { return g_clipboard; }
void SetClipboardStore(ClipboardStore* store) { g_clipboard = store; }

bool MemoryClipboardStore::Put(const std::string& format, const std::vector<uint8_t>& data) {
    if (unavailable) return false;
    // A new block replaces everything, pictures included, so AddPicture has to follow Put or its
    // picture is lost.
    blocks.clear();
    svg.clear();
    png.clear();
    blocks[format] = data;
    return true;
}

bool MemoryClipboardStore::AddPicture(const std::string& s, const std::vector<uint8_t>& p) {
    if (unavailable) return false;
    // Leaves the blocks alone, so the picture joins the data from the last Put.
    svg = s;
    png = p;
    return true;
}

std::optional<std::vector<uint8_t>> MemoryClipboardStore::Get(const std::string& format) {
    if (unavailable) return std::nullopt;
    auto it = blocks.find(format);
    if (it == blocks.end()) return std::nullopt;
    return it->second;
}
