/*
 * Edits the three calibration references on a local copy: the constructor reads the ids from the
 * document, Browse, Test and None change them, and Apply writes them back on OK. ShowFields
 * derives the shown names from the ids. Two of the tests run in modal wizards. The microphone test
 * runs inside this dialog: Test starts an operation, locks the buttons and starts a timer, and
 * PollMicrophone takes the result and unlocks them once the application is no longer busy.
 */
#include "measure/ui/DlgCalibrate.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/DaxlabApp.h"
#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "measure/MeasureKinds.h"
#include "measure/MeasurementRunner.h"
#include "measure/ui/WizardCalibration.h"
#include "shell/ControlIds.h"
#include "shell/DaxlabView.h"
#include "shell/DlgSelectObject.h"

namespace {
// The buttons and texts arrays share one order, Browse, Test, None, which is also the second index
// of m_buttons.
struct Group {
    const char* title;
    int edit;
    int buttons[3];
    const char* texts[3];
    int dataKind;  // what Browse offers: 1 frequency, 0 time data
};
// The rows must follow the Reference enum, because one index serves this table, Ids, Names,
// m_edits and m_buttons.
const Group kGroups[CDlgCalibrate::kReferenceCount] = {
    {"&Channel Difference", 2035, {2022, 2324, 2121}, {"&Browse...", "&Test", "&None"}, 1},
    {"&Microphone Response", 2166, {2024, 2325, 2122}, {"B&rowse...", "T&est", "N&one"}, 1},
    {"&Amplifier Reference Response", 2167, {2025, 2326, 2123}, {"Bro&wse...", "Te&st", "N&one"}, 0},
};
constexpr int kPollMs = 250;
}  // namespace

