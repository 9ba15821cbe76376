// Stored forms of drivers, enclosures and rooms: golden bytes, older schemas, projects and
// the resource clipboard.
#include <gtest/gtest.h>

#include <cstring>

#include "core/Folder.h"
#include "core/ResourceClipboard.h"
#include "drivers/DriverFixtures.h"
#include "drivers/Enclosure.h"
#include "drivers/Room.h"

namespace {

// Little-endian bytes written by hand, independent of the archive.
struct Bytes {
    std::vector<uint8_t> b;
    // The writers copy the value as it lies in memory, so the bytes are little-endian only on a
    // little-endian host. Each returns the object itself, which lets a record be written as one
    // chain in file order.
    Bytes& U16(uint16_t v) { return Raw(&v, 2); }
    Bytes& U32(uint32_t v) { return Raw(&v, 4); }
    Bytes& F32(float v) { return Raw(&v, 4); }
    Bytes& F64(double v) { return Raw(&v, 8); }
    // One length byte, then the characters with no terminator. This form suits only short strings,
    // such as the names used here.
    Bytes& Str(const std::string& s) {
        b.push_back(static_cast<uint8_t>(s.size()));
        return Raw(s.data(), s.size());
    }
    Bytes& Raw(const void* p, size_t n) {
        auto* c = static_cast<const uint8_t*>(p);
        b.insert(b.end(), c, c + n);
        return *this;
    }
    // A new class record and the CNamed part of a resource.
    Bytes& Head(const char* cls, uint16_t schema, const std::string& name, uint32_t id) {
        // The tag 0xFFFF announces a class not yet seen in the archive; the schema, the length of
        // the class name and the name itself follow.
        U16(0xFFFF).U16(schema).U16(static_cast<uint16_t>(std::strlen(cls))).Raw(cls, std::strlen(cls));
        // For the name "Woofer" this part takes 24 bytes: 7 for the name, 1 for the empty string
        // and 16 for four words, with the id at offset 8. Tests further down rely on that offset.
        return Str(name).Str("").U32(id).U32(TestEnv::kTime).U32(TestEnv::kTime).U32(0);
    }
};

class StoredFormTest : public DriverTest {
protected:
    // Reads one object through an archive tied to the test's document. Nothing may remain
    // afterwards: a reader that skips or misses an item would leave bytes over even if the checked
    // fields looked right.
    template <class T>
    std::unique_ptr<T> Load(const std::vector<uint8_t>& bytes) {
        CArchive ar(bytes.data(), bytes.size(), &doc);
        auto obj = ar.ReadObjectOf<T>();
        EXPECT_EQ(ar.Remaining(), 0u);
        return obj;
    }
};

// Nearly every member gets a value of its own, so that two swapped fields show up in the bytes.
// Efficiency is set too, although it is not stored, to show that loading does not bring it back.
void FillDriver(CDriver& d) {
    d.SetName("Woofer");
    d.Qms = 4.0f; d.Qes = 0.5f; d.Qts = 0.444f; d.Fs = 40.0f; d.Le = 0.0005f; d.Re = 6.0f;
    d.Diameter = 17.0f; d.Vas = 0.025f; d.XMax = 0.4f; d.SealedVolume = 0.02f; d.DcResistance = 5.8f;
    d.UseDcResistance = 1; d.BL = 7.5f; d.Pe = 60.0f; d.Efficiency = 88.0f;
    d.OnAxisId = 11; d.ImpedanceId = 12; d.FreeAirId = 13; d.SealedId = 14;
    d.PulseId = 15; d.NearFieldId = 16; d.Response30Id = 17; d.Response60Id = 18;
    for (int i = 0; i < 7; ++i) d.Model[i] = 0.5 + i;
}

TEST_F(StoredFormTest, DriverGoldenBytesAndBack) {
    CDriver d;
    FillDriver(d);
    CArchive out;
    out.WriteObject(&d);
    Bytes e;
    // The expected bytes are spelled out by hand, so a change to the order, width or schema in
    // Serialize fails here even when writing and reading still agree with each other.
    e.Head("CDriver", 272, "Woofer", d.GetID());
    e.F32(4.0f).F32(0.5f).F32(0.444f).F32(40.0f).F32(0.0005f).F32(6.0f).F32(17.0f).F32(0.025f)
        .F32(0.4f).F32(0.02f).F32(5.8f).U32(1).F32(7.5f).F32(60.0f);
    // The sealed-box link (14) comes before the free-air link (13).
    for (uint32_t id : {11, 12, 14, 13, 15, 16, 17, 18}) e.U32(id);
    for (int i = 0; i < 7; ++i) e.F64(0.5 + i);
    EXPECT_EQ(Hex(out.Bytes()), Hex(e.b));

    auto back = Load<CDriver>(out.Bytes());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->FreeAirId, 13u);
    EXPECT_EQ(back->SealedId, 14u);
    EXPECT_EQ(back->Le, 0.0005f);  // a loaded driver keeps its stored inductance
    EXPECT_EQ(back->Efficiency, 1.0f);  // not stored
    back->Efficiency = 88.0f;
    CArchive again;
    again.WriteObject(back.get());
    EXPECT_EQ(Hex(again.Bytes()), Hex(out.Bytes()));

