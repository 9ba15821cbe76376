// Commands whose windows live in libraries above the shell (they depend on it): the
// program's composition root registers a handler for each, and the commands stay greyed
// until it has.
#pragma once

#include <cstdint>
#include <functional>

class CDaxlabView;

// Commands of the application (Preferences, Check Sound Card).
using AppCommandHandler = std::function<void()>;
void SetAppCommandHandler(uint32_t id, AppCommandHandler handler);
const AppCommandHandler* FindAppCommandHandler(uint32_t id);

// Commands that every resource view offers (Calibrate); the handler gets the view.
using ViewCommandHandler = std::function<void(CDaxlabView& view)>;
void SetViewCommandHandler(uint32_t id, ViewCommandHandler handler);
const ViewCommandHandler* FindViewCommandHandler(uint32_t id);
