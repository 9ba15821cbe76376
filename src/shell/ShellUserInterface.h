// The user-interface services on Qt dialogs: message boxes owned by the main window, the
// name dialog, file dialogs and the wait cursor.
#pragma once

#include <QString>

#include "platform/UserInterface.h"

class QWidget;

class ShellUserInterface : public UserInterface {
public:
    explicit ShellUserInterface(QWidget* owner = nullptr) : m_owner(owner) {}
    void SetOwner(QWidget* owner) { m_owner = owner; }

    Answer MessageBox(const std::string& text, Icon icon, Buttons buttons) override;
    bool PromptName(const std::string& title, std::string& name) override;
    bool ChooseOpenFile(const std::string& filter, std::string& path) override;
    bool ChooseSaveFile(const std::string& defaultExt, const std::string& filter,
                        std::string& path) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    // "Text (*.txt)|*.txt|All (*.*)|*.*||" as Qt's ";;"-separated filter list.
    static std::string QtFilter(const std::string& filter);
    // The caption of the next file dialog ("Import Data"); used once.
    void SetNextDialogTitle(const std::string& title) { m_nextTitle = title; }
    // The filter chosen last in a file dialog, counted from 0.
    int LastFilterIndex() const { return m_lastFilter; }

private:
    QWidget* m_owner;
    int m_lastFilter = 0;
    std::string m_nextTitle;
    QString TakeTitle();
};