    // A new driver's defaults, including the single-precision model constants.
    CDriver fresh;
    // This is 0.1f widened to double. A default written as the double 0.1 would differ from the
    // ninth decimal on and fail the exact comparison.
    EXPECT_EQ(fresh.Model[1], 0.10000000149011612);
    EXPECT_EQ(fresh.Model[6], 0.009999999776482582);
    EXPECT_EQ(fresh.Fs, 50.0f);
    EXPECT_EQ(fresh.DcResistance, 8.0f);
}

TEST_F(StoredFormTest, OlderDriverSchemas) {
    // Schema 270: a value where Le is now (skipped), no BL and Pe.
    Bytes old;
    old.Head("CDriver", 270, "Old", 77);
    // The fifth value, 123, sits in the slot where Le is now. The reader has to step over it, or
    // every later field would be off by four bytes.
    old.F32(4.0f).F32(0.5f).F32(0.444f).F32(40.0f).F32(123.0f).F32(6.0f).F32(17.0f).F32(0.025f)
        .F32(0.4f).F32(0.02f).F32(5.8f).U32(0);
    for (uint32_t id : {21, 22, 24, 23, 25, 26, 27, 28}) old.U32(id);
    for (int i = 0; i < 7; ++i) old.F64(10.0 * i);
    auto d = Load<CDriver>(old.b);
    ASSERT_TRUE(d);
    // The default, not the 123 from the file.
    EXPECT_EQ(d->Le, 0.001f);
    EXPECT_EQ(d->BL, 1.0f);
    EXPECT_EQ(d->Pe, 1.0f);
    EXPECT_EQ(d->Re, 6.0f);
    EXPECT_EQ(d->DcResistance, 5.8f);
    EXPECT_EQ(d->OnAxisId, 21u);
    EXPECT_EQ(d->FreeAirId, 23u);
    EXPECT_EQ(d->SealedId, 24u);
    EXPECT_EQ(d->Response60Id, 28u);
    EXPECT_EQ(d->Model[6], 60.0);

    // Schema 271 has every item.
    CDriver src;
    FillDriver(src);
    CArchive out;
    out.WriteObject(&src);
    std::vector<uint8_t> b = out.Bytes();
    // Schema 272 is 0x0110 and 271 is 0x010F, so only the low byte changes, and in little-endian
    // order it is the third byte of the file.
    b[2] = 271 & 0xFF;  // the schema word follows the new-class tag
    auto s271 = Load<CDriver>(b);
    ASSERT_TRUE(s271);
    EXPECT_EQ(s271->BL, 7.5f);
    EXPECT_EQ(s271->Le, 0.0005f);

    // A truncated driver is refused.
    b.resize(b.size() - 3);
    CArchive ar(b.data(), b.size(), &doc);
    // The three missing bytes belong to the last model value, so the read gets through every other
    // field before it throws.
    EXPECT_THROW(ar.ReadObjectOf<CDriver>(), CArchiveException);
}

