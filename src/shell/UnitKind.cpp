/*
 * Converts lengths, volumes and areas, names their units and picks the unit to display or the next
 * one in the label's cycle. ConvertUnit works in two steps: a helper brings the value to a pivot
 * in double precision, inches for imperial targets and centimetres for metric ones (or their
 * squares and cubes), then the target's case scales the pivot and rounds to float. DimensionOf,
 * UnitLabel and NextDisplayUnit depend on the order of the codes in UnitKind, so a new unit means
 * changing them too.
 */
#include "shell/UnitKind.h"

namespace {
enum Dimension { kNone, kLength, kVolume, kArea };
// Codes 1 to 5 are lengths, 6 to 11 volumes and 12 to 16 areas. Two unknown codes share kNone and
// so pass ConvertUnit's dimension test; its default case then returns 0.
Dimension DimensionOf(int k) {
    if (k >= 1 && k <= 5) return kLength;
    if (k >= 6 && k <= 11) return kVolume;
    if (k >= 12 && k <= 16) return kArea;
    return kNone;
}

// The reciprocals of 2.54, of its square 6.4516 and of its cube 16.387064, which the centimetre
// helpers use in the other direction.
constexpr double kCmToIn = 0.39370078740157477;
constexpr double kSqCmToSqIn = 0.1550003100006200063;
constexpr double kCuCmToCuIn = 0.06102374409473229;

// The pivot for imperial targets. Metric units go through centimetres: 2 m becomes 200 cm, then
// about 78.74 in.
double Inches(double v, int from) {
    switch (from) {
        case kUnitInch: return v;
        case kUnitFoot: return v * 12;
        case kUnitMillimetre: return (v * 0.1) * kCmToIn;
        case kUnitCentimetre: return v * kCmToIn;
        case kUnitMetre: return (v * 100) * kCmToIn;
        default: return 0;
    }
}
// The pivot for metric targets. A metric source never meets the inch factor here, so 5 mm becomes
// 0.5 cm without a detour through inches.
double Centimetres(double v, int from) {
    switch (from) {
        case kUnitInch: return v * 2.54;
        case kUnitFoot: return (v * 12) * 2.54;
        case kUnitMillimetre: return v * 0.1;
        case kUnitCentimetre: return v;
        case kUnitMetre: return v * 100;
        default: return 0;
    }
}
// 144 is 12 squared. A square metre is 10000 sq cm, about 1550 sq in.
double SquareInches(double v, int from) {
    switch (from) {
        case kUnitSquareInch: return v;
        case kUnitSquareFoot: return v * 144;
        case kUnitSquareMillimetre: return (v * 0.01) * kSqCmToSqIn;
        case kUnitSquareCentimetre: return v * kSqCmToSqIn;
        case kUnitSquareMetre: return (v * 10000) * kSqCmToSqIn;
        default: return 0;
    }
}
double SquareCm(double v, int from) {
    switch (from) {
        case kUnitSquareInch: return v * 6.4516;
        case kUnitSquareFoot: return (v * 144) * 6.4516;
        case kUnitSquareMillimetre: return v * 0.01;
        case kUnitSquareCentimetre: return v;
        case kUnitSquareMetre: return v * 10000;
        default: return 0;
    }
}
// 1728 is 12 cubed. A litre counts as 1000 cu cm, about 61.02 cu in.
double CubicInches(double v, int from) {
    switch (from) {
        case kUnitCubicInch: return v;
        case kUnitCubicFoot: return v * 1728;
        case kUnitCubicMillimetre: return (v * 0.001) * kCuCmToCuIn;
        case kUnitCubicCentimetre: return v * kCuCmToCuIn;
        case kUnitLitre: return (v * 1000) * kCuCmToCuIn;
        case kUnitCubicMetre: return (v * 1000000) * kCuCmToCuIn;
        default: return 0;
    }
}
double CubicCm(double v, int from) {
    switch (from) {
        case kUnitCubicInch: return v * 16.387064;
        case kUnitCubicFoot: return (v * 1728) * 16.387064;
        case kUnitCubicMillimetre: return v * 0.001;
        case kUnitCubicCentimetre: return v;
        case kUnitLitre: return v * 1000;
        case kUnitCubicMetre: return v * 1000000;
        default: return 0;
    }
}

// Narrowing happens once, at the end of a conversion, so the steps before it keep double
// precision.
float F(double v) { return static_cast<float>(v); }
}  // namespace

