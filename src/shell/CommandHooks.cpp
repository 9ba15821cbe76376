/*
 * Keeps command handlers in maps by id, one map for each handler type, so an application command
 * and a view command may share an id without clashing.
 */
#include "shell/CommandHooks.h"

#include <map>

namespace {
template <class Handler>
std::map<uint32_t, Handler>& Table() {
    static std::map<uint32_t, Handler> table;
    return table;
}

template <class Handler>
void Set(uint32_t id, Handler handler) {
    // An empty handler removes the entry, so a handler that Find returns can always be called.
    if (handler) Table<Handler>()[id] = std::move(handler);
    else Table<Handler>().erase(id);
}

template <class Handler>
const Handler* Find(uint32_t id) {
    auto& table = Table<Handler>();
    auto it = table.find(id);
    // The pointer leads into the map: adding other ids leaves it valid, erasing this id does not.
    return it == table.end() ? nullptr : &it->second;
}
}  // namespace

void SetAppCommandHandler(uint32_t id, AppCommandHandler handler) { Set(id, std::move(handler)); }
const AppCommandHandler* FindAppCommandHandler(uint32_t id) { return Find<AppCommandHandler>(id); }
void SetViewCommandHandler(uint32_t id, ViewCommandHandler handler) { Set(id, std::move(handler)); }
const ViewCommandHandler* FindViewCommandHandler(uint32_t id) { return Find<ViewCommandHandler>(id); }
