/*
 * Builds the tabbed sheet that edits a chart's texts, data lines and three axes, and carries
 * values between its controls and the chart. Edit runs the whole cycle: pick a start page, load
 * the pages, run the dialog and write back only after OK. Data lines are edited as copies, which
 * SaveTo takes from their page and hands to the chart in one step. On that page m_current names
 * the line whose values the controls hold, so the controls must be stored before it changes, and
 * m_showing mutes the list's signal while code alters the list.
 */
#include "charts/ui/DlgChart.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "charts/ChartFonts.h"
#include "charts/SubChart.h"
#include "core/Folder.h"
#include "datasets/DataSet.h"
#include "resources/Strings.h"
#include "shell/ControlIds.h"
#include "shell/DlgSelectObject.h"
#include "shell/SpinButton.h"

namespace {
// Creates a control owned by `parent` and gives it its numeric ID. The text reaches buttons and
// check boxes only, and the test is made at compile time because QPlainTextEdit and QListWidget,
// also created through here, have no setText. For other widgets `text` is ignored.
template <class W>
W* Make(QWidget* parent, int id, const QString& text = QString()) {
    auto* w = new W(parent);
    SetControlId(w, id);
    if constexpr (std::is_base_of_v<QAbstractButton, W>) w->setText(text);
    return w;
}

// The buddy lets an & letter in `text` move the focus to that control, since the label itself
// takes no input.
QLabel* Label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

// The three combos of a pen in one row of `grid`, under column titles given once.
PenCombos AddPenRow(QGridLayout* grid, int row, QWidget* parent, int colourId, int styleId, int widthId) {
    // Column 0 and row 0 are left free: the callers put the pen's check box in column 0 and
    // PenTitles fills row 0. The same IDs recur on the Data Sets and axis pages, so an ID names
    // one control only within its page.
    PenCombos pen;
    auto* c = Make<CPenCombo>(parent, colourId);
    auto* s = Make<CPenCombo>(parent, styleId);
    auto* w = Make<CPenCombo>(parent, widthId);
    pen.colour = new CColorCombo(c);
    pen.style = new CStyleCombo(s);
    pen.width = new CWidthCombo(w);
    pen.colour->Attach(c);
    pen.style->Attach(s);
    pen.width->Attach(w);
    for (CPenCombo* combo : {c, s, w}) combo->setMinimumWidth(80);
    grid->addWidget(c, row, 1);
    grid->addWidget(s, row, 2);
    grid->addWidget(w, row, 3);
    return pen;
}

// One row of titles serves both pens, but a label has a single buddy, so the mnemonics lead to the
// combos of `first`. That row must therefore exist before this is called.
void PenTitles(QGridLayout* grid, QWidget* parent, const QString& colour, const QString& style, const QString& width,
               const PenCombos& first) {
    grid->addWidget(Label(colour, first.colour->Combo(), parent), 0, 1);
    grid->addWidget(Label(style, first.style->Combo(), parent), 0, 2);
    grid->addWidget(Label(width, first.width->Combo(), parent), 0, 3);
}
}  // namespace

// Works on a copy, so a cancelled font dialog leaves the application font as it was; only a result
// of 1 stores the copy back under the same index.
void ChooseApplicationFont(int index, QWidget* parent) {
    CFxFont font(GetChartFont(index));
    if (font.ChooseFont(parent) == 1) SetChartFont(index, font);
}

// --- General --------------------------------------------------------------------------

