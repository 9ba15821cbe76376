// Units of lengths, volumes and areas for the numeric fields: label texts, conversion, the
// display unit a setting picks and the cycle of the unit label.
#pragma once

#include <string>

enum UnitKind : int {
    kUnitNone = 0,
    kUnitInch, kUnitFoot, kUnitMillimetre, kUnitCentimetre, kUnitMetre,
    kUnitCubicInch, kUnitCubicFoot, kUnitCubicMillimetre, kUnitCubicCentimetre, kUnitLitre, kUnitCubicMetre,
    kUnitSquareInch, kUnitSquareFoot, kUnitSquareMillimetre, kUnitSquareCentimetre, kUnitSquareMetre,
};

// The label text of codes 1 to 16; empty for others.
std::string UnitLabel(int kind);
// `v` in unit `from` expressed in unit `to`; 0 across dimensions or for unknown codes, `v`
// unchanged when `to` is 0.
float ConvertUnit(float v, int to, int from);
int DisplayUnitFor(int baseUnit, bool metric);
int NextDisplayUnit(int unit);
