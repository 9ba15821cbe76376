// The main road through the windows, as a loudspeaker builder takes it: check the card,
// calibrate, measure and estimate a driver, design its box, measure and smooth its response,
// put a crossover before it and edit it, print, save and reopen. Only menus, dialogs, mouse and keys drive it; the model is read
// back to check each step. With CALVENOR_SCREENSHOTS set to a folder, the views along the
// way are kept there as pictures (scripts/screenshots.sh runs it so on a virtual display).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWizard>
#include <cmath>
#include <complex>
#include <fstream>
#include <iostream>
#include <functional>
#include <map>

#include "app/Windows.h"
#include "core/Folder.h"
#include "datasets/DataSet.h"
#include "datasets/DatasetCommands.h"
#include "drivers/Driver.h"
#include "drivers/Enclosure.h"
#include "network/Network.h"
#include "network/ui/DaxNetView.h"
#include "network/ZpPassive.h"
#include "measure/ui/SignalFixture.h"
#include "network/ui/NetUi.h"
#include "platform/Archive.h"
#include "resources/CommandIds.h"
#include "uisupport/TrueDriver.h"
#include "shell/ChildFrame.h"
#include "shell/ControlIds.h"
#include "shell/DaxlabView.h"
#include "shell/ProjectTreeBar.h"
#include "shell/ZcTreeCtrl.h"
#include "shell/prefs/DlgPreference.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

std::vector<uint8_t> Bytes(CNamed& r) {
    CArchive ar;
    r.Serialize(ar);
    return ar.TakeBytes();
}

// The stored bytes of every resource under `folder`, by full name.
void CollectBytes(const CFolder& folder, std::map<std::string, std::vector<uint8_t>>& out) {
    for (const auto& child : folder.Children()) {
        if (auto* sub = dynamic_cast<CFolder*>(child.get())) CollectBytes(*sub, out);
        else out[child->GetFullName()] = Bytes(*child);
    }
}
std::map<std::string, std::vector<uint8_t>> AllBytes(const CFolder& folder) {
    std::map<std::string, std::vector<uint8_t>> out;
    CollectBytes(folder, out);
    return out;
}

double DbAt(const CDataSet& d, double f) {
    const CComplex z = d.GetComplexValueAt(f);
    return 20 * std::log10(std::hypot(z.Re(), z.Im()));
}

// A series inductor and a shunt capacitor before the driver, worked out from the driver's
// own impedance and on-axis data at `f`: the response, or the impedance the amplifier
// sees, in dB.
double NetworkDb(CNetwork& net, CDriver& driver, double f, bool impedance) {
    ZpPassive* l = net.FindPart("L1");
    ZpPassive* c = net.FindPart("C1");
    if (!l || !c) return 1e9;
    const CDataSet* z = driver.FindDataSet(driver.ImpedanceId);
    const CDataSet* r = driver.FindDataSet(driver.OnAxisId);
    const int zi = z->IndexOf(f), ri = r->IndexOf(f);
    const std::complex<double> zd = std::polar(z->GetAmplitude(zi, 1), z->GetPhase(zi) * kPi / 180);
    const std::complex<double> resp = std::polar(r->GetAmplitude(ri, 1), r->GetPhase(ri) * kPi / 180);
    const double w = 2 * kPi * f;
    const std::complex<double> zl(0.0, w * l->GetValue()), zc(0.0, -1.0 / (w * c->GetValue()));
    const std::complex<double> shunt = zc * zd / (zc + zd);
    return 20 * std::log10(std::abs(impedance ? zl + shunt : shunt / (zl + shunt) * resp));
}

// The frequency of the highest point of an impedance curve below 500 Hz (above, the voice
// coil's inductance rises past it).
double PeakOf(const CDataSet& ds) {
    int best = -1;
    for (int i = 0; i < ds.GetCount(); ++i) {
        if (ds.GetX(i) < 10 || ds.GetX(i) > 500) continue;
        if (best < 0 || ds.GetAmplitude(i) > ds.GetAmplitude(best)) best = i;
    }
    return best < 0 ? 0.0 : ds.GetX(best);
}
}  // namespace

class RoadTest : public SignalTest {
protected:
    void SetUp() override {
        SignalTest::SetUp();
        RegisterAllWindows();
        if (const char* dir = std::getenv("CALVENOR_SCREENSHOTS")) shots = dir;
    }