CDlgChGen::CDlgChGen(QWidget* parent) : QWidget(parent) {
    setObjectName("page3015");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_title = Make<QLineEdit>(this, 2328);
    form->addRow(Label("&Title", m_title, this), m_title);
    layout->addLayout(form);
    m_description = Make<QPlainTextEdit>(this, 2062);
    // Tab moves on to the next control; without this it would insert a tab character into the
    // description.
    m_description->setTabChangesFocus(true);
    layout->addWidget(Label("&Description", m_description, this));
    layout->addWidget(m_description, 1);
    auto* row = new QHBoxLayout;
    m_legend = Make<QCheckBox>(this, 2283, "&Show Legend");
    row->addWidget(m_legend);
    row->addStretch(1);
    auto* font = Make<QPushButton>(this, 2276, "&Font...");
    font->setToolTip("The font of chart titles");
    connect(font, &QPushButton::clicked, this, [this] { ChooseApplicationFont(CChartFonts::kTitle, this); });
    row->addWidget(font);
    layout->addLayout(row);
    auto* dates = new QFormLayout;
    m_created = Make<QLabel>(this, 2057);
    m_modified = Make<QLabel>(this, 2143);
    dates->addRow("Created", m_created);
    dates->addRow("Last Edit", m_modified);
    layout->addLayout(dates);
}

// Any non-zero legend.visible ticks the box, while SaveTo writes back a plain 1 or 0. The dates
// are trimmed for display and sit in labels, so SaveTo has nothing to return for them.
void CDlgChGen::LoadFrom(const CSubChart& chart) {
    m_title->setText(QString::fromStdString(chart.title));
    m_description->setPlainText(QString::fromStdString(chart.GetDescription()));
    m_legend->setChecked(chart.legend.visible != 0);
    std::string created, modified;
    chart.GetDateStrings(created, modified);
    m_created->setText(QString::fromStdString(created).trimmed());
    m_modified->setText(QString::fromStdString(modified).trimmed());
}

// CDlgChart::SaveTo relies on chart.title being up to date after this call, as it passes that
// title on when the chart changes its type.
void CDlgChGen::SaveTo(CSubChart& chart) const {
    chart.title = m_title->text().toStdString();
    chart.SetDescription(m_description->toPlainText().toStdString());
    chart.legend.visible = m_legend->isChecked() ? 1 : 0;
}

// --- Data Sets ------------------------------------------------------------------------

CDlgChData::CDlgChData(QWidget* parent) : QWidget(parent) {
    setObjectName("page3014");
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_list = Make<QListWidget>(this, 2055);
    left->addWidget(Label("Data &Sets", m_list, this));
    left->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = Make<QPushButton>(this, 2001, "&Add...");
    auto* remove = Make<QPushButton>(this, 2240, "&Remove");
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    left->addLayout(buttons);
    layout->addLayout(left, 1);

    auto* pens = new QGroupBox("Pens", this);
    auto* grid = new QGridLayout(pens);
    m_data = Make<QCheckBox>(pens, 2280, "&Data");
    m_phase = Make<QCheckBox>(pens, 2284, "&Phase");
    m_dataPen = AddPenRow(grid, 1, pens, 2037, 2148, 2150);
    m_phasePen = AddPenRow(grid, 2, pens, 2038, 2149, 2151);
    PenTitles(grid, pens, "&Color", "&Line Style", "Line &Weight", m_dataPen);
    grid->addWidget(m_data, 1, 0);
    grid->addWidget(m_phase, 2, 0);
    // Row 3 is empty and takes the spare height, which keeps the two pen rows together at the top.
    grid->setRowStretch(3, 1);
    layout->addWidget(pens, 2);

    // This signal also fires when code moves the selection. LoadFrom uses that to show its first
    // line, while OnAdd and OnRemove mute it with m_showing.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelectionChanged(); });
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    setTabOrder(m_list, add);
    setTabOrder(add, remove);
    setTabOrder(remove, m_data);
}

// Looks the dataset up by ID on each call instead of keeping a pointer, so an ID that is not found
// gives null. The result is also null without a root folder or when the ID belongs to an object of
// another type.
CDataSet* CDlgChData::DatasetOf(const CDataLine& line) const {
    CNamed* found = m_root ? m_root->FindById(line.datasetId, true) : nullptr;
    return found && found->GetType() == kTypeDataSet ? dynamic_cast<CDataSet*>(found) : nullptr;
}

