// The "Document Properties" sheet with its one page, which edits the description of the
// project's root folder.
#pragma once

#include <QDialog>
#include <string>

class CDaxlabDoc;
class CNamed;
class QLabel;
class QPlainTextEdit;

class CDlgDocGeneral : public QWidget {
    Q_OBJECT
public:
    explicit CDlgDocGeneral(QWidget* parent = nullptr);
    void LoadFrom(CDaxlabDoc* doc);
    void SaveTo(CDaxlabDoc* doc);
    // Data exchange with the controls.
    void ToControls();
    void FromControls();

    std::string m_created;
    std::string m_description;
    std::string m_lastEdit;
    QPlainTextEdit* DescriptionEdit() const { return m_descriptionEdit; }

private:
    QLabel* m_createdLabel;
    QLabel* m_lastEditLabel;
    QPlainTextEdit* m_descriptionEdit;
};

class CDlgDoc : public QDialog {
    Q_OBJECT
public:
    explicit CDlgDoc(QWidget* parent = nullptr);
    void LoadFrom(CDaxlabDoc* doc) { m_general->LoadFrom(doc); }
    void SaveTo(CDaxlabDoc* doc) { m_general->SaveTo(doc); }
    CDlgDocGeneral* General() const { return m_general; }
    void accept() override;

private:
    CDlgDocGeneral* m_general;
};

// The folder's Properties command: edits the project's description whichever folder asked.
// `run` shows the sheet (tests give their own); answers 1 when OK was pressed.
int EditFolderProperties(CNamed& folder, QWidget* parent);