std::string UnitLabel(int kind) {
    static const char* labels[] = {"",      "in",    "ft",    "mm",    "cm",    "M",     "cu in", "cu ft", "cu mm",
                                   "cu cm", "litres", "cu M", "sq in", "sq ft", "sq mm", "sq cm", "sq M"};
    // The code is the index into the table, so the labels must stay in the order of UnitKind; the
    // range test keeps other codes out of it.
    return kind >= 1 && kind <= 16 ? labels[kind] : std::string();
}

float ConvertUnit(float v, int to, int from) {
    // Tested before the dimensions, because kUnitNone matches no real unit and the next line would
    // return 0.
    if (to == kUnitNone) return v;
    if (DimensionOf(to) != DimensionOf(from)) return 0;
    // The target steps are single-precision constants; the pivots are double precision.
    switch (to) {
        case kUnitInch: return F(Inches(v, from));
        // For 30 cm the pivot is about 11.811 in, and a twelfth of that is about 0.984 ft. The
        // float factor is widened for the product, so a double constant in its place could change
        // the last digits.
        case kUnitFoot: return F(Inches(v, from) * (1.0f / 12.0f));
        case kUnitMillimetre: return F(Centimetres(v, from) * 10.0f);
        case kUnitCentimetre: return F(Centimetres(v, from));
        case kUnitMetre: return F(Centimetres(v, from) * 0.01f);
        case kUnitCubicInch: return F(CubicInches(v, from));
        case kUnitCubicFoot: return F(CubicInches(v, from) * (1.0f / 1728.0f));
        case kUnitCubicMillimetre: return F(CubicCm(v, from) * 1000.0f);
        case kUnitCubicCentimetre: return F(CubicCm(v, from));
        case kUnitLitre: return F(CubicCm(v, from) * 0.001f);
        case kUnitCubicMetre: return F(CubicCm(v, from) * 0.000001f);
        case kUnitSquareInch: return F(SquareInches(v, from));
        case kUnitSquareFoot: return F(SquareInches(v, from) * (1.0f / 144.0f));
        case kUnitSquareMillimetre: return F(SquareCm(v, from) * 100.0f);
        case kUnitSquareCentimetre: return F(SquareCm(v, from));
        case kUnitSquareMetre: return F(SquareCm(v, from) * 0.0001f);
        default: return 0;
    }
}

// Returns only a code; the value itself has to go through ConvertUnit. Several bases can share a
// display unit: inches, millimetres and centimetres all show as inches on an imperial setting.
int DisplayUnitFor(int base, bool metric) {
    switch (base) {
        case kUnitInch:
        case kUnitCentimetre: return metric ? kUnitCentimetre : kUnitInch;
        case kUnitFoot:
        case kUnitMetre: return metric ? kUnitMetre : kUnitFoot;
        case kUnitMillimetre: return metric ? kUnitMillimetre : kUnitInch;
        case kUnitCubicInch: return metric ? kUnitLitre : kUnitCubicInch;
        case kUnitCubicFoot:
        case kUnitLitre: return metric ? kUnitLitre : kUnitCubicFoot;
        case kUnitCubicMillimetre: return metric ? kUnitCubicMillimetre : kUnitCubicInch;
        case kUnitCubicCentimetre: return metric ? kUnitCubicCentimetre : kUnitCubicInch;
        case kUnitCubicMetre: return metric ? kUnitCubicMetre : kUnitCubicFoot;
        // Square inches and feet show as square centimetres and metres on a metric setting.
        case kUnitSquareInch: return metric ? kUnitSquareCentimetre : kUnitSquareInch;
        case kUnitSquareFoot: return metric ? kUnitSquareMetre : kUnitSquareFoot;
        case kUnitSquareMillimetre: return metric ? kUnitSquareMillimetre : kUnitSquareInch;
        case kUnitSquareCentimetre: return metric ? kUnitSquareCentimetre : kUnitSquareInch;
        case kUnitSquareMetre: return metric ? kUnitSquareMetre : kUnitSquareInch;
        // kUnitNone and unknown codes stay as they are.
        default: return base;
    }
}

// The last unit of each dimension goes back to its first and the others move one code on:
// kUnitLitre (10) gives kUnitCubicMetre (11), which gives kUnitCubicInch (6). Codes outside 1 to
// 16 come back unchanged.
int NextDisplayUnit(int unit) {
    switch (unit) {
        case kUnitMetre: return kUnitInch;
        case kUnitCubicMetre: return kUnitCubicInch;
        case kUnitSquareMetre: return kUnitSquareInch;
        default: return unit >= 1 && unit <= 15 ? unit + 1 : unit;
    }
}
