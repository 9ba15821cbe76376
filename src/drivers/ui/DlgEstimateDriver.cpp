/*
 * Lets the user choose how a driver estimate picks its frequency range, starting from the choice
 * stored last time. The constructor reads the stored record into the members and controls, and
 * accepting reads the controls back and stores them. The range reaches the operation through that
 * record rather than through the dialog, so the query at the end asks the operation to fetch its
 * parameters only after the dialog has been accepted.
 */
#include "drivers/ui/DlgEstimateDriver.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/DaxlabApp.h"
#include "drivers/OpEstimateDriver.h"
#include "drivers/ui/DialogRows.h"
#include "platform/NumericCast.h"
#include "shell/ControlIds.h"
#include "shell/SpinButton.h"

namespace {
// The three radio buttons take consecutive ids from here, 2500 to 2502, in the order of the
// RangeMode values.
constexpr int kModeFirst = 2500;
constexpr int kImpedanceChart = 2;
}

CDlgEstimateDriver::CDlgEstimateDriver(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Estimate Driver Parameters"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(tr("Frequency Range"), this);
    auto* grid = new QGridLayout(group);
    const char* texts[3] = {"&Use entire range", "Use &Markers", "Use &Range"};
    const char* tips[3] = {"Fit the whole free-air impedance curve",
                           "Fit between the impedance chart's two markers",
                           "Fit between the two frequencies typed here"};
    for (int i = 0; i < 3; ++i) {
        m_modes[i] = new QRadioButton(tr(texts[i]), group);
        SetControlId(m_modes[i], kModeFirst + i);
        m_modes[i]->setToolTip(tr(tips[i]));
        m_modes[i]->setStatusTip(tr(tips[i]));
    }
    grid->addWidget(m_modes[0], 0, 0, 1, 9);
    grid->addWidget(m_modes[1], 1, 0);
    m_marker1 = IdLabel(group, 2161);
    m_marker2 = IdLabel(group, 2160);
    // The markers stand under the typed range's fields.
    grid->addWidget(m_marker1, 1, 1);
    grid->addWidget(new QLabel(tr("Hz   to"), group), 1, 3);
    grid->addWidget(m_marker2, 1, 5);
    grid->addWidget(new QLabel(tr("Hz"), group), 1, 7);
    grid->addWidget(m_modes[2], 2, 0);
    const int edits[2] = {2318, 2081}, spins[2] = {2297, 2298};
    QLabel* to = nullptr;
    for (int i = 0; i < 2; ++i) {
        QLineEdit* e = FieldEdit(group, edits[i]);
        auto* spin = new CSpinButton(group);
        SetControlId(spin, spins[i]);
        // The step of 4 puts the start field in column 1 and the end field in column 5, the
        // columns of the two marker labels; the spin buttons land in 2 and 6, the units in 3 and
        // 7.
        grid->addWidget(e, 2, 1 + 4 * i);
        grid->addWidget(spin, 2, 2 + 4 * i);
        // "to" labels the end field, and its mnemonic reaches it.
        if (to) to->setBuddy(e);
        auto* unit = new QLabel(i == 0 ? tr("Hz   &to") : tr("Hz"), group);
        if (i == 0) to = unit;
        grid->addWidget(unit, 2, 3 + 4 * i);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(5, 1);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Both typed frequencies are given limits of 1 and 20000 Hz.
    const FloatFieldEntry table[] = {{2318, 2297, 1.0f, 20000.0f, &RangeFrom},
                                     {2081, 2298, 1.0f, 20000.0f, &RangeTo},
                                     {0, 0, 0, 0, nullptr}};
    m_fields.Build(this, table);
    m_fields.Hook();

    const DriverEstimateInfo info = ReadDriverEstimateInfo();
    RangeFrom = info.RangeFrom;
    RangeTo = info.RangeTo;
    // The mode indexes the array of three buttons, so a stored value outside 0 to 2 falls back to
    // the entire range.
    RangeMode = info.RangeMode >= 0 && info.RangeMode <= 2 ? info.RangeMode : 0;
    ShowValues();
}

// The refresh rewrites the mode and the typed range from the members too, so calling this while
// the user is typing would discard the unsaved input.
void CDlgEstimateDriver::SetMarkers(float marker1, float marker2) {
    Marker1 = marker1;
    Marker2 = marker2;
    ShowValues();
}

void CDlgEstimateDriver::ShowValues() {
    // Whole hertz, cut toward zero: 19.7 Hz shows as 19.
    m_marker1->setText(QString::number(SaturatingCast<int>(std::trunc(Marker1))));
    m_marker2->setText(QString::number(SaturatingCast<int>(std::trunc(Marker2))));
    m_modes[RangeMode]->setChecked(true);
    m_fields.Exchange(false);
}

// Runs on OK only, so Cancel leaves the stored record alone. Controls are read first, then the
// record is written, and the dialog closes last.
void CDlgEstimateDriver::accept() {
    for (int i = 0; i < 3; ++i)
        if (m_modes[i]->isChecked()) RangeMode = i;
    m_fields.Exchange(true);
    WriteDriverEstimateInfo(DriverEstimateInfo{RangeFrom, RangeTo, RangeMode});
    QDialog::accept();
}

// The returned function keeps a reference to the operation and the parent pointer, so both must
// still exist when it is called. It answers 0 on cancel, otherwise whatever the operation's own
// query answers.
std::function<int()> EstimateRangeQuery(COpEstimateDriver& op, QWidget* parent) {
    return [&op, parent] {
        CDlgEstimateDriver dlg(parent);
        CDaxlabApp* app = GetApp();
        const MarkerEntry* m = app ? app->GetMarkerSettings(kImpedanceChart) : nullptr;
        // Default marker positions stand in when there is no application object or it has no entry
        // for this chart.
        const MarkerEntry fallback = MarkerSettings().kinds[kImpedanceChart];
        dlg.SetMarkers((m ? m : &fallback)->marker1, (m ? m : &fallback)->marker2);
        if (dlg.exec() != QDialog::Accepted) return 0;
        return op.QueryParameters();
    };
}
