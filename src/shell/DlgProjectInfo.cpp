/*
 * Lays out a read-only summary in four boxes and fills it on request. The owner writes the public
 * strings first and then calls Show, which copies them into the labels; changing a string alone
 * alters nothing on screen. The field table, the labels and the list of values in Show are matched
 * purely by position, so all three must keep the same order.
 */
#include "shell/DlgProjectInfo.h"

#include <algorithm>

#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

#include "shell/ControlIds.h"

namespace {
struct Field {
    int id;
    const char* group;
    const char* label;
};
// In the order of the labels array.
const Field kFields[11] = {
    {2415, "Document", "Name"},       {2416, "Document", "Size"},       {2417, "Document", "Created"},
    {2418, "Document", "Last Edited"}, {2424, "Folder", "Name"},         {2423, "Folder", "Size"},
    {2425, "Folder", "Created"},      {2426, "Folder", "Last Edited"},  {2419, "Number of...", "Drivers"},
    {2420, "Number of...", "Networks"}, {2421, "Number of...", "Enclosures"},
};
}  // namespace

CDlgProjectInfo::CDlgProjectInfo(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    QFormLayout* forms[3];
    const char* groups[3] = {"Document", "Folder", "Number of..."};
    for (int g = 0; g < 3; ++g) {
        auto* box = new QGroupBox(groups[g], this);
        forms[g] = new QFormLayout(box);
        // Fills a two-column grid row by row: boxes 0, 1 and 2 land at (0,0), (0,1) and (1,0),
        // which leaves (1,1) for the comments.
        grid->addWidget(box, g / 2, g % 2);
    }
    for (int i = 0; i < 11; ++i) {
        m_labels[i] = new QLabel(this);
        SetControlId(m_labels[i], kFields[i].id);
        // Long dates wrap rather than lose their time in a narrow window.
        m_labels[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_labels[i]->setMinimumWidth(40);
        m_labels[i]->setWordWrap(true);
        // Fields 0 to 3 go to the first box, 4 to 7 to the second and 8 to 10 to the third; moving
        // a row of the table across these limits puts it in another box.
        int g = i < 4 ? 0 : (i < 8 ? 1 : 2);
        forms[g]->addRow(kFields[i].label, m_labels[i]);
    }
    auto* comments = new QGroupBox("Comments", this);
    auto* cl = new QVBoxLayout(comments);
    m_commentsEdit = new QPlainTextEdit(comments);
    m_commentsEdit->setReadOnly(true);
    SetControlId(m_commentsEdit, 2422);
    cl->addWidget(m_commentsEdit);
    grid->addWidget(comments, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

void CDlgProjectInfo::Show() {
    // Networks come before enclosures here, as in the field table; swapping them would show each
    // count under the other's label.
    const std::string* values[11] = {&m_docName,   &m_docSize,       &m_docCreated,     &m_docLastEdited,
                                     &m_folderName, &m_folderSize,   &m_folderCreated,  &m_folderLastEdited,
                                     &m_drivers,   &m_networks,      &m_enclosures};
    for (int i = 0; i < 11; ++i) {
        const QString text = QString::fromStdString(*values[i]);
        m_labels[i]->setText(text);
        // A label may wrap between words, never through one.
        int widest = 40;
        for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
            // The 2 added pixels leave a little room beside the text. Words of 30, 75 and 50
            // pixels give a minimum width of 77, while an empty text keeps 40.
            widest = std::max(widest, m_labels[i]->fontMetrics().horizontalAdvance(word) + 2);
        }
        // Set anew on each call, so a label can shrink again after a long word has gone.
        m_labels[i]->setMinimumWidth(widest);
    }
    m_commentsEdit->setPlainText(QString::fromStdString(m_comments));
}