// Appends a row for m_lines[lineIndex], which must already exist, and returns the row number. The
// index is kept in UserRole because rows and lines drift apart once a line without a dataset is
// left out. m_showing is false on return whatever it was before, so a caller that needs it raised
// sets it after this call.
int CDlgChData::AddEntry(int lineIndex) {
    const CDataSet* d = DatasetOf(*m_lines[static_cast<size_t>(lineIndex)]);
    auto* item = new QListWidgetItem(QString::fromStdString(d ? d->GetFullName() : std::string()));
    item->setData(Qt::UserRole, lineIndex);
    m_showing = true;
    m_list->addItem(item);
    m_showing = false;
    return m_list->count() - 1;
}

void CDlgChData::LoadFrom(CFolder* root, const CSubChart& chart, const CDrawObj* item) {
    m_root = root;
    // New lines are constructed with a non-const owner, hence the cast; this page only passes the
    // pointer on to them.
    m_owner = const_cast<CSubChart*>(&chart);
    m_lines.clear();
    m_showing = true;
    m_list->clear();
    m_showing = false;
    // No line is current while the list is rebuilt. The selection made below runs StoreCurrent
    // first, and an index left from an earlier load would write the old control contents into a
    // fresh copy.
    m_current = -1;
    int selectRow = -1;
    for (int i = 0; i < chart.GetLineCount(); ++i) {
        const CDataLine* line = chart.GetLine(i);
        auto copy = std::make_unique<CDataLine>(m_owner);
        *copy = *line;
        // Every chart line is copied, offered or not, so after loading an index in m_lines equals
        // the line's index in the chart. AddEntry(i) depends on this.
        m_lines.push_back(std::move(copy));
        // Lines whose dataset is gone stay in the list of copies but are not offered.
        if (!DatasetOf(*line)) continue;
        const int row = AddEntry(i);
        if (selectRow < 0 || line == item) selectRow = row;
    }
    // Setting the row fires OnSelectionChanged, which fills the controls. With no row to select no
    // signal comes, so ShowCurrent is called directly to clear them.
    if (selectRow >= 0) m_list->setCurrentRow(selectRow);
    else ShowCurrent();
}

// Does nothing when no line is current. Callers run it before they change m_current or m_lines,
// because afterwards the index could send the controls' values to a different line.
void CDlgChData::StoreCurrent() {
    if (m_current < 0 || m_current >= static_cast<int>(m_lines.size())) return;
    CDataLine& line = *m_lines[static_cast<size_t>(m_current)];
    line.amplitudePen = m_dataPen.Value();
    line.phasePen = m_phasePen.Value();
    line.showAmplitude = m_data->isChecked() ? 1 : 0;
    line.showPhase = m_phase->isChecked() ? 1 : 0;
}

// Goes by m_current and not by the list's selection, so m_current must be set first. Anything set
// in the controls while no line is current is ignored by StoreCurrent.
void CDlgChData::ShowCurrent() {
    if (m_current < 0 || m_current >= static_cast<int>(m_lines.size())) {
        // No line: the combos show no selection.
        for (const PenCombos* p : {&m_dataPen, &m_phasePen})
            for (CComboPainter* c : {static_cast<CComboPainter*>(p->colour), static_cast<CComboPainter*>(p->style),
                                     static_cast<CComboPainter*>(p->width)})
                c->Combo()->setCurrentIndex(-1);
        m_data->setChecked(false);
        m_phase->setChecked(false);
        return;
    }
    const CDataLine& line = *m_lines[static_cast<size_t>(m_current)];
    m_dataPen.Show(line.amplitudePen);
    m_phasePen.Show(line.phasePen);
    m_data->setChecked(line.showAmplitude != 0);
    m_phase->setChecked(line.showPhase != 0);
}

// When the signal arrives the controls still hold the previous line's values, so they are stored
// under the old m_current before the new index is read from the row. Without a current item the
// index becomes -1 and the controls are cleared.
void CDlgChData::OnSelectionChanged() {
    if (m_showing) return;
    StoreCurrent();
    QListWidgetItem* item = m_list->currentItem();
    m_current = item ? item->data(Qt::UserRole).toInt() : -1;
    ShowCurrent();
}