    // Chooses a command as from its menu: it must be enabled there.
    void Command(uint32_t id) {
        CMainFrame& f = Frame();
        f.UpdateCommandUI();
        QAction* a = f.Action(id);
        ASSERT_TRUE(a->isEnabled()) << "command " << id << " is disabled";
        a->trigger();
    }
    // Runs `act` on the next modal dialog once it shows (the opener blocks in exec).
    static void WhenModal(std::function<void(QWidget*)> act) {
        QTimer::singleShot(0, [act] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr) << "no modal dialog showed";
            act(w);
        });
    }
    // Brings the tab that holds `w` to the front, as a user clicks its tab.
    static void Reveal(QWidget* w) {
        for (QWidget* p = w; p; p = p->parentWidget()) {
            auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget());
            if (stack && qobject_cast<QTabWidget*>(stack->parentWidget())) {
                qobject_cast<QTabWidget*>(stack->parentWidget())->setCurrentWidget(p);
            }
        }
    }
    // Clicks the tab of a sheet that bears `title`.
    static void ShowTab(QWidget* dialog, const QString& title) {
        for (auto* tabs : dialog->findChildren<QTabWidget*>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->tabText(i).remove('&') == title) {
                    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
                    ASSERT_EQ(tabs->currentIndex(), i);
                    return;
                }
            }
        }
        ADD_FAILURE() << "no tab " << title.toStdString();
    }
    // The page of the sheet's tab in front (pages may share control ids).
    static QWidget* Page(QWidget* dialog) {
        auto* tabs = dialog->findChild<QTabWidget*>();
        return tabs ? tabs->currentWidget() : dialog;
    }
    template <class T = QWidget>
    static T* Control(QWidget* dialog, int id) {
        T* w = qobject_cast<T*>(FindControl(dialog, id));
        EXPECT_NE(w, nullptr) << "no control " << id;
        if (w) Reveal(w);
        return w;
    }
    static void Click(QWidget* dialog, int id) {
        auto* b = Control<QAbstractButton>(dialog, id);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled()) << "button " << id;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static void Type(QWidget* dialog, int id, const QString& text) {
        auto* edit = Control<QLineEdit>(dialog, id);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static void Press(QWidget* dialog, QDialogButtonBox::StandardButton which) {
        for (auto* box : dialog->findChildren<QDialogButtonBox*>()) {
            if (QPushButton* b = box->button(which)) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no button " << which;
    }
    // Goes on from a page once it lets the user, and waits for the next to do its work.
    static void WizardNext(QWizard& w, QWizard::WizardButton which = QWizard::NextButton) {
        ASSERT_TRUE(QTest::qWaitFor([&w] { return w.currentPage()->isComplete(); }, 20000));
        QTest::mouseClick(w.button(which), Qt::LeftButton);
        if (which == QWizard::NextButton) {
            ASSERT_TRUE(QTest::qWaitFor([&w] { return w.currentPage()->isComplete(); }, 20000));
        }
    }
    // Waits for the active view's measurement to end.
    bool Measured(uint32_t command) {
        Command(command);
        CDaxlabView* view = Frame().ActiveView();
        return QTest::qWaitFor([&] { return GetApp()->GetAppBusyFlag() == 0 && !card.IsInputOpen(); }, 20000) &&
               view != nullptr;
    }
    // The main window with the active child window filling the workspace, for the README.
    void Shot(const std::string& name) {
        QMdiSubWindow* child = Frame().ActiveChildFrame();
        if (shots.empty() || !child) return;
        child->showMaximized();
        Settle();
        Frame().grab().save(QString::fromStdString(shots + "/" + name + ".png"), "PNG");
        child->showNormal();
        Settle();
    }
    // Prints the view of `window` from the File menu into a PDF file; answers whether one page
    // came out.
    bool PrintToPdf(QMdiSubWindow* window, const std::string& pdf) {
        Frame().MdiArea()->setActiveSubWindow(window);
        WhenModal([pdf](QWidget* w) {
            auto* dlg = qobject_cast<QPrintDialog*>(w);
            ASSERT_NE(dlg, nullptr);
            // The dialog's own "print to file" choice and its file name field.
            auto* printers = dlg->findChild<QComboBox*>("printers");
            ASSERT_NE(printers, nullptr);
            const int toFile = printers->findText("PDF", Qt::MatchContains);
            ASSERT_GE(toFile, 0);
            printers->setCurrentIndex(toFile);
            auto* name = dlg->findChild<QLineEdit*>("filename");
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(pdf));
            auto* buttons = dlg->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        Command(kIdFilePrint);
        std::ifstream in(pdf, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t pages = 0;
        for (size_t at = bytes.find("/Type /Page\n"); at != std::string::npos; at = bytes.find("/Type /Page\n", at + 1)) ++pages;
        return bytes.rfind("%PDF", 0) == 0 && pages == 1;
    }
    // Chooses `r` in an object-selection dialog's tree and presses OK.
    static void PickInTree(QWidget* select, CNamed* r) {
        auto* tree = select->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->text(0).startsWith(QString::fromStdString(r->GetName()))) item = *it;
        }
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        Press(select, QDialogButtonBox::Ok);
    }
    // Opens a resource from the project tree with a double click.
    void OpenFromTree(CNamed* r) {
        ZcTreeCtrl* tree = Frame().TreeBar()->Tree();
        QTreeWidgetItem* item = tree->FindItem(r->GetID());
        ASSERT_NE(item, nullptr) << r->GetName();
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
        tree->Tree()->scrollToItem(item);
        const QPoint at = tree->Tree()->visualItemRect(item).center();
        QTest::mouseClick(tree->Tree()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->Tree()->viewport(), Qt::LeftButton, {}, at);
        Settle();
    }
    CDaxlabDoc* Doc() { return Frame().ActiveDocument(); }
    CNamed* Named(const std::string& name) { return Doc()->GetRootFolder().FindByName(name, true); }

    TrueDriver truth;
    std::string shots;
};

TEST_F(RoadTest, MeasureEstimateDesignChartPrintSaveAndReopen) {
    CMainFrame& f = Frame();
    f.resize(1200, 850);
    f.show();
    // 1. A fresh start: a new project, the card checked.
    if (!shots.empty()) Command(kIdViewResourceBar);  // the pictures show every tool bar
    Command(kIdFileNew);
    ASSERT_NE(Doc(), nullptr);
    WhenModal([](QWidget* w) {
        auto* summary = Control<QPlainTextEdit>(w, 1008);
        ASSERT_NE(summary, nullptr);
        EXPECT_FALSE(summary->toPlainText().isEmpty());
        for (auto* box : w->findChildren<QDialogButtonBox*>()) {
            for (QAbstractButton* b : box->buttons()) QTest::mouseClick(b, Qt::LeftButton);
        }
    });
    Command(kIdCheckSoundCard);

    // 2 (first half). A new driver, whose view the calibrations measure from.
    env.ui.names = {"Woofer"};
    Command(kIdNewDriver);
    auto* driver = dynamic_cast<CDriver*>(Named("Woofer"));
    ASSERT_NE(driver, nullptr);
    ASSERT_EQ(f.ActiveView()->GetObject(), driver);

    // 1 (continued). The channel difference through the loop wizard: the card's right input
    // reads 20 % low.
    card.rig.wiring = SimRig::kDirect;
    card.leftGain = 1.0;
    card.rightGain = 0.8;
    WhenModal([](QWidget* dlg) {
        WhenModal([](QWidget* w) {
            auto* wizard = qobject_cast<QWizard*>(w);
            ASSERT_NE(wizard, nullptr);
            WizardNext(*wizard);
            WizardNext(*wizard);
            WizardNext(*wizard, QWizard::FinishButton);
        });
        Click(dlg, 2324);
        Press(dlg, QDialogButtonBox::Ok);
    });
    Command(kIdCalibrate);
    EXPECT_NE(Doc()->GetChannelDifferenceId(), 0u);

    // The jig through its wizard, from the preferences: its reference resistor and series
    // resistance are off their nominal values.
    card.rig.referenceResistor = 10.4;
    card.rig.seriesResistance = 0.13;
    WhenModal([this](QWidget* prefs) {
        // Metric units, and a long sample for fine bins about the resonance.
        ShowTab(prefs, "General");
        auto* units = Control<QComboBox>(prefs, 2341);
        ASSERT_NE(units, nullptr);
        units->setFocus();
        QTest::keyClick(units, Qt::Key_End);
        ShowTab(prefs, "Measurements");
        auto* size = Control<QSlider>(prefs, 2256);
        ASSERT_NE(size, nullptr);
        size->setFocus();
        QTest::keyClick(size, Qt::Key_End);
        QTest::keyClick(size, Qt::Key_Left);
        WhenModal([this](QWidget* w) {
            auto* wizard = qobject_cast<QWizard*>(w);
            ASSERT_NE(wizard, nullptr);
            WizardNext(*wizard);
            for (const char* ohms : {"4.7", "22"}) {
                Type(wizard->currentPage(), 2403, ohms);
                card.impedance = [v = std::atof(ohms)](double) { return std::complex<double>(v, 0.0); };
                card.rig.wiring = SimRig::kJig;
                WizardNext(*wizard);
            }
            WizardNext(*wizard, QWizard::FinishButton);
        });
        ShowTab(prefs, "Impedance");
        Click(prefs, 2403);
        Press(prefs, QDialogButtonBox::Ok);
    });
    Command(kIdPreferences);
    {
        MeasureSettings m;
        env.app->GetMeasureSettings(m);
        EXPECT_NEAR(m.referenceResistor, 10.4, 10.4 * 0.005);
        EXPECT_NEAR(m.seriesResistance, 0.13, 0.13 * 0.02);
        EXPECT_EQ(m.sampleSize, 65536);
    }

    // 2. The driver measured free and sealed in its 20 L box, given on its sheet, then
    // estimated: fs, Qms and Qes within 1 %, Vas within 3 %.
    WhenModal([](QWidget* sheet) {
        Type(sheet, 2368, "20");
        Press(sheet, QDialogButtonBox::Ok);
    });
    Command(kIdProperties);
    EXPECT_NEAR(driver->SealedVolume, 0.020, 1e-6);
    card.rig.wiring = SimRig::kJig;
    card.impedance = truth.Impedance(false);
    ASSERT_TRUE(Measured(32812));
    card.impedance = truth.Impedance(true);
    ASSERT_TRUE(Measured(32825));
    ASSERT_NE(driver->FindDataSet(driver->FreeAirId), nullptr);
    ASSERT_NE(driver->FindDataSet(driver->SealedId), nullptr);
    EXPECT_TRUE(env.ui.messages.empty()) << env.ui.messages.front();
    WhenModal([](QWidget* w) {
        Click(w, 2500);
        Press(w, QDialogButtonBox::Ok);
    });
    Command(32776);  // Estimate
    EXPECT_NEAR(driver->Fs, truth.fs, 0.01 * truth.fs);
    EXPECT_NEAR(driver->Qms, truth.qms, 0.01 * truth.qms);
    EXPECT_NEAR(driver->Qes, truth.qes, 0.01 * truth.qes);
    EXPECT_NEAR(driver->Vas, truth.vas, 0.03 * truth.vas);

    // 3. A new enclosure on that driver, a sealed box for Qtc 0.707 from the calculator, which
    // calculates its responses: the impedance peak lies where the closed form puts the box's
    // resonance. Then the same box at the 20 L the driver was measured in: the simulated
    // peak lies within 2 % of the measured one.
    env.ui.names = {"Box"};
    Command(kIdNewEnclosure);
    auto* box = dynamic_cast<CEnclosure*>(Named("Box"));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(f.ActiveView()->GetObject(), box);
    WhenModal([this, driver](QWidget* sheet) {
        ShowTab(sheet, "Chamber 1");
        WhenModal([driver](QWidget* select) { PickInTree(select, driver); });
        Click(Page(sheet), 2120);
        Press(sheet, QDialogButtonBox::Ok);
    });
    Command(kIdProperties);
    ASSERT_EQ(box->Chamber1.DriverId, driver->GetID());
    WhenModal([](QWidget* w) {
        auto* combo = Control<QComboBox>(w, 2003);
        ASSERT_NE(combo, nullptr);
        combo->setFocus();
        while (combo->currentIndex() < 2) QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_NEAR(Control<QLineEdit>(w, 2223)->text().toDouble(), 0.707, 1e-6);
        Press(w, QDialogButtonBox::Ok);
    });
    Command(32795);  // Sealed box
    const double qts = driver->Qms * driver->Qes / (driver->Qms + driver->Qes);
    const double ratio = 0.707 / qts;
    EXPECT_NEAR(box->Chamber1.Volume, driver->Vas / (ratio * ratio - 1), 1e-3 * box->Chamber1.Volume);
    // The impedance switch is on from the first start: applying the design calculated it.
    f.UpdateCommandUI();
    EXPECT_TRUE(f.Action(32782)->isChecked());
    auto* boxImpedance = dynamic_cast<CDataSet*>(Named("Box.Impedance"));
    ASSERT_NE(boxImpedance, nullptr);
    const double fc = driver->Fs * std::sqrt(1 + driver->Vas / box->Chamber1.Volume);
    EXPECT_NEAR(PeakOf(*boxImpedance), fc, 0.02 * fc);
    Shot("enclosure-view");
    WhenModal([](QWidget* sheet) {
        ShowTab(sheet, "Chamber 1");
        Type(Page(sheet), 2368, "20");
        Press(sheet, QDialogButtonBox::Ok);
    });
    Command(kIdProperties);
    EXPECT_NEAR(box->Chamber1.Volume, 0.020, 1e-6);
    boxImpedance = dynamic_cast<CDataSet*>(Named("Box.Impedance"));
    ASSERT_NE(boxImpedance, nullptr);
    const double measuredPeak = PeakOf(*driver->FindDataSet(driver->SealedId));
    EXPECT_NEAR(PeakOf(*boxImpedance), measuredPeak, 0.02 * measuredPeak);


    // 4. The driver's on-axis response, through a box rolling off below 45 Hz and above
    // 4 kHz, with the microphone measurement from the driver's window; smoothed to 1/3
    // octave from its dataset's own view.
    OpenFromTree(driver);
    ASSERT_EQ(f.ActiveView()->GetObject(), driver);
    // First the amplifier reference, through a wire, from the calibration dialog.
    card.rig.wiring = SimRig::kDirect;
    card.response = [](double) { return std::complex<double>(1.0, 0.0); };
    WhenModal([](QWidget* dlg) {
        WhenModal([](QWidget* w) {
            auto* wizard = qobject_cast<QWizard*>(w);
            ASSERT_NE(wizard, nullptr);
            WizardNext(*wizard);
            WizardNext(*wizard, QWizard::FinishButton);
        });
        Click(dlg, 2326);
        Press(dlg, QDialogButtonBox::Ok);
    });
    Command(kIdCalibrate);
    EXPECT_NE(Doc()->GetAmpReferenceId(), 0u);
    card.response = [](double fr) {
        const std::complex<double> a(0.0, fr / 45.0), b(0.0, fr / 4000.0);
        return a * a / (a * a + a / 0.7 + 1.0) / (1.0 + b);
    };
    ASSERT_TRUE(Measured(32840));
    EXPECT_TRUE(env.ui.messages.empty()) << env.ui.messages.front();
    CDataSet* onAxis = driver->FindDataSet(driver->OnAxisId);
    ASSERT_NE(onAxis, nullptr);
    const double level = onAxis->GetAmplitudeAt(450.0);
    // The gate of the default markers is too short for the bass; the treble roll-off shows.
    EXPECT_NEAR(onAxis->GetAmplitudeAt(4000.0) - level, -3.0, 0.5);
    Shot("driver-view");
    OpenFromTree(onAxis);
    ASSERT_EQ(f.ActiveView()->GetObject(), onAxis);
    const auto raw = Bytes(*onAxis);
    const size_t undo = Doc()->GetUndoCount();
    WhenModal([](QWidget* w) {
        auto* third = w->findChild<QRadioButton*>("range2");
        ASSERT_NE(third, nullptr);
        QTest::mouseClick(third, Qt::LeftButton);
        Press(w, QDialogButtonBox::Ok);
    });
    Command(kCmdSmooth);
    EXPECT_EQ(Doc()->GetUndoCount(), undo + 1);
    EXPECT_NE(Bytes(*onAxis), raw);
    // Smoothing keeps the level in the flat band and evens out the ripple.
    EXPECT_NEAR(onAxis->GetAmplitudeAt(450.0), level, 0.3);
    Shot("dataset-view");
    // The signal the measurements played, in its own view, opened from the System folder.
    CNamed* signal = Named("Measurement");
    ASSERT_NE(signal, nullptr);
    OpenFromTree(signal);
    ASSERT_EQ(f.ActiveView()->GetObject(), signal);
    Command(32894);  // Show both inputs: the responses the last measurement recorded
    Settle();
    Shot("signal-view");

    // 5. The driver's final impedance, then a new network: the driver linked on its sheet, a
    // second-order low-pass inserted from the stock dialog, Calculate. The chart shows the
    // response and the impedance, and at the crossover frequency both match the ladder
    // worked out by hand on the driver's own data within 0.05 dB.
    OpenFromTree(driver);
    card.rig.wiring = SimRig::kJig;
    card.impedance = truth.Impedance(false);
    ASSERT_TRUE(Measured(32817));
    ASSERT_NE(driver->FindDataSet(driver->ImpedanceId), nullptr);
    env.ui.names = {"Net"};
    Command(kIdNewNetwork);
    auto* net = dynamic_cast<CNetwork*>(Named("Net"));
    ASSERT_NE(net, nullptr);
    ASSERT_GE(net->GetPartCount(), 1);
    const int plus = static_cast<int>(net->GetPart(0)->GetNode1()), minus = static_cast<int>(net->GetPart(0)->GetNode2());
    WhenModal([driver, plus, minus](QWidget* sheet) {
        ShowTab(sheet, "General");
        for (int id : {2071, 2068, 2013}) {
            auto* check = Control<QCheckBox>(sheet, id);
            ASSERT_NE(check, nullptr);
            // On its box, where a user clicks: a wide check box takes clicks only there and on its text.
            if (!check->isChecked()) QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
            EXPECT_TRUE(check->isChecked()) << id;
        }
        ShowTab(sheet, "Drivers");
        WhenModal([driver](QWidget* select) { PickInTree(select, driver); });
        Click(Page(sheet), 2002);
        for (auto [id, node] : {std::pair{2174, plus}, std::pair{2175, minus}}) {
            auto* spin = Control<QSpinBox>(Page(sheet), id);
            ASSERT_NE(spin, nullptr);
            spin->setFocus();
            spin->selectAll();
            QTest::keyClicks(spin, QString::number(node));
        }
        Press(sheet, QDialogButtonBox::Ok);
    });
    Command(kIdProperties);
    ASSERT_EQ(net->GetDriverCount(), 1);
    EXPECT_EQ(net->GetDriverPart(0)->GetDriverId(), driver->GetID());
    EXPECT_EQ(net->GetDriverPart(0)->GetNode1(), static_cast<uint32_t>(plus));
    WhenModal([](QWidget* dlg) {
        for (auto [id, text] : {std::pair{2189, "2nd order"}, std::pair{2119, "Lowpass"}, std::pair{2382, "Butterworth"}}) {
            auto* combo = Control<QComboBox>(dlg, id);
            ASSERT_NE(combo, nullptr);
            const int at = combo->findText(text);
            ASSERT_GE(at, 0) << text;
            combo->setFocus();
            while (combo->currentIndex() < at) QTest::keyClick(combo, Qt::Key_Down);
            while (combo->currentIndex() > at) QTest::keyClick(combo, Qt::Key_Up);
        }
        Type(dlg, 2101, "2000");
        Type(dlg, 2234, "8");
        Click(dlg, 1);
    });
    Command(32850);  // Stock crossover
    ASSERT_EQ(net->GetPartCount(), 3);
    Command(32779);  // Calculate
    Settle();
    auto* total = dynamic_cast<CDataSet*>(Named("Net.Total Freq"));
    ASSERT_NE(total, nullptr);
    auto* impedance = dynamic_cast<CDataSet*>(Named("Net.Impedance"));
    ASSERT_NE(impedance, nullptr);
    EXPECT_NEAR(DbAt(*total, 2000.0), NetworkDb(*net, *driver, 2000.0, false), 0.05);
    EXPECT_NEAR(DbAt(*impedance, 2000.0), NetworkDb(*net, *driver, 2000.0, true), 0.05);
    // The overview chart opens with both.
    CNamed* chart = f.ActiveView()->GetObject();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetName(), "Net.chart");
    Shot("network-chart");
    QMdiSubWindow* chartWindow = f.ActiveChildFrame();

    // 6. In the schematic, L1 dragged 30 units right, Undo and Redo from the Edit menu; C1
    // given a stock value on the sheet; Calculate again.
    OpenFromTree(net);
    auto* netView = dynamic_cast<CDaxNetView*>(f.ActiveView());
    ASSERT_NE(netView, nullptr);
    ZpPassive* l1 = net->FindPart("L1");
    ASSERT_NE(l1, nullptr);
    const int x0 = l1->GetX(), y0 = l1->GetY();
    const QPoint grab = netView->ToCanvas({x0 + 30, y0 - 8}), drop = netView->ToCanvas({x0 + 60, y0 - 8});
    QTest::mousePress(netView->Canvas(), Qt::LeftButton, {}, grab);
    QTest::mouseMove(netView->Canvas(), (grab + drop) / 2);
    QTest::mouseMove(netView->Canvas(), drop);
    QTest::mouseRelease(netView->Canvas(), Qt::LeftButton, {}, drop);
    EXPECT_EQ(net->FindPart("L1")->GetX(), x0 + 30);
    Command(kIdEditUndo);
    EXPECT_EQ(net->FindPart("L1")->GetX(), x0);
    Command(kIdEditRedo);
    EXPECT_EQ(net->FindPart("L1")->GetX(), x0 + 30);
    WhenModal([](QWidget* sheet) {
        ShowTab(sheet, "Components");
        auto* list = Control<QListWidget>(Page(sheet), 2041);
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem*> c1 = list->findItems("C1", Qt::MatchExactly);
        ASSERT_EQ(c1.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(c1[0]).center());
        Type(Page(sheet), 2357, "6.8u");
        Press(sheet, QDialogButtonBox::Ok);
    });
    Command(kIdProperties);
    EXPECT_NEAR(net->FindPart("C1")->GetValue(), 6.8e-6, 1e-12);
    Command(32779);  // Calculate
    Settle();
    total = dynamic_cast<CDataSet*>(Named("Net.Total Freq"));
    ASSERT_NE(total, nullptr);
    EXPECT_NEAR(DbAt(*total, 2000.0), NetworkDb(*net, *driver, 2000.0, false), 0.05);

    // The driver moved clear of the capacitor it was added beside, the drawing zoomed to fit.
    {
        OpenFromTree(net);
        ASSERT_EQ(f.ActiveView(), netView);
        ZpPassive* woofer = net->GetDriverPart(0);
        const PartRect r = woofer->GetSymbolRect();
        const int wx = woofer->GetX();
        const QPoint from = netView->ToCanvas({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        const QPoint to = netView->ToCanvas({(r.left + r.right) / 2 + 120, (r.top + r.bottom) / 2});
        QTest::mousePress(netView->Canvas(), Qt::LeftButton, {}, from);
        QTest::mouseMove(netView->Canvas(), (from + to) / 2);
        QTest::mouseMove(netView->Canvas(), to);
        QTest::mouseRelease(netView->Canvas(), Qt::LeftButton, {}, to);
        EXPECT_EQ(net->GetDriverPart(0)->GetX(), wx + 120);
        Command(kIdZoomFit);
        Settle();
        Shot("schematic");
    }

    // 7. The network's chart and the project's folder view printed to PDF files.
    EXPECT_TRUE(PrintToPdf(chartWindow, TempPath("chart.pdf")));
    EXPECT_TRUE(PrintToPdf(f.MdiArea()->subWindowList().front(), TempPath("folder.pdf")));

    // 8. Save As, close, reopen from the recent-file list: every resource reads back byte for
    // byte, and calculating the box again gives the same values.
    const std::string path = TempPath("Road.cvd");
    env.ui.files = {path};
    Command(kIdFileSaveAs);
    ASSERT_FALSE(Doc()->IsModified());
    const std::map<std::string, std::vector<uint8_t>> saved = AllBytes(Doc()->GetRootFolder());
    ASSERT_GE(saved.size(), 8u);
    Command(kIdFileClose);
    Settle();
    ASSERT_TRUE(f.Documents().empty());
    ASSERT_FALSE(f.RecentFiles().empty());
    EXPECT_EQ(f.RecentFiles().front(), path);
    Command(kIdFileMru1);
    ASSERT_EQ(f.Documents().size(), 1u);
    EXPECT_EQ(AllBytes(Doc()->GetRootFolder()), saved);
    box = dynamic_cast<CEnclosure*>(Named("Box"));
    ASSERT_NE(box, nullptr);
    OpenFromTree(box);
    WhenModal([](QWidget* sheet) { Press(sheet, QDialogButtonBox::Ok); });
    Command(kIdProperties);
    EXPECT_EQ(Bytes(*Named("Box.Impedance")), saved.at(Named("Box.Impedance")->GetFullName()));
    OpenFromTree(Named("Net"));
    Command(32779);  // Calculate
    Settle();
    for (const char* name : {"Net.Total Freq", "Net.Impedance"}) {
        EXPECT_EQ(Bytes(*Named(name)), saved.at(Named(name)->GetFullName())) << name;
    }
}
