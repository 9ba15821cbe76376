// The network window driven with the mouse and its commands, as a user works it.
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

#include "NetworkUiSupport.h"
#include "core/Folder.h"
#include "network/NetworkOps.h"
#include "network/ui/NetUi.h"
#include "resources/CommandIds.h"

namespace {

bool InkNear(const QImage& image, QPoint at, int radius = 1) {
    for (int dx = -radius; dx <= radius; ++dx)
        for (int dy = -radius; dy <= radius; ++dy) {
            const QPoint p = at + QPoint(dx, dy);
            if (image.rect().contains(p) && qGray(image.pixel(p)) < 128) return true;
        }
    return false;
}

class NetViewTest : public NetworkUiTest {
protected:
    // Source, a second-order low-pass into a woofer and a second-order high-pass into a
    // tweeter.
    CNetwork* TwoWay() {
        CNetwork* net = OpenNetwork("Two-way");
        ZpPassive* source = net->GetPart(0);
        source->SetPosition(40, 232);
        source->SetNodes(1, 0);
        CDriver* woofer = AddDriver("Woofer", 8);
        CDriver* tweeter = AddDriver("Tweeter", 6);
        AddPart(*net, kPartInductor, "L1", 1.8008e-3, 1, 2, 110, 60);
        AddPart(*net, kPartCapacitor, "C1", 14.06e-6, 2, 0, 280, 60, 1)->SetLabelPosition(5);
        AddDriverPart(*net, woofer, "Woofer", 2, 0, 440, 60);
        AddPart(*net, kPartCapacitor, "C2", 9.4e-6, 1, 3, 110, 220);
        AddPart(*net, kPartInductor, "L2", 0.27e-3, 3, 0, 200, 220, 1)->SetLabelPosition(5);
        AddDriverPart(*net, tweeter, "Tweeter", 3, 0, 440, 220);
        net->UpdateDocument();
        Settle();
        return net;
    }

    QPoint At(int x, int y) const { return view->ToCanvas({x, y}); }
    void Press(QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mousePress(view->Canvas(), Qt::LeftButton, m, p); }
    void Move(QPoint p) { QTest::mouseMove(view->Canvas(), p); }
    void Release(QPoint p, Qt::KeyboardModifiers m = {}) {
        QTest::mouseRelease(view->Canvas(), Qt::LeftButton, m, p);
    }
    // `atRelease` is held when the button comes up (Shift on the way down would let the
    // part go).
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers atRelease = {}) {
        Press(from);
        Move((from + to) / 2);
        Move(to);
        Release(to, atRelease);
    }
    void Click(QPoint p, Qt::KeyboardModifiers m = {}) {
        Press(p, m);
        Release(p, m);
    }
};

TEST_F(NetViewTest, OpensNetworksAndDrawsATwoWayCrossover) {
    CNetwork* net = TwoWay();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetContextMenuId(), 5020u);
    // The source's name stands left of it, below x = 0: the canvas starts where it does.
    EXPECT_LE(view->ToLogical(QPoint(0, 0)).x, NetworkExtent(*net).left());
    EXPECT_LT(view->ToLogical(QPoint(0, 0)).x, 0);
    // The schematic, for the record and to look at.
    QImage schematic = RenderNetwork(*net, 2.0);
    SaveArtefact(schematic, "schematic.png");
    EXPECT_GT(schematic.width(), 600);
    // Ink where the inductor's first hump stands and none in the empty middle.
    auto dark = [](QRgb c) { return qGray(c) < 128; };
    const QRect extent = NetworkExtent(*net);
    int ink = 0;
    for (int x = 118; x < 130; ++x)
        for (int y = 46; y < 61; ++y) ink += dark(schematic.pixel(int((x - extent.left()) * 2), int((y - extent.top()) * 2)));
    EXPECT_GT(ink, 3);
    EXPECT_FALSE(dark(schematic.pixel(int((200 - extent.left()) * 2), int((140 - extent.top()) * 2))));

    // The window shows the same drawing, sharp on a screen of twice the pixels.
    QImage shown = view->Canvas()->grab().toImage();
    SaveArtefact(shown, "network_view.png");
    EXPECT_TRUE(InkNear(shown, At(114, 60)));
    QImage hidpi(view->Canvas()->size() * 2, QImage::Format_RGB32);
    hidpi.setDevicePixelRatio(2.0);
    hidpi.fill(Qt::white);
    {
        QPainter p(&hidpi);
        view->PaintCanvas(p);
    }
    EXPECT_TRUE(InkNear(hidpi, QPoint(2 * 114, 2 * 60)));
    EXPECT_FALSE(InkNear(hidpi, QPoint(2 * 200, 2 * 140), 2));
}