// Removes the selected row together with its line and renumbers the rest. With lines A, B, C and B
// not offered, the rows hold 0 and 2; removing row 0 erases A, and the 2 becomes 1, the new place
// of C.
void CDlgChData::OnRemove() {
    const int row = m_list->currentRow();
    if (row < 0) return;
    StoreCurrent();
    const int removed = m_list->item(row)->data(Qt::UserRole).toInt();
    m_lines.erase(m_lines.begin() + removed);
    // Taking the item out can move the selection and fire the signal while the rows are only
    // partly renumbered, so it is muted until the new row is set; the result is then shown by hand
    // below.
    m_showing = true;
    delete m_list->takeItem(row);
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* it = m_list->item(i);
        const int index = it->data(Qt::UserRole).toInt();
        if (index > removed) it->setData(Qt::UserRole, index - 1);
    }
    m_current = -1;
    // The same row number now holds the following entry, and after the last row was removed the
    // new last one is taken. An emptied list gives min(0, -1) = -1, so nothing is selected and
    // ShowCurrent clears the controls.
    const int next = std::min(row, m_list->count() - 1);
    m_list->setCurrentRow(next);
    m_showing = false;
    QListWidgetItem* now = m_list->currentItem();
    m_current = now ? now->data(Qt::UserRole).toInt() : -1;
    ShowCurrent();
}

void CDlgChData::OnAdd() {
    StoreCurrent();
    const CDataSet* first = m_lines.empty() ? nullptr : DatasetOf(*m_lines[0]);
    CDlgSelectObject dlg(this);
    dlg.SetSelection(m_root, 0, kTypeDataSet, first ? static_cast<int>(first->GetDomain()) : kTypeAny);
    if (dlg.exec() != QDialog::Accepted) return;
    // The dialog yields only an ID. It is looked up again and must belong to a dataset, otherwise
    // no line is added.
    CNamed* chosen = m_root ? m_root->FindById(dlg.GetChosenId(), true) : nullptr;
    if (!chosen || chosen->GetType() != kTypeDataSet) return;
    auto line = std::make_unique<CDataLine>(m_owner);
    line->datasetId = chosen->GetID();
    line->showAmplitude = 1;
    line->showPhase = 0;
    m_lines.push_back(std::move(line));
    // The line has to be in m_lines already, as AddEntry reads its dataset through the index.
    const int row = AddEntry(static_cast<int>(m_lines.size()) - 1);
    m_current = -1;
    m_showing = true;
    m_list->setCurrentRow(row);
    m_showing = false;
    m_current = static_cast<int>(m_lines.size()) - 1;
    ShowCurrent();
}

// Stores the controls first so that the latest edits go along, then gives the vector away. The
// list keeps its rows, whose indices no longer refer to lines, so the page has to be loaded again
// before further use.
std::vector<std::unique_ptr<CDataLine>> CDlgChData::TakeLines() {
    StoreCurrent();
    m_current = -1;
    return std::move(m_lines);
}

// --- Axes -----------------------------------------------------------------------------

