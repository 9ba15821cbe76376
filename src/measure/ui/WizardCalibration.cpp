/*
 * Runs the four calibration wizards and the dialog that compares old and new jig values. Next on a
 * page calls its `OnNext`, which stores what the user entered, if anything, and starts a
 * measurement. The wizard then changes page, and the handler on `currentIdChanged` calls `Wait`
 * for the new page. A timer drives `Poll` until the application is no longer busy; `Poll` then
 * hands the page's callback a flag telling whether a result was saved. The Measure record is
 * shared between the wizard and its measurements, so its values are picked up in that callback
 * before the record is put back. Results reach the public members on `accepted`, while `reject`
 * stops the card and restores the record.
 */
#include "measure/ui/WizardCalibration.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <set>

#include "core/DaxlabApp.h"
#include "core/DaxlabDoc.h"
#include "core/NumberText.h"
#include "measure/JigCalc.h"
#include "measure/MeasureKinds.h"
#include "measure/MeasurementRunner.h"
#include "resources/Strings.h"
#include "shell/ControlIds.h"
#include "shell/DaxlabView.h"
#include "shell/FloatField.h"
#include "shell/SpinButton.h"

namespace {
constexpr uint32_t kStrWizardCaption = 6017;
constexpr uint32_t kStrJigNeedsTwo = 6541;
constexpr int kPollMs = 250;

// Each call fetches the record anew, so a caller sees what a measurement has written since the
// last call. Without an application nothing is fetched.
MeasureSettings ReadMeasure() {
    MeasureSettings m;
    if (CDaxlabApp* app = GetApp()) app->GetMeasureSettings(m);
    return m;
}

// Replaces the whole record. To change one field, read the record first, alter the copy and write
// that, or the other fields are lost.
void WriteMeasure(const MeasureSettings& m) {
    if (CDaxlabApp* app = GetApp()) app->SetMeasureSettings(m);
}

// Compares bytes, not values, so 0.0 and -0.0 count as different. In `reject` such a difference
// costs no more than one extra write of the saved record.
bool SameMeasure(const MeasureSettings& a, const MeasureSettings& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The unit is joined directly to the number's text, so the caller supplies any space, as in "
// Ohms". Fields with a unit label beside them pass an empty unit.
QString Prefixed(float value, const char* unit) {
    std::string text;
    FormatWithPrefix(text, value, 2);
    return QString::fromStdString(text) + unit;
}

// The rig drawn as the user wires it: the card's jacks on the left, what goes between
// them on the right.
QPixmap DrawWiring(WiringPicture kind, qreal ratio) {
    // These are logical units. The pixmap gets `ratio` times as many pixels and is told so, which
    // lets the coordinates below stay the same on every screen: at ratio 2 it holds 300 by 460
    // pixels and still draws as 150 by 230.
    const QSize size(150, 230);
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPalette pal;
    const QColor ink = pal.color(QPalette::WindowText);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(pal.color(QPalette::Base));
    const QRectF card(6, 8, 62, 214);
    p.drawRoundedRect(card, 6, 6);
    // The drawing has a fixed size: its labels have a fixed size too, whatever the user's font.
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    p.drawText(QRectF(card.left(), card.top() + 4, card.width(), 18), Qt::AlignCenter, "Sound card");
    // Jacks: output left, output right, input left, input right.
    const char* names[4] = {"Out L", "Out R", "In L", "In R"};
    // The index into these heights is the jack number that `wire` takes: 0 and 1 are the outputs,
    // 2 and 3 the inputs.
    const qreal ys[4] = {50, 90, 150, 190};
    for (int i = 0; i < 4; ++i) {
        p.drawText(QRectF(card.left() + 2, ys[i] - 8, 44, 16), Qt::AlignLeft | Qt::AlignVCenter, names[i]);
        p.drawEllipse(QPointF(card.right() - 8, ys[i]), 4, 4);
    }
    // Wires start at the right edge of a jack: the card ends at x = 68, a jack's centre is at 60
    // and its radius is 4, which gives 64.
    const qreal x0 = card.right() - 4;
    // Draws a bracket from one jack to another: out to `x`, down, and back. The brush must be off,
    // because `drawPath` would fill the open path as if it were closed, and `box` leaves a brush
    // set.
    auto wire = [&](int from, int to, qreal x) {
        QPainterPath path(QPointF(x0, ys[from]));
        path.lineTo(x, ys[from]);
        path.lineTo(x, ys[to]);
        path.lineTo(x0, ys[to]);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
    // Centred on the given point and filled, so it covers the wire behind it. Draw the wire first,
    // or the line runs through the label.
    auto box = [&](qreal x, qreal y, const QString& label) {
        QRectF r(x - 13, y - 18, 26, 36);
        p.setBrush(pal.color(QPalette::Base));
        p.drawRect(r);
        p.drawText(r, Qt::AlignCenter, label);
    };
    switch (kind) {
        // The two wires turn at different x, 100 and 120, so their vertical parts do not fall on
        // each other.
        case WiringPicture::kLoop:
            wire(0, 2, 100);
            wire(1, 3, 120);
            break;
        case WiringPicture::kAmplifier:
            wire(0, 2, 110);
            box(110, 100, "Amp");
            break;
        case WiringPicture::kInputImpedance:
            // The large resistor feeds the data input, the short the reference input.
            wire(0, 2, 100);
            wire(0, 3, 130);
            box(100, 100, "R");
            break;
        case WiringPicture::kJig: {
            // Output -> reference resistor -> node (data input) -> resistor -> ground; the
            // output itself is the reference input.
            wire(0, 3, 140);
            p.setBrush(Qt::NoBrush);
            // This vertical runs from the output's height, 50, where it meets the wire just drawn,
            // down to 160. The two boxes drawn later cover parts of it: "Ref" from 82 to 118, and
            // the lower resistor from 156 on.
            p.drawLine(QPointF(120, ys[0]), QPointF(120, ys[2] + 10));
            p.drawLine(QPointF(x0, ys[2]), QPointF(120, ys[2]));
            // The two strokes of the ground sign, at y = 178 and 181, lie just below the resistor
            // box, which ends at 176.
            p.drawLine(QPointF(112, ys[2] + 28), QPointF(128, ys[2] + 28));
            p.drawLine(QPointF(115, ys[2] + 31), QPointF(125, ys[2] + 31));
            box(120, 100, "Ref");
            p.setBrush(pal.color(QPalette::Base));
            const QRectF dut(109, ys[2] + 6, 22, 20);
            p.drawRect(dut);
            p.drawText(dut, Qt::AlignCenter, "R");
            break;
        }
    }
    return pixmap;
}
}  // namespace

// ---- Pages

CCalWizardPage::CCalWizardPage(int templateId, const QString& text, WiringPicture picture) {
    setObjectName(QString::number(templateId));
    auto* row = new QHBoxLayout(this);
    auto* pictureLabel = new QLabel(this);
    // Drawn for the sharpest screen: the page has none of its own before it shows.
    pictureLabel->setPixmap(DrawWiring(picture, std::max(devicePixelRatioF(), qApp->devicePixelRatio())));
    pictureLabel->setAlignment(Qt::AlignTop);
    row->addWidget(pictureLabel);
    // The order of items matters to the wizards: the page's own layout holds the picture at 0 and
    // this column at 1, and the column holds text, body, note and stretch from 0 on. Two wizards
    // reach in by these numbers to insert their result form.
    auto* column = new QVBoxLayout();
    auto* textLabel = new QLabel(text, this);
    textLabel->setWordWrap(true);
    // Wide enough that the wizard does not size itself for a narrow column of text.
    textLabel->setMinimumWidth(textLabel->fontMetrics().averageCharWidth() * 48);
    column->addWidget(textLabel);
    m_body = new QVBoxLayout();
    column->addLayout(m_body);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_note->setObjectName("note");
    m_note->hide();
    column->addWidget(m_note);
    column->addStretch(1);
    m_busyText = new QLabel("Measuring... the sound card is playing and recording.", this);
    m_busyText->setWordWrap(true);
    m_busy = new QProgressBar(this);
    // An empty range makes Qt show a bar that moves without a percentage, since the page does not
    // know how far the measurement has come.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busyText->hide();
    m_busy->hide();
    column->addWidget(m_busyText);
    column->addWidget(m_busy);
    row->addLayout(column, 1);
}

// `m_waiting` must change before the signal goes out. `QWizard` answers `completeChanged` by
// asking `isComplete` again, which switches Next or Finish, and `ApplyButtons` then reads
// `BackAllowed`; both depend on the flag.
void CCalWizardPage::SetWaiting(bool waiting) {
    m_waiting = waiting;
    m_busyText->setVisible(waiting);
    m_busy->setVisible(waiting);
    emit completeChanged();
}

// An empty text hides the label, so callers clear an old note by passing `QString()`.
void CCalWizardPage::SetNote(const QString& text) {
    m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
}

CCalResistorPage::CCalResistorPage(int templateId, const QString& text, WiringPicture picture, float max)
    : CCalWizardPage(templateId, text, picture), m_field(std::make_unique<CFloatField>()) {
    auto* row = new QHBoxLayout();
    auto* label = new QLabel("&Resistor", this);
    auto* edit = new QLineEdit(this);
    SetControlId(edit, 2403);
    label->setBuddy(edit);
    auto* spin = new CSpinButton(this);
    SetControlId(spin, 2297);
    row->addWidget(label);
    row->addWidget(edit, 1);
    row->addWidget(spin);
    row->addWidget(new QLabel("Ohms", this));
    Body()->addLayout(row);
    // `Attach` is given the page and two ids rather than the widgets, so both controls must
    // already carry their ids at this point.
    m_field->Attach(this, 2403, 2297);
    m_field->SetRange(0, max);
    m_field->SetValue(0);
    spin->SetHandler([this](int delta) { m_field->Spin(delta); });
}

// Defined here, where `CFloatField` is a complete type. The header only declares that class, and a
// `unique_ptr` cannot delete an incomplete type.
CCalResistorPage::~CCalResistorPage() = default;

float CCalResistorPage::Value() { return m_field->GetValue(); }

// ---- The wizard

CCalWizard::CCalWizard(CDaxlabView* view, const QString& title, QWidget* parent)
    : QWizard(parent), m_view(view) {
    // Taken before any page can change the record. The base constructor runs first, so the derived
    // wizards can already use `m_savedMeasure` in theirs.
    m_savedMeasure = ReadMeasure();
    setWindowTitle(title.isEmpty() ? QString::fromStdString(LoadString(kStrWizardCaption)) : title);
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    CDaxlabDoc* doc = Document();
    m_runner = std::make_unique<CMeasurementRunner>(doc);
    if (doc) m_savedChannelDifference = doc->GetChannelDifferenceId();
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &CCalWizard::Poll);
    // Connected before the handlers of the derived wizards, so on a page change the buttons are
    // set first. When such a handler then calls `Wait`, the resulting `completeChanged` sets them
    // once more.
    connect(this, &QWizard::currentIdChanged, this, &CCalWizard::ApplyButtons);
}

CCalWizard::~CCalWizard() {
    m_timer.stop();
    m_runner.reset();
}

// `m_view` is a `QPointer` and turns null when the view is destroyed, so callers must test the
// result each time instead of keeping the document.
CDaxlabDoc* CCalWizard::Document() const { return m_view ? m_view->GetDocument() : nullptr; }

// Pages of these wizards must be added here and not with `addPage` directly, or a change in their
// waiting state would not reach `ApplyButtons`.
void CCalWizard::AddPage(CCalWizardPage* page) {
    addPage(page);
    // After the wizard's own update, so that a waiting page keeps Back off.
    connect(page, &QWizardPage::completeChanged, this, &CCalWizard::ApplyButtons);
}

// Corrects what `QWizard` has just decided. It does not know about `BackAllowed`, so Back is
// switched off afterwards. Back is not switched on here; that stays with `QWizard`, which keeps it
// off on the start page.
void CCalWizard::ApplyButtons() {
    auto* page = qobject_cast<CCalWizardPage*>(currentPage());
    if (page && !page->BackAllowed()) button(QWizard::BackButton)->setEnabled(false);
    button(QWizard::CancelButton)->setEnabled(true);
}

// `Op` needs a constructor that takes the generator and the runner's callback. The template is
// defined in this source file, so it can be used for new kinds of measurement here but not from
// other sources.
template <class Op>
bool CCalWizard::Start() {
    CDaxlabDoc* doc = Document();
    CNamed* generator = doc ? doc->GetMeasurementGenerator() : nullptr;
    if (!generator) return false;
    return StartOp(std::make_unique<Op>(generator, m_runner->Window()));
}

bool CCalWizard::StartOp(std::unique_ptr<COpPlayRecord> op) {
    // Cleared first, so that a refused start does not leave the result of an earlier run to be
    // taken for its own.
    m_savedResult = 0;
    // The runner takes ownership in the call below, so the plain pointer has to be taken before
    // the move. It is stored in `m_op` once the run is accepted; a null `m_op` makes `Poll` report
    // that nothing was saved.
    COpPlayRecord* raw = op.get();
    m_op = nullptr;
    if (m_runner->Start(std::move(op)) != 0) return false;
    m_op = raw;
    return true;
}

// Holds one wait at a time: a second call replaces the page and the callback. It is also right
// after a refused start, because `Poll` then finds no operation and calls `done(false)` as soon as
// the application is idle.
void CCalWizard::Wait(CCalWizardPage* page, std::function<void(bool)> done) {
    m_waitingPage = page;
    m_done = std::move(done);
    page->SetWaiting(true);
    m_timer.start();
}

void CCalWizard::Poll() {
    if (!m_waitingPage) {
        m_timer.stop();
        return;
    }
    CDaxlabApp* app = GetApp();
    // The timer is left running here, so the question is asked again at the next tick. Without an
    // application there is no flag to wait for, and the wait ends at once.
    if (app && app->GetAppBusyFlag()) return;
    m_timer.stop();
    // The operation lives on the document's undo list; nothing else runs while the modal
    // wizard waits, so it is still there.
    bool saved = false;
    // A result counts when the operation was accepted, the runner no longer has one pending, and
    // the user did not stop it. A stopped run gives 0 here even if its slot holds an id.
    if (m_op && !m_runner->GetPending()) {
        m_savedResult = m_op->Stopped ? 0 : m_op->GetResultId(kSlotSaved);
        saved = m_savedResult != 0;
    }
    // The members are cleared before `done` runs, so a new `Wait` started from the callback is not
    // wiped out here.
    m_op = nullptr;
    CCalWizardPage* page = m_waitingPage;
    m_waitingPage = nullptr;
    auto done = std::move(m_done);
    // A moved-from `std::function` has no defined content, so it is emptied explicitly.
    m_done = nullptr;
    // The callback runs while the page still counts as waiting. Fields and results are therefore
    // filled in before Finish becomes available, and `accepted` cannot hand over values that are
    // not there yet.
    if (done) done(saved);
    page->SetWaiting(false);
}

// Stops the timer and the run before it restores anything, since a measurement still under way
// could write to the same record. The callback is dropped without being called, so no page takes
// results after a cancel.
void CCalWizard::reject() {
    m_timer.stop();
    if (m_runner->GetPending()) {
        m_runner->Stop();
        if (CDaxlabApp* app = GetApp()) app->SetAppBusyFlag(0);
    }
    m_op = nullptr;
    m_waitingPage = nullptr;
    m_done = nullptr;
    // Cancel leaves the settings and the references as the wizard found them.
    if (!SameMeasure(ReadMeasure(), m_savedMeasure)) WriteMeasure(m_savedMeasure);
    // The old reference goes back if it was 0, meaning none, or if its object still exists. For
    // example, if the reference was 12 and object 12 has since been deleted, the current reference
    // stays, because 12 would point at nothing.
    if (CDaxlabDoc* doc = Document(); doc && doc->GetChannelDifferenceId() != m_savedChannelDifference &&
                                      (!m_savedChannelDifference || doc->FindObject(m_savedChannelDifference)))
        doc->SetChannelDifferenceId(m_savedChannelDifference);
    QWizard::reject();
}

// ---- Loop

CDlgCalWizLoop::CDlgCalWizLoop(CDaxlabView* view, QWidget* parent)
    : CCalWizard(view, "Calibration Wizard Loop Test", parent) {
    auto* begin = new CCalWizardPage(
        3080,
        "This test measures how the sound card's two inputs differ, so that every measurement can correct "
        "for it. The result becomes the project's channel difference reference.",
        WiringPicture::kLoop);
    auto* jig = new CCalWizardPage(
        3081, "Attach your loop cable to the line-input and line-output connectors on the sound board.",
        WiringPicture::kLoop);
    auto* end = new CCalWizardPage(3082, "When the test completes, press Finish to end the wizard.",
                                   WiringPicture::kLoop);
    // By this page the measurement has been started, so Back stays off even after it has ended.
    end->SetBackAllowed(false);
    AddPage(begin);
    AddPage(jig);
    AddPage(end);
    // Answers true even when the start is refused. The last page then comes up, its wait ends
    // without a result, and its note tells the user.
    jig->OnNext = [this] {
        Start<COpMsrCalLoop>();
        return true;
    };
    // `QWizard` validates a page before it leaves it, so `OnNext` has already started the
    // measurement when this handler begins to wait.
    connect(this, &QWizard::currentIdChanged, this, [this, end](int) {
        if (currentPage() != end || end->IsWaiting()) return;
        Wait(end, [end](bool saved) {
            end->SetNote(saved ? QString() : "The test gave no result; the channel difference reference is unchanged.");
        });
    });
}

// ---- Amplifier

CDlgCalWizAmp::CDlgCalWizAmp(CDaxlabView* view, QWidget* parent) : CCalWizard(view, QString(), parent) {
    auto* begin = new CCalWizardPage(
        3090,
        "This test records the pulse response of your amplifier, which the microphone measurements use as "
        "their reference. Connect the line output to the amplifier's input and the amplifier's output, "
        "through an attenuator that keeps the level safe for the card, to the left line input. Press Next "
        "to start.",
        WiringPicture::kAmplifier);
    auto* end = new CCalWizardPage(3091, "When the test completes, please press Finish.", WiringPicture::kAmplifier);
    end->SetBackAllowed(false);
    AddPage(begin);
    AddPage(end);
    // The first page starts the run itself, as this wizard has nothing to ask in between.
    begin->OnNext = [this] {
        Start<COpMsrTime>();
        return true;
    };
    connect(this, &QWizard::currentIdChanged, this, [this, end](int) {
        if (currentPage() != end || end->IsWaiting()) return;
        Wait(end, [end](bool saved) {
            end->SetNote(saved ? QString() : "The test gave no result; the amplifier reference is unchanged.");
        });
    });
    // `Poll` stored the id before Finish became available. After Cancel `ResultId` stays 0.
    connect(this, &QDialog::accepted, this, [this] { ResultId = SavedResultId(); });
}

// ---- Input impedance

namespace {
QString BoardWiringText() {
    // The data input carries the resistor: the left one, or the right with the channels reversed.
    const bool reversed = ReadMeasure().reverseChannels != 0;
    // The two-argument form of `arg` fills both places in one pass. With the channels not reversed
    // the text sends the resistor to the left input and the short to the right one.
    return QString("This test measures the input resistance and capacitance of the sound card. Connect a large "
                   "resistor (about 10 kilohms) from the left line output to the %1 line input, and a short "
                   "from the left line output to the %2 line input.")
        .arg(reversed ? "right" : "left", reversed ? "left" : "right");
}

// Adds one labelled row and returns its edit, so that the wizard can fill it when the measurement
// ends. The page is the parent of the widgets; the form just arranges them.
QLineEdit* ResultField(QWidget* page, QFormLayout* form, const char* label, int id, const char* unit) {
    auto* edit = new QLineEdit(page);
    edit->setReadOnly(true);
    SetControlId(edit, id);
    auto* row = new QHBoxLayout();
    row->addWidget(edit, 1);
    row->addWidget(new QLabel(unit, page));
    form->addRow(label, row);
    return edit;
}
}  // namespace

CDlgCalWizBoard::CDlgCalWizBoard(CDaxlabView* view, QWidget* parent)
    : CCalWizard(view, "Calibration Wizard Input Impedance Test", parent) {
    auto* begin = new CCalWizardPage(3087, BoardWiringText(), WiringPicture::kInputImpedance);
    // A resistor of some kilohms must spin as freely as it is typed.
    auto* jig = new CCalResistorPage(3089, "Enter the value of the large series resistor below.",
                                     WiringPicture::kInputImpedance, 1.0e7f);
    auto* end = new CCalWizardPage(3088, "When the test completes, press Finish to take the results.",
                                   WiringPicture::kInputImpedance);
    auto* form = new QFormLayout();
    QLineEdit* resistance = ResultField(end, form, "Resistance", 2241, "Ohms");
    QLineEdit* capacitance = ResultField(end, form, "Capacitance", 2404, "F");
    // Item 1 of the page is the text column, and position 2 in it lies between the body and the
    // note. A change to the layout order in the `CCalWizardPage` constructor must be matched here.
    static_cast<QVBoxLayout*>(end->layout()->itemAt(1)->layout())->insertLayout(2, form);
    AddPage(begin);
    AddPage(jig);
    AddPage(end);
    jig->OnNext = [this, jig] {
        // Set on Next, whereas the measured values wait for Finish.
        Resistor = jig->Value();
        // The resistor must be in the record before the run starts. Starting from a fresh copy
        // keeps the other fields, and `Wait`'s callback later puts the whole record back.
        MeasureSettings m = ReadMeasure();
        m.referenceResistor = Resistor;
        m.seriesResistance = 0.2f;
        WriteMeasure(m);
        Start<COpMsrCalBoard>();
        return true;
    };
    connect(this, &QWizard::currentIdChanged, this, [this, end, resistance, capacitance](int) {
        if (currentPage() != end || end->IsWaiting()) return;
        resistance->clear();
        capacitance->clear();
        Wait(end, [this, end, resistance, capacitance](bool saved) {
            // Read before the saved record is written back below, which would overwrite the
            // results. Without a result the earlier values are taken instead, so Finish hands over
            // the values in use and not zeros.
            const MeasureSettings after = ReadMeasure();
            m_resistance = saved ? after.inputResistance : m_savedMeasure.inputResistance;
            m_capacitance = saved ? after.inputCapacitance : m_savedMeasure.inputCapacitance;
            resistance->setText(Prefixed(m_resistance, ""));
            capacitance->setText(Prefixed(m_capacitance, ""));
            end->SetNote(saved ? QString() : "The test gave no result; the values in use are kept.");
            // The results reach the settings only through the preferences.
            WriteMeasure(m_savedMeasure);
        });
    });
    connect(this, &QDialog::accepted, this, [this] {
        InputResistance = m_resistance;
        InputCapacitance = m_capacitance;
    });
}

// ---- Impedance jig

CDlgCalWizImpedance::CDlgCalWizImpedance(CDaxlabView* view, QWidget* parent)
    : CCalWizard(view, "Calibration Wizard Impedance Jig Test", parent) {
    SavedSeriesResistance = m_savedMeasure.seriesResistance;
    auto* begin = new CCalWizardPage(
        3083,
        "This test finds the true reference resistor and series resistance of your impedance jig from "
        "resistors of known value. Have at least two resistors of different value ready, for example "
        "4.7 and 22 ohms, measured with a good ohmmeter.",
        WiringPicture::kJig);
    auto* jig1 = new CCalResistorPage(
        3085, "Attach your first resistor to the impedance jig and enter the value below.", WiringPicture::kJig, 1000.0f);
    auto* jig2 = new CCalResistorPage(
        3086, "Attach the next resistor to the impedance jig and enter the value below.", WiringPicture::kJig, 1000.0f);
    auto* end = new CCalWizardPage(3084, "When the test completes, press Finish to take the new jig values.",
                                   WiringPicture::kJig);
    auto* form = new QFormLayout();
    QLineEdit* reference = ResultField(end, form, "Reference Resistor", 2241, "Ohms");
    QLineEdit* series = ResultField(end, form, "Series Resistance", 2277, "Ohms");
    auto* show = new QPushButton("Show me what has been &measured...", end);
    SetControlId(show, 2409);
    show->setEnabled(false);
    form->addRow(show);
    // The same position as in the input impedance wizard: inside the text column, between the body
    // and the note.
    static_cast<QVBoxLayout*>(end->layout()->itemAt(1)->layout())->insertLayout(2, form);
    AddPage(begin);
    AddPage(jig1);
    AddPage(jig2);
    AddPage(end);

    // The lambda copies `page`, so each of the two pages reads its own field. The known value is
    // added before the start; the list is then one longer than `MeasuredValues`, which tells the
    // next page that a measurement is due. If the start is refused, `TakeMeasured(false)` removes
    // the value again.
    for (CCalResistorPage* page : {jig1, jig2}) {
        page->OnNext = [this, page] {
            KnownValues.push_back(page->Value());
            Start<COpMsrCalImpedance>();
            return true;
        };
    }
    // Chooses by page and by the lengths of the two lists. With 4.7 and 22 ohms they go from 1
    // known and 0 measured on the second resistor page to 2 and 1 on the last page, each evened
    // out by `TakeMeasured`. Going back from the last page finds equal lengths, so nothing is
    // waited for, and Next from there adds a third pair to the fit.
    connect(this, &QWizard::currentIdChanged, this, [=, this](int) {
        QWizardPage* page = currentPage();
        if (page == jig1) {
            // Back to the first resistor starts over.
            KnownValues.clear();
            MeasuredValues.clear();
        } else if (page == jig2 && !jig2->IsWaiting() && KnownValues.size() > MeasuredValues.size()) {
            Wait(jig2, [this](bool saved) { TakeMeasured(saved); });
        } else if (page == end && !end->IsWaiting() && KnownValues.size() > MeasuredValues.size()) {
            reference->clear();
            series->clear();
            show->setEnabled(false);
            end->SetNote(QString());
            Wait(end, [=, this](bool saved) {
                // Must come first: it completes or drops the last pair, so that both lists have
                // the same length for the fit.
                TakeMeasured(saved);
                const float original = ReadMeasure().referenceResistor;
                // The set counts different known values, compared exactly. Entering 4.7 twice
                // gives one, and `FitJig` is then not called. Too few values and a failed fit end
                // alike: the jig values in use are kept and the note is shown.
                std::set<float> distinct(KnownValues.begin(), KnownValues.end());
                if (distinct.size() < 2 || !FitJig(KnownValues, MeasuredValues, original, m_newReference, m_newSeries)) {
                    m_newReference = original;
                    m_newSeries = SavedSeriesResistance;
                    end->SetNote(QString::fromStdString(LoadString(kStrJigNeedsTwo)));
                }
                reference->setText(Prefixed(m_newReference, ""));
                series->setText(Prefixed(m_newSeries, ""));
                show->setEnabled(true);
            });
        }
    });
    connect(show, &QPushButton::clicked, this, [this] {
        // `TakeMeasured` has put the series resistance back, so the record again holds the
        // original values to compare with the new ones.
        const MeasureSettings m = ReadMeasure();
        CDlgCalWizJigResults dlg(KnownValues, MeasuredValues, m.referenceResistor, m.seriesResistance, m_newReference,
                                 m_newSeries, this);
        dlg.exec();
    });
    connect(this, &QDialog::accepted, this, [this] {
        ReferenceResistor = m_newReference;
        SeriesResistance = m_newSeries;
    });
}

void CDlgCalWizImpedance::TakeMeasured(bool saved) {
    MeasureSettings m = ReadMeasure();
    if (saved) MeasuredValues.push_back(m.seriesResistance);
    else if (KnownValues.size() > MeasuredValues.size()) KnownValues.pop_back();
    m.seriesResistance = SavedSeriesResistance;
    WriteMeasure(m);
}

// ---- Jig results

CDlgCalWizJigResults::CDlgCalWizJigResults(const std::vector<float>& known, const std::vector<float>& measured,
                                           float originalReference, float originalSeries, float newReference,
                                           float newSeries, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Calibration Wizard Impedance Jig Test");
    setObjectName("6145");
    // Both groups below come from the same measurements, once with the original jig values and
    // once with the new ones, so their rows can be compared with the known values.
    const JigResultLines lines =
        MakeJigResultLines(known, measured, originalReference, originalSeries, newReference, newSeries);
    auto list = [this](const std::vector<std::string>& entries, int id) {
        auto* w = new QListWidget(this);
        SetControlId(w, id);
        for (const std::string& e : entries) w->addItem(QString::fromStdString(e));
        return w;
    };
    auto value = [this](float v, int id) {
        auto* l = new QLabel(Prefixed(v, " Ohms"), this);
        SetControlId(l, id);
        return l;
    };
    auto* row = new QHBoxLayout();
    auto* knownBox = new QGroupBox("Known Value", this);
    (new QVBoxLayout(knownBox))->addWidget(list(lines.known, 2408));
    row->addWidget(knownBox);
    // Builds one column of the comparison: the two jig values above the list that belongs to them.
    auto group = [&](const char* title, float ref, int refId, float ser, int serId,
                     const std::vector<std::string>& entries, int listId) {
        auto* box = new QGroupBox(title, this);
        auto* form = new QFormLayout(box);
        form->addRow("References Res", value(ref, refId));
        form->addRow("Series Res", value(ser, serId));
        form->addRow("Measured", list(entries, listId));
        row->addWidget(box);
    };
    group("Original", originalReference, 2411, originalSeries, 2414, lines.original, 2410);
    group("New", newReference, 2412, newSeries, 2413, lines.corrected, 2409);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    auto* buttons = new QDialogButtonBox(this);
    // Close has the accept role, so it arrives through `accepted`. Closing changes nothing, as the
    // dialog just shows values.
    QPushButton* close = buttons->addButton("&Close", QDialogButtonBox::AcceptRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
