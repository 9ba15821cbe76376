/*
 * Edits the description of a project's root folder in a modal sheet. Text travels in steps:
 * LoadFrom copies from the folder to the page's strings and on to the controls, accept copies the
 * edited text back to the strings, and SaveTo writes it to the folder. Cancel skips the last two,
 * so the project stays as it was.
 */
#include "shell/DlgDoc.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "resources/Strings.h"
#include "shell/ControlIds.h"

CDlgDocGeneral::CDlgDocGeneral(QWidget* parent) : QWidget(parent) {
    auto* form = new QFormLayout(this);
    m_createdLabel = new QLabel(this);
    m_lastEditLabel = new QLabel(this);
    m_descriptionEdit = new QPlainTextEdit(this);
    SetControlId(m_createdLabel, 2057);
    SetControlId(m_descriptionEdit, 2062);
    SetControlId(m_lastEditLabel, 2143);
    form->addRow("Created", m_createdLabel);
    form->addRow("&Description", m_descriptionEdit);
    form->addRow("Last Edit", m_lastEditLabel);
}

void CDlgDocGeneral::LoadFrom(CDaxlabDoc* doc) {
    if (!doc) return;
    CFolder& root = doc->GetRootFolder();
    root.GetDateStrings(m_created, m_lastEdit);
    m_description = root.GetDescription();
    // The controls show nothing new until the strings are pushed to them, so this must follow the
    // assignments.
    ToControls();
}

void CDlgDocGeneral::SaveTo(CDaxlabDoc* doc) {
    if (!doc) return;
    CFolder& root = doc->GetRootFolder();
    // Not an undoable change, but the project did change.
    if (root.GetDescription() != m_description) doc->SetModifiedFlag(true);
    root.SetDescription(m_description);
}

void CDlgDocGeneral::ToControls() {
    m_createdLabel->setText(QString::fromStdString(m_created));
    m_lastEditLabel->setText(QString::fromStdString(m_lastEdit));
    m_descriptionEdit->setPlainText(QString::fromStdString(m_description));
}

// Reads back only the description, since the two dates are plain labels that the user cannot edit.
void CDlgDocGeneral::FromControls() { m_description = m_descriptionEdit->toPlainText().toStdString(); }

CDlgDoc::CDlgDoc(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromStdString(LoadString(6147)));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    m_general = new CDlgDocGeneral(tabs);
    tabs->addTab(m_general, QString::fromStdString(LoadString(6148)));
    layout->addWidget(tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Connected to this class's accept, because the base version alone would close the sheet
    // without collecting the text.
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgDoc::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(380, 300);
}

void CDlgDoc::accept() {
    // Must come before the base call, which ends exec; EditFolderProperties then saves from the
    // strings, not from the controls.
    m_general->FromControls();
    QDialog::accept();
}

int EditFolderProperties(CNamed& folder, QWidget* parent) {
    // The folder serves only to find its document; what is edited belongs to the root folder. A
    // folder without a document answers 0, just like Cancel.
    CDaxlabDoc* doc = folder.GetDocument();
    if (!doc) return 0;
    CDlgDoc dlg(parent);
    dlg.LoadFrom(doc);
    if (dlg.exec() != QDialog::Accepted) return 0;
    dlg.SaveTo(doc);
    // Runs after every OK, even when the description is unchanged.
    doc->GetRootFolder().UpdateDocument();
    return 1;
}
