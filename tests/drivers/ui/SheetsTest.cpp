// The driver, enclosure and room sheets as the Properties command shows them: one undoable
// edit on OK, untouched values kept to the bit, links cleared by clearing their names,
// Apply previewing and Cancel restoring, and the grid's refusals.
#include <QCheckBox>
#include <QGroupBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "DriversUiFixture.h"
#include "datasets/DataSet.h"
#include "drivers/ui/DlgDriver.h"
#include "drivers/ui/DlgEnclosure.h"
#include "drivers/Room.h"
#include "shell/DlgSelectObject.h"
#include "shell/PropertyEditors.h"
#include "shell/ZcTreeCtrl.h"

namespace {
// Shows page `index` and answers it (the chamber pages share their control ids).
QWidget* Page(QWidget* sheet, int index) {
    auto* tabs = sheet->findChild<QTabWidget*>();
    // Null when the sheet has no tabs; QTabWidget::widget() likewise answers null for an index out
    // of range.
    if (!tabs) return nullptr;
    tabs->setCurrentIndex(index);
    return tabs->widget(index);
}

CDataSet* AddCurve(CFolder& folder, const std::string& name, DatasetDomain domain) {
    return static_cast<CDataSet*>(AddDataSet(folder, name, static_cast<int>(domain)));
}
}  // namespace

