/*
 * Holds what the parts of a network have in common, and the electrical behaviour of the simple
 * kinds. Geometry is written for a part lying to the right of its first pin, and one turning
 * function maps it to the actual orientation for pins and rectangles. For the circuit calculation
 * each kind supplies an impedance, and the base class inverts it into an admittance, with zero and
 * non-finite values replaced by usable ones. Resistor, capacitor and inductor compute the
 * admittance directly but keep to the same limits. Copying and the netlist work on the shared
 * fields, so a kind with more data has to extend them.
 */
#include "network/ZpPassive.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/NumberText.h"
#include "network/NetlistText.h"
#include "network/ZpDriver.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"

CALV_IMPLEMENT_CLASS(ZpPassive, CDrawObj, 283, false, 69)
CALV_IMPLEMENT_CLASS(ZpResistor, ZpPassive, 284, false, 69)
CALV_IMPLEMENT_CLASS(ZpCapacitor, ZpPassive, 285, false, 69)
CALV_IMPLEMENT_CLASS(ZpInductor, ZpPassive, 286, false, 69)
CALV_IMPLEMENT_CLASS(ZpGenerator, ZpPassive, 287, false, 69)

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

// The limits are tested before the cast because converting a double outside the integer's range is
// undefined. Fractions are cut off, so 12.9 gives 12, and NaN gives 0.
int32_t ClampPosition(double v) {
    if (std::isnan(v) || v <= 0) return 0;
    if (v >= 32767) return 32767;
    return static_cast<int32_t>(v);
}

// Quarter turns with y pointing down: {10, 0} becomes {0, 10}, {-10, 0} and {0, -10} for
// orientations 1, 2 and 3. The mask lets any stored byte through, so 5 turns like 1.
PartPoint TurnOffset(PartPoint d, int orientation) {
    switch (orientation & 3) {
    case 1: return {-d.y, d.x};
    case 2: return {-d.x, -d.y};
    case 3: return {d.y, -d.x};
    default: return d;
    }
}

ZpPassive::ZpPassive() { SetLabelPosition(0); }
ZpPassive::~ZpPassive() = default;

// The order of the fields is the file format, and both branches have to match it. It is separate
// from Serialize so that ZpDriver can write its own fields after these.
void ZpPassive::SerializeBody(CArchive& ar) {
    if (ar.IsStoring()) {
        CDrawObj::Serialize(ar);
        ar.WriteString(m_name);
        ar.WriteDouble(m_value);
        ar.WriteDouble(m_reservedValue);
        // The network compacts its nodes before storing, so these fit.
        ar.WriteWord(static_cast<uint16_t>(std::min<uint32_t>(m_node1, 0xFFFF)));
        ar.WriteWord(static_cast<uint16_t>(std::min<uint32_t>(m_node2, 0xFFFF)));
        ar.WriteInt(m_x);
        ar.WriteInt(m_y);
        ar.WriteByte(m_orientation);
        ar.WriteInt(m_labelPosition);
    } else {
        CDrawObj::Serialize(ar);
        m_name = ar.ReadString();
        m_value = ar.ReadDouble();
        m_reservedValue = ar.ReadDouble();
        m_node1 = ar.ReadWord();
        m_node2 = ar.ReadWord();
        // Positions from a file keep to the range every edit keeps them in, so that pin and
        // rectangle arithmetic cannot overflow.
        m_x = ClampPosition(ar.ReadInt());
        m_y = ClampPosition(ar.ReadInt());
        m_orientation = ar.ReadByte();
        m_labelPosition = ar.ReadInt();
    }
}

void ZpPassive::Serialize(CArchive& ar) { SerializeBody(ar); }

// Leaves out as the caller set it.
void ZpPassive::GetImpedance(CComplex& out, double f) const {}

CComplex ZpPassive::GetAdmittance(double f) const {
    CComplex z;
    GetImpedance(z, f);
    // An infinite impedance counts as an open circuit, and NaN is treated the same way so that it
    // cannot spread through the calculation.
    if (!std::isfinite(z.Re()) || !std::isfinite(z.Im())) return CComplex();
    // A zero impedance, such as the generator's, has no finite inverse, so a fixed conductance
    // stands for the short.
    if (z.Re() == 0.0 && z.Im() == 0.0) return CComplex(kShortConductance, 0.0);
    CComplex y = CComplex(1.0, 0.0) / z;
    // Impedances so small that 1/z overflows are shorts too.
    if (!std::isfinite(y.Re()) || !std::isfinite(y.Im())) return CComplex(kShortConductance, 0.0);
    return y;
}