CDlgCalibrate::CDlgCalibrate(CDaxlabDoc* doc, CDaxlabView* view, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_view(view), m_runner(std::make_unique<CMeasurementRunner>(doc)) {
    setWindowTitle("Calibration");
    setObjectName("3009");
    // Without a document the ids stay 0, and the fields come up empty.
    if (doc) {
        Ids[kChannelDifference] = doc->GetChannelDifferenceId();
        Ids[kMicrophone] = doc->GetMicResponseId();
        Ids[kAmplifier] = doc->GetAmpReferenceId();
    }
    auto* layout = new QVBoxLayout(this);
    for (int g = 0; g < kReferenceCount; ++g) {
        auto* box = new QGroupBox(kGroups[g].title, this);
        auto* row = new QHBoxLayout(box);
        m_edits[g] = new QLineEdit(box);
        // Looks read-only: the name is chosen with the buttons, but clearing it clears the
        // reference as None does.
        QPalette look = m_edits[g]->palette();
        look.setColor(QPalette::Base, look.color(QPalette::Window));
        m_edits[g]->setPalette(look);
        m_edits[g]->setMinimumWidth(m_edits[g]->fontMetrics().averageCharWidth() * 36);
        SetControlId(m_edits[g], kGroups[g].edit);
        row->addWidget(m_edits[g], 1);
        for (int b = 0; b < 3; ++b) {
            auto* button = new QPushButton(kGroups[g].texts[b], box);
            static const char* const kTips[3] = {"Choose a dataset of the project as this reference",
                                                 "Measure this reference now", "Use no reference"};
            button->setToolTip(kTips[b]);
            button->setStatusTip(kTips[b]);
            // Buttons in a dialog are auto-default unless told otherwise, and Enter in a name
            // field could then press Browse instead of OK.
            button->setAutoDefault(false);
            SetControlId(button, kGroups[g].buttons[b]);
            row->addWidget(button);
            m_buttons[g][b] = button;
        }
        // The group's mnemonic goes to its name field.
        box->setFocusProxy(m_edits[g]);
        // The group index is captured by value, since the loop variable is gone when a click
        // arrives.
        connect(m_buttons[g][0], &QPushButton::clicked, this, [this, g] { Browse(g); });
        connect(m_buttons[g][1], &QPushButton::clicked, this, [this, g] { Test(g); });
        connect(m_buttons[g][2], &QPushButton::clicked, this, [this, g] { None(g); });
        layout->addWidget(box);
        m_edits[g]->setStatusTip(g == kChannelDifference ? "The ratio of the two inputs, applied to every spectrum"
                                 : g == kMicrophone     ? "The microphone's response, divided out of microphone measurements"
                                                        : "The amplifier's pulse response, the microphone measurements' reference");
        m_edits[g]->setToolTip(m_edits[g]->statusTip());
    }
    m_status = new QLabel(this);
    m_status->hide();
    layout->addWidget(m_status);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    SetControlId(m_ok, 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Without a view there is nothing to measure from.
    for (int g = 0; g < kReferenceCount; ++g) m_buttons[g][1]->setEnabled(view != nullptr);
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &CDlgCalibrate::PollMicrophone);
    for (int g = 0; g < kReferenceCount; ++g) {
        CNamed* r = doc && Ids[g] ? doc->FindObject(Ids[g]) : nullptr;
        Names[g] = r ? r->GetFullName() : (Ids[g] ? "???" : "");
    }
    ShowFields();
}

CDlgCalibrate::~CDlgCalibrate() {
    // PollMicrophone uses the runner, so the timer stops before the runner is destroyed.
    m_timer.stop();
    m_runner.reset();
}

void CDlgCalibrate::ShowFields() {
    for (int g = 0; g < kReferenceCount; ++g) {
        CNamed* r = m_doc && Ids[g] ? m_doc->FindObject(Ids[g]) : nullptr;
        Names[g] = r ? r->GetFullName() : (Ids[g] ? "???" : "");
        m_edits[g]->setText(QString::fromStdString(Names[g]));
    }
}

// The current id is the dialog's starting selection, and it is replaced only on OK.
void CDlgCalibrate::Browse(int which) {
    if (!m_doc || which < 0 || which >= kReferenceCount) return;
    CDlgSelectObject dlg(this);
    dlg.SetSelection(&m_doc->GetRootFolder(), Ids[which], 1, kGroups[which].dataKind);
    if (dlg.exec() != QDialog::Accepted) return;
    Ids[which] = dlg.GetChosenId();
    ShowFields();
}

void CDlgCalibrate::None(int which) {
    if (which < 0 || which >= kReferenceCount) return;
    Ids[which] = 0;
    ShowFields();
}

// The wizards block until they are closed, and their result is taken at once. The microphone case
// returns with the measurement still running, and PollMicrophone finishes it.
void CDlgCalibrate::Test(int which) {
    if (!m_doc || !m_view) return;
    switch (which) {
        case kChannelDifference: {
            CDlgCalWizLoop wizard(m_view, this);
            // This result is read back from the document, while the amplifier wizard hands over
            // its own ResultId.
            if (wizard.exec() == QDialog::Accepted) Ids[which] = m_doc->GetChannelDifferenceId();
            break;
        }
        case kAmplifier: {
            CDlgCalWizAmp wizard(m_view, this);
            if (wizard.exec() == QDialog::Accepted) Ids[which] = wizard.ResultId;
            break;
        }
        case kMicrophone: {
            // The frequency response of what the view shows, offered as the microphone
            // response once it is saved.
            CNamed* target = m_view->GetObject();
            if (!target) return;
            auto op = std::make_unique<COpMsrFrequency>(target, m_runner->Window());
            // Ownership moves to the runner, so a plain pointer is kept for asking about the
            // result later.
            COpPlayRecord* raw = op.get();
            // A nonzero answer means no run to wait for, so leave before the buttons are locked.
            if (m_runner->Start(std::move(op)) != 0) return;
            m_microphoneOp = raw;
            // Locking the buttons keeps a second test from starting and the ids from changing
            // during the run. Cancel stays enabled as the way out.
            for (auto& group : m_buttons)
                for (QPushButton* b : group) b->setEnabled(false);
            m_ok->setEnabled(false);
            m_status->setText("Measuring the microphone response...");
            m_status->show();
            m_timer.start();
            return;
        }
        default: return;
    }
    ShowFields();
}

// Each tick returns early while the application is busy; the first idle tick stops the timer and
// ends the run.
void CDlgCalibrate::PollMicrophone() {
    CDaxlabApp* app = GetApp();
    if (app && app->GetAppBusyFlag()) return;
    m_timer.stop();
    // A stopped or still pending operation gives no reference. An id of 0 means there is no saved
    // result, and the earlier microphone reference then stays.
    if (m_microphoneOp && !m_runner->GetPending() && !m_microphoneOp->Stopped) {
        if (uint32_t id = m_microphoneOp->GetResultId(kSlotSaved)) Ids[kMicrophone] = id;
    }
    // The operation is not owned here, so the pointer is dropped once its result has been read.
    m_microphoneOp = nullptr;
    // Test can be enabled again without asking for a view, because this run could only start with
    // one.
    for (auto& group : m_buttons)
        for (QPushButton* b : group) b->setEnabled(true);
    m_ok->setEnabled(true);
    m_status->hide();
    ShowFields();
}

void CDlgCalibrate::Apply() {
    if (!m_doc) return;
    // Only the emptiness of a name matters: "???" keeps an id whose dataset is gone.
    uint32_t ids[kReferenceCount];
    for (int g = 0; g < kReferenceCount; ++g) ids[g] = m_edits[g]->text().isEmpty() ? 0 : Ids[g];
    m_doc->SetChannelDifferenceId(ids[kChannelDifference]);
    m_doc->SetMicResponseId(ids[kMicrophone]);
    m_doc->SetAmpReferenceId(ids[kAmplifier]);
}

void CDlgCalibrate::accept() {
    // The dialog stays open during a measurement, even if accept is reached by a way other than
    // the locked OK button.
    if (m_runner->GetPending()) return;
    Apply();
    QDialog::accept();
}

// Closing in mid-run stops the poll first, then the measurement, and then clears the busy flag.
// The ids are discarded, as Apply is not called.
void CDlgCalibrate::reject() {
    m_timer.stop();
    if (m_runner->GetPending()) {
        m_runner->Stop();
        if (CDaxlabApp* app = GetApp()) app->SetAppBusyFlag(0);
    }
    m_microphoneOp = nullptr;
    QDialog::reject();
}

void RunCalibrateDialog(CDaxlabView& view) {
    CDlgCalibrate dlg(view.GetDocument(), &view, view.window());
    dlg.exec();
}
