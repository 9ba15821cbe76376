// printf- and strtod-style number text in the C locale, whatever locale the process runs in
// (the toolkit sets the user's locale at start-up; files and screens always use '.').
#pragma once

#include <cstdarg>
#include <string>

// snprintf with the C locale.
std::string CFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string CFormatV(const char* format, va_list args);

// Reads a decimal floating-point number at the start of `text` (leading white space skipped)
// in the C locale. Hexadecimal, "inf" and "nan" are not numbers here. Answers false when no
// number starts there; `end` is the index just past the number.
bool CParseDouble(const std::string& text, double& value, size_t* end = nullptr);
