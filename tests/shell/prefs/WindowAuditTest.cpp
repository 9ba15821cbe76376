// The preferences sheet, every page, as a keyboard user and a large-font user meet it:
// unique mnemonics, Tab in reading order, no text cut off, at ratio 1 and 2.
#include "measure/ui/CalibrationUiFixture.h"
#include "shell/prefs/DlgPreference.h"
#include "uisupport/WindowAudit.h"

namespace {

class PreferencesAuditTest : public CalibrationUiTest {};

TEST_F(PreferencesAuditTest, EveryPageReadsWellAndIsReachableByKeyboard) {
    const QStringList faults = audit::AuditWindow("preferences", [] { return std::make_shared<CDlgPreference>(); });
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

}  // namespace
