/*
 * Shows the outcome of a sound-card check and lets the user page through what the input and output
 * devices can do. CheckSoundCard is the way in: it turns away a busy card, then builds the main
 * dialog, whose constructor runs the check before it creates the widgets that show the texts. The
 * More buttons open a browser for one direction, which counts the devices once and asks for a
 * device's capabilities each time it is shown. The dialogs keep a reference to the one
 * SoundDevice, which must outlive them.
 */
#include "measure/ui/DlgSoundCheck.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/DaxlabApp.h"
#include "platform/CFormat.h"
#include "platform/SoundDevice.h"
#include "platform/UserInterface.h"
#include "resources/Strings.h"
#include "shell/ControlIds.h"

namespace {
constexpr uint32_t kStrCardInUse = 6540;

// The icon size comes from the parent's style, so the picture follows the desktop. Top alignment
// keeps it beside the first line of a longer text.
QLabel* Picture(QWidget* parent, QStyle::StandardPixmap which) {
    auto* label = new QLabel(parent);
    const int size = parent->style()->pixelMetric(QStyle::PM_LargeIconSize);
    label->setPixmap(parent->style()->standardIcon(which).pixmap(size, size));
    label->setAlignment(Qt::AlignTop);
    return label;
}

// With `moreId` 0 no button is made and `more` is not touched, so it may be null. With another id
// `more` must point to a variable, which receives the button.
QGroupBox* VerdictGroup(QWidget* parent, const char* title, QStyle::StandardPixmap picture, int verdictId,
                        const std::string& verdict, int moreId, const char* moreText, QPushButton** more) {
    auto* box = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout(box);
    row->addWidget(Picture(box, picture));
    auto* text = new QLabel(QString::fromStdString(verdict), box);
    SetControlId(text, verdictId);
    // The stretch gives the text the spare width and pushes the button to the right edge.
    row->addWidget(text, 1);
    if (moreId) {
        *more = new QPushButton(moreText, box);
        SetControlId(*more, moreId);
        row->addWidget(*more);
    }
    return box;
}
}  // namespace

CDlgCheckSoundCard::CDlgCheckSoundCard(SoundDevice& device, QWidget* parent)
    : QDialog(parent), m_device(device), m_result(RunSoundCheck(device)) {
    setWindowTitle("Check Sound Card");
    setObjectName("3093");
    auto* layout = new QVBoxLayout(this);

    auto* summaryBox = new QGroupBox("Summary", this);
    auto* summaryRow = new QHBoxLayout(summaryBox);
    summaryRow->addWidget(Picture(summaryBox, QStyle::SP_MessageBoxInformation));
    auto* summary = new QPlainTextEdit(QString::fromStdString(m_result.summary), summaryBox);
    summary->setReadOnly(true);
    // Room for three lines plus 12 pixels of margin: a line spacing of 16 gives 60 pixels. A
    // longer summary scrolls.
    summary->setFixedHeight(summary->fontMetrics().lineSpacing() * 3 + 12);
    SetControlId(summary, 1008);
    summaryRow->addWidget(summary, 1);
    layout->addWidget(summaryBox);

    // Set by the two VerdictGroup calls that pass a button id, and used without a null test
    // further down.
    QPushButton* moreIn = nullptr;
    QPushButton* moreOut = nullptr;
    layout->addWidget(VerdictGroup(this, "Input", QStyle::SP_MediaSeekBackward, 1005, m_result.inputText, 1001,
                                   "&More...", &moreIn));
    layout->addWidget(VerdictGroup(this, "Output", QStyle::SP_MediaVolume, 1006, m_result.outputText, 1002,
                                   "M&ore...", &moreOut));
    layout->addWidget(VerdictGroup(this, "Duplexing", QStyle::SP_BrowserReload, 1007, m_result.duplexText, 0,
                                   nullptr, nullptr));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton("Close", QDialogButtonBox::AcceptRole);
    SetControlId(close, 1);
    close->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    moreIn->setToolTip("Show what each input device can record");
    moreOut->setToolTip("Show what each output device can play");
    // The browser lives on the stack and runs modally, so it is gone when exec returns and this
    // dialog, its parent, stays open beneath it.
    connect(moreIn, &QPushButton::clicked, this, [this] {
        CDlgSoundInInfo dlg(m_device, this);
        dlg.exec();
    });
    connect(moreOut, &QPushButton::clicked, this, [this] {
        CDlgSoundOutInfo dlg(m_device, this);
        dlg.exec();
    });
    setMinimumWidth(420);
}