// The arrays must hold kAdmittanceBlock elements each; there is no count for a shorter block.
void ZpPassive::GetAdmittances(const double* f, double* re, double* im) const {
    for (int l = 0; l < kAdmittanceBlock; ++l) {
        const CComplex y = GetAdmittance(f[l]);
        re[l] = y.Re();
        im[l] = y.Im();
    }
}

std::unique_ptr<ZpPassive> CreatePart(int type) {
    switch (type) {
    case kPartResistor: return std::make_unique<ZpResistor>();
    case kPartCapacitor: return std::make_unique<ZpCapacitor>();
    case kPartInductor: return std::make_unique<ZpInductor>();
    case kPartGenerator: return std::make_unique<ZpGenerator>();
    case kPartDriver: return std::make_unique<ZpDriver>();
    default: return nullptr;
    }
}

// Nodes, position and name come along too, so a duplicate sits on the same nodes and the same spot
// as its source until the caller changes that.
void ZpPassive::CopyPartFrom(const ZpPassive& other) {
    CDrawObj::CopyFrom(other);
    m_value = other.m_value;
    m_reservedValue = other.m_reservedValue;
    m_node1 = other.m_node1;
    m_node2 = other.m_node2;
    m_x = other.m_x;
    m_y = other.m_y;
    m_name = other.m_name;
    m_orientation = other.m_orientation;
    m_labelPosition = other.m_labelPosition;
}

// Goes by GetType, so the result is null for a type that CreatePart does not know. Only shared
// fields are copied; a class with fields of its own overrides this, as ZpDriver does.
std::unique_ptr<ZpPassive> ZpPassive::Duplicate() const {
    std::unique_ptr<ZpPassive> copy = CreatePart(GetType());
    if (copy) copy->CopyPartFrom(*this);
    return copy;
}

// Gives the side on which the body lies, in the coding of PinRecord::direction. The second pin
// sees it from the opposite side: for orientation 3 that is (3 + 2) % 4 = 1.
int ZpPassive::GetPinDirection(int pin) const {
    return pin == 0 ? m_orientation : (m_orientation + 2) % 4;
}

// The label code also sets the orientation: above 3 stands the part upright, 1 to 3 lay it flat,
// and 0 or less leaves it as it was.
void ZpPassive::SetLabelPosition(int code) {
    m_labelPosition = code;
    if (code > 3) m_orientation = 1;
    else if (code >= 1) m_orientation = 0;
}

PartPoint ZpPassive::GetPin2Position() const {
    PartPoint d = TurnOffset({GetSymbolLength(), 0}, m_orientation);
    return {m_x + d.x, m_y + d.y};
}

void ZpPassive::GetRectOffsets(PartPoint& first, PartPoint& second) const {
    first = {0, 0};
    second = {0, 0};
}