TEST_F(NetViewTest, ClicksSelectAsTheModifiersSay) {
    CNetwork* net = TwoWay();
    ZpPassive* l1 = net->FindPart("L1");
    ZpPassive* c2 = net->FindPart("C2");
    const size_t undo = doc->GetUndoCount();
    Click(At(140, 52));
    EXPECT_TRUE(l1->IsSelected());
    Click(At(120, 220), Qt::ShiftModifier);
    EXPECT_TRUE(l1->IsSelected());
    EXPECT_TRUE(c2->IsSelected());
    Click(At(140, 52), Qt::ShiftModifier);  // a Shift click on a selected part lets it go
    EXPECT_FALSE(l1->IsSelected());
    EXPECT_TRUE(c2->IsSelected());
    Click(At(140, 52));  // a plain click takes it alone
    EXPECT_TRUE(l1->IsSelected());
    EXPECT_FALSE(c2->IsSelected());
    Click(At(600, 400));  // empty space clears
    EXPECT_EQ(net->GetSelectedPart(), nullptr);
    EXPECT_EQ(doc->GetUndoCount(), undo);  // selecting is no edit
}

TEST_F(NetViewTest, ADragIsOneUndoableEditAndAWobbleIsNone) {
    CNetwork* net = TwoWay();
    const size_t undo = doc->GetUndoCount();
    Drag(At(140, 52), At(143, 52));  // selects, and wobbles 3 units
    ASSERT_TRUE(net->FindPart("L1")->IsSelected());
    EXPECT_EQ(net->FindPart("L1")->GetX(), 110);
    EXPECT_EQ(doc->GetUndoCount(), undo);

    Drag(At(140, 52), At(170, 52));
    EXPECT_EQ(net->FindPart("L1")->GetX(), 140);
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    EXPECT_EQ(view->GetMode(), CDaxNetView::kModeNone);
    doc->OnEditUndo();
    EXPECT_EQ(net->FindPart("L1")->GetX(), 110);
    doc->OnEditRedo();
    EXPECT_EQ(net->FindPart("L1")->GetX(), 140);

    // From empty space a band selects exactly the parts inside it.
    Drag(At(90, 190), At(260, 300));
    EXPECT_TRUE(net->FindPart("C2")->IsSelected());
    EXPECT_TRUE(net->FindPart("L2")->IsSelected());
    EXPECT_FALSE(net->FindPart("L1")->IsSelected());
    EXPECT_FALSE(net->GetDriverPart(1)->IsSelected());
}

TEST_F(NetViewTest, DraggingAPinWiresIt) {
    CNetwork* net = TwoWay();
    ZpPassive* c1 = net->FindPart("C1");
    ZpPassive* l2 = net->FindPart("L2");
    Click(At(285, 70));  // select C1
    ASSERT_TRUE(c1->IsSelected());
    const std::string before = net->WriteNetlist();
    const size_t undo = doc->GetUndoCount();

    // A click on the pin, or a release beside it, changes nothing.
    Click(At(280, 81));
    Drag(At(280, 81), At(282, 83));
    EXPECT_EQ(net->WriteNetlist(), before);
    EXPECT_EQ(doc->GetUndoCount(), undo);

    // Dragging C1's second pin onto L2's first pin with Shift held joins their nodes:
    // everything on the ground node moves to L2's node 3.
    Drag(At(280, 81), At(200, 220), Qt::ShiftModifier);
    c1 = net->FindPart("C1");
    l2 = net->FindPart("L2");
    EXPECT_EQ(c1->GetNode2(), l2->GetNode1());
    EXPECT_EQ(net->GetPart(0)->GetNode2(), l2->GetNode1());  // the source's minus pin came too
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    EXPECT_EQ(net->GetShowPinCircles(), 0);
    doc->OnEditUndo();
    EXPECT_EQ(net->WriteNetlist(), before);

    // Without Shift both pins get a node of their own.
    Click(At(285, 70));
    Drag(At(280, 81), At(200, 220));
    c1 = net->FindPart("C1");
    l2 = net->FindPart("L2");
    EXPECT_EQ(c1->GetNode2(), l2->GetNode1());
    EXPECT_NE(c1->GetNode2(), 0u);
    EXPECT_EQ(net->GetPart(0)->GetNode2(), 0u);
    EXPECT_EQ(net->FindPart("C2")->GetNode2(), 3u);  // L2's old partner keeps its node
}

TEST_F(NetViewTest, ZoomStepsAndFitsRoundingDown) {
    CNetwork* net = TwoWay();
    for (int i = 0; i < 5; ++i) view->OnCommand(kIdZoomIn);
    EXPECT_NEAR(view->GetZoom(), std::pow(1.3, 5), 1e-4);
    for (int i = 0; i < 20; ++i) view->OnCommand(kIdZoomIn);
    EXPECT_GE(view->GetZoom(), 20.0f);
    EXPECT_LT(view->GetZoom(), 26.0f);
    // Zoomed in, the canvas outgrows the window and scrolls.
    EXPECT_GT(view->ScrollArea()->horizontalScrollBar()->maximum(), 0);

    // A network twice and a half the window's size fits at 1.3^-4 (0.35), not 1.3^-3.
    net->GetPart(0)->SetPosition(0, 0);
    const QSize client = view->ScrollArea()->viewport()->size();
    net->FindPart("L1")->SetPosition(client.width() * 5 / 2 - 70, client.height() * 5 / 2);
    view->OnCommand(kIdZoomFit);
    const DrawRect b = net->GetBounds(false);
    const double s = std::min(double(client.width()) / b.Width(), double(client.height()) / b.Height());
    EXPECT_NEAR(view->GetZoom(), std::pow(1.3, std::floor(std::log(s) / std::log(1.3))), 1e-4);
    EXPECT_LE(b.Width() * view->GetZoom(), client.width());
    EXPECT_LE(b.Height() * view->GetZoom(), client.height());
}

