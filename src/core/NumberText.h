// Numbers written and read with engineering prefix letters (4.70 K, 22.0 u), number checks and
// integers with thousands separators. All text uses '.' whatever the process locale.
#pragma once

#include <string>

// Scales `value` into the range of its prefix letter and answers it (sign kept); `prefix`
// receives the letter ("M", "K", "", "m", "u", "n" or "p").
float ScaleToPrefix(float value, std::string& prefix);

// Writes `value` with a prefix. Precision 0: no decimals and no prefix; p > 0: p decimals;
// p < 0: -p significant digits. A blank separates the number from the (possibly empty) prefix.
void FormatWithPrefix(std::string& text, float value, int precision);

// Strips trailing white space and a final non-digit from `text` (in place) and reads the
// number, scaled by that character when it is a prefix letter. Text that reads no number
// answers 0; callers check with IsValidNumber first.
float ParseWithPrefix(std::string& text);

// True when ParseWithPrefix would read a number from `text`.
bool IsValidNumber(const std::string& text);

// The absolute value of `value` with thousands separators ("1,234,567").
void FormatThousands(std::string& text, int value);
