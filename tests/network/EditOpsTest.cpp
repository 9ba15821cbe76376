// Copy, cut, paste and delete of network selections, and their undo.
#include <gtest/gtest.h>

#include "network/NetworkFixtures.h"
#include "network/NetworkOps.h"

namespace {

class EditOpsTest : public NetworkTest {
protected:
    // A source and two connected resistors, both selected.
    CNetwork* TwoResistors() {
        CNetwork* net = AddNetwork("N");
        r1 = AddPart(*net, kPartResistor, "R1", 1, 1, 2);
        r2 = AddPart(*net, kPartResistor, "R2", 2, 2, 0);
        r1->SetPosition(100, 40);
        r2->SetPosition(160, 40);
        net->SelectPart(r1, true);
        net->SelectPart(r2, false);
        return net;
    }
    std::string Netlist(const CNetwork& n) const { return n.WriteNetlist(); }
    ZpPassive* r1 = nullptr;
    ZpPassive* r2 = nullptr;
};

TEST_F(EditOpsTest, CopyThenPasteAddsAConnectedPairOnFreshNodes) {
    CNetwork* net = TwoResistors();
    EXPECT_EQ(net->EditCopy(), kOpFailed);
    EXPECT_EQ(doc.GetUndoCount(), 0u);
    ASSERT_TRUE(env.clipboard.Has(GetNetworkClipFormat()));
    const std::string before = Netlist(*net);

    ASSERT_EQ(net->EditPaste(), kOpDone);
    ASSERT_EQ(net->GetPartCount(), 5);
    ZpPassive* p1 = net->GetPart(3);
    ZpPassive* p2 = net->GetPart(4);
    EXPECT_EQ(p1->GetName(), "R1");
    EXPECT_EQ(p1->GetX(), 110);
    EXPECT_EQ(p1->GetY(), 50);
    EXPECT_TRUE(p1->IsSelected() && p2->IsSelected());
    EXPECT_FALSE(net->GetPart(1)->IsSelected());
    // Joined to each other, to nothing else.
    EXPECT_EQ(p1->GetNode2(), p2->GetNode1());
    for (uint32_t n : {p1->GetNode1(), p1->GetNode2(), p2->GetNode2()}) EXPECT_GT(n, 2u);
    const std::string after = Netlist(*net);

    doc.OnEditUndo();
    EXPECT_EQ(Netlist(*net), before);
    doc.OnEditRedo();
    EXPECT_EQ(Netlist(*net), after);

    // A second paste is a copy of its own on its own nodes (undo and redo replaced the
    // parts, so they are looked up afresh).
    const uint32_t top = net->GetMaxNode();
    ASSERT_EQ(net->EditPaste(), kOpDone);
    ASSERT_EQ(net->GetPartCount(), 7);
    EXPECT_GT(net->GetPart(5)->GetNode1(), top);
}

TEST_F(EditOpsTest, CutAndDeleteRemoveTheSelectionUndoably) {
    CNetwork* net = TwoResistors();
    const std::string before = Netlist(*net);
    ASSERT_EQ(net->EditCut(), kOpDone);
    EXPECT_EQ(net->GetPartCount(), 1);
    EXPECT_TRUE(env.clipboard.Has(GetNetworkClipFormat()));
    doc.OnEditUndo();
    EXPECT_EQ(Netlist(*net), before);

    // Deleting the selected source leaves a network without one.
    net->SelectPart(net->GetPart(0), true);
    ASSERT_EQ(net->EditDelete(), kOpDone);
    EXPECT_EQ(net->GetPartCount(), 2);
    EXPECT_EQ(net->GetPart(0)->GetName(), "R1");
    doc.OnEditUndo();
    EXPECT_EQ(Netlist(*net), before);
    doc.OnEditRedo();
    EXPECT_EQ(net->GetPartCount(), 2);

    // A busy clipboard does not stop the cut.
    env.clipboard.unavailable = true;
    env.clipboard.blocks.clear();
    net->SelectPart(net->GetPart(0), true);
    ASSERT_EQ(net->EditCut(), kOpDone);
    EXPECT_EQ(net->GetPartCount(), 1);
}

TEST_F(EditOpsTest, PasteRefusesMissingOrDamagedBlocks) {
    CNetwork* net = TwoResistors();
    EXPECT_EQ(net->EditPaste(), kOpFailed);

    std::vector<uint8_t> block = NetworkClipboardBytes(*net->MakeSubset(true, false), &doc);
    WriteFuzzSeed("fuzz_network_clipboard", "two-resistors", block);
    // A damaged block: cut short inside its parts.
    env.clipboard.Put(GetNetworkClipFormat(), std::vector<uint8_t>(block.begin(), block.end() - 5));
    EXPECT_EQ(net->EditPaste(), kOpFailed);
    EXPECT_EQ(net->GetPartCount(), 3);

    // A block of another type pastes nothing, yet succeeds, with nothing to undo.
    std::vector<uint8_t> other = block;
    other[0] = 5;
    env.clipboard.Put(GetNetworkClipFormat(), other);
    EXPECT_EQ(net->EditPaste(), kOpDone);
    EXPECT_EQ(net->GetPartCount(), 3);
    EXPECT_EQ(doc.GetUndoOp()->Undo(), kOpNoDocument);

    // The block holds the type code and the selection's stored form.
    EXPECT_EQ(block[0], kTypeNetwork);
    CArchive in(block.data(), block.size());
    EXPECT_EQ(in.ReadDWord(), static_cast<uint32_t>(kTypeNetwork));
    CNetwork read;
    read.Serialize(in);
    EXPECT_EQ(read.GetPartCount(), 2);
    EXPECT_EQ(in.Remaining(), 0u);
}

}  // namespace
