/*
 * Drives the calibration dialog with Qt mouse and key events and checks the reference ids held by
 * the document. The first test opens the dialog several times on one document, so each block
 * starts from what the block before it left there. The browse test watches the ids inside the open
 * dialog instead, and steers the nested modal windows from zero timers queued before the click
 * that opens them. The command test asks a view about the command before and after its handler is
 * registered.
 */
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "measure/ui/DlgCalibrate.h"
#include "measure/ui/WizardCalibration.h"
#include "shell/DlgSelectObject.h"
#include "shell/ZcTreeCtrl.h"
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
    // Cleared after the setters, so the later checks of IsModified see only what the dialog does.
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
    {
        // A name cleared by hand clears its reference too.
        CDlgCalibrate dlg(doc, view);
        dlg.show();
        auto* name = Control<QLineEdit>(&dlg, 2166);
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::mouseClick(Control<QPushButton>(&dlg, 1), Qt::LeftButton);
    }
    EXPECT_EQ(doc->GetMicResponseId(), 0u);
}

// The command is offered by every resource view once the windows are registered.
TEST_F(CalibrationUiTest, CalibrateCommandIsEnabledInResourceViews) {
    CDaxlabView* view = WireView();
    // Takes away a handler that is already registered, so the first answer does not depend on
    // which tests ran earlier.
    SetViewCommandHandler(kIdCalibrate, nullptr);
    CmdUI before(kIdCalibrate);
    EXPECT_FALSE(view->OnUpdateCommand(before));
    RegisterCalibrationCommands();
    CmdUI after(kIdCalibrate);
    EXPECT_TRUE(view->OnUpdateCommand(after));
    EXPECT_TRUE(after.enabled);
}

// Browse offers the datasets of the reference's kind (time data for the amplifier); a Test
// whose measurement saves nothing leaves the amplifier reference empty.
TEST_F(CalibrationUiTest, BrowseAndTestChooseTheAmplifierReference) {
    CDaxlabView* view = WireView();
    CNamed* time = AddDataSet(doc->GetRootFolder(), "Amp.Pulse", 0);
    CNamed* frequency = AddDataSet(doc->GetRootFolder(), "Amp.Frequency", 1);
    doc->UpdateAllViews(nullptr, 0, nullptr);
    CDlgCalibrate dlg(doc, view);
    dlg.show();
    // Starts as true so that a driver that never reaches the select window fails the check below.
    bool offeredFrequency = true;
    // The click on 2025 returns only when the select window closes, so its driver has to be queued
    // first and runs in that window's own event loop.
    QTimer::singleShot(0, [&] {
        auto* select = qobject_cast<CDlgSelectObject*>(QApplication::activeModalWidget());
        if (!select) return;
        offeredFrequency = select->Tree()->FindItem(frequency->GetID()) != nullptr;
        select->Tree()->SelectId(time->GetID());
        QTest::mouseClick(select->OkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(Control<QPushButton>(&dlg, 2025), Qt::LeftButton);
    EXPECT_FALSE(offeredFrequency);
    EXPECT_EQ(dlg.Ids[CDlgCalibrate::kAmplifier], time->GetID());
    EXPECT_EQ(Control<QLineEdit>(&dlg, 2167)->text().toStdString(), time->GetFullName());

    // The amplifier id is still the browsed dataset here, so the 0 expected at the end shows that
    // Test replaced it.
    card.silentInputs = true;
    bool finished = false;
    QTimer::singleShot(0, [&] {
        auto* wizard = qobject_cast<CDlgCalWizAmp*>(QApplication::activeModalWidget());
        if (!wizard) return;
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        // On a timeout the wizard is rejected, which ends its modal loop. The click on 2326 can
        // then return and the test fails on `finished` instead of hanging.
        if (!QTest::qWaitFor([&] { return wizard->currentPage()->isComplete(); }, 20000)) return wizard->reject();
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
        finished = true;
    });
    QTest::mouseClick(Control<QPushButton>(&dlg, 2326), Qt::LeftButton);
    ASSERT_TRUE(finished);
    EXPECT_EQ(dlg.Ids[CDlgCalibrate::kAmplifier], 0u);
    EXPECT_TRUE(Control<QLineEdit>(&dlg, 2167)->text().isEmpty());
}
