// Message boxes, prompts, file dialogs and the wait cursor, as the model code asks for them.
#pragma once

#include <deque>
#include <string>
#include <vector>

class UserInterface {
public:
    enum Icon { kInformation, kWarning, kError, kQuestion };
    enum Buttons { kOk, kOkCancel, kYesNo, kYesNoCancel };
    enum Answer { kAnswerOk, kAnswerCancel, kAnswerYes, kAnswerNo };

    virtual ~UserInterface() = default;
    virtual Answer MessageBox(const std::string& text, Icon icon = kError, Buttons buttons = kOk) = 0;
    // The name dialog: `name` holds the preset and, on OK, the edited name.
    virtual bool PromptName(const std::string& title, std::string& name) = 0;
    // File dialogs; `filter` as "Text (*.ext)|*.ext|...". `path` holds the preset and the choice.
    virtual bool ChooseOpenFile(const std::string& filter, std::string& path) = 0;
    virtual bool ChooseSaveFile(const std::string& defaultExt, const std::string& filter,
                                std::string& path) = 0;
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
};

UserInterface* GetUserInterface();
void SetUserInterface(UserInterface* ui);

// Shows a message through the program's user interface, when there is one.
UserInterface::Answer ShowMessage(const std::string& text,
                                  UserInterface::Icon icon = UserInterface::kError,
                                  UserInterface::Buttons buttons = UserInterface::kOk);

// Answers from a script and records what it was asked; for tests.
class ScriptedUserInterface : public UserInterface {
public:
    Answer MessageBox(const std::string& text, Icon icon, Buttons buttons) override;
    bool PromptName(const std::string& title, std::string& name) override;
    bool ChooseOpenFile(const std::string& filter, std::string& path) override;
    bool ChooseSaveFile(const std::string& defaultExt, const std::string& filter,
                        std::string& path) override;

    std::vector<std::string> messages;   // every message box text, in order
    std::vector<std::string> prompts;    // every name-dialog title
    std::deque<Answer> answers;          // message box answers (default: OK / Yes)
    // Name dialog script: each entry is a name to answer with; "\x1b" means Cancel.
    // With the script empty the preset is accepted.
    std::deque<std::string> names;
    std::deque<std::string> files;       // file dialog answers; empty string means Cancel
};