TEST_F(StoredFormTest, EnclosureGoldenBytesAndOldSchema) {
    CEnclosure e;
    e.SetName("Box");
    e.Chamber1.HasPort = 1;
    e.Chamber1.Volume = 0.05f;
    e.Chamber1.DriverId = 9;
    e.Chamber2.RoundPort = 0;
    e.InheritRange = 1;
    e.RangeStart = 10.0f;
    e.RangeStep = 0.5f;
    e.RangePoints = 400;
    // Set to a nonzero value so that the 0 after loading shows the link was not stored.
    e.ResponseId = 99;
    CArchive out;
    out.WriteObject(&e);
    Bytes x;
    x.Head("CEnclosure", 230, "Box", e.GetID());
    // One chamber takes 46 bytes: three 16-bit flags, nine floats and the 32-bit driver id.
    auto chamber = [&](uint16_t inUse, uint16_t round, uint16_t port, float volume, uint32_t drv) {
        x.U16(inUse).U16(round).U16(port);
        for (float v : {volume, 0.03f, 0.03f, 0.02f, 0.02f, 7.0f, 100.0f, 100.0f, 0.0f}) x.F32(v);
        x.U32(drv);
    };
    chamber(1, 1, 1, 0.05f, 9);
    // The second chamber is not in use but is written in full, so the layout has a fixed size.
    chamber(0, 0, 0, 0.01f, 0);
    x.U32(1).F32(10.0f).F32(0.5f).U32(400);
    EXPECT_EQ(Hex(out.Bytes()), Hex(x.b));

    auto back = Load<CEnclosure>(out.Bytes());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Chamber1, e.Chamber1);
    EXPECT_EQ(back->Chamber2, e.Chamber2);
    EXPECT_EQ(back->RangePoints, 400);
    EXPECT_EQ(back->ResponseId, 0u);  // not stored

    // Schema 229 has no grid: the defaults.
    Bytes old;
    old.Head("CEnclosure", 229, "Old", 78);
    // The last 16 bytes are the grid and the 92 before them are the two chambers. Cutting out just
    // the chambers gives the body of a schema 229 record; x serves only as a buffer here.
    x.b.assign(out.Bytes().begin() + (out.Bytes().size() - 16 - 2 * 46), out.Bytes().end() - 16);
    old.Raw(x.b.data(), x.b.size());
    auto o = Load<CEnclosure>(old.b);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->Chamber1.DriverId, 9u);
    EXPECT_EQ(o->InheritRange, 0);
    EXPECT_EQ(o->RangeStart, 20.0f);
    EXPECT_EQ(o->RangeStep, 1.0f);
    // From 20 Hz in steps of 1 Hz, 980 points end at 999 Hz.
    EXPECT_EQ(o->RangePoints, 980);
}

