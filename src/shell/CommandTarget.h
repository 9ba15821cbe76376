// Command routing: every window that handles commands is a command target. The update pass
// asks the same chain whether a command is enabled, checked and how it is labelled.
#pragma once

#include <cstdint>
#include <string>

struct CmdUI {
    explicit CmdUI(uint32_t command) : id(command) {}
    uint32_t id;
    bool handled = false;  // some target answered for the command
    bool enabled = false;
    bool checkable = false;
    bool checked = false;
    bool textSet = false;
    std::string text;

    void Enable(bool on = true) {
        handled = true;
        enabled = on;
    }
    void SetCheck(bool on) {
        checkable = true;
        checked = on;
    }
    void SetText(const std::string& t) {
        textSet = true;
        text = t;
    }
};

class CCommandTarget {
public:
    virtual ~CCommandTarget() = default;
    // True when the command was handled here.
    virtual bool OnCommand(uint32_t id) { return false; }
    // True when this target answers for the command (and filled `ui`).
    virtual bool OnUpdateCommand(CmdUI& ui) { return false; }
};