CDlgGrid::CDlgGrid(QWidget* parent) : QWidget(parent) {
    setObjectName("page3016");
    auto* layout = new QVBoxLayout(this);

    auto* title = new QGroupBox("Title", this);
    auto* tl = new QGridLayout(title);
    m_caption = Make<QLineEdit>(title, 2118);
    m_titleShown = Make<QCheckBox>(title, 2290, "Show &Title");
    auto* titleFont = Make<QPushButton>(title, 2276, "&Font...");
    titleFont->setToolTip("The font of axis titles");
    tl->addWidget(Label("Title", m_caption, title), 0, 0);
    tl->addWidget(m_caption, 0, 1, 1, 2);
    tl->addWidget(m_titleShown, 1, 1);
    tl->addWidget(titleFont, 1, 2, Qt::AlignRight);
    tl->setColumnStretch(1, 1);
    layout->addWidget(title);

    auto* scale = new QGroupBox("Scale", this);
    auto* sl = new QGridLayout(scale);
    m_log = Make<QCheckBox>(scale, 2157, "&Logarithmic");
    m_autoScale = Make<QCheckBox>(scale, 2012, "&Auto minmax");
    auto* maxEdit = Make<QLineEdit>(scale, 2162);
    auto* maxSpin = Make<CSpinButton>(scale, 2310);
    auto* minEdit = Make<QLineEdit>(scale, 2168);
    auto* minSpin = Make<CSpinButton>(scale, 2311);
    m_scaleShown = Make<QCheckBox>(scale, 2282, "Show &Grid Lines and Scale");
    m_ticksShown = Make<QCheckBox>(scale, 2289, "S&how Tic Marks");
    auto* scaleFont = Make<QPushButton>(scale, 2270, "F&ont...");
    scaleFont->setToolTip("The font of axis scales");
    sl->addWidget(m_log, 0, 0);
    sl->addWidget(m_autoScale, 1, 0);
    sl->addWidget(Label("Ma&ximum", maxEdit, scale), 0, 1);
    sl->addWidget(maxEdit, 0, 2);
    sl->addWidget(maxSpin, 0, 3);
    sl->addWidget(Label("&Minimum", minEdit, scale), 1, 1);
    sl->addWidget(minEdit, 1, 2);
    sl->addWidget(minSpin, 1, 3);
    sl->addWidget(m_scaleShown, 2, 0, 1, 2);
    sl->addWidget(m_ticksShown, 3, 0, 1, 2);
    sl->addWidget(scaleFont, 3, 2, 1, 2, Qt::AlignRight);
    sl->setColumnStretch(2, 1);
    layout->addWidget(scale);

    auto* lines = new QGroupBox("Grid Lines", this);
    auto* gl = new QGridLayout(lines);
    m_autoTick = Make<QCheckBox>(lines, 2016, "A&uto minmax");
    m_major = Make<QCheckBox>(lines, 2017, "Ma&jor");
    m_minor = Make<QCheckBox>(lines, 2020, "Mino&r");
    auto* majorEdit = Make<QLineEdit>(lines, 2159);
    auto* majorSpin = Make<CSpinButton>(lines, 2309);
    auto* minorEdit = Make<QLineEdit>(lines, 2169);
    auto* minorSpin = Make<CSpinButton>(lines, 2313);
    auto* pens = new QGridLayout;
    m_majorPen = AddPenRow(pens, 1, lines, 2037, 2148, 2150);
    m_minorPen = AddPenRow(pens, 2, lines, 2038, 2149, 2151);
    PenTitles(pens, lines, "&Color", "Li&ne Style", "Line &Weight", m_majorPen);
    auto* distance = new QLabel("&Distance", lines);
    distance->setBuddy(majorEdit);
    pens->addWidget(distance, 0, 4, 1, 2);
    pens->addWidget(m_major, 1, 0);
    pens->addWidget(m_minor, 2, 0);
    pens->addWidget(majorEdit, 1, 4);
    pens->addWidget(majorSpin, 1, 5);
    pens->addWidget(minorEdit, 2, 4);
    pens->addWidget(minorSpin, 2, 5);
    gl->addWidget(m_autoTick, 0, 0);
    gl->addLayout(pens, 1, 0);
    layout->addWidget(lines);
    layout->addStretch(1);

    connect(titleFont, &QPushButton::clicked, this, [this] { ChooseApplicationFont(CChartFonts::kAxisTitle, this); });
    connect(scaleFont, &QPushButton::clicked, this, [this] { ChooseApplicationFont(CChartFonts::kAxisScale, this); });
    // textEdited reports typing only, not setText, so text put into these edits by code does not
    // switch off the automatic modes.
    connect(majorEdit, &QLineEdit::textEdited, this, [this] { OnDistanceTyped(true); });
    connect(minorEdit, &QLineEdit::textEdited, this, [this] { OnDistanceTyped(false); });
    connect(maxEdit, &QLineEdit::textEdited, this, [this] { OnBoundTyped(); });
    connect(minEdit, &QLineEdit::textEdited, this, [this] { OnBoundTyped(); });

    // Each entry ties an edit and its spin button, by ID, to a range and the member that holds the
    // value, so the IDs must match those given above. Distances start at 0 while bounds may be
    // negative; the entry with a null pointer closes the table.
    const FloatFieldEntry table[] = {{2159, 2309, 0.0f, 1e7f, &m_majorStep},
                                     {2169, 2313, 0.0f, 1e7f, &m_minorStep},
                                     {2168, 2311, -1e7f, 1e7f, &m_minimum},
                                     {2162, 2310, -1e7f, 1e7f, &m_maximum},
                                     {0, 0, 0, 0, nullptr}};
    m_fields.Build(this, table);
    m_fields.Hook();
    // Reading order: title, scale, grid lines.
    setTabOrder(m_caption, m_titleShown);
    setTabOrder(m_titleShown, titleFont);
    setTabOrder(titleFont, m_log);
    setTabOrder(m_log, m_autoScale);
    setTabOrder(m_autoScale, maxEdit);
    setTabOrder(maxEdit, minEdit);
    setTabOrder(minEdit, m_scaleShown);
    setTabOrder(m_scaleShown, m_ticksShown);
    setTabOrder(m_ticksShown, scaleFont);
    setTabOrder(scaleFont, m_autoTick);
}