CDlgSoundInfo::CDlgSoundInfo(SoundDevice& device, bool output, QWidget* parent)
    : QDialog(parent), m_device(device), m_output(output) {
    setWindowTitle(output ? "Output Information" : "Input Information");
    setObjectName(output ? "3094" : "3095");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    // These labels, the ids below and the values in ShowDevice are matched by index, so a field
    // added or moved in one must change in all three.
    const char* labels[6] = {"Device", "Name", "Manufacturer ID", "Product ID", "Channels", "Driver Version"};
    const int ids[6] = {1019, 1018, 1016, 1017, 1011, 1012};
    for (int i = 0; i < 6; ++i) {
        // Each field reads "-" until a device is shown in it.
        m_fields[i] = new QLabel("-", this);
        m_fields[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        SetControlId(m_fields[i], ids[i]);
        form->addRow(labels[i], m_fields[i]);
    }
    layout->addLayout(form);

    auto* lists = new QHBoxLayout();
    auto* formatsBox = new QGroupBox("Formats", this);
    auto* fl = new QVBoxLayout(formatsBox);
    m_formats = new QListWidget(formatsBox);
    SetControlId(m_formats, 1013);
    fl->addWidget(m_formats);
    lists->addWidget(formatsBox);
    // Only the output browser has this list. For inputs m_special stays null, which ShowDevice
    // tests for.
    if (output) {
        auto* specialBox = new QGroupBox("Special", this);
        auto* sl = new QVBoxLayout(specialBox);
        m_special = new QListWidget(specialBox);
        SetControlId(m_special, 1020);
        sl->addWidget(m_special);
        lists->addWidget(specialBox);
    }
    layout->addLayout(lists, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_prev = buttons->addButton("&Prev", QDialogButtonBox::ActionRole);
    m_next = buttons->addButton("&Next", QDialogButtonBox::ActionRole);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    m_prev->setToolTip("Show the previous device");
    m_next->setToolTip("Show the next device");
    SetControlId(m_prev, 1014);
    SetControlId(m_next, 1015);
    SetControlId(ok, 1);
    // In a dialog an auto-default button takes over the Enter key when it has the focus. Turning
    // this off leaves Enter to OK while the user pages through devices.
    m_prev->setAutoDefault(false);
    m_next->setAutoDefault(false);
    ok->setDefault(true);
    // Both stay disabled when there is no device, because ShowDevice is then never called from
    // here; the fields keep their "-" and m_current stays -1.
    m_prev->setEnabled(false);
    m_next->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_prev, &QPushButton::clicked, this, [this] { ShowDevice(m_current - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { ShowDevice(m_current + 1); });

    m_count = output ? device.GetOutputDeviceCount() : device.GetInputDeviceCount();
    // Needs the fields, lists and buttons made above. The resize comes after it, so that the size
    // hint takes in the first device's texts.
    if (m_count > 0) ShowDevice(0);
    resize(sizeHint().width() + 80, sizeHint().height() + 40);
}

void CDlgSoundInfo::ShowDevice(int i) {
    if (i < 0 || i >= m_count) return;
    SoundCaps caps;
    int r = m_output ? m_device.GetOutputCaps(i, caps) : m_device.GetInputCaps(i, caps);
    // Moves on even when the query failed, so that Prev and Next can step past a device that gives
    // no answer.
    m_current = i;
    // With three devices, number 0 enables only Next, number 1 both and number 2 only Prev.
    m_prev->setEnabled(i > 0);
    m_next->setEnabled(i + 1 < m_count);
    // Discards whatever a failed query left in the structure; the device number is then shown with
    // default values.
    if (r != kSoundOk) caps = SoundCaps();
    const std::string values[6] = {CFormat("%d", i), caps.name, CFormat("%d", caps.manufacturerId),
                                   CFormat("%d", caps.productId), ChannelsText(caps.channels),
                                   DriverVersionText(caps.driverVersion)};
    for (int k = 0; k < 6; ++k) m_fields[k]->setText(QString::fromStdString(values[k]));
    // The lists are only appended to below, so the previous device's lines must go first.
    m_formats->clear();
    for (const std::string& line : FormatLines(caps.formats)) m_formats->addItem(QString::fromStdString(line));
    if (m_special) {
        m_special->clear();
        for (const std::string& line : SupportLines(caps.support)) m_special->addItem(QString::fromStdString(line));
    }
}

// Does nothing without a sound device. The application may be missing, in which case only the
// device's own open state counts.
void CheckSoundCard(QWidget* parent) {
    SoundDevice* device = GetSoundDevice();
    if (!device) return;
    CDaxlabApp* app = GetApp();
    if (device->IsOutputOpen() || device->IsInputOpen() || (app && app->GetAppBusyFlag())) {
        ShowMessage(LoadString(kStrCardInUse));
        return;
    }
    CDlgCheckSoundCard dlg(*device, parent);
    dlg.exec();
}
