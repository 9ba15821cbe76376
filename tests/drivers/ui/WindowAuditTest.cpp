// Every driver, enclosure and room window as a keyboard user and a large-font user meet it:
// unique mnemonics, Tab in reading order, no text cut off, at ratio 1 and 2.
#include "DriversUiFixture.h"
#include "drivers/ui/DialogRows.h"
#include "drivers/ui/DlgBoxCalc.h"
#include "drivers/ui/DlgDriver.h"
#include "drivers/ui/DlgEnclosure.h"
#include "drivers/ui/DlgEstimateDriver.h"
#include "drivers/ui/DlgRoom.h"
#include "uisupport/WindowAudit.h"

namespace {

// A sheet its page holder owns, handed over for as long as the holder lives.
template <class Holder>
std::shared_ptr<QWidget> SheetOf(std::shared_ptr<Holder> holder) {
    return std::shared_ptr<QWidget>(holder, holder->Sheet());
}

class DriversWindowAuditTest : public DriversUiTest {};

TEST_F(DriversWindowAuditTest, EveryWindowReadsWellAndIsReachableByKeyboard) {
    const std::vector<std::pair<std::string, std::function<std::shared_ptr<QWidget>()>>> windows = {
        {"sealed", [] { return std::make_shared<CDlgCalcSealed>(); }},
        {"vented", [] { return std::make_shared<CDlgCalcVented>(); }},
        {"bandpass1", [] { return std::make_shared<CDlgCalcBandpass>(1); }},
        {"bandpass2", [] { return std::make_shared<CDlgCalcBandpass>(2); }},
        {"estimate", [] { return std::make_shared<CDlgEstimateDriver>(); }},
        {"driver_sheet",
         [this] {
             auto holder = std::make_shared<CDlgDriver>(doc, root, nullptr);
             holder->LoadFrom(*driver);
             return SheetOf(holder);
         }},
        {"enclosure_sheet",
         [this] {
             auto holder = std::make_shared<CDlgEnclosure>(root, nullptr);
             holder->LoadFrom(*enclosure);
             return SheetOf(holder);
         }},
        {"room_sheet", [] { return std::shared_ptr<QWidget>(MakeRoomSheet(nullptr)); }},
    };
    // The bandpass calculator's Properties button opens nothing yet, so it has nothing to say.
    const QStringList accepted = {"no tool tip: QPushButton#2214"};
    for (const auto& [name, make] : windows) {
        const QStringList faults = audit::AuditWindow("drivers_" + name, make, accepted);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
}

}  // namespace
