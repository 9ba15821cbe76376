// Every measurement dialog, sheet page and wizard page as a keyboard user and a large-font
// user meet it: unique mnemonics, Tab in reading order, no text cut off, at ratio 1 and 2.
#include "CalibrationUiFixture.h"
#include "measure/ui/DlgCalibrate.h"
#include "measure/ui/DlgGenerator.h"
#include "measure/ui/DlgMsr.h"
#include "measure/ui/DlgRecord.h"
#include "measure/ui/DlgSoundCheck.h"
#include "measure/ui/WizardCalibration.h"
#include "uisupport/WindowAudit.h"

namespace {

class MeasureWindowAuditTest : public CalibrationUiTest {};

template <class W>
std::function<std::shared_ptr<QWidget>()> Plain() {
    return [] { return std::make_shared<W>(); };
}

TEST_F(MeasureWindowAuditTest, EveryDialogReadsWellAndIsReachableByKeyboard) {
    CDaxlabView* view = WireView();
    const std::vector<std::pair<std::string, std::function<std::shared_ptr<QWidget>()>>> windows = {
        {"generator", Plain<CDlgGenerator>()},
        {"play", Plain<CDlgPlayOptions>()},
        {"record", Plain<CDlgRecord>()},
        {"distortion", Plain<CDlgMsrDistortion>()},
        {"intermod", Plain<CDlgMsrIntermod>()},
        {"passive", Plain<CDlgMsrPassive>()},
        {"soundcheck", [this] { return std::make_shared<CDlgCheckSoundCard>(card); }},
        {"soundin", [this] { return std::make_shared<CDlgSoundInInfo>(card); }},
        {"soundout", [this] { return std::make_shared<CDlgSoundOutInfo>(card); }},
        {"calibrate", [this, view] { return std::make_shared<CDlgCalibrate>(doc, view); }},
        {"wiz_loop", [view] { return std::make_shared<CDlgCalWizLoop>(view); }},
        {"wiz_amp", [view] { return std::make_shared<CDlgCalWizAmp>(view); }},
        {"wiz_board", [view] { return std::make_shared<CDlgCalWizBoard>(view); }},
        {"wiz_jig", [view] { return std::make_shared<CDlgCalWizImpedance>(view); }},
        {"jig_results",
         [] {
             return std::make_shared<CDlgCalWizJigResults>(std::vector<float>{10, 100, 1000},
                                                           std::vector<float>{10.2f, 99.1f, 1003}, 100, 0.5f, 101,
                                                           0.4f);
         }},
    };
    // Three rows of Browse, Test and None cannot all have letters of their own: "None" of two
    // rows shares its letter, and Alt+O moves between them. The jig results show a read-only
    // "Measured" list in each of two groups.
    const QStringList accepted = {"mnemonic 'o' twice: QPushButton#2122 \"N&one\", QPushButton#2123 \"N&one\"",
                                  "field label without mnemonic: QLabel \"Measured\""};
    for (const auto& [name, make] : windows) {
        const QStringList faults = audit::AuditWindow("measure_" + name, make, accepted);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
}

}  // namespace
