// The folder view's read-only information pane about the project and the folder.
#pragma once

#include <QWidget>
#include <string>

class QLabel;
class QPlainTextEdit;

class CDlgProjectInfo : public QWidget {
    Q_OBJECT
public:
    explicit CDlgProjectInfo(QWidget* parent = nullptr);
    // Shows the strings.
    void Show();

    std::string m_comments;
    std::string m_drivers;
    std::string m_enclosures;
    std::string m_docCreated;
    std::string m_docLastEdited;
    std::string m_docName;
    std::string m_docSize;
    std::string m_networks;
    std::string m_folderName;
    std::string m_folderSize;
    std::string m_folderCreated;
    std::string m_folderLastEdited;

private:
    QPlainTextEdit* m_commentsEdit;
    QLabel* m_labels[11];
};
