/*
 * Checks the shell's dialogs, panes, splash window, embedded-document item and Qt-backed stores
 * against what a user or host would observe. Most tests build a document or frame through the
 * shared fixture, act on the real widget and read back its public fields or the document. Calls
 * that block in a modal loop are driven by zero-delay timers queued beforehand, so the scripted
 * clicks run inside that loop. Settings pass through the fixture's `env`, while the store test
 * writes a real file and reopens it. The splash switch is static and outlives a test, so it has to
 * be put back.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "uisupport/ShellTestEnv.h"
#include "core/Folder.h"
#include "platform/RecordingDrawContext.h"
#include "platform/qt/QtClipboardStore.h"
#include "platform/qt/QtSettingsStore.h"
#include "shell/AboutDlg.h"
#include "shell/ControlIds.h"
#include "shell/DaxTreeView.h"
#include "shell/DaxlabSrvrItem.h"
#include "shell/DlgDoc.h"
#include "shell/DlgProjectInfo.h"
#include "shell/DlgSelectObject.h"
#include "shell/EmbeddingHost.h"
#include "shell/NameDlg.h"
#include "shell/PackedDib.h"
#include "shell/ProjectTreeBar.h"
#include "shell/ShellUserInterface.h"
#include "shell/SplashWindow.h"
#include "shell/ZcTreeCtrl.h"

using DialogsTest = ShellTest;

// SetSelection takes the root, a preselected id, then the wanted type and kind. OK follows the
// current tree selection, and accept() records a choice only when that selection qualifies.
TEST_F(DialogsTest, SelectObjectEnablesOkByTypeAndKindAndCanPickTheRoot) {
    CDaxlabDoc doc;
    CFolder& root = doc.GetRootFolder();
    CNamed* impedance = AddDataSet(root, "Z", 2);
    CNamed* frequency = AddDataSet(root, "F", 1);
    CFolder* folder = AddFolder(root, "Box");

    CDlgSelectObject any;
    any.SetSelection(&root, impedance->GetID(), kTypeAny, kTypeAny);
    EXPECT_EQ(any.windowTitle().toStdString(), "Select an Object");
    EXPECT_FALSE(any.OkButton()->isEnabled());
    EXPECT_EQ(any.Tree()->GetSelectedObject(), nullptr);  // the preselection has no effect
    // The root (id 0) is a first choice like any other.
    any.Tree()->SelectId(0);
    EXPECT_TRUE(any.OkButton()->isEnabled());
    any.accept();
    EXPECT_EQ(any.result(), QDialog::Accepted);
    EXPECT_EQ(any.GetChosenId(), 0u);

    CDlgSelectObject datasets;
    // Kind 2 is wanted, so Z (kind 2) can be chosen while F (kind 1) is left out of the tree
    // altogether. The folder stays in the tree but cannot be accepted.
    datasets.SetSelection(&root, 0, kTypeDataSet, 2);
    EXPECT_EQ(datasets.windowTitle().toStdString(), "Select a dataset");
    EXPECT_EQ(datasets.Tree()->FindItem(frequency->GetID()), nullptr);
    datasets.Tree()->SelectId(folder->GetID());
    EXPECT_FALSE(datasets.OkButton()->isEnabled());
    datasets.accept();  // a folder while a dataset is wanted: stays open
    // Here 0 means that nothing has been chosen yet, though in the first dialog the same value was
    // the root's id. The returned id alone cannot tell the two apart; the dialog's result does.
    EXPECT_EQ(datasets.GetChosenId(), 0u);
    // The description has to be set before the selection, because the dialog copies the texts when
    // a different resource becomes selected.
    impedance->SetDescription("jig");
    datasets.Tree()->SelectId(impedance->GetID());
    EXPECT_TRUE(datasets.OkButton()->isEnabled());
    EXPECT_EQ(datasets.m_description, "jig");
    EXPECT_EQ(datasets.m_created.back(), '\n');
    // The same resource again does not rewrite the texts.
    datasets.m_description = "kept";
    datasets.Refresh();
    EXPECT_EQ(datasets.m_description, "kept");
    datasets.accept();
    EXPECT_EQ(datasets.GetChosenId(), impedance->GetID());
}

TEST_F(DialogsTest, NameDialogCaptionAndScriptedPrompt) {
    CNameDlg plain;
    plain.m_name = "Woofer";
    // exec() blocks, so the script is queued first and runs once the dialog's own loop starts. By
    // then m_name has been copied into the edit; accept() copies the edit back. Using the dialog
    // as context drops the call if the dialog is gone.
    QTimer::singleShot(0, &plain, [&] {
        EXPECT_EQ(plain.windowTitle().toStdString(), "Rename");
        EXPECT_EQ(plain.Edit()->text().toStdString(), "Woofer");
        plain.Edit()->setText("Bass");
        plain.accept();
    });
    ASSERT_EQ(plain.exec(), QDialog::Accepted);
    EXPECT_EQ(plain.m_name, "Bass");

    CNameDlg titled;
    titled.m_title = "Create a new chart";
    QTimer::singleShot(0, &titled, [&] {
        EXPECT_EQ(titled.windowTitle().toStdString(), "Create a new chart");
        titled.reject();
    });
    EXPECT_EQ(titled.exec(), QDialog::Rejected);
    // The input alternates description and pattern and ends in a double bar. Qt wants descriptions
    // joined by ";;" and reads the patterns from the parentheses, so the separate "*.cvd" and
    // "*.*" parts disappear.
    EXPECT_EQ(ShellUserInterface::QtFilter("Calvenor Files (*.cvd)|*.cvd|All Files (*.*)|*.*||"),
              "Calvenor Files (*.cvd);;All Files (*.*)");
}

TEST_F(DialogsTest, FolderViewPaneAndDocumentProperties) {
    CMainFrame& f = Frame();
    CDaxlabDoc* doc = SmallProject(f);
    CFolder* drivers = static_cast<CFolder*>(doc->GetRootFolder().FindByName("Drivers", false));
    doc->OpenResourceView(drivers);
    auto* view = qobject_cast<CDaxTreeView*>(f.ActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->Pane()->isEnabled());
    EXPECT_EQ(view->Pane()->m_folderName, "Drivers");
    EXPECT_EQ(view->Pane()->m_docName, "Calvtl1");
    EXPECT_EQ(view->Pane()->m_drivers, "0");
    EXPECT_TRUE(f.QueryCommand(32805).enabled);

    // The sheet edits the root's description whichever folder asked; Cancel keeps it.
    doc->GetRootFolder().SetDescription("old");
    // Clears the flag raised while setting up, so that a modified document afterwards can be
    // credited to SaveTo.
    doc->SetModifiedFlag(false);
    CDlgDoc sheet;
    sheet.LoadFrom(doc);
    EXPECT_EQ(sheet.General()->DescriptionEdit()->toPlainText().toStdString(), "old");
    sheet.General()->DescriptionEdit()->setPlainText("new");
    sheet.accept();
    // accept() alone does not touch the document; the edited text arrives through this call. The
    // empty description on Drivers below shows that it went to the root and not to the folder in
    // view.
    sheet.SaveTo(doc);
    EXPECT_EQ(doc->GetRootFolder().GetDescription(), "new");
    EXPECT_EQ(drivers->GetDescription(), "");
    EXPECT_TRUE(doc->IsModified());
    CDlgDoc cancelled;
    cancelled.LoadFrom(doc);
    cancelled.General()->DescriptionEdit()->setPlainText("dropped");
    cancelled.reject();
    EXPECT_EQ(doc->GetRootFolder().GetDescription(), "new");
}

TEST_F(DialogsTest, FolderViewPaneReadsPlainlyWithWholeDates) {
    CMainFrame& f = Frame();
    CDaxlabDoc* doc = SmallProject(f);
    f.resize(1000, 700);
    // The labels get their real geometry from the layout, which needs the window shown and its
    // pending events handled before any width is measured.
    f.show();
    QApplication::processEvents();
    auto* view = qobject_cast<CDaxTreeView*>(f.ActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetObject(), &doc->GetRootFolder());
    for (int id : {2415, 2417, 2418, 2424, 2425, 2426}) {
        auto* label = qobject_cast<QLabel*>(FindControl(view->Pane(), id));
        ASSERT_NE(label, nullptr) << id;
        // An empty text would fit any label, so it must be ruled out for the size checks below to
        // mean something.
        ASSERT_FALSE(label->text().isEmpty()) << id;
        // The disabled pane keeps the live colours.
        EXPECT_EQ(label->palette().color(QPalette::Disabled, QPalette::WindowText),
                  label->palette().color(QPalette::Active, QPalette::WindowText))
            << id;
        // The whole text fits the label in the window's first size: no date loses its time.
        QRect need = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 10000),
                                                       Qt::TextWordWrap, label->text());
        EXPECT_LE(need.width(), label->width()) << id << " " << label->text().toStdString();
        EXPECT_LE(need.height(), label->height()) << id << " " << label->text().toStdString();
    }
}

TEST_F(DialogsTest, SaveDialogAsksBeforeReplacingAFileTypedWithoutItsExtension) {
    const std::string existing = TempPath("box.cvd");
    { std::ofstream(existing) << "kept"; }
    // Answering No must leave the chooser without a result, and answering Yes must return the
    // existing file's path, including the extension that was not typed.
    for (bool replace : {false, true}) {
        ShellUserInterface ui;
        std::string path = TempPath("");
        bool asked = false;
        // Three nested timers follow the modal loops. The first runs inside the file dialog, the
        // second inside the replace question that accept() opens, and the third after that
        // question has been answered.
        QTimer::singleShot(0, [&] {
            QPointer<QFileDialog> dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->selectFile("box");
            // Queued before accept() is invoked, since that call does not return until the
            // question box is closed. The guarded pointer is captured by value because the last
            // timer may run after this function has ended.
            QTimer::singleShot(0, [&, dlg] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    asked = true;
                    box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
                }
                QTimer::singleShot(0, [dlg] {
                    // After No the file dialog is still open and would keep ChooseSaveFile waiting
                    // for ever. After Yes it is hidden or already destroyed, which the guarded
                    // pointer reveals.
                    if (dlg && dlg->isVisible()) dlg->reject();
                });
            });
            // A typed name is taken the way the dialog's own button takes it.
            QMetaObject::invokeMethod(dlg, "accept");
        });
        bool chosen = ui.ChooseSaveFile(".cvd", "Calvenor Files (*.cvd)|*.cvd||", path);
        EXPECT_TRUE(asked) << replace;
        EXPECT_EQ(chosen, replace);
        if (replace) EXPECT_EQ(std::filesystem::path(path), std::filesystem::path(existing));
    }
}

TEST_F(DialogsTest, TreeBarRecordKeepsAPlausibleSize) {
    EXPECT_EQ(CProjectTreeBar::ReadInfo().width, 250);  // first run
    // Builds a record with width and height as little-endian 32-bit values in the first eight
    // bytes: 300 is 0x12C, stored as 2C 01 00 00. The rest stays zero. Going through uint32_t
    // keeps the shifts well defined for -5, and the size test keeps the writes inside the buffer.
    auto record = [](int32_t w, int32_t h, size_t size = 16) {
        std::vector<uint8_t> b(size, 0);
        for (int i = 0; i < 4 && size >= 8; ++i) {
            b[i] = static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i));
            b[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(h) >> (8 * i));
        }
        return b;
    };
    const struct {
        std::vector<uint8_t> bytes;
        int width;
    } cases[] = {
        {record(300, 120), 300},  {record(10, 120), 250}, {record(-5, 120), 250},
        {record(300, 2), 250},    {record(300, 120, 8), 250}, {record(99999, 120), 250},
    };
    for (const auto& c : cases) {
        env.settings.records["ProjTreeInfo"] = c.bytes;
        EXPECT_EQ(CProjectTreeBar::ReadInfo().width, c.width);
    }
    CProjectTreeBar bar;
    // Unlike ReadInfo, which discards a bad size, SetSize raises it to the minimum.
    bar.SetSize(3, 3);
    EXPECT_EQ(bar.BarWidth(), CProjectTreeBar::kMinSize);
    bar.SetSize(180, 90);
    bar.WriteInfo();
    EXPECT_EQ(CProjectTreeBar::ReadInfo().width, 180);
    EXPECT_EQ(env.settings.records["ProjTreeInfo"].size(), 16u);
}

// Sizes come in as bytes and are shown in units of 1024: 8 * 1024 * 1024 gives 8192 KB and 2048
// gives 2 KB. A disk size that could not be obtained is passed as an empty optional.
TEST_F(DialogsTest, AboutFields) {
    EXPECT_EQ(CAboutDlg::MemoryText(8ull * 1024 * 1024), "8192 KB");
    EXPECT_EQ(CAboutDlg::DiskText(std::nullopt), "Unavailable");
    EXPECT_EQ(CAboutDlg::DiskText(2048), "2 KB Free on /:");
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle().toStdString(), "    About Calvenor");
}

TEST_F(DialogsTest, SplashShowsOnceAndOnlyWhenEnabled) {
    QWidget owner;
    // The switch is still off at this point, so the request creates no window.
    CSplashWindow::ShowSplashScreen(&owner);
    EXPECT_EQ(CSplashWindow::Current(), nullptr);
    CSplashWindow::EnableSplashScreen(true);
    CSplashWindow::ShowSplashScreen(&owner);
    CSplashWindow* first = CSplashWindow::Current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetDibWidth(first->Bitmap()), 520);
    EXPECT_EQ(GetDibHeight(first->Bitmap()), 317);
    // A second request while a splash is up keeps the existing window, hence the same pointer.
    CSplashWindow::ShowSplashScreen(&owner);
    EXPECT_EQ(CSplashWindow::Current(), first);
    CSplashWindow::HideSplashScreen();
    // Pending events are run before checking that the window is gone.
    Settle();
    EXPECT_EQ(CSplashWindow::Current(), nullptr);
    // Puts the static switch back so that later tests start with the splash off.
    CSplashWindow::EnableSplashScreen(false);
}

TEST(PackedDibTest, HeadersTablesAndShortBlocks) {
    std::vector<DibColour> palette = {{255, 0, 0}, {0, 0, 255}};
    std::vector<uint8_t> dib = MakePackedDib8(3, 2, palette, {0, 1, 0, 1, 0, 1});
    EXPECT_EQ(GetDibWidth(dib), 3);
    EXPECT_EQ(DibNumColors(dib), 2);
    EXPECT_EQ(DibPaletteSize(dib), 8);
    // The pixels start after the 40-byte header and two 4-byte colour entries: 40 + 8 = 48.
    ASSERT_EQ(FindDibBits(dib), std::optional<size_t>(48));
    EXPECT_EQ(MakeDibPalette(dib)[1].blue, 255);
    QImage img = CSplashWindow::DibToImage(dib, MakeDibPalette(dib));
    // The rows are given top first as 0,1,0 and 1,0,1. Pixel (1, 0) is therefore index 1, blue; an
    // upside-down picture would give red here.
    EXPECT_EQ(img.pixel(1, 0), qRgb(0, 0, 255));
    // A 24-bit picture has no table and so no palette; a core header counts 3-byte entries.
    std::vector<uint8_t> truecolour = dib;
    // Byte 14 of the header is the low byte of the bit count and byte 32 that of the used-colour
    // count. With 24 bits and no colours declared, no table is expected.
    truecolour[14] = 24;
    truecolour[32] = 0;
    EXPECT_TRUE(MakeDibPalette(truecolour).empty());
    // A 12-byte core header: width 4, height 2, one plane, 1 bit per pixel. One bit means two
    // colours, so 2 * 3 = 6 table bytes. Entries are stored blue, green, red, which makes the
    // first one's red 3.
    std::vector<uint8_t> core = {12, 0, 0, 0, 4, 0, 2, 0, 1, 0, 1, 0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(GetDibHeight(core), 2);
    EXPECT_EQ(DibPaletteSize(core), 6);
    EXPECT_EQ(MakeDibPalette(core)[0].red, 3);
    // 44 bytes cut the block inside its colour table (bytes 40 to 47). The lookup must report no
    // pixels and the conversion a null image instead of reading past the end.
    std::vector<uint8_t> shortBlock(dib.begin(), dib.begin() + 44);
    EXPECT_FALSE(FindDibBits(shortBlock).has_value());
    EXPECT_TRUE(CSplashWindow::DibToImage(shortBlock, palette).isNull());
}

namespace {
// Stands in for the container. Contents() hands out a reference, so Store writes straight into
// `contents` and Load reads from it, while SetMapping merely records its arguments for comparison.
class TestHost : public EmbeddingHost {
public:
    std::vector<uint8_t>& Contents() override { return contents; }
    bool IsLink() const override { return link; }
    void SetMapping(int ox, int oy, int ex, int ey) override { mapping = {ox, oy, ex, ey}; }
    std::vector<uint8_t> contents;
    bool link = false;
    std::vector<int> mapping;
};
}  // namespace

TEST_F(DialogsTest, EmbeddedItemStoresTheProjectAndDrawsABlankSquare) {
    CDaxlabDoc doc;
    AddDataSet(doc.GetRootFolder(), "Woofer");
    TestHost host;
    CDaxlabSrvrItem item(doc, host);
    ASSERT_TRUE(item.Store());
    EXPECT_EQ(host.contents, doc.SaveToBytes());
    CDaxlabDoc copy;
    // Shares the host with the first item, so Load reads the bytes that Store has just written.
    // The copy starts as a new document, and finding Woofer in it proves the round trip.
    CDaxlabSrvrItem into(copy, host);
    ASSERT_TRUE(into.Load());
    EXPECT_NE(copy.GetRootFolder().FindByName("Woofer", false), nullptr);
    int cx = 0, cy = 0;
    EXPECT_TRUE(item.OnGetExtent(CDaxlabSrvrItem::kContent, cx, cy));
    EXPECT_EQ(cx, 3000);
    EXPECT_EQ(cy, 3000);
    // Just the content aspect has an extent; the icon is refused. The 3000 by 3000 obtained above
    // then goes on to OnDraw.
    EXPECT_FALSE(item.OnGetExtent(CDaxlabSrvrItem::kIcon, cx, cy));
    RecordingDrawContext dc;
    EXPECT_TRUE(item.OnDraw(dc, cx, cy));
    EXPECT_EQ(host.mapping, (std::vector<int>{0, 0, 3000, 3000}));
    // Drawing sets up the mapping but issues no drawing calls, so the recorder stays empty.
    EXPECT_TRUE(dc.records.empty());

    TestHost link;
    link.link = true;
    CDaxlabSrvrItem linked(doc, link);
    // A linked item keeps its data elsewhere, so Store declines and must leave the host's contents
    // untouched.
    EXPECT_FALSE(linked.Store());
    EXPECT_TRUE(link.contents.empty());
}

TEST_F(DialogsTest, QtSettingsAndClipboardStores) {
    {
        // The inner scope destroys this store before the file is opened again, so the values read
        // below come from disk and not from memory.
        QtSettingsStore store(TempPath("calvenor.ini"));
        EXPECT_EQ(store.GetInt("Startup", "UseLast", 1), 1);
        store.SetInt("Display", "IsMetric", 1);
        store.SetString("Recent File List", "File1", "/p/a b.cvd");
        store.SetBinary("Marker", {0, 1, 2, 255});
    }
    QtSettingsStore again(TempPath("calvenor.ini"));
    EXPECT_EQ(again.GetInt("Display", "IsMetric", 0), 1);
    EXPECT_EQ(again.GetString("Recent File List", "File1", ""), "/p/a b.cvd");
    EXPECT_EQ(again.GetBinary("Marker"), (std::vector<uint8_t>{0, 1, 2, 255}));
    // A missing binary entry is an empty optional, which keeps it distinct from a stored entry of
    // zero length.
    EXPECT_FALSE(again.GetBinary("Measure").has_value());
    again.SetString("Display", "ShowPath", "junk");
    // Text that is not a number yields the caller's default, just as a missing key does.
    EXPECT_EQ(again.GetInt("Display", "ShowPath", 7), 7);

    QtClipboardStore clip;
    EXPECT_EQ(QtClipboardStore::MimeType("Calvenor Resource"), "application/x-calvenor-resource");
    ASSERT_TRUE(clip.Put("Calvenor Resource", {1, 2, 3}));
    EXPECT_TRUE(clip.Has("Calvenor Resource"));
    EXPECT_FALSE(clip.Has("Calvenor Network"));
    // Setting new data on the Qt clipboard replaces everything on it, so the picture has to be
    // added beside the formats already there. The resource bytes must still be readable
    // afterwards.
    clip.AddPicture("<svg/>", {});
    EXPECT_EQ(clip.Get("Calvenor Resource"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/svg+xml"));
}
