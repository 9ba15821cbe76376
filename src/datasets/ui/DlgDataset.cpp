/*
 * Builds and runs the two-page property sheet of a dataset. The numeric fields are bound to the
 * caller's struct through FloatRow, while the description, radios and combos are copied by Load
 * and Save. Load also keeps the opening texts of the numeric fields, and Save compares against
 * them to tell the caller which values the user really changed.
 */
#include "datasets/ui/DlgDataset.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "datasets/DatasetStrings.h"
#include "resources/Strings.h"

// The sheet keeps a reference to v and its fields point into it, so v must outlive the dialog.
CDlgDataset::CDlgDataset(CDatasetSheetData& v, QWidget* parent)
    : CDatasetDialogBase(0, QString::fromStdString(LoadString(dsstr::kDatasetProperties)), parent), m_v(v) {
    setObjectName("datasetProperties");
    m_tabs = new QTabWidget(this);
    m_body->addWidget(m_tabs);

    auto* general = new QWidget(m_tabs);
    general->setObjectName("page3025");
    auto* gl = new QVBoxLayout(general);
    auto* descriptionLabel = new QLabel("&Description", general);
    m_description = new QPlainTextEdit(general);
    m_description->setObjectName("description");
    // Tab moves on to the next control instead of putting a tab character into the description.
    m_description->setTabChangesFocus(true);
    descriptionLabel->setBuddy(m_description);
    gl->addWidget(descriptionLabel);
    gl->addWidget(m_description, 1);
    auto* dates = new QFormLayout;
    auto* created = new QLabel(QString::fromStdString(v.createdText).trimmed(), general);
    auto* edited = new QLabel(QString::fromStdString(v.modifiedText).trimmed(), general);
    created->setObjectName("created");
    edited->setObjectName("lastEdit");
    dates->addRow("Created", created);
    dates->addRow("Last Edit", edited);
    gl->addLayout(dates);
    m_tabs->addTab(general, "General");

    auto* specifics = new QWidget(m_tabs);
    specifics->setObjectName("page3024");
    auto* sl = new QVBoxLayout(specifics);
    auto* box = new QGroupBox("Properties", specifics);
    auto* grid = new QGridLayout(box);
    m_byCount = new QRadioButton("&Number of Points", box);
    m_byRange = new QRadioButton("&Start", box);
    m_byCount->setObjectName("byCount");
    m_byRange->setObjectName("byRange");
    grid->addWidget(m_byCount, 0, 0);
    grid->addWidget(FloatRow("count", 2, kMaxResamplePoints, &v.count, QString(), &m_count), 0, 1);
    grid->addWidget(m_byRange, 1, 0);
    grid->addWidget(FloatRow("start", 0, 2000000.0f, &v.start, QString(), &m_start), 1, 1);
    auto* endLabel = new QLabel("&End", box);
    grid->addWidget(endLabel, 2, 0, Qt::AlignRight);
    grid->addWidget(FloatRow("end", 0, 2000000.0f, &v.end, QString(), &m_end), 2, 1);
    endLabel->setBuddy(m_end);
    // These calls need the edits that FloatRow has just handed back, and must come before the
    // dialog opens. A negative number counts significant digits, so -6 shows up to six.
    SetPrecision(m_count, -6);
    // Enough digits that a float shown reads back as itself.
    SetPrecision(m_start, -9);
    SetPrecision(m_end, -9);
    PickOnTyping(m_count, m_byCount);

    m_domain = new QComboBox(box);
    m_domain->setObjectName("domain");
    // The position in this list is the stored domain number, as Load and Save use the index
    // directly. Reordering the items would change the meaning of existing values; the same goes
    // for the amplitude list below.
    m_domain->addItems({"Time", "Frequency", "Ohms", "None"});
    m_mode = new QComboBox(box);
    m_mode->setObjectName("mode");
    m_mode->addItems({"dBW    (20*log)", "dBV     (10*log)", "Watts  ( x**2)", "Volts    (Absolute)"});
    auto* domainLabel = new QLabel("&Unit of Measure", box);
    auto* modeLabel = new QLabel("&Amplitude Measure", box);
    domainLabel->setBuddy(m_domain);
    modeLabel->setBuddy(m_mode);
    grid->addWidget(domainLabel, 3, 0);
    grid->addWidget(m_domain, 3, 1);
    grid->addWidget(modeLabel, 4, 0);
    grid->addWidget(m_mode, 4, 1);
    grid->setColumnStretch(1, 1);
    sl->addWidget(box);
    sl->addStretch(1);
    m_tabs->addTab(specifics, "Specifics");
    resize(420, 320);
}

void CDlgDataset::Load() {
    m_description->setPlainText(QString::fromStdString(m_v.description));
    // The page opens on the count.
    m_byCount->setChecked(true);
    // A domain outside 0 to 3 is shown as "None", so 7 selects index 3, and OK then stores 3. An
    // unknown mode falls back to index 0 in the same way.
    m_domain->setCurrentIndex(m_v.domain >= 0 && m_v.domain < 4 ? m_v.domain : 3);
    m_mode->setCurrentIndex(m_v.mode >= 0 && m_v.mode < 4 ? m_v.mode : 0);
    // The numeric fields must already be filled at this point, otherwise Save would take the
    // filling itself for an edit.
    m_countText = m_count->text();
    m_startText = m_start->text();
    m_endText = m_end->text();
}

void CDlgDataset::Save() {
    m_v.description = m_description->toPlainText().toStdString();
    m_v.byCount = m_byCount->isChecked() ? 1 : 0;
    // Text is compared rather than numbers, so rounding for display does not count as an edit.
    // Typing a value and then restoring the same text leaves the flag false, and a change to
    // either end of the range sets the shared range flag.
    m_v.countEdited = m_count->text() != m_countText;
    m_v.rangeEdited = m_start->text() != m_startText || m_end->text() != m_endText;
    m_v.domain = m_domain->currentIndex();
    m_v.mode = m_mode->currentIndex();
}