void CDlgGrid::LoadFrom(const CGrid& a) {
    m_caption->setText(QString::fromStdString(a.caption));
    m_log->setChecked(a.logarithmic != 0);
    m_autoScale->setChecked(a.autoScale != 0);
    m_titleShown->setChecked(a.titleShown != 0);
    m_scaleShown->setChecked(a.scaleShown != 0);
    m_ticksShown->setChecked(a.ticksShown != 0);
    m_autoTick->setChecked(a.autoTick != 0);
    m_major->setChecked(a.majorShown != 0);
    m_minor->setChecked(a.minorShown != 0);
    m_majorStep = a.majorStep;
    m_minorStep = a.minorStep;
    m_minimum = a.minimum;
    m_maximum = a.maximum;
    // The four members must be set before this call, which carries them into the edits; SaveTo
    // passes true for the opposite direction.
    m_fields.Exchange(false);
    m_majorPen.Show(a.majorPen);
    m_minorPen.Show(a.minorPen);
}

void CDlgGrid::SaveTo(CGrid& a) {
    // Comes first because the floats stored below are read from the members, which would otherwise
    // still hold what LoadFrom put there.
    m_fields.Exchange(true);
    a.logarithmic = m_log->isChecked() ? 1 : 0;
    a.maximum = m_maximum;
    a.minimum = m_minimum;
    a.caption = m_caption->text().toStdString();
    a.autoScale = m_autoScale->isChecked() ? 1 : 0;
    a.autoTick = m_autoTick->isChecked() ? 1 : 0;
    a.scaleShown = m_scaleShown->isChecked() ? 1 : 0;
    a.ticksShown = m_ticksShown->isChecked() ? 1 : 0;
    a.titleShown = m_titleShown->isChecked() ? 1 : 0;
    a.majorShown = m_major->isChecked() ? 1 : 0;
    a.majorStep = m_majorStep;
    a.minorShown = m_minor->isChecked() ? 1 : 0;
    a.minorStep = m_minorStep;
    a.majorPen = m_majorPen.Value();
    a.minorPen = m_minorPen.Value();
    // `visible` has no control of its own: it follows the box for grid lines and scale, and so
    // must be set after scaleShown.
    a.visible = a.scaleShown;
}

// Both boxes are set even if only one of them stood in the way. Typing a minor distance in
// automatic mode clears the automatic box and ticks Minor, while Major stays as it was.
void CDlgGrid::OnDistanceTyped(bool major) {
    QCheckBox* shown = major ? m_major : m_minor;
    if (m_autoTick->isChecked() || !shown->isChecked()) {
        m_autoTick->setChecked(false);
        shown->setChecked(true);
    }
}

