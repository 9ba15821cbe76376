// The calibration calculations: the weighted straight-line fit of the impedance jig, and
// the mean resistance and capacitance of an impedance dataset. Each answers false (and
// leaves its outputs alone) when the result would not be a finite number.
#pragma once

#include <string>
#include <vector>

class CDataSet;

// New reference and series resistance from resistors of known value and the series
// resistance measured with each, given the reference resistance in use.
bool FitJig(const std::vector<float>& known, const std::vector<float>& measured, float referenceResistor,
            float& newReference, float& newSeries);

// The jig results' three lists, each entry "%.3f": the known values; each measured value
// less the original series resistance; each measured value scaled by the new reference
// over the original one, less the new series resistance.
struct JigResultLines {
    std::vector<std::string> known, original, corrected;
};
JigResultLines MakeJigResultLines(const std::vector<float>& known, const std::vector<float>& measured,
                                  float originalReference, float originalSeries, float newReference, float newSeries);

// The mean real part of the impedance from about 3.3 % to 7.5 % of the highest frequency.
bool MeanResistance(const CDataSet& impedance, float& ohms);
// The mean capacitance of the reactance from 45 % to 90 % of the highest frequency, farads.
bool MeanCapacitance(const CDataSet& impedance, float& farads);
