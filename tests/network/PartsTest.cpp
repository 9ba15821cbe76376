// Network parts and the network resource: stored forms, geometry, driver responses, node
// renumbering, subsets and merging.
#include <gtest/gtest.h>

#include <cmath>

#include "network/NetworkFixtures.h"
#include "platform/RecordingDrawContext.h"

namespace {

std::vector<uint8_t> Stored(ZpPassive& part) {
    CArchive ar;
    part.Serialize(ar);
    return ar.Bytes();
}

class PartsTest : public NetworkTest {};

TEST_F(PartsTest, StoredFormsMatchTheirGoldenBytes) {
    ZpResistor r;
    EXPECT_EQ(r.GetValue(), 0.0);
    EXPECT_EQ(r.GetReservedValue(), 1000.0);
    EXPECT_EQ(r.GetNode1(), 0u);
    EXPECT_EQ(r.GetNode2(), 1u);
    r.SetName("R1");
    r.SetValue(8.0);
    r.SetNodes(1, 2);
    r.SetPosition(120, 40);
    const std::string body =
        "01 00 02 52 31 00 00 00 00 00 00 20 40 00 00 00 00 00 40 8f 40 01 00 02 00 "
        "78 00 00 00 28 00 00 00 00 00 00 00 00";
    EXPECT_EQ(Hex(Stored(r)), body);

    ZpDriver d;
    d.SetName("R1");
    d.SetValue(8.0);
    d.SetNodes(1, 2);
    d.SetPosition(120, 40);
    d.SetOrientation(0);
    d.SetDriverId(0x01020304);
    d.SetIndividualResponse(true);
    d.SetFlipPolarity(true);
    d.SetOffset(1.5f);
    const std::string driver = body + " 04 03 02 01 01 00 01 00 00 00 c0 3f";
    EXPECT_EQ(Hex(Stored(d)), driver);

    // Read back through its class record, every field returns.
    CArchive out;
    out.WriteObject(&d);
    CArchive in(out.Bytes().data(), out.Bytes().size());
    auto back = in.ReadObjectOf<ZpPassive>();
    ASSERT_TRUE(back && back->GetType() == kPartDriver);
    EXPECT_EQ(Hex(Stored(*back)), driver);

    // The earlier driver layout has no offset.
    std::vector<uint8_t> old = FromHex(body + " 04 03 02 01 01 00 01 00");
    CArchive oldIn(old.data(), old.size());
    oldIn.SetObjectSchema(ZpDriver::kSchemaWithoutOffset);
    ZpDriver loaded;
    loaded.SetOffset(3.0f);
    loaded.Serialize(oldIn);
    EXPECT_EQ(loaded.GetOffset(), 0.0f);
    EXPECT_EQ(loaded.GetDriverId(), 0x01020304u);
    EXPECT_EQ(oldIn.Remaining(), 0u);

    // Positions past the schematic's range load at its edges.
    std::vector<uint8_t> far = FromHex(
        "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
        "ff ff ff 7f fb ff ff ff 00 00 00 00 00");
    CArchive farIn(far.data(), far.size());
    ZpInductor l;
    l.Serialize(farIn);
    EXPECT_EQ(l.GetPin1Position(), (PartPoint{32767, 0}));
    EXPECT_EQ(l.GetPin2Position(), (PartPoint{32767 + 70, 0}));
}

TEST_F(PartsTest, GeometryOfPinsLabelsAndHits) {
    ZpResistor r;
    r.SetPosition(100, 50);
    r.SetOrientation(1);
    EXPECT_EQ(r.GetPin2Position(), (PartPoint{100, 99}));
    EXPECT_EQ(r.GetPinDirection(0), 1);
    EXPECT_EQ(r.GetPinDirection(1), 3);

    ZpInductor l;
    l.SetLabelPosition(5);
    EXPECT_EQ(l.GetOrientation(), 1);
    l.SetLabelPosition(2);
    EXPECT_EQ(l.GetOrientation(), 0);
    l.SetOrientation(3);
    l.SetLabelPosition(0);
    EXPECT_EQ(l.GetOrientation(), 3);
    EXPECT_EQ(l.GetLabelPosition(), 0);

    ZpGenerator g;
    EXPECT_EQ(g.GetOrientation(), 1);
    g.SetOrientation(3);
    EXPECT_EQ(g.GetPinDirection(0), 1);
    EXPECT_EQ(g.GetPinDirection(1), 3);

    ZpCapacitor c;
    c.SetPosition(100, 100);
    RecordingDrawContext dc;
    c.Draw(dc, {0, 0, 640, 480});
    EXPECT_EQ(c.rect, (PartRect{100, 86, 121, 114}));
    EXPECT_TRUE(dc.Of(RecordingDrawContext::Op::Ellipse).empty());  // no selection marks
    dc.records.clear();
    c.SetSelected(true);
    c.DrawSelection(dc);
    ASSERT_EQ(dc.Of(RecordingDrawContext::Op::Ellipse).size(), 2u);
    EXPECT_EQ(dc.Of(RecordingDrawContext::Op::Ellipse)[1].rect, (PartRect{115, 94, 127, 106}));
    EXPECT_EQ(dc.Of(RecordingDrawContext::Op::Focus).size(), 1u);
    int code = 0;
    EXPECT_TRUE(c.HitTest({106, 100}, &code));
    EXPECT_TRUE(code & 0x800);
    EXPECT_TRUE(c.HitTest({107, 100}, &code));
    EXPECT_FALSE(code & 0x800);
    EXPECT_TRUE(c.HitTest({121 + 5, 100}, &code));  // beside the rectangle, near pin 2
    EXPECT_TRUE(code & 0x400);
    EXPECT_FALSE(c.HitTest({200, 200}, &code));
    EXPECT_EQ(code, 2);
}

TEST_F(PartsTest, DriverResponseTurnsWithPolarityAndOffset) {
    struct Case {
        double phase;
        double flipped;
    } cases[] = {{30, -150}, {-30, 150}, {0, 180}};
    for (const Case& c : cases) {
        CDataSet* h = AddData("H", DatasetDomain::Frequency, AmplitudeMode::Db20Log, 100, 100, 10, 2.0, c.phase);
        ZpDriver d;
        d.SetData(h, nullptr);
        d.SetFlipPolarity(true);
        CComplex out;
        d.GetResponse(out, 500);
        EXPECT_NEAR(out.Magnitude(), 2.0, 1e-3);
        EXPECT_NEAR(std::remainder(out.Phase() - c.flipped, 360.0), 0.0, 1e-6) << c.phase;
    }
    CDataSet* flat = AddData("F", DatasetDomain::Frequency, AmplitudeMode::Db20Log, 100, 100, 10, 1.0, 0.0);
    ZpDriver d;
    d.SetData(flat, nullptr);
    CComplex out;
    d.GetResponse(out, 500);
    EXPECT_NEAR(out.Phase(), 0, 1e-9);
    d.SetOffset(10.0f);
    d.GetResponse(out, 500);
    const double turn = 10.0 * 0.00002901334323655449 * 500 * 360;
    EXPECT_NEAR(out.Phase(), turn, 1e-4);
    d.GetResponse(out, 250);
    EXPECT_NEAR(out.Phase(), turn / 2, 1e-4);

    // Without data the outputs stay as they were.
    ZpDriver unlinked;
    CComplex keep(3, 4);
    unlinked.GetResponse(keep, 500);
    unlinked.GetImpedance(keep, 500);
    EXPECT_EQ(keep, CComplex(3, 4));

    d.SetDriverId(7);
    d.SetIndividualResponse(true);
    auto copy = d.Duplicate();
    auto* dc = static_cast<ZpDriver*>(copy.get());
    EXPECT_EQ(dc->GetDriverId(), 7u);
    EXPECT_TRUE(dc->GetIndividualResponse());
    EXPECT_EQ(dc->GetOffset(), 10.0f);
    EXPECT_EQ(dc->GetResponseData(), nullptr);
}

TEST_F(PartsTest, LinkingFollowsTheDriverByIdAndReportsWhatIsMissing) {
    CDriver* w = AddFlatDriver("W", 6.0, 20.0f, 5.0f, 40);
    ZpDriver d;
    d.SetDriverId(w->GetID());
    EXPECT_EQ(d.CheckData(&doc.GetRootFolder(), false), 0);
    d.LinkDriver(&doc.GetRootFolder());
    ASSERT_EQ(d.GetDriver(), w);
    CComplex z;
    d.GetImpedance(z, 100);
    EXPECT_NEAR(z.Re(), 6.0, 1e-3);
    float start, step;
    d.GetResponseGrid(&doc.GetRootFolder(), start, step);
    EXPECT_EQ(start, 20.0f);
    EXPECT_EQ(step, 5.0f);
    EXPECT_EQ(d.GetResponseCount(&doc.GetRootFolder()), 40);

    w->ImpedanceId = 999999;  // names nothing
    EXPECT_EQ(d.CheckData(&doc.GetRootFolder(), false), 4);
    w->OnAxisId = w->GetID();      // names the driver, not a dataset
    EXPECT_EQ(d.CheckData(&doc.GetRootFolder(), false), 3);
    d.SetDriverId(123456);
    EXPECT_EQ(d.CheckData(&doc.GetRootFolder(), false), 2);
    d.GetResponseGrid(&doc.GetRootFolder(), start, step);
    EXPECT_EQ(start, 10.0f);
    EXPECT_EQ(step, 1.0f);
    d.SetDriverId(0);
    EXPECT_EQ(d.CheckData(&doc.GetRootFolder(), false), 1);
    EXPECT_TRUE(env.ui.messages.empty());
}

// A relink forgets datasets that are gone, whether the driver went with them or not.
TEST_F(PartsTest, RelinkingDropsDeletedData) {
    CFolder& root = doc.GetRootFolder();
    for (bool dropDriver : {false, true}) {
        SCOPED_TRACE(dropDriver);
        CDriver* w = AddFlatDriver("W");
        CNetwork* net = AddNetwork("N");
        ZpDriver* d = AddDriverPart(*net, w, "D1", 1, 0);
        d->LinkDriver(&root);
        ASSERT_NE(d->GetImpedanceData(), nullptr);
        root.DeleteChild(w->ImpedanceId);
        root.DeleteChild(w->OnAxisId);
        if (dropDriver) root.DeleteChild(w->GetID());
        d->LinkDriver(&root);
        EXPECT_EQ(d->GetResponseData(), nullptr);
        EXPECT_EQ(d->GetImpedanceData(), nullptr);
        const uint32_t id = d->GetDriverId();
        EXPECT_EQ(net->InsertCompensation(id, false, 1000, true), kInsertNoData);
        d->SetDriverId(0);
        d->LinkDriver(&root);
        EXPECT_EQ(d->GetDriver(), nullptr);
    }
}

class NetworkListTest : public NetworkTest {};

TEST_F(NetworkListTest, NewNetworkStoresAndLoadsItsSource) {
    CNetwork net;
    CArchive out;
    net.Serialize(out);
    CNetwork loaded;
    loaded.SetMakeTotal(false);
    loaded.SetMakeChart(true);
    CArchive in(out.Bytes().data(), out.Bytes().size());
    loaded.Serialize(in);
    ASSERT_EQ(loaded.GetPartCount(), 1);
    EXPECT_EQ(loaded.GetDriverCount(), 0);
    const ZpPassive* s = loaded.GetPart(0);
    EXPECT_EQ(s->GetType(), kPartGenerator);
    EXPECT_EQ(s->GetName(), "Source");
    EXPECT_EQ(s->GetValue(), 1.0);
    EXPECT_EQ(s->GetNode1(), 1u);
    EXPECT_EQ(s->GetNode2(), 0u);
    EXPECT_EQ(s->GetOrientation(), 1);
    EXPECT_TRUE(loaded.GetMakeTotal());
    EXPECT_FALSE(loaded.GetMakeImpedance());
    EXPECT_FALSE(loaded.GetMakeChart());

    // A truncated body is refused rather than half read.
    std::vector<uint8_t> cut(out.Bytes().begin(), out.Bytes().end() - 3);
    CArchive shortIn(cut.data(), cut.size());
    CNetwork refused;
    EXPECT_THROW(refused.Serialize(shortIn), CArchiveException);
}

TEST_F(NetworkListTest, RenumberingAnchorsOnTheSourceAndKeepsTheMargin) {
    CNetwork* net = AddNetwork("N");
    net->GetPart(0)->SetNodes(7, 3);
    net->GetPart(0)->SetPosition(40, 40);
    ZpPassive* r = AddPart(*net, kPartResistor, "R", 1, 7, 9);
    r->SetPosition(5, 60);
    EXPECT_EQ(net->RenumberNodes(), 3);
    EXPECT_EQ(net->GetPart(0)->GetNode1(), 1u);
    EXPECT_EQ(net->GetPart(0)->GetNode2(), 0u);
    EXPECT_EQ(r->GetNode1(), 1u);
    EXPECT_EQ(r->GetNode2(), 2u);
    EXPECT_EQ(r->GetX(), 20);
    EXPECT_EQ(net->GetPart(0)->GetX(), 55);
    EXPECT_EQ(r->GetY(), 60);
    net->RenumberNodes();
    EXPECT_EQ(r->GetX(), 20);

    // Without a source the first two numbers stay free.
    CNetwork* bare = AddNetwork("Bare");
    bare->RemoveAllParts();
    ZpPassive* a = AddPart(*bare, kPartResistor, "A", 1, 0, 1);
    EXPECT_EQ(bare->RenumberNodes(), 4);
    EXPECT_EQ(a->GetNode1(), 2u);
    EXPECT_EQ(a->GetNode2(), 3u);
}

TEST_F(NetworkListTest, SubsetsMergesAndLookups) {
    CNetwork* net = AddNetwork("N");
    ZpPassive* r1 = AddPart(*net, kPartResistor, "R1", 1, 1, 2);
    ZpPassive* r2 = AddPart(*net, kPartResistor, "R2", 2, 2, 4);
    ZpDriver* d = AddDriverPart(*net, nullptr, "R1", 4, 0);
    EXPECT_EQ(net->FindPart("R1"), d);
    EXPECT_EQ(net->FindPart("R2"), r2);
    EXPECT_EQ(net->FindPart("r2"), nullptr);
    EXPECT_EQ(net->GetMaxNode(), 4u);

    EXPECT_EQ(net->MakeSubset(true, false)->GetAllParts().size(), 0u);
    net->SelectPart(r1, true);
    net->SelectPart(r2, false);
    EXPECT_EQ(net->GetSelectedPart(), r1);
    auto selection = net->MakeSubset(true, false);
    ASSERT_EQ(selection->GetPartCount(), 2);
    EXPECT_FALSE(selection->GetPart(0)->IsSelected());
    auto rest = net->MakeSubset(false, true);
    EXPECT_EQ(rest->GetPartCount(), 1);
    EXPECT_EQ(rest->GetDriverCount(), 1);

    // Pasted parts sit on fresh nodes, 10 units on, and become the selection.
    selection->GetPart(0)->SetNodes(0, 1);
    selection->GetPart(1)->SetNodes(1, 2);
    net->MergeNetwork(*selection);
    ASSERT_EQ(net->GetPartCount(), 5);
    EXPECT_EQ(net->GetPart(3)->GetNode1(), 5u);
    EXPECT_EQ(net->GetPart(3)->GetNode2(), 6u);
    EXPECT_EQ(net->GetPart(4)->GetNode2(), 7u);
    EXPECT_EQ(net->GetPart(3)->GetX(), r1->GetX() + 10);
    EXPECT_TRUE(net->GetPart(3)->IsSelected());
    EXPECT_FALSE(r1->IsSelected());
    EXPECT_EQ(net->GetObjectSize(true), 192u + 5 * 69u);
}

}  // namespace
