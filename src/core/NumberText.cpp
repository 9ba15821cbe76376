/*
 * Turns floats into text with an engineering prefix letter and back, and groups integers by
 * thousands. Formatting picks the letter by magnitude and then the number of decimals; parsing
 * peels off the last character and uses it as a factor. The validity check runs the same peeling
 * steps on a copy, so both agree on what counts as a number.
 */
#include "core/NumberText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/CFormat.h"

namespace {

void TrimRight(std::string& s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
}

// Removes a final non-digit and answers it (a blank for empty text, which removes nothing).
char StripSuffix(std::string& s) {
    if (s.empty()) return ' ';
    const char last = s.back();
    if (!std::isdigit(static_cast<unsigned char>(last))) s.pop_back();
    return last;
}

double PrefixFactor(char c) {
    // Only M and m differ by case. A digit or blank answered by StripSuffix falls to the default
    // and leaves the number unscaled.
    switch (c) {
        case 'K': case 'k': return 1e3;
        case 'M': return 1e6;
        case 'm': return 0.001;
        case 'U': case 'u': return 1e-6;
        case 'N': case 'n': return 1e-9;
        case 'P': case 'p': return 1e-12;
        default: return 1.0;
    }
}

// Out-of-range doubles become infinities explicitly rather than through an undefined cast.
float ToFloat(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    // NaN fails both comparisons and passes through the cast as NaN.
    if (v > kMax) return std::numeric_limits<float>::infinity();
    if (v < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

}  // namespace

float ScaleToPrefix(float value, std::string& prefix) {
    const double v = value;
    const double a = std::fabs(v);
    double factor;
    // The bounds are strict, so exactly 1000 gets no prefix and stays 1000 rather than becoming 1
    // K.
    if (a > 1000000.0) {
        prefix = "M";
        factor = 1e-6;
    } else if (a > 1000.0) {
        prefix = "K";
        factor = 0.001;
    } else if (a > 0.5) {
        prefix.clear();
        factor = 1.0;
    } else if (a > 0.000999) {
        prefix = "m";
        factor = 1000.0;
    } else if (a > 9.99e-7) {
        prefix = "u";
        factor = 1000000.0;
    } else if (a >= 1e-9) {
        prefix = "n";
        factor = 1e9;
    } else {
        prefix = "p";
        factor = 1e12;
    }
    return ToFloat(v * factor);
}

void FormatWithPrefix(std::string& text, float value, int precision) {
    if (value == 0.0f) {
        text = "0";
        return;
    }
    // Outside -9..9 would ask for absurd widths; the fields only use that range.
    precision = std::clamp(precision, -9, 9);
    std::string prefix;
    const float scaled = ScaleToPrefix(value, prefix);
    // Precision 0 prints the unscaled value, so the prefix found above is dropped: 4700 gives
    // "4700 ".
    if (precision == 0) {
        text = CFormat("%.0f ", static_cast<double>(value));
        return;
    }
    int decimals = precision;
    if (precision < 0) {
        const int n = -precision;
        const double a = std::fabs(static_cast<double>(scaled));
        // Each digit before the point uses up one of the n: precision -3 with 4700 scales to 4.7,
        // takes 2 decimals and gives "4.70 K".
        decimals = a > 100 ? n - 3 : a > 10 ? n - 2 : a > 1 ? n - 1 : n;
        // Precision -2 with 470 would ask for -1 decimals, which printf treats as no precision at
        // all and prints six.
        decimals = std::max(decimals, 0);
    }
    text = CFormat("%.*f ", decimals, static_cast<double>(scaled)) + prefix;
}

float ParseWithPrefix(std::string& text) {
    TrimRight(text);
    const char suffix = StripSuffix(text);
    double v = 0.0;
    if (!CParseDouble(text, v)) return 0.0f;
    return ToFloat(v * PrefixFactor(suffix));
}

bool IsValidNumber(const std::string& text) {
    std::string copy = text;
    TrimRight(copy);
    StripSuffix(copy);
    double v;
    return CParseDouble(copy, v);
}

void FormatThousands(std::string& text, int value) {
    // Widened first so that the most negative int has an absolute value; every group of
    // three digits gets its comma, billions included.
    long long v = std::llabs(static_cast<long long>(value));
    text.clear();
    while (v >= 1000) {
        // Groups are prepended from the right and zero-padded: 1005 first gives ",005" and then
        // "1,005".
        text = CFormat(",%03lld", v % 1000) + text;
        v /= 1000;
    }
    text = CFormat("%lld", v) + text;
}
