/*
 * Answers the program's user interface requests with Qt dialogs. Both file choosers convert the
 * bar-separated filter with QtFilter, take the one-shot title with TakeTitle and record the chosen
 * filter's position in m_lastFilter, which importing later uses to pick a type. The prompts and
 * choosers write the caller's string only on success, so a cancelled dialog leaves it unchanged.
 */
#include "shell/ShellUserInterface.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/CFormat.h"
#include "resources/Strings.h"
#include "shell/NameDlg.h"

UserInterface::Answer ShellUserInterface::MessageBox(const std::string& text, Icon icon, Buttons buttons) {
    QMessageBox box(m_owner);
    box.setWindowTitle("Calvenor");
    box.setText(QString::fromStdString(text));
    switch (icon) {
        case kInformation: box.setIcon(QMessageBox::Information); break;
        case kWarning: box.setIcon(QMessageBox::Warning); break;
        case kError: box.setIcon(QMessageBox::Critical); break;
        case kQuestion: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
        case kOk: box.setStandardButtons(QMessageBox::Ok); break;
        case kOkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case kYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case kYesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Yes: return kAnswerYes;
        case QMessageBox::No: return kAnswerNo;
        case QMessageBox::Cancel: return kAnswerCancel;
        // OK is the one remaining button in these sets, so it needs no case of its own.
        default: return kAnswerOk;
    }
}

bool ShellUserInterface::PromptName(const std::string& title, std::string& name) {
    CNameDlg dlg(m_owner);
    dlg.m_title = title;
    dlg.m_name = name;
    if (dlg.exec() != QDialog::Accepted) return false;
    name = dlg.m_name;
    return true;
}

// Reads label and pattern pairs: "Network|*.cir|All (*.*)|*.*||" becomes "Network (*.cir);;All
// (*.*)".
std::string ShellUserInterface::QtFilter(const std::string& filter) {
    std::string out;
    size_t pos = 0;
    while (pos < filter.size()) {
        size_t bar = filter.find('|', pos);
        // An empty label, as the closing double bar produces, ends the list; so does leftover text
        // without a bar.
        if (bar == std::string::npos || bar == pos) break;
        size_t bar2 = filter.find('|', bar + 1);
        // The last pattern may lack its closing bar and then runs to the end of the string.
        if (bar2 == std::string::npos) bar2 = filter.size();
        std::string label = filter.substr(pos, bar - pos);
        if (!out.empty()) out += ";;";
        out += label;
        // Labels without the pattern in brackets get it added, so Qt filters by it.
        if (label.find('(') == std::string::npos) {
            std::string pattern = filter.substr(bar + 1, bar2 - bar - 1);
            // Qt separates patterns with spaces, so "*.frd;*.zma" becomes "*.frd *.zma".
            for (char& c : pattern) if (c == ';') c = ' ';
            out += " (" + pattern + ")";
        }
        pos = bar2 + 1;
    }
    return out;
}

QString ShellUserInterface::TakeTitle() {
    QString t = QString::fromStdString(m_nextTitle);
    // Clearing it keeps one caller's title from showing up on a later dialog.
    m_nextTitle.clear();
    return t;
}

namespace {
int FilterIndex(const QString& filters, const QString& chosen) {
    // Positions count from 0 in the order of the original pairs; a filter that is not found gives
    // -1.
    return static_cast<int>(filters.split(";;").indexOf(chosen));
}
}  // namespace

bool ShellUserInterface::ChooseOpenFile(const std::string& filter, std::string& path) {
    QString filters = QString::fromStdString(QtFilter(filter));
    QString chosen;
    QString file = QFileDialog::getOpenFileName(m_owner, TakeTitle(), QString::fromStdString(path), filters, &chosen);
    // Cancelling also keeps the previous m_lastFilter.
    if (file.isEmpty()) return false;
    m_lastFilter = FilterIndex(filters, chosen);
    path = file.toStdString();
    return true;
}

bool ShellUserInterface::ChooseSaveFile(const std::string& defaultExt, const std::string& filter, std::string& path) {
    QString filters = QString::fromStdString(QtFilter(filter));
    std::string ext = defaultExt;
    // Callers may pass "frd" or ".frd"; from here on the dot is present, and it is cut off again
    // for Qt's suffix.
    if (!ext.empty() && ext[0] != '.') ext = "." + ext;
    QFileDialog dlg(m_owner, TakeTitle(), QString::fromStdString(path), filters);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // The extension joins the name before the dialog asks about replacing a file, so a
    // name typed without it cannot overwrite an existing file unasked.
    if (!ext.empty()) dlg.setDefaultSuffix(QString::fromStdString(ext.substr(1)));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    QString file = dlg.selectedFiles().first();
    if (file.isEmpty()) return false;
    m_lastFilter = FilterIndex(filters, dlg.selectedNameFilter());
    std::string p = file.toStdString();
    size_t slash = p.find_last_of('/');
    std::string base = slash == std::string::npos ? p : p.substr(slash + 1);
    // Only the name after the last slash is examined, so a dotted directory does not count as an
    // extension. A name such as "take.1" is kept as typed.
    if (!ext.empty() && base.find('.') == std::string::npos) {
        // A dialog that gave the name back bare has not asked about the full one.
        p += ext;
        if (QFileInfo::exists(QString::fromStdString(p)) &&
            MessageBox(CFormat(LoadString(13019).c_str(), p.c_str()), kWarning, kYesNo) != kAnswerYes) {
            // Declining to replace the file counts as a cancel, and path still holds the caller's
            // text.
            return false;
        }
    }
    path = p;
    return true;
}

// Qt stacks override cursors, so nested waits work as long as each begin is matched by one end.
void ShellUserInterface::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void ShellUserInterface::EndWaitCursor() { QApplication::restoreOverrideCursor(); }
