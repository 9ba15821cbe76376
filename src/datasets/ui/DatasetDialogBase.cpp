/*
 * Gives the dataset dialogs their shared frame, number fields, range box and dataset chooser.
 * While a derived constructor runs, FloatRow collects one table entry for each number field, and
 * Open later turns that table into live fields and loads the controls. On OK, accept moves
 * everything into the record and lets Check decide whether the dialog may close. Choosers work
 * outside this exchange and write their id as soon as a dataset is picked. Rows and precisions
 * must therefore be set up before Open runs.
 */
#include "datasets/ui/DatasetDialogBase.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Folder.h"
#include "core/NumberText.h"
#include "datasets/DatasetDialogs.h"
#include "platform/UserInterface.h"
#include "platform/qt/QtTabOrder.h"
#include "shell/ControlIds.h"
#include "shell/DlgSelectObject.h"
#include "shell/SpinButton.h"

// The number id is what the field table uses to find its control, while the object name is the
// control's Qt name.
void TagControl(QWidget* w, int id, const QString& name) {
    SetControlId(w, id);
    w->setObjectName(name);
}

// Trimmed so that callers can add their own space and unit, as in "100 Hz".
QString MarkerText(float value) {
    std::string text;
    FormatWithPrefix(text, value, 0);
    return QString::fromStdString(text).trimmed();
}

// Derived constructors run after this one, yet their controls appear above the buttons because
// m_body already has its place in the outer layout. The stretch between the two takes up spare
// height.
CDatasetDialogBase::CDatasetDialogBase(int templateId, const QString& title, QWidget* parent) : QDialog(parent) {
    setObjectName(QString("dlg%1").arg(templateId));
    setWindowTitle(title);
    auto* outer = new QVBoxLayout(this);
    m_body = new QVBoxLayout;
    outer->addLayout(m_body);
    outer->addStretch(1);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CDatasetDialogBase::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(m_buttons);
}

QPushButton* CDatasetDialogBase::OkButton() const { return m_buttons->button(QDialogButtonBox::Ok); }

// Runs once, and outside the constructor, because it needs the rows added by the derived
// constructor and calls the virtual Load, which a base constructor could not dispatch to the
// derived class.
void CDatasetDialogBase::Open() {
    if (m_opened) return;
    m_opened = true;
    // Build receives a pointer without a length, so this zero entry closes the table. A row added
    // later would come after it and not become a field.
    m_table.push_back(FloatFieldEntry{0, 0, 0, 0, nullptr});
    m_fields.Build(this, m_table.data());
    m_fields.Hook();
    // The fields exist only after Build, which is why precisions are kept in a list until now.
    // They are applied before the first Exchange, so the first text shown already uses them.
    for (auto [edit, precision] : m_precisions) {
        if (CFloatField* f = m_fields.FindByEditId(GetControlId(edit))) f->m_precision = precision;
    }
    // Fills the edits from the variables. It comes before Load because a Load may read the edits,
    // as the point count of the FFT dialog does.
    m_fields.Exchange(false);
    Load();
}

void CDatasetDialogBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The buttons were made before the fields, and the button box would open the dialog on
    // OK; it opens on its first field instead.
    if (!m_focused) FocusFirst(this, m_buttons);
    // Later shows leave the focus where the user had it.
    m_focused = true;
}

int CDatasetDialogBase::exec() {
    Open();
    return QDialog::exec();
}

// The order matters: Check reads the record, so the fields and the other controls must be stored
// first. If Check answers a message, the dialog stays open and the record already holds the
// entries.
void CDatasetDialogBase::accept() {
    m_fields.Exchange(true);
    Save();
    const std::string message = Check();
    if (!message.empty()) {
        ShowMessage(message, UserInterface::kWarning);
        return;
    }
    QDialog::accept();
}

// The variable is kept by pointer and written on OK, so it must live as long as the dialog. The
// caller still has to place the returned row in a layout.
QWidget* CDatasetDialogBase::FloatRow(const QString& name, float min, float max, float* variable, const QString& unit,
                                      QLineEdit** editOut, int editId, int spinId) {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    auto* edit = new QLineEdit(row);
    const int id = editId ? editId : NextId();
    // Without an id of its own the spin button takes the one after the edit's, so that number must
    // be free: an editId of 500 gives the spin button 501.
    if (!spinId) spinId = id + 1;
    TagControl(edit, id, name);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance("0000000.00"));
    auto* spin = new CSpinButton(row);
    TagControl(spin, spinId, name + "Spin");
    h->addWidget(edit, 1);
    h->addWidget(spin);
    if (!unit.isEmpty()) h->addWidget(new QLabel(unit, row));
    m_table.push_back(FloatFieldEntry{id, spinId, min, max, variable});
    if (editOut) *editOut = edit;
    return row;
}

// Takes effect only if called before Open, which reads the list once.
void CDatasetDialogBase::SetPrecision(QLineEdit* edit, int precision) { m_precisions.emplace_back(edit, precision); }