TEST_F(StoredFormTest, ProjectWithDriverEnclosureAndRoom) {
    CDriver* d = AddDriver("Woofer");
    FillDriver(*d);
    auto box = std::make_unique<CEnclosure>();
    box->SetName("Box");
    box->Chamber1.DriverId = d->GetID();
    CEnclosure* e = Add(std::move(box));
    auto room = std::make_unique<CRoom>();
    room->SetName("Lounge");
    room->SetDescription("north wall glass");
    Add(std::move(room));
    std::vector<uint8_t> bytes = doc.SaveToBytes();
    // The same bytes are handed on as a seed for the fuzz_project target.
    WriteFuzzSeed("fuzz_project", "driver_enclosure_room.cvd", bytes);

    CDaxlabDoc other;
    ASSERT_TRUE(other.LoadFromBytes(bytes.data(), bytes.size()));
    auto* d2 = dynamic_cast<CDriver*>(other.GetRootFolder().FindByName("Woofer", true));
    auto* e2 = dynamic_cast<CEnclosure*>(other.GetRootFolder().FindByName("Box", true));
    auto* r2 = dynamic_cast<CRoom*>(other.GetRootFolder().FindByName("Lounge", true));
    ASSERT_TRUE(d2 && e2 && r2);
    // Links are stored as ids, so an object has to keep its id through saving and loading or the
    // box would lose its driver.
    EXPECT_EQ(d2->GetID(), d->GetID());
    EXPECT_EQ(d2->BL, 7.5f);
    EXPECT_EQ(d2->Efficiency, 1.0f);
    EXPECT_EQ(e2->Chamber1.DriverId, d->GetID());
    // Both documents now hold a driver with this id, so the lookup has to go through the
    // enclosure's own document to find d2 and not d.
    EXPECT_EQ(e2->FindDriver(), d2);
    EXPECT_EQ(r2->GetDescription(), "north wall glass");
    EXPECT_EQ(r2->GetCreated(), TestEnv::kTime);
    EXPECT_EQ(r2->GetType(), kTypeRoom);
    EXPECT_EQ(e->GetType(), kTypeEnclosure);
}

TEST_F(StoredFormTest, DuplicateAndClipboard) {
    CDriver* d = AddDriver("Woofer");
    FillDriver(*d);
    auto copy = d->Duplicate();
    auto* c = dynamic_cast<CDriver*>(copy.get());
    ASSERT_TRUE(c);
    EXPECT_NE(c->GetID(), d->GetID());
    // Duplicate copies members that are not stored, unlike a save and load, which would give 1.
    EXPECT_EQ(c->Efficiency, 88.0f);
    CArchive a, b;
    // The qualified call writes the body alone, without the class record, so offsets count from
    // the name.
    d->CDriver::Serialize(a);
    c->CDriver::Serialize(b);
    // Equal apart from the id.
    auto strip = [](std::vector<uint8_t> v) { v.erase(v.begin() + 8, v.begin() + 12); return v; };
    // "Woofer" takes 7 bytes and the empty string 1, so the id fills bytes 8 to 11, the range that
    // strip erases.
    EXPECT_EQ(strip(a.Bytes()), strip(b.Bytes()));

    // Copied to the clipboard and pasted back: same values, links and model.
    EXPECT_EQ(COperation::Run(std::make_unique<COpCopy>(d)), kOpFailed);  // never recorded
    auto paste = std::make_unique<COpPaste>(&doc.GetRootFolder());
    // Run takes ownership of the operation. A finished one is kept for undo, so this pointer can
    // still be asked for the pasted id.
    COpPaste* p = paste.get();
    ASSERT_EQ(COperation::Run(std::move(paste)), kOpDone);
    auto* pasted = dynamic_cast<CDriver*>(doc.FindObject(p->GetPastedId()));
    ASSERT_TRUE(pasted);
    EXPECT_NE(pasted, d);
    CArchive pb;
    pasted->CDriver::Serialize(pb);
    // The 144 bytes are 14 four-byte values, 8 link ids and 7 doubles: 56 + 32 + 56. Counting from
    // the end avoids the names, whose lengths differ.
    std::vector<uint8_t> pv = pb.Bytes(), dv = a.Bytes();
    // The pasted copy has its own name (Woofer.1) and id; compare the 144 bytes after them.
    EXPECT_EQ(std::vector<uint8_t>(pv.end() - 144, pv.end()), std::vector<uint8_t>(dv.end() - 144, dv.end()));

    CEnclosure e;
    e.RangePoints = 123;
    e.Chamber1.PortQ = 3.0f;
    auto ec = e.Duplicate();
    auto* ep = dynamic_cast<CEnclosure*>(ec.get());
    ASSERT_TRUE(ep);
    EXPECT_EQ(ep->RangePoints, 123);
    EXPECT_EQ(ep->Chamber1, e.Chamber1);
}

}  // namespace
