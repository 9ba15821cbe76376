// How a project document reaches the windows that show it. The shell implements it; without
// one (tests, batch work) the document simply has no views.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDaxlabDoc;
class CNamed;

class ViewHost {
public:
    virtual ~ViewHost() = default;
    // Tells the project tree (for the active document) and then every view of `doc` that
    // resource `id` changed (0: everything).
    virtual void UpdateAllViews(CDaxlabDoc& doc, void* sender, uint32_t id, void* hint) = 0;
    // Activates the window showing `resource`, or opens one; non-zero when one was.
    virtual int OpenResourceView(CDaxlabDoc& doc, CNamed& resource) = 0;
    // Closes the first window of `doc` showing `id`.
    virtual void CloseResourceFrame(CDaxlabDoc& doc, uint32_t id) = 0;
    // The document's title or path changed: every window sets its title again.
    virtual void RetitleFrames(CDaxlabDoc& doc) = 0;
};

ViewHost* GetViewHost();
void SetViewHost(ViewHost* host);
