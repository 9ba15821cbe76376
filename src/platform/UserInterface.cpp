/*
 * Routes message boxes through one process-wide pointer, which is not owned here, and gives a
 * fixed answer while it is null. The scripted implementation takes its answers from the front of
 * queues and records message texts and name-dialog titles in the order they arrive.
 */
#include "platform/UserInterface.h"

namespace {
UserInterface* g_ui = nullptr;
}

UserInterface* GetUserInterface() { return g_ui; }
void SetUserInterface(UserInterface* ui) { g_ui = ui; }

UserInterface::Answer ShowMessage(const std::string& text, UserInterface::Icon icon,
                                  UserInterface::Buttons buttons) {
    // With no interface a question is declined: the two button sets with a No give kAnswerNo, and
    // both kOk and kOkCancel give kAnswerCancel.
    if (!g_ui) return buttons == UserInterface::kYesNo || buttons == UserInterface::kYesNoCancel
                          ? UserInterface::kAnswerNo
                          : UserInterface::kAnswerCancel;
    return g_ui->MessageBox(text, icon, buttons);
}

UserInterface::Answer ScriptedUserInterface::MessageBox(const std::string& text, Icon, Buttons buttons) {
    messages.push_back(text);
    if (!answers.empty()) {
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    return buttons == kYesNo || buttons == kYesNoCancel ? kAnswerYes : kAnswerOk;
}

bool ScriptedUserInterface::PromptName(const std::string& title, std::string& name) {
    prompts.push_back(title);
    if (names.empty()) return true;
    std::string next = names.front();
    names.pop_front();
    // The Cancel entry is used up, and `name` keeps its preset.
    if (next == "\x1b") return false;
    name = next;
    return true;
}

bool ScriptedUserInterface::ChooseOpenFile(const std::string&, std::string& path) {
    if (files.empty()) return false;
    path = files.front();
    files.pop_front();
    return !path.empty();
}

bool ScriptedUserInterface::ChooseSaveFile(const std::string&, const std::string&, std::string& path) {
    return ChooseOpenFile(std::string(), path);
}
