/*
 * Runs a modal picker around a filtered resource tree. SetSelection stores the root and the
 * filters and has Open fill the tree; exec calls Open itself if that has not happened yet. From
 * then on the tree's selectionChanged signal drives Refresh, which copies the caret resource's
 * dates and description into the labels and decides whether OK can be pressed. accept records the
 * chosen id for the caller to read after exec returns.
 */
#include "shell/DlgSelectObject.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <ctime>

#include "core/Folder.h"
#include "resources/Strings.h"
#include "shell/ControlIds.h"
#include "shell/ZcTreeCtrl.h"

namespace {
// Returns an empty string if the time cannot be converted. The text keeps ctime's closing line
// break, which Refresh trims for the labels only. Time 0 in UTC gives "Thu Jan  1 00:00:00 1970":
// the day is padded to width 3, hence the two spaces.
std::string CTime(int32_t t) {
    std::time_t tt = t;
    char buf[64];
    struct tm tmv;
    if (!localtime_r(&tt, &tmv)) return std::string();
    // The C library's ctime layout, with the C locale's names whatever the process locale.
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", days[tmv.tm_wday % 7], months[tmv.tm_mon % 12],
                  tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec, 1900 + tmv.tm_year);
    return buf;
}
}  // namespace

CDlgSelectObject::CDlgSelectObject(QWidget* parent)
    : QDialog(parent), m_typeFilter(kTypeAny), m_kindFilter(kTypeAny) {
    setWindowTitle(QString::fromStdString(LoadString(13016)));
    auto* layout = new QVBoxLayout(this);
    m_tree = new ZcTreeCtrl(this);
    SetControlId(m_tree, 259);
    layout->addWidget(m_tree, 1);
    auto* form = new QFormLayout;
    m_createdLabel = new QLabel(this);
    m_descriptionLabel = new QLabel(this);
    m_lastEditedLabel = new QLabel(this);
    SetControlId(m_createdLabel, 2050);
    SetControlId(m_descriptionLabel, 2062);
    SetControlId(m_lastEditedLabel, 2077);
    m_descriptionLabel->setWordWrap(true);
    form->addRow("Created", m_createdLabel);
    form->addRow("Description", m_descriptionLabel);
    form->addRow("Last Edited", m_lastEditedLabel);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgSelectObject::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_tree, &ZcTreeCtrl::selectionChanged, this, &CDlgSelectObject::Refresh);
    resize(420, 420);
}

void CDlgSelectObject::SetSelection(CFolder* root, uint32_t, int type, int kind) {
    m_root = root;
    m_typeFilter = type;
    m_kindFilter = kind;
    Open();
}

void CDlgSelectObject::Open() {
    m_tree->SetTypeFilter(m_typeFilter, m_kindFilter);
    m_tree->UpdateTree(m_root, 0, nullptr);
    m_tree->Tree()->setCurrentItem(nullptr);
    m_tree->Tree()->clearSelection();
    if (m_typeFilter >= 0 && m_typeFilter <= 7) {
        setWindowTitle(QString::fromStdString(LoadString(6092) + " " + TypeWord(m_typeFilter)));
    } else {
        setWindowTitle(QString::fromStdString(LoadString(13016)));
    }
    // These resets come last because a selectionChanged raised by the calls above would run
    // Refresh and set the same state. With m_shownAny false, the next choice is shown even if its
    // id equals the last one.
    m_ok->setEnabled(false);
    m_okEnabled = false;
    m_shownAny = false;
    m_opened = true;
}

int CDlgSelectObject::exec() {
    if (!m_opened) Open();
    return QDialog::exec();
}

void CDlgSelectObject::Refresh() {
    CNamed* r = m_tree->GetSelectedObject(ZcTreeCtrl::kCaret);
    if (!r) return;
    if (m_shownAny && r->GetID() == m_lastShownId) return;
    m_shownAny = true;
    m_lastShownId = r->GetID();
    m_description = r->GetDescription();
    m_created = CTime(r->GetCreated());
    m_lastEdited = CTime(r->GetModified());
    // The data kind counts only when the filter asks for datasets and names a kind.
    bool ok = m_typeFilter == kTypeAny ||
              (r->GetType() == m_typeFilter &&
               (m_typeFilter != kTypeDataSet || m_kindFilter == kTypeAny || r->GetDataKind() == m_kindFilter));
    m_createdLabel->setText(QString::fromStdString(m_created).trimmed());
    m_descriptionLabel->setText(QString::fromStdString(m_description));
    m_lastEditedLabel->setText(QString::fromStdString(m_lastEdited).trimmed());
    if (ok != m_okEnabled) {
        m_ok->setEnabled(ok);
        m_okEnabled = ok;
    }
}

// The button's enabled state applies the full filter; this check covers calls that do not come
// through it. With no selection, or with a folder while another type is wanted, the dialog stays
// open.
void CDlgSelectObject::accept() {
    CNamed* r = m_tree->GetSelectedObject(ZcTreeCtrl::kCaret);
    if (!r) return;
    if (m_typeFilter == kTypeFolder || m_typeFilter == kTypeAny || r->GetType() != kTypeFolder) {
        m_chosenId = r->GetID();
        QDialog::accept();
    }
}