// The fields show rounded text, so writing that text back would lose digits. Equal bytes after OK
// prove that values nobody edited are not taken from their fields.
TEST_F(DriversUiTest, DriverSheetOkWithoutEditsKeepsEveryByte) {
    // Values no field shows exactly, and a fitted model in full precision.
    driver->Fs = 38.123457f;
    driver->Vas = 0.0551234f;
    driver->Qms = 3.812345f;
    driver->Model[1] = 0.000123456789012;
    driver->Model[2] = 7.123456789012;
    driver->SealedVolume = 0.0201234f;
    driver->SetDescription("A woofer");
    driver->FreeAirId = AddCurve(*root, "FA", DatasetDomain::Impedance)->GetID();
    driver->OnAxisId = AddCurve(*root, "On", DatasetDomain::Frequency)->GetID();
    const auto before = Bytes(*driver);
    const size_t undo = doc->GetUndoCount();
    WhenModal([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Driver properties");
        EXPECT_EQ(Control<QLineEdit>(w, 2090)->text(), "FA");
        for (int page = 0; page < 3; ++page) {
            // Every page is shown before OK, so merely visiting a page must not count as an edit
            // either.
            Page(w, page);
            Render(w, "driver_sheet_" + std::to_string(page) + ".png");
        }
        Press(w, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(EditResourceProperties(*driver, nullptr), 1);
    // OK records a step even though nothing was changed.
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    EXPECT_EQ(Bytes(*driver), before);
}

// Mixes good, dangling and wrong-kind links with two number edits, and expects a single undo to
// bring all of them back, the stale links included.
TEST_F(DriversUiTest, DriverSheetEditsAreOneUndoStepAndNamesUnlink) {
    CDataSet* freeAir = AddCurve(*root, "FA", DatasetDomain::Impedance);
    CDataSet* sealed = AddCurve(*root, "SB", DatasetDomain::Impedance);
    CDataSet* gone = AddCurve(*root, "Gone", DatasetDomain::Impedance);
    driver->FreeAirId = freeAir->GetID();
    driver->SealedId = sealed->GetID();
    driver->ImpedanceId = gone->GetID();
    // A link to a deleted dataset, and one to a dataset of the wrong kind.
    std::unique_ptr<CNamed> removed = root->RemoveChild(gone->GetID());
    driver->PulseId = freeAir->GetID();
    const auto before = Bytes(*driver);
    WhenModal([&](QWidget* w) {
        Page(w, 2);
        // Neither the link to the removed dataset nor the one of the wrong kind shows a name.
        EXPECT_TRUE(Control<QLineEdit>(w, 2134)->text().isEmpty());
        EXPECT_TRUE(Control<QLineEdit>(w, 2215)->text().isEmpty());
        // Clearing a name unlinks; typing another name links nothing new.
        Type(w, 2090, "");
        Type(w, 2265, "FA");
        Page(w, 1);
        // Entered in litres and stored in cubic metres: 42 becomes 0.042.
        Type(w, 2362, "42");
        Type(w, 2101, "41.5");
        Press(w, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(EditResourceProperties(*driver, nullptr), 1);
    EXPECT_EQ(driver->FreeAirId, 0u);
    EXPECT_EQ(driver->SealedId, sealed->GetID());
    // The two links that showed empty names are written as 0 on OK, though their fields were not
    // touched.
    EXPECT_EQ(driver->ImpedanceId, 0u);
    EXPECT_EQ(driver->PulseId, 0u);
    EXPECT_FLOAT_EQ(driver->Vas, 0.042f);
    EXPECT_FLOAT_EQ(driver->Fs, 41.5f);
    doc->OnEditUndo();
    EXPECT_EQ(Bytes(*driver), before);
}

TEST_F(DriversUiTest, PickersLinkWhatIsChosen) {
    CDataSet* freeAir = AddCurve(*root, "FA", DatasetDomain::Impedance);
    // Opens a picker from within a sheet that is itself modal. The inner action is queued before
    // the click, because the click blocks until the picker closes; by the time the action runs,
    // the picker is the active modal widget.
    auto pick = [](QWidget* page, int button, uint32_t id) {
        WhenModal([id](QWidget* select) {
            auto* dlg = qobject_cast<CDlgSelectObject*>(select);
            ASSERT_NE(dlg, nullptr);
            EXPECT_TRUE(dlg->Tree()->SelectId(id));
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        });
        QTest::mouseClick(Control<QPushButton>(page, button), Qt::LeftButton);
    };
    WhenModal([&](QWidget* w) {
        QWidget* data = Page(w, 2);
        pick(data, 2121, freeAir->GetID());
        EXPECT_EQ(Control<QLineEdit>(data, 2090)->text(), "FA");
        Press(w, QDialogButtonBox::Ok);
    });
    EditResourceProperties(*driver, nullptr);
    EXPECT_EQ(driver->FreeAirId, freeAir->GetID());

    // The enclosure's chamber takes the chosen driver; None takes it away.
    auto other = std::make_unique<CDriver>();
    other->SetName("Tweeter");
    CDriver* tweeter = other.get();
    root->AddChild(std::move(other));
    WhenModal([&](QWidget* w) {
        QWidget* chamber = Page(w, 1);
        pick(chamber, 2120, tweeter->GetID());
        EXPECT_EQ(Control<QLabel>(chamber, 2072)->text(), "Tweeter");
        QWidget* second = Page(w, 2);
        // Chamber 2 has to be put in use first, since its buttons are disabled until then. The
        // click is aimed at the check mark's corner because the middle of a wide check box can lie
        // outside the area that reacts.
        QTest::mouseClick(Control<QCheckBox>(second, 2351), Qt::LeftButton, {}, QPoint(4, 4));
        // A driver is chosen before None is pressed, so the final 0 shows a link taken away and
        // not one that was never set.
        pick(second, 2120, driver->GetID());
        QTest::mouseClick(Control<QPushButton>(second, 2121), Qt::LeftButton);
        EXPECT_TRUE(Control<QLabel>(second, 2072)->text().isEmpty());
        Press(w, QDialogButtonBox::Ok);
    });
    EditResourceProperties(*enclosure, nullptr);
    EXPECT_EQ(enclosure->Chamber1.DriverId, tweeter->GetID());
    EXPECT_EQ(enclosure->Chamber2.DriverId, 0u);
    EXPECT_EQ(enclosure->Chamber2.InUse, 1);
}

// Opens the sheet twice: Apply then Cancel must restore the enclosure and its response and record
// nothing, while Apply then OK must end as exactly one undo step.
TEST_F(DriversUiTest, EnclosureSheetAppliesPreviewsAndCancelRestores) {
    driver->Qts = 0.35f;
    driver->Qes = 0.4f;
    driver->Qms = 2.8f;
    driver->Vas = 0.05f;
    driver->Fs = 30.0f;
    // Creates the response datasets beforehand, so there are bytes to compare with the preview and
    // with the restored state.
    enclosure->Calculate();
    CDataSet* response = dynamic_cast<CDataSet*>(root->FindByName("Box.Frequency Response", false));
    ASSERT_NE(response, nullptr);
    const auto before = Bytes(*enclosure);
    const auto responseBefore = Bytes(*response);
    const size_t undo = doc->GetUndoCount();
    WhenModal([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Enclosure Properties");
        Type(Page(w, 1), 2368, "40");
        Press(w, QDialogButtonBox::Apply);
        // The preview is on the live enclosure and its responses at once.
        EXPECT_FLOAT_EQ(enclosure->Chamber1.Volume, 0.04f);
        EXPECT_NE(Bytes(*response), responseBefore);
        for (int page = 0; page < 3; ++page) {
            Page(w, page);
            Render(w, "enclosure_sheet_" + std::to_string(page) + ".png");
        }
        Press(w, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(EditResourceProperties(*enclosure, nullptr), 0);
    EXPECT_EQ(Bytes(*enclosure), before);
    // Restoring the enclosure is not enough: the response that Apply recomputed has to return to
    // its earlier bytes as well.
    EXPECT_EQ(Bytes(*response), responseBefore);
    EXPECT_EQ(doc->GetUndoCount(), undo);

    // OK after Apply: one step holding the edit and the recomputed responses.
    WhenModal([&](QWidget* w) {
        Type(Page(w, 1), 2368, "40");
        Press(w, QDialogButtonBox::Apply);
        Press(w, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(EditResourceProperties(*enclosure, nullptr), 1);
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    EXPECT_FLOAT_EQ(enclosure->Chamber1.Volume, 0.04f);
    // Undo goes back to the state before the sheet opened, not to the one Apply had previewed.
    doc->OnEditUndo();
    EXPECT_EQ(Bytes(*enclosure), before);
    EXPECT_EQ(Bytes(*response), responseBefore);
}

TEST_F(DriversUiTest, EnclosureGridCountsAndRefusals) {
    struct Case {
        const char *start, *end, *step;
        int points;  // 0: refused
    };
    // The count is the span divided by the step, with a fraction taking one more point: (1000 -
    // 20) / 1 = 980, while 1000.5 gives 980.5 and so 981. A zero step, a reversed range and an
    // empty range are refused.
    const Case cases[] = {
        {"20", "1000", "1", 980},
        {"20", "1000.5", "1", 981},
        {"20", "1000", "0", 0},
        {"1000", "20", "1", 0},
        {"20", "20", "1", 0},
    };
    for (const Case& c : cases) {
        // 77 is a count no case produces, so finding it afterwards means the refused sheet wrote
        // nothing.
        enclosure->RangePoints = 77;
        env.ui.messages.clear();
        WhenModal([&](QWidget* w) {
            Type(w, 2318, c.start);
            Type(w, 2081, c.end);
            Type(w, 2078, c.step);
            Press(w, QDialogButtonBox::Ok);
            if (c.points == 0) {
                // Refused: the sheet stays open and says why.
                EXPECT_TRUE(w->isVisible()) << c.start << " " << c.end << " " << c.step;
                EXPECT_EQ(env.ui.messages.size(), 1u);
                // The refused sheet is still open, and EditResourceProperties returns only once it
                // is closed.
                Press(w, QDialogButtonBox::Cancel);
            }
        });
        EditResourceProperties(*enclosure, nullptr);
        EXPECT_EQ(enclosure->RangePoints, c.points ? c.points : 77) << c.start << " " << c.end << " " << c.step;
    }
}

// Uses the chamber page on its own, without the sheet, and follows how each check box unlocks the
// next group of controls.
TEST_F(DriversUiTest, ChamberPageEnablesByItsChecks) {
    CDlgEnParms page(2);
    enclosure->Chamber2.InUse = 0;
    page.LoadFrom(enclosure->Chamber2, root);
    for (int id : {2120, 2121, 2368, 2354, 2201, 2212, 2277}) EXPECT_FALSE(FindControl(&page, id)->isEnabled()) << id;
    page.show();
    // Putting the chamber in use frees the volume field, but the port fields wait for their own
    // check box, 2354.
    QTest::mouseClick(Control<QCheckBox>(&page, 2351), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(FindControl(&page, 2368)->isEnabled());
    EXPECT_FALSE(FindControl(&page, 2201)->isEnabled());
    QTest::mouseClick(Control<QCheckBox>(&page, 2354), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(FindControl(&page, 2212)->isEnabled());
    EXPECT_FALSE(FindControl(&page, 2197)->isEnabled());
    // This check box swaps two fields: 2212 was editable and 2197 locked, and now it is the other
    // way round.
    QTest::mouseClick(Control<QCheckBox>(&page, 2141), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(FindControl(&page, 2212)->isEnabled());
    EXPECT_TRUE(FindControl(&page, 2197)->isEnabled());
    EXPECT_TRUE(page.IsModified());
    // Chamber 1 is always in use and its driver group says so.
    CDlgEnParms first(1);
    // This page is never shown, so isVisible() would be false for any control; isVisibleTo() tells
    // whether the check box itself is hidden.
    EXPECT_FALSE(Control<QCheckBox>(&first, 2351)->isVisibleTo(&first));
    EXPECT_EQ(Control<QGroupBox>(&first, 2073)->title(), "Driver to air");
    EXPECT_EQ(Control<QGroupBox>(&page, 2073)->title(), "Driver to chamber 1");
}

// The room sheet only displays: text typed into it is dropped, and OK answers 0 where the driver
// and enclosure sheets answer 1, with no undo step.
TEST_F(DriversUiTest, RoomSheetChangesNothing) {
    auto made = std::make_unique<CRoom>();
    made->SetName("Lounge");
    made->SetDescription("Living room");
    CRoom* room = made.get();
    root->AddChild(std::move(made));
    const auto before = Bytes(*room);
    const size_t undo = doc->GetUndoCount();
    WhenModal([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Room Properties");
        EXPECT_EQ(Control<QLabel>(w, 2057)->text(), "time & date");
        QTest::keyClicks(Control<QPlainTextEdit>(w, 2062), "typed");
        Render(w, "room_sheet.png");
        Press(w, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(EditResourceProperties(*room, nullptr), 0);
    EXPECT_EQ(Bytes(*room), before);
    EXPECT_EQ(doc->GetUndoCount(), undo);
}