// textEdited is sent for the user's typing and not for setText, so loading a value does not change
// the chosen button. A null edit or button is accepted, which AddRange needs when a choice was
// left out.
void CDatasetDialogBase::PickOnTyping(QLineEdit* edit, QRadioButton* radio) {
    if (edit && radio) connect(edit, &QLineEdit::textEdited, radio, [radio] { radio->setChecked(true); });
}

// Answers 0 for the entire range, 1 for the markers and 2 for the typed range. With nothing
// checked it gives the entire range, or the markers if that button was left out.
int CDatasetDialogBase::Range::Mode() const {
    for (int i = 0; i < 3; ++i) {
        if (radio[i] && radio[i]->isChecked()) return i;
    }
    return radio[0] ? 0 : 1;
}

void CDatasetDialogBase::Range::SetMode(int mode) {
    // A mode that is out of range or has no button uses the same fallback as Mode: a stored 0 in a
    // box without "entire range" becomes 1. The markers button must exist in that case.
    if (mode < 0 || mode > 2 || !radio[mode]) mode = radio[0] ? 0 : 1;
    radio[mode]->setChecked(true);
}

CDatasetDialogBase::Range CDatasetDialogBase::AddRange(QVBoxLayout* into, const QString& title, const QString& entire,
                                                       const QString& markers, const QString& range, float marker1,
                                                       float marker2, const QString& unit, float min, float max,
                                                       float* start, float* end) {
    Range r;
    auto* box = new QGroupBox(title, this);
    auto* grid = new QGridLayout(box);
    const QString names[3] = {"useEntireRange", "useMarkers", "useRange"};
    const QString texts[3] = {entire, markers, range};
    for (int i = 0; i < 3; ++i) {
        // An empty text leaves out that button, but its row number is kept, so the index remains
        // both the grid row and the mode.
        if (texts[i].isEmpty()) continue;
        r.radio[i] = new QRadioButton(texts[i], box);
        r.radio[i]->setObjectName(names[i]);
        grid->addWidget(r.radio[i], i, 0);
    }
    r.marker1 = new QLabel(MarkerText(marker1), box);
    r.marker2 = new QLabel(MarkerText(marker2), box);
    r.marker1->setObjectName("marker1");
    r.marker2->setObjectName("marker2");
    r.marker1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    r.marker2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);  // reads "10 to 20"
    grid->addWidget(r.marker1, 1, 1);
    grid->addWidget(new QLabel("to", box), 1, 2, Qt::AlignCenter);
    grid->addWidget(r.marker2, 1, 3);
    grid->addWidget(new QLabel(unit, box), 1, 4);
    // The unit is passed empty because the grid shows it once, in column 4, for both edits.
    grid->addWidget(FloatRow("start", min, max, start, QString(), &r.start), 2, 1);
    auto* to = new QLabel("&to", box);
    grid->addWidget(to, 2, 2, Qt::AlignCenter);
    grid->addWidget(FloatRow("end", min, max, end, QString(), &r.end), 2, 3);
    // Lets the mnemonic of "to" move the focus to the end value.
    to->setBuddy(r.end);
    grid->addWidget(new QLabel(unit, box), 2, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    PickOnTyping(r.start, r.radio[2]);
    PickOnTyping(r.end, r.radio[2]);
    into->addWidget(box);
    return r;
}

// Both `root` and `id` are kept by the click handler, so they must stay valid while the dialog
// exists. The stored id is replaced at once by what CurrentDataset finds for it.
QLabel* CDatasetDialogBase::AddChooser(QGridLayout* grid, int row, const QString& name, CFolder* root, int domain,
                                       uint32_t* id) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance("Woofer.Frequency.Fft"));
    auto* choose = new QPushButton("&?", this);
    choose->setObjectName(name + "Choose");
    choose->setToolTip("Choose a dataset");
    choose->setStatusTip("Choose a dataset of the project");
    choose->setMaximumWidth(choose->fontMetrics().horizontalAdvance("  ?  ") + 16);
    grid->addWidget(label, row, 1);
    grid->addWidget(choose, row, 2);
    // Records outlive projects: a remembered id shows only when it names a dataset here.
    std::string text;
    *id = CurrentDataset(root, *id, text);
    label->setText(QString::fromStdString(text));
    connect(choose, &QPushButton::clicked, this, [this, label, root, domain, id] {
        CDlgSelectObject dlg(this);
        dlg.SetSelection(root, *id, kTypeDataSet, domain);
        if (dlg.exec() != QDialog::Accepted) return;
        std::string chosen;
        // The chosen id is looked up again before it is used. If it does not name a dataset, the
        // earlier id and label stay as they were.
        const uint32_t picked = CurrentDataset(root, dlg.GetChosenId(), chosen);
        if (!picked) return;
        *id = picked;
        label->setText(QString::fromStdString(chosen));
    });
    return label;
}