TEST_F(NetViewTest, PrintsEightHundredUnitsAcrossTheShorterSide) {
    CNetwork* net = OpenNetwork("Print");
    net->RemoveAllParts();
    AddPart(*net, kPartResistor, "R", 8, 1, 0, 400, 400);
    QImage page(1600, 1200, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        view->OnDraw(p, page.rect());
    }
    // 1.5 pixels a unit: the resistor's lead from (400, 400) starts at (600, 600).
    EXPECT_LT(qGray(page.pixel(605, 600)), 128);
    EXPECT_EQ(page.pixel(700, 560), qRgb(255, 255, 255));
}

TEST_F(NetViewTest, CopyPutsDataAndPicturesAndPastesIntoAnotherProject) {
    CNetwork* net = TwoWay();
    Click(At(140, 52));
    Click(At(285, 70), Qt::ShiftModifier);
    CmdUI paste(kIdEditPaste);
    env.clipboard.blocks.clear();
    view->OnUpdateCommand(paste);
    EXPECT_FALSE(paste.enabled);
    const size_t undo = doc->GetUndoCount();
    view->OnCommand(kIdEditCopy);
    EXPECT_EQ(doc->GetUndoCount(), undo);
    EXPECT_TRUE(env.clipboard.Has(GetNetworkClipFormat()));
    EXPECT_NE(env.clipboard.svg.find("<svg"), std::string::npos);
    ASSERT_GT(env.clipboard.png.size(), 8u);
    EXPECT_EQ(env.clipboard.png[1], 'P');

    CDaxlabDoc* second = Frame().NewDocument();
    doc = second;
    CNetwork* other = OpenNetwork("Other");
    const int before = other->GetPartCount();
    CmdUI again(kIdEditPaste);
    view->OnUpdateCommand(again);
    EXPECT_TRUE(again.enabled);
    view->OnCommand(kIdEditPaste);
    ASSERT_EQ(other->GetPartCount(), before + 2);
    ZpPassive* l1 = other->FindPart("L1");
    ZpPassive* c1 = other->FindPart("C1");
    ASSERT_TRUE(l1 && c1);
    EXPECT_TRUE(l1->IsSelected() && c1->IsSelected());
    EXPECT_EQ(l1->GetX(), 120);  // moved by (10, 10)
    EXPECT_EQ(l1->GetNode2(), c1->GetNode1());  // still wired to each other
    EXPECT_GT(l1->GetNode1(), other->GetPart(0)->GetNode1());  // on fresh nodes
    EXPECT_NE(other->GetID(), net->GetID());
    second->OnEditUndo();
    EXPECT_EQ(other->GetPartCount(), before);
}

TEST_F(NetViewTest, CalculateOnAnUnlinkedDriverSaysWhichAndRecordsNothing) {
    CNetwork* net = OpenNetwork("Imported");
    AddDriverPart(*net, nullptr, "D7", 1, 0, 100, 100);
    const size_t undo = doc->GetUndoCount();
    view->OnCommand(32779);
    ASSERT_FALSE(env.ui.messages.empty());
    EXPECT_NE(env.ui.messages.back().find("D7"), std::string::npos);
    EXPECT_EQ(doc->GetUndoCount(), undo);
}

TEST_F(NetViewTest, CutAndDeleteActOnTheSelectionOnly) {
    CNetwork* net = TwoWay();
    CmdUI del(kIdDelete);
    view->OnUpdateCommand(del);
    EXPECT_FALSE(del.enabled);
    const int parts = net->GetPartCount();
    view->OnCommand(kIdDelete);  // nothing selected: nothing happens
    EXPECT_EQ(net->GetPartCount(), parts);
    Click(At(140, 52));
    view->OnCommand(kIdEditCut);
    EXPECT_EQ(net->FindPart("L1"), nullptr);
    EXPECT_TRUE(env.clipboard.Has(GetNetworkClipFormat()));
    Click(At(120, 220));
    view->OnCommand(kIdDelete);
    EXPECT_EQ(net->FindPart("C2"), nullptr);
    doc->OnEditUndo();
    doc->OnEditUndo();
    EXPECT_NE(net->FindPart("L1"), nullptr);
    EXPECT_NE(net->FindPart("C2"), nullptr);
}

}  // namespace
