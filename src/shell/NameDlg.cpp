/*
 * A modal prompt for one line of text. The caller sets m_name and m_title, then calls exec, which
 * loads both into the widgets and writes m_name back only after OK.
 */
#include "shell/NameDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "resources/Strings.h"
#include "shell/ControlIds.h"

CNameDlg::CNameDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromStdString(LoadString(13015)));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel("&Name", this);
    m_edit = new QLineEdit(this);
    SetControlId(m_edit, 2171);
    // The buddy lets the label's Alt+N shortcut move the focus to the edit field.
    label->setBuddy(m_edit);
    row->addWidget(label);
    row->addWidget(m_edit, 1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(320, 100);
}

int CNameDlg::exec() {
    // An empty m_title keeps the caption the constructor loaded.
    if (!m_title.empty()) setWindowTitle(QString::fromStdString(m_title));
    m_edit->setText(QString::fromStdString(m_name));
    // With the old name selected, the first key typed replaces it.
    m_edit->selectAll();
    int r = QDialog::exec();
    if (r == QDialog::Accepted) m_name = m_edit->text().toStdString();
    return r;
}
