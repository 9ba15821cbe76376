/*
 * Gives a simulated card chosen device capabilities, opens the compatibility check and the input
 * and output browsers on it, and reads back their texts, format lists and button states. Caps
 * builds each device record, and the dialogs take what they show from the card they are
 * constructed with, so the capabilities must be set first. The second test starts a looping play
 * through a runner and then asks for a check, which has to refuse with one message; the open
 * counts taken before and after show that it touched neither device.
 */
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "measure/MeasurementRunner.h"
#include "measure/PlayRecordOps.h"
#include "measure/ui/DlgSoundCheck.h"
#include "measure/ui/CalibrationUiFixture.h"

namespace {
SoundCaps Caps(const char* name, uint32_t formats, uint16_t channels = 2) {
    SoundCaps c;
    c.name = name;
    c.formats = formats;
    c.channels = channels;
    c.manufacturerId = 1;
    c.productId = 2;
    // The high byte is the major and the low byte the minor number: 0x0105 is shown as "1.5".
    c.driverVersion = 0x0105;
    c.support = kSupportVolume | kSupportLRVolume;
    return c;
}
}  // namespace

TEST_F(CalibrationUiTest, SoundCheckSaysRecordingIsRestricted) {
    // The second input does record 44 kHz stereo, yet the expected verdict is partial: a better
    // second device does not lift it.
    card.inputCaps = {Caps("Line In", kFormat11Stereo16), Caps("Mic In", kFormat44Stereo16)};
    // The output also takes the input's stereo format, so both may be open at once.
    card.outputCaps = {Caps("Speakers", kFormat44Mono16 | kFormat11Stereo16, 2)};
    CDlgCheckSoundCard dlg(card);
    EXPECT_EQ(Control<QLabel>(&dlg, 1005)->text().toStdString(), "Partially Compatible");
    EXPECT_EQ(Control<QLabel>(&dlg, 1006)->text().toStdString(), "Fully Compatible");
    EXPECT_EQ(Control<QLabel>(&dlg, 1007)->text().toStdString(), "Fully Compatible (Full Duplex)");
    EXPECT_EQ(Control<QPlainTextEdit>(&dlg, 1008)->toPlainText().toStdString(),
              "You can use Calvenor, but recording is restricted to lower sample rates.");
    EXPECT_FALSE(card.IsInputOpen());
    EXPECT_FALSE(card.IsOutputOpen());
    Render(dlg, "sound-card-check");

    // The browser steps over both inputs.
    CDlgSoundInInfo in(card);
    auto* formats = Control<QListWidget>(&in, 1013);
    EXPECT_EQ(Control<QLabel>(&in, 1018)->text().toStdString(), "Line In");
    ASSERT_EQ(formats->count(), 1);
    EXPECT_EQ(formats->item(0)->text().toStdString(), "Stereo 16 bit 11 KHz");
    EXPECT_FALSE(Control<QPushButton>(&in, 1014)->isEnabled());
    QTest::mouseClick(Control<QPushButton>(&in, 1015), Qt::LeftButton);
    EXPECT_EQ(Control<QLabel>(&in, 1018)->text().toStdString(), "Mic In");
    EXPECT_EQ(Control<QLabel>(&in, 1019)->text().toStdString(), "1");
    EXPECT_FALSE(Control<QPushButton>(&in, 1015)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(&in, 1014)->isEnabled());
    Render(in, "sound-card-input");

    CDlgSoundOutInfo out(card);
    EXPECT_EQ(Control<QLabel>(&out, 1011)->text().toStdString(), "Stereo");
    EXPECT_EQ(Control<QLabel>(&out, 1012)->text().toStdString(), "1.5");
    EXPECT_EQ(Control<QListWidget>(&out, 1020)->count(), 2);
    Render(out, "sound-card-output");
}

// A check during a loop play would close the playing output: it refuses, and the play goes on.
TEST_F(CalibrationUiTest, SoundCheckRefusesWhileTheCardPlays) {
    WireView();
    CMeasurementRunner runner(doc);
    auto play = std::make_unique<COpPlay>(doc->GetMeasurementGenerator(), runner.Window());
    // Looping keeps the play from ending by itself, so the output is still open when the check is
    // asked for.
    play->Settings.loopPlay = 1;
    ASSERT_EQ(runner.Start(std::move(play)), 0);
    ASSERT_TRUE(card.IsOutputOpen());
    // Counted after the play's own open, so any further open would be the check's.
    const int opens = card.CallCount(SimCall::kOpenOutput);
    const int inputs = card.CallCount(SimCall::kOpenInput);
    env.ui.messages.clear();
    CheckSoundCard(nullptr);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    // rfind with position 0 finds the text only at the very start.
    EXPECT_EQ(env.ui.messages[0].rfind("The sound card is in use.", 0), 0u);
    EXPECT_TRUE(card.IsOutputOpen());
    EXPECT_EQ(card.CallCount(SimCall::kOpenOutput), opens);
    EXPECT_EQ(card.CallCount(SimCall::kOpenInput), inputs);
    runner.Stop();
    env.app->SetAppBusyFlag(0);
}