void CDlgGrid::OnBoundTyped() {
    if (m_autoScale->isChecked()) m_autoScale->setChecked(false);
}

// --- The sheet ------------------------------------------------------------------------

CDlgChart::CDlgChart(QWidget* parent, int startPage) : QDialog(parent) {
    setObjectName("DlgChart");
    setWindowTitle(QString::fromStdString(LoadString(6020)));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_general = new CDlgChGen(m_tabs);
    m_data = new CDlgChData(m_tabs);
    // The three axis classes add nothing to CDlgGrid; which axis a page edits is decided by its
    // place in m_axes, in LoadFrom and SaveTo.
    m_axes[0] = new CDlgGridX(m_tabs);
    m_axes[1] = new CDlgGridY(m_tabs);
    m_axes[2] = new CDlgGridY2(m_tabs);
    // The tabs must be added in the order of the Page values, since PageFor's result is used
    // directly as a tab index.
    m_tabs->addTab(m_general, "General");
    m_tabs->addTab(m_data, "Data Sets");
    m_tabs->addTab(m_axes[0], QString::fromStdString(LoadString(6110)));
    m_tabs->addTab(m_axes[1], QString::fromStdString(LoadString(6113)));
    m_tabs->addTab(m_axes[2], QString::fromStdString(LoadString(6112)));
    layout->addWidget(m_tabs);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);
    // A start page outside the tabs falls back to General instead of being passed on.
    m_tabs->setCurrentIndex(startPage >= 0 && startPage < m_tabs->count() ? startPage : 0);
}

// Compares addresses, so `item` has to be part of this very chart: &chart.y2 gives 4, but an axis
// of a different chart would count as a data line and give 1.
int CDlgChart::PageFor(const CSubChart& chart, const CDrawObj* item) {
    if (!item) return kGeneral;
    if (item == &chart.x) return kXAxis;
    if (item == &chart.y) return kYAxis;
    if (item == &chart.y2) return kY2Axis;
    return kDataSets;
}

void CDlgChart::LoadFrom(CFolder* root, const CSubChart& chart, const CDrawObj* item) {
    m_data->LoadFrom(root, chart, item);
    m_axes[0]->LoadFrom(chart.x);
    m_axes[1]->LoadFrom(chart.y);
    m_axes[2]->LoadFrom(chart.y2);
    m_general->LoadFrom(chart);
}

void CDlgChart::SaveTo(CSubChart& chart) {
    m_axes[0]->SaveTo(chart.x);
    m_axes[1]->SaveTo(chart.y);
    m_axes[2]->SaveTo(chart.y2);
    // Must run before the type check below, which hands chart.title to SetChartType and needs the
    // edited title there.
    m_general->SaveTo(chart);
    std::vector<std::unique_ptr<CDataLine>> lines = m_data->TakeLines();
    // A first line of another kind turns the chart to that kind.
    const CDataSet* newFirst = lines.empty() ? nullptr : chart.FindDataSet(lines[0]->datasetId);
    // Read while the chart still has its old lines; after ReplaceLines the previous first dataset
    // could no longer be compared.
    const CDataSet* oldFirst = chart.GetLineDataset(0);
    // The type is also set when the old chart had no first dataset. If the new first line is
    // absent or its dataset is not found, the type stays as it is.
    if (newFirst && (!oldFirst || oldFirst->GetDomain() != newFirst->GetDomain()))
        chart.SetChartType(chart.title, static_cast<int>(newFirst->GetDomain()));
    chart.ReplaceLines(std::move(lines));
}

// Runs modally and returns 0 on Cancel before SaveTo is reached, so the chart's lines and axes
// keep their values. The chart's root folder goes along because the Data Sets page resolves
// dataset IDs through it.
int CDlgChart::Edit(CSubChart& chart, QWidget* parent, CDrawObj* item) {
    CDlgChart sheet(parent, PageFor(chart, item));
    sheet.LoadFrom(chart.GetRoot(), chart, item);
    if (sheet.exec() != QDialog::Accepted) return 0;
    sheet.SaveTo(chart);
    return 1;
}
