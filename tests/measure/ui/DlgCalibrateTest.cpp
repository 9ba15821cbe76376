#include <QPushButton>

#include "measure/ui/DlgCalibrate.h"
#include "resources/CommandIds.h"
#include "shell/CommandHooks.h"
#include "measure/ui/CalibrationCommands.h"
#include "measure/ui/CalibrationUiFixture.h"

// None then OK clears the reference and marks the project modified; an id whose dataset is
// gone shows "???" and survives OK; Cancel changes nothing.
TEST_F(CalibrationUiTest, CalibrationDialogSetsTheReferencesOnOk) {
    CDaxlabView* view = WireView();
    CNamed* diff = AddDataSet(doc->GetRootFolder(), "Diff", 1);
    CNamed* mic = AddDataSet(doc->GetRootFolder(), "Mic", 1);
    doc->SetChannelDifferenceId(diff->GetID());
    doc->SetMicResponseId(mic->GetID());
    doc->SetAmpReferenceId(987654);  // long gone
    doc->SetModifiedFlag(false);
    {
        CDlgCalibrate dlg(doc, view);
        dlg.show();
        EXPECT_EQ(Control<QLineEdit>(&dlg, 2035)->text().toStdString(), diff->GetFullName());
        EXPECT_EQ(Control<QLineEdit>(&dlg, 2167)->text().toStdString(), "???");
        QTest::mouseClick(Control<QPushButton>(&dlg, 2121), Qt::LeftButton);
        EXPECT_TRUE(Control<QLineEdit>(&dlg, 2035)->text().isEmpty());
        QTest::mouseClick(Control<QPushButton>(&dlg, 2), Qt::LeftButton);
    }
    EXPECT_EQ(doc->GetChannelDifferenceId(), diff->GetID());
    EXPECT_FALSE(doc->IsModified());
    {
        CDlgCalibrate dlg(doc, view);
        dlg.show();
        QTest::mouseClick(Control<QPushButton>(&dlg, 2121), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(&dlg, 1), Qt::LeftButton);
    }
    EXPECT_EQ(doc->GetChannelDifferenceId(), 0u);
    EXPECT_EQ(doc->GetMicResponseId(), mic->GetID());
    EXPECT_EQ(doc->GetAmpReferenceId(), 987654u);
    EXPECT_TRUE(doc->IsModified());
}

// The command is offered by every resource view once the windows are registered.
TEST_F(CalibrationUiTest, CalibrateCommandIsEnabledInResourceViews) {
    CDaxlabView* view = WireView();
    SetViewCommandHandler(kIdCalibrate, nullptr);
    CmdUI before(kIdCalibrate);
    EXPECT_FALSE(view->OnUpdateCommand(before));
    RegisterCalibrationCommands();
    CmdUI after(kIdCalibrate);
    EXPECT_TRUE(view->OnUpdateCommand(after));
    EXPECT_TRUE(after.enabled);
}
