/*
 * Drives numeric edit fields, with their spin arrows and unit labels, through a small dialog and
 * checks what reaches the bound variables. A table ties control ids to a range and a variable;
 * Build finds the controls, SetUnits adds the unit labels, and Hook lets real clicks and keys
 * reach the group. Exchange(false) then writes the variables into the edits and Exchange(true)
 * reads them back. What a field shows is rounded, clamped and converted, while what it holds is
 * not, and much of the checking is about keeping the two apart.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include "uisupport/ShellTestEnv.h"
#include "shell/ControlIds.h"
#include "shell/FloatField.h"
#include "shell/SpinButton.h"
#include "shell/UnitKind.h"

namespace {
// A dialog with one edit (100), spin (101) and unit label (102), and a second edit (200).
struct FieldDialog {
    // Showing the dialog makes the layout place its widgets, which the tests rely on when they
    // take the centre of the label's geometry as the click position.
    FieldDialog() {
        auto* layout = new QVBoxLayout(&dialog);
        edit = new QLineEdit(&dialog);
        spin = new CSpinButton(&dialog);
        label = new QLabel("units", &dialog);
        other = new QLineEdit(&dialog);
        SetControlId(edit, 100);
        SetControlId(spin, 101);
        SetControlId(label, 102);
        SetControlId(other, 200);
        for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(spin), static_cast<QWidget*>(label),
                           static_cast<QWidget*>(other)}) {
            layout->addWidget(w);
        }
        dialog.resize(200, 200);
        dialog.show();
    }
    // The dialog is the Qt parent of the four widgets and deletes them, so the pointers below are
    // borrowed and last as long as this struct.
    QWidget dialog;
    QLineEdit* edit;
    CSpinButton* spin;
    QLabel* label;
    QLineEdit* other;
};
}  // namespace

using FloatFieldTest = ShellTest;

// ConvertUnit takes the target unit before the source unit: 25.4 with target inch and source
// centimetre gives 25.4 / 2.54 = 10.
TEST(UnitKindTest, ConversionTable) {
    struct Case {
        float v;
        int to, from;
        float expect;
    };
    const Case cases[] = {
        {25.4f, kUnitInch, kUnitCentimetre, 10.0f},
        {10.0f, kUnitCentimetre, kUnitInch, 25.4f},
        {1.0f, kUnitFoot, kUnitInch, 1.0f / 12.0f},
        {1.0f, kUnitMillimetre, kUnitMetre, 1000.0f},
        {1.0f, kUnitLitre, kUnitCubicFoot, 28.316847f},
        {1.0f, kUnitCubicInch, kUnitLitre, 61.023744f},
        {1.0f, kUnitSquareCentimetre, kUnitSquareInch, 6.4516f},
        {1.0f, kUnitSquareMetre, kUnitSquareFoot, 0.09290304f},
        {3.0f, kUnitNone, kUnitInch, 3.0f},     // no target unit: unchanged
        {3.0f, kUnitLitre, kUnitInch, 0.0f},    // across dimensions
        {3.0f, 17, 17, 0.0f},                   // unknown code
    };
    // The tolerance grows with the expected value but never drops under 1e-5: for 1000 it is 0.01,
    // for 1/12 it stays 0.00001.
    for (const Case& c : cases) EXPECT_NEAR(ConvertUnit(c.v, c.to, c.from), c.expect, 1e-5 * std::max(1.0f, c.expect));
    // The flag is the metric setting. Without it a metric base unit is shown in its imperial
    // counterpart; with it the litre stays a litre.
    EXPECT_EQ(DisplayUnitFor(kUnitCentimetre, false), kUnitInch);
    EXPECT_EQ(DisplayUnitFor(kUnitLitre, false), kUnitCubicFoot);
    EXPECT_EQ(DisplayUnitFor(kUnitLitre, true), kUnitLitre);
    EXPECT_EQ(DisplayUnitFor(kUnitMillimetre, false), kUnitInch);
    // The metre ends the cycle of lengths, so the next unit wraps round to the inch and stays
    // within the same dimension. Volumes and areas wrap likewise, and a field without a unit has
    // nothing to cycle to.
    EXPECT_EQ(NextDisplayUnit(kUnitMetre), kUnitInch);
    EXPECT_EQ(NextDisplayUnit(kUnitCubicMetre), kUnitCubicInch);
    EXPECT_EQ(NextDisplayUnit(kUnitSquareMetre), kUnitSquareInch);
    EXPECT_EQ(NextDisplayUnit(kUnitNone), kUnitNone);
}

TEST_F(FloatFieldTest, TypedTextRangeAndPrefixes) {
    FieldDialog d;
    float var = 4700.0f;
    float second = 3.0f;
    // Each row holds edit id, spin id, minimum, maximum and variable. Spin id 0 means the field
    // has no arrows, and the row of zeros ends the table without being counted.
    const FloatFieldEntry table[] = {{100, 101, 0.0f, 10000.0f, &var}, {200, 0, 5.0f, 1.0f, &second}, {0, 0, 0, 0, nullptr}};
    CFloatFieldGroup group;
    group.Build(&d.dialog, table);
    ASSERT_EQ(group.Count(), 2u);
    EXPECT_EQ(group.Exchange(false), 2);
    EXPECT_EQ(d.edit->text().toStdString(), "4.700 K");

    d.edit->setText("4.7k");
    // Clearing the variable first proves that the exchange wrote 4700 and that it was not simply
    // left over. The lower-case k is read as the same prefix that is displayed as K.
    var = 0;
    group.Exchange(true);
    EXPECT_FLOAT_EQ(var, 4700.0f);
    d.edit->setText("no number");
    group.Exchange(true);
    EXPECT_FLOAT_EQ(var, 4700.0f);  // the previous value stays
    // Typed above the maximum: stored as typed, shown clamped the next time; left alone,
    // the field still gives back what it was given.
    d.edit->setText("20k");
    group.Exchange(true);
    EXPECT_FLOAT_EQ(var, 20000.0f);
    group.Exchange(false);
    EXPECT_EQ(d.edit->text().toStdString(), "10.000 K");
    EXPECT_FLOAT_EQ(group.Field(0)->GetValue(), 20000.0f);
    // A range of 5 to 1 removes both bounds.
    second = -50.0f;
    // With minimum 5 above maximum 1 the field has no limits, so -50 is accepted and comes back
    // unchanged.
    group.Exchange(false);
    EXPECT_FLOAT_EQ(group.Field(1)->GetValue(), -50.0f);

    CFloatField pinned;
    pinned.Attach(&d.dialog, 200, 0);
    // Equal bounds are a real range, unlike reversed ones: whatever is set, the field shows 2.
    pinned.SetRange(2.0f, 2.0f);
    pinned.SetValue(7.0f);
    EXPECT_EQ(d.other->text().toStdString(), "2.000 ");
    d.other->setText("9");
    EXPECT_FLOAT_EQ(pinned.GetValue(), 9.0f);  // read values are not clamped
    // The typed 9 is still in the edit at this point, so setting 9 must rewrite the text with the
    // clamped 2 rather than treat the field as up to date.
    pinned.SetValue(9.0f);
    EXPECT_EQ(d.other->text().toStdString(), "2.000 ");

    CFloatFieldGroup empty;
    const FloatFieldEntry none[] = {{0, 0, 0, 0, nullptr}};
    // A table holding just the end row builds no fields, and the exchange then reports 0 handled.
    empty.Build(&d.dialog, none);
    EXPECT_EQ(empty.Exchange(true), 0);
}

// Parsing the shown text back would lose digits: 37.987 is displayed as 37.99 and would return as
// 37.99. A field whose text was not touched must therefore return the number it was given, not the
// one it displays.
TEST_F(FloatFieldTest, AFieldLeftAloneGivesBackItsValueExactly) {
    FieldDialog d;
    struct Case {
        float given;
        float min, max;
        int baseUnit;
        const char* shown;
    };
    const Case cases[] = {
        {37.987f, 0.0f, 1000.0f, kUnitNone, "37.99 "},          // more digits than shown
        {1500.0f, 0.0f, 1000.0f, kUnitLitre, "35.31 "},         // above the range: shown as 1000 L in cu ft
        {0.000123457f, 1.0f, 0.0f, kUnitNone, "123.5 u"},      // no range, prefixed
        {25.4123f, 0.0f, 1000.0f, kUnitCentimetre, "10.00 "},   // shown converted to inches
        {-3.0f, 0.0f, 10.0f, kUnitNone, "0"},              // below the range
    };
    for (const Case& c : cases) {
        float var = c.given;
        const FloatFieldEntry table[] = {{100, 101, c.min, c.max, &var}, {0, 0, 0, 0, nullptr}};
        const FloatUnitEntry units[] = {{100, 102, c.baseUnit}, {0, 0, 0}};
        CFloatFieldGroup group;
        group.Build(&d.dialog, table);
        group.SetUnits(units);
        group.Exchange(false);
        EXPECT_EQ(d.edit->text().toStdString(), c.shown) << c.given;
        group.Exchange(true);
        // The comparison is exact on purpose, since a tolerance would hide a value that had been
        // rounded through the text.
        EXPECT_EQ(var, c.given) << "untouched field changed the value";
        // Cycling the unit label twice is no edit either.
        group.OnUnitLabelClick(d.label->geometry().center());
        group.OnUnitLabelClick(d.label->geometry().center());
        group.Exchange(true);
        // Changing units may cost the last bits of a float, so a relative error of one millionth
        // is allowed here, and fields without a unit are left out.
        if (c.baseUnit != kUnitNone) EXPECT_NEAR(var, c.given, 1e-6 * std::fabs(c.given)) << c.given;
        // What the user types is what is stored.
        d.edit->setText("12.5");
        group.Exchange(true);
        // The typed number counts in the unit now on display, so the display value is compared and
        // not the variable. After two clicks the centimetre case shows millimetres, where 12.5
        // means 1.25 in the variable.
        EXPECT_FLOAT_EQ(group.Field(0)->GetDisplayValue(), 12.5f) << c.given;
    }
    // Showing the held value again while the text is untouched takes the new value.
    float var = 1500.0f;
    const FloatFieldEntry table[] = {{100, 0, 0.0f, 1000.0f, &var}, {0, 0, 0, 0, nullptr}};
    CFloatFieldGroup group;
    group.Build(&d.dialog, table);
    group.Exchange(false);
    // The held 1500 is already displayed clamped to 1000, so setting 1000 produces the same text.
    // The field must still drop 1500, which it could not do by comparing texts alone.
    group.Field(0)->SetValue(1000.0f);
    EXPECT_FLOAT_EQ(group.Field(0)->GetValue(), 1000.0f);
}

// A step changes the second significant digit: 47 goes up by 1, 100 by 10 and 0.47 by 0.01, while
// zero goes to 1. From 1000 the step is 100, but the maximum stops the result at 1050.
TEST_F(FloatFieldTest, SpinSteps) {
    FieldDialog d;
    float var = 0;
    const FloatFieldEntry table[] = {{100, 101, -1000.0f, 1050.0f, &var}, {0, 0, 0, 0, nullptr}};
    CFloatFieldGroup group;
    group.Build(&d.dialog, table);
    // The steps below go through the spin control itself, so the group has to be connected to it
    // first.
    group.Hook();
    struct Case {
        float start;
        float after;
    };
    const Case cases[] = {{47, 48}, {100, 110}, {999, 1009}, {1000, 1050}, {0.47f, 0.48f}, {0, 1}};
    for (const Case& c : cases) {
        var = c.start;
        group.Field(0)->SetValue(-999.0f);  // force the text to be written afresh
        group.Exchange(false);
        d.spin->Step(1);  // as a click on the up arrow
        group.Exchange(true);
        EXPECT_NEAR(var, c.after, 1e-4) << c.start;
    }
    group.OnSpin(999, 1);  // no field with that spin: nothing
}

TEST_F(FloatFieldTest, TheEditStepsWithUpAndDownAndTabSkipsTheArrows) {
    FieldDialog d;
    float var = 47;
    const FloatFieldEntry table[] = {{100, 101, -1000.0f, 1050.0f, &var}, {0, 0, 0, 0, nullptr}};
    CFloatFieldGroup group;
    group.Build(&d.dialog, table);
    group.Hook();
    group.Exchange(false);
    d.dialog.activateWindow();
    // Keyboard focus needs an active window; without this wait the focus check after the Tab key
    // would depend on timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d.dialog));
    d.edit->setFocus();
    QTest::keyClick(d.edit, Qt::Key_Up);
    QTest::keyClick(d.edit, Qt::Key_Up);
    QTest::keyClick(d.edit, Qt::Key_Down);
    group.Exchange(true);
    // Two steps up and one down from 47 give 47 + 1 + 1 - 1 = 48.
    EXPECT_NEAR(var, 48, 1e-4);
    QTest::keyClick(d.edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d.other);

    // A spin nobody paired takes the edit created just before it beside it, not a later one.
    QWidget row;
    auto* layout = new QVBoxLayout(&row);
    auto* first = new QLineEdit(&row);
    auto* beside = new QLineEdit(&row);
    auto* spin = new CSpinButton(&row);
    auto* after = new QLineEdit(&row);
    for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(beside), static_cast<QWidget*>(spin),
                       static_cast<QWidget*>(after)})
        layout->addWidget(w);
    int total = 0;
    // The handler receives a signed step, so the total shows both that a key arrived and in which
    // direction.
    spin->SetHandler([&](int delta) { total += delta; });
    row.show();
    EXPECT_EQ(spin->Buddy(), beside);
    QTest::keyClick(beside, Qt::Key_Down);
    QTest::keyClick(after, Qt::Key_Up);
    // The Down key gave -1. Had the Up key in the later edit reached the spin as well, the sum
    // would be 0.
    EXPECT_EQ(total, -1);
    // A disabled spin must also ignore the keys of its edit, so the total stays where it was.
    spin->setEnabled(false);
    QTest::keyClick(beside, Qt::Key_Down);
    EXPECT_EQ(total, -1);
}

TEST_F(FloatFieldTest, UnitsFollowTheSettingAndCycleOnClick) {
    FieldDialog d;
    float length = 25.4f;  // centimetres
    const FloatFieldEntry table[] = {{100, 101, 0.0f, 1000.0f, &length}, {200, 0, 1.0f, 0.0f, nullptr}, {0, 0, 0, 0, nullptr}};
    const FloatUnitEntry units[] = {{100, 102, kUnitCentimetre}, {0, 0, 0}};
    CFloatFieldGroup group;
    group.Build(&d.dialog, table);
    group.SetUnits(units);  // imperial setting
    group.Exchange(false);
    EXPECT_EQ(d.label->text().toStdString(), "in");
    EXPECT_FLOAT_EQ(group.Field(0)->GetDisplayValue(), 10.0f);
    group.Exchange(true);
    EXPECT_NEAR(length, 25.4f, 1e-5);

    QPoint onLabel = d.label->geometry().center();
    const char* cycle[] = {"ft", "mm", "cm", "M", "in"};
    // The same 25.4 cm in each unit of the cycle: 10 / 12 = 0.8333 ft, 254 mm, 25.4 cm, 0.254 m,
    // and 10 in again after the fifth click.
    const float shown[] = {0.8333333f, 254.0f, 25.4f, 0.254f, 10.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(group.OnUnitLabelClick(onLabel), 1);
        EXPECT_EQ(d.label->text().toStdString(), cycle[i]);
        EXPECT_NEAR(group.Field(0)->GetDisplayValue(), shown[i], 1e-3);
    }
    group.Exchange(true);
    EXPECT_NEAR(length, 25.4f, 1e-3);
    // Elsewhere the dialog does its own processing; a right click on a label is swallowed.
    EXPECT_EQ(group.OnUnitLabelClick(d.other->geometry().center()), 0);
    // A result of 1 tells the caller that the click was handled, but the unit stays as it was; 0
    // leaves the click to the dialog.
    EXPECT_EQ(group.OnLabelClick(onLabel), 1);
    EXPECT_EQ(d.label->text().toStdString(), "in");

    // The setting takes effect when units are assigned: the new group changes the label to cm
    // before any exchange.
    env.app->SetIsMetric(1);
    CFloatFieldGroup metric;
    metric.Build(&d.dialog, table);
    metric.SetUnits(units);
    EXPECT_EQ(d.label->text().toStdString(), "cm");
}

TEST_F(FloatFieldTest, ClicksOnTheUnitLabelOfAPageInsideASheet) {
    // Most fields live on a page of a sheet: the page is not the top-level window.
    QWidget sheet;
    auto* layout = new QVBoxLayout(&sheet);
    // The wide top margin moves the page well away from the sheet's origin, so a click looked up
    // in the wrong coordinates misses the label.
    layout->setContentsMargins(40, 240, 10, 10);
    FieldDialog* page = new FieldDialog;
    page->dialog.setParent(&sheet);
    layout->addWidget(&page->dialog);
    sheet.resize(300, 480);
    sheet.show();
    QApplication::processEvents();
    float length = 25.4f;
    const FloatFieldEntry table[] = {{100, 101, 0.0f, 1000.0f, &length}, {0, 0, 0, 0, nullptr}};
    const FloatUnitEntry units[] = {{100, 102, kUnitCentimetre}, {0, 0, 0}};
    CFloatFieldGroup group;
    group.Build(&page->dialog, table);
    group.SetUnits(units);
    group.Exchange(false);
    group.Hook();
    ASSERT_EQ(page->label->text().toStdString(), "in");
    // The page's own coordinates and the sheet's differ enough to tell them apart.
    ASSERT_NE(page->dialog.childAt(page->label->mapTo(&sheet, QPoint(3, 3))), page->label);
    QTest::mouseClick(page->label, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(page->label->text().toStdString(), "ft");
    // The right click is taken without cycling, so the unit remains the ft that the left click
    // chose.
    QTest::mouseClick(page->label, Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_EQ(page->label->text().toStdString(), "ft");
    // The dialog is a member of the struct and not a heap object of its own. It must leave the
    // sheet before either goes, or the sheet would delete it as a child.
    page->dialog.setParent(nullptr);
    delete page;
}