// The second offset is measured from the first corner, not from the pin. A resistor at (100, 50)
// with orientation 1 has offsets {7, 0} and {-14, 49}, so its corners are (107, 50) and (93, 99);
// turning can swap them, hence the minimum and maximum.
PartRect ZpPassive::GetSymbolRect() const {
    PartPoint first, second;
    GetRectOffsets(first, second);
    PartPoint a = TurnOffset(first, m_orientation);
    PartPoint b = TurnOffset(second, m_orientation);
    int32_t x1 = m_x + a.x, y1 = m_y + a.y;
    int32_t x2 = x1 + b.x, y2 = y1 + b.y;
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

bool ZpPassive::HitTest(PartPoint p, int* code) const {
    int c = 2;
    bool hit = CDrawObj::HitTest(p, &c);
    auto near = [&](PartPoint pin) {
        // Doubles keep the squares of large distances from overflowing. The limit is a radius of
        // about 6.3: an offset of (6, 1) gives 37 and hits, (6, 2) gives 40 and misses.
        double dx = static_cast<double>(p.x) - pin.x, dy = static_cast<double>(p.y) - pin.y;
        return dx * dx + dy * dy < 40;
    };
    if (near(GetPin1Position())) {
        hit = true;
        // A pin hit replaces bit 2 with bit 1 and adds 0x800 for the first pin or 0x400 for the
        // second; a point near both carries both flags.
        c = (c & ~2) | 1 | 0x800;
    }
    if (near(GetPin2Position())) {
        hit = true;
        c = (c & ~2) | 1 | 0x400;
    }
    if (code) *code = c;
    return hit;
}

void ZpPassive::DrawSelection(DrawContext& dc) {
    if (!selected) return;
    CDrawObj::DrawSelection(dc);
    // Circles of radius 6, about the reach within which HitTest reports a pin.
    for (PartPoint pin : {GetPin1Position(), GetPin2Position()})
        dc.Ellipse({pin.x - 6, pin.y - 6, pin.x + 6, pin.y + 6});
}

NetlistFields ZpPassive::GetNetlistFields() const {
    NetlistFields fields;
    fields.letter = GetNetlistLetter();
    fields.name = m_name;
    fields.node1 = m_node1;
    fields.node2 = m_node2;
    fields.value = m_value;
    fields.x = m_x;
    fields.y = m_y;
    fields.vertical = m_orientation != 0;
    fields.orientation = m_orientation;
    return fields;
}

int ZpPassive::WriteNetlistLine(std::string& out) const {
    out = FormatNetlistLine(GetNetlistFields());
    return 0;
}

int ZpPassive::ReadNetlistLine(const std::string& line) {
    // The parser starts from the part's present values, and the members are written only after it
    // succeeds, so a rejected line leaves the part unchanged.
    NetlistFields fields = GetNetlistFields();
    if (ParseNetlistLine(line, fields) != 0) return 1;
    m_name = fields.name;
    m_node1 = fields.node1;
    m_node2 = fields.node2;
    m_value = fields.value;
    m_x = fields.x;
    m_y = fields.y;
    m_orientation = fields.orientation;
    return 0;
}

// The kinds.

void ZpResistor::GetImpedance(CComplex& out, double f) const { out.Set(m_value, 0.0); }
// The same as the general 1 / z, without a complex division.
CComplex ZpResistor::GetAdmittance(double f) const {
    if (!std::isfinite(m_value)) return CComplex();
    // 8 ohms give 0.125; zero gives infinity, which becomes the short's conductance.
    const double g = 1.0 / m_value;
    return std::isfinite(g) ? CComplex(g, 0.0) : CComplex(kShortConductance, 0.0);
}
// The same at every frequency.
void ZpResistor::GetAdmittances(const double* f, double* re, double* im) const {
    // The resistance does not depend on frequency, so the 0.0 passed here has no effect.
    const CComplex y = ZpResistor::GetAdmittance(0.0);
    for (int l = 0; l < kAdmittanceBlock; ++l) {
        re[l] = y.Re();
        im[l] = y.Im();
    }
}
void ZpResistor::GetRectOffsets(PartPoint& first, PartPoint& second) const {
    first = {0, -7};
    second = {49, 14};
}

void ZpCapacitor::GetImpedance(CComplex& out, double f) const {
    out.Set(0.0, -1.0 / (m_value * f * kTwoPi));
}
CComplex ZpCapacitor::GetAdmittance(double f) const {
    // Computed directly rather than as 1 / z, so zero frequency gives plain 0 without passing
    // through infinity. 10 uF at 1000 Hz gives about 0.063.
    double b = m_value * f * kTwoPi;
    return std::isfinite(b) ? CComplex(0.0, b) : CComplex(kShortConductance, 0.0);
}
void ZpCapacitor::GetAdmittances(const double* f, double* re, double* im) const {
    FillAdmittances(*this, f, re, im);
}
void ZpCapacitor::GetRectOffsets(PartPoint& first, PartPoint& second) const {
    first = {0, -14};
    second = {21, 28};
}

void ZpInductor::GetImpedance(CComplex& out, double f) const {
    out.Set(0.0, m_value * f * kTwoPi);
}
CComplex ZpInductor::GetAdmittance(double f) const {
    const double x = m_value * f * kTwoPi;
    // An endless reactance is an open circuit, while at zero frequency x is 0 and the inverse
    // below overflows into a short. 1 mH at 1000 Hz has x of about 6.28 and b of about -0.159.
    if (!std::isfinite(x)) return CComplex();
    const double b = -1.0 / x;
    return std::isfinite(b) ? CComplex(0.0, b) : CComplex(kShortConductance, 0.0);
}
void ZpInductor::GetAdmittances(const double* f, double* re, double* im) const {
    FillAdmittances(*this, f, re, im);
}
void ZpInductor::GetRectOffsets(PartPoint& first, PartPoint& second) const {
    // Lying flat, the box reaches from 14 above the pins down to their line, unlike the
    // capacitor's, which is centred on it.
    first = {0, -14};
    second = {70, 14};
}

// Starts upright, with the second pin below the first.
ZpGenerator::ZpGenerator() { m_orientation = 1; }
void ZpGenerator::GetImpedance(CComplex& out, double f) const { out.Set(0.0, 0.0); }
// Knows only flat and upright: a nonzero orientation always puts the body below the first pin and
// above the second.
int ZpGenerator::GetPinDirection(int pin) const {
    if (m_orientation != 0) return pin == 0 ? 1 : 3;
    return pin == 0 ? 0 : 2;
}
void ZpGenerator::GetRectOffsets(PartPoint& first, PartPoint& second) const {
    first = {0, -14};
    second = {56, 28};
}
