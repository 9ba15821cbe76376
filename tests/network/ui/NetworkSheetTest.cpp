// The network's property sheet and the component-layout dialog.
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "NetworkUiSupport.h"
#include "core/GenericOps.h"
#include "network/ui/NetworkSheet.h"

namespace {

// Two tests drive the property sheet over a small network of a resistor, a capacitor and a driver
// part. The first builds the sheet itself: LoadFrom fills the pages, the edits stay in the sheet,
// and after accept the test has SaveTo write them into a duplicate that COpEdit puts in place as
// one undo step. The second lets the view open the sheet on a double click, so the code that works
// the dialogs is queued with WhenModal beforehand. Controls are looked up by number within a page,
// because pages share numbers such as 2041.
class NetSheetTest : public NetworkUiTest {
protected:
    CNetwork* Filled() {
        CNetwork* net = OpenNetwork("Net");
        AddPart(*net, kPartResistor, "R1", 8.0, 1, 2, 60, 60);
        AddPart(*net, kPartCapacitor, "C1", 1e-6, 2, 0, 160, 60);
        AddDriverPart(*net, AddDriver("W", 8), "W", 2, 0, 240, 60);
        return net;
    }
    // Goes by exact text: a name that is not listed leaves the current row alone, and of equal
    // names the last one ends up current.
    static void Pick(QListWidget* list, const QString& name) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == name) list->setCurrentRow(i);
    }
};

TEST_F(NetSheetTest, EditsOnDuplicatesAndCommitsOneEditOnOk) {
    CNetwork* net = Filled();
    const std::string before = net->WriteNetlist();
    const size_t undo = doc->GetUndoCount();
    CDlgNetwork sheet(*net, view);
    sheet.LoadFrom(*net, net->FindPart("C1"));
    sheet.show();
    EXPECT_EQ(sheet.windowTitle(), "Network Properties");
    EXPECT_EQ(sheet.Tabs()->currentWidget(), sheet.Components());
    CDlgNetList* page = sheet.Components();
    auto* list = Control<QListWidget>(page, 2041);
    EXPECT_EQ(list->currentItem()->text(), "C1");

    // Retype C1 into an inductor, move it far right, rename it, and pick another entry.
    auto* type = Control<QComboBox>(page, 2045);
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the signal
    // is emitted by hand.
    type->setCurrentIndex(2);
    emit type->activated(2);
    Control<QSpinBox>(page, 2384)->setValue(30000);  // positions run to 32767
    EXPECT_EQ(Control<QSpinBox>(page, 2384)->value(), 30000);
    EXPECT_EQ(Control<QSpinBox>(page, 2384)->maximum(), 32767);
    Control<QLineEdit>(page, 2042)->setText("L9");
    Pick(list, "R1");
    EXPECT_NE(list->findItems("L9", Qt::MatchExactly).size(), 0);
    EXPECT_EQ(net->WriteNetlist(), before);  // nothing reaches the network before OK

    // The source can be neither removed nor retyped, and no other part becomes a source.
    Pick(list, "Source");
    QTest::mouseClick(Control<QPushButton>(page, 2240), Qt::LeftButton);
    EXPECT_EQ(env.ui.messages.back(), "You can not delete the primary voltage source.");
    type->setCurrentIndex(0);
    emit type->activated(0);
    EXPECT_EQ(env.ui.messages.back(), "You can not change the primary voltage source type.");
    // The refused choice of 0 is rolled back, so the box shows the source's own entry, 3, again.
    EXPECT_EQ(type->currentIndex(), 3);
    Pick(list, "R1");
    // The two refusals above are still in the list; clearing it lets the size check prove that
    // this attempt gives exactly one message.
    env.ui.messages.clear();
    type->setCurrentIndex(3);
    emit type->activated(3);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0], "You can not change the primary voltage source type.");
    EXPECT_EQ(type->currentIndex(), 0);

    // Add new gives a 10 ohm resistor with the focus in its name.
    QTest::mouseClick(Control<QPushButton>(page, 2002), Qt::LeftButton);
    EXPECT_EQ(list->currentItem()->text(), "new item");
    EXPECT_EQ(Control<QLineEdit>(page, 2042)->text(), "new item");
    SaveArtefact(sheet.grab().toImage(), "network_sheet_components.png");
    sheet.Tabs()->setCurrentWidget(sheet.Drivers());
    SaveArtefact(sheet.grab().toImage(), "network_sheet_drivers.png");
    Control<QCheckBox>(sheet.Drivers(), 2191)->setChecked(true);

    sheet.accept();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    // The edits go into a duplicate so that net itself changes when the operation runs, and the
    // operation takes ownership of that duplicate. This is what lets one undo bring back the whole
    // earlier state.
    std::unique_ptr<CNetwork> edited = net->DuplicateNetwork();
    sheet.SaveTo(*edited);
    COperation::Run(std::make_unique<COpEdit>(net, std::move(edited)));
    ZpPassive* l9 = net->FindPart("L9");
    ASSERT_NE(l9, nullptr);
    EXPECT_EQ(l9->GetType(), kPartInductor);
    EXPECT_EQ(l9->GetX(), 30000);
    // Retyping keeps the bare number: the capacitor's 1e-6 is now the inductor's value.
    EXPECT_NEAR(l9->GetValue(), 1e-6, 1e-12);
    EXPECT_EQ(net->FindPart("R1")->GetType(), kPartResistor);
    EXPECT_NE(net->FindPart("new item"), nullptr);
    EXPECT_TRUE(net->GetDriverPart(0)->GetFlipPolarity());
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    // A single undo must take back the rename, the new type, the move, the added part and the
    // flipped polarity together.
    doc->OnEditUndo();
    EXPECT_EQ(net->WriteNetlist(), before);
}

TEST_F(NetSheetTest, DoubleClickOpensThePartAndTheLayoutDialogChoosesLabels) {
    CNetwork* net = Filled();
    net->GetDriverPart(0)->SetSelected(true);
    // Queued before DoubleClick, since the sheet opens inside that call and the steps have to run
    // while it is showing.
    WhenModal([](QWidget* sheet) {
        auto* tabs = sheet->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->currentIndex(), 2);  // the driver part's page
        auto* page = tabs->currentWidget();
        EXPECT_EQ(Control<QListWidget>(page, 2041)->currentItem()->text(), "W");
        // Queued before the click that opens the layout dialog; by the time this runs, that dialog
        // is the active modal window in place of the sheet.
        WhenModal([](QWidget* layout) {
            EXPECT_EQ(layout->windowTitle(), "Component Layout");
            SaveArtefact(layout->grab().toImage(), "component_layout_dialog.png");
            QTest::mouseClick(Control<QPushButton>(layout, 2366), Qt::LeftButton);
        });
        QTest::mouseClick(Control<QPushButton>(page, 2144), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(sheet, 1), Qt::LeftButton);
    });
    view->DoubleClick();
    // Nothing here calls SaveTo or runs an operation: the double click alone has to carry the
    // choice from the layout dialog through the sheet into the network.
    EXPECT_EQ(net->GetDriverPart(0)->GetLabelPosition(), 5);
}

}  // namespace
