/*
 * Formats and reads numbers with '.' as the decimal point, whatever locale the process has set.
 * Both directions share one C locale object: formatting switches the calling thread to it and
 * back, while parsing first marks out the number itself and then hands that piece to strtod_l.
 */
#include "platform/CFormat.h"

#include <locale.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
locale_t CLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// Switches the calling thread to the C locale for its lifetime.
struct CLocaleScope {
    locale_t old;
    CLocaleScope() : old(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(old); }
};
}  // namespace

std::string CFormatV(const char* format, va_list args) {
    CLocaleScope scope;
    char buf[256];
    va_list copy;
    // The first vsnprintf uses up its argument list, so it gets a copy and the second pass still
    // has args. Text of 255 characters fits in buf; 256 needs the larger buffer because of the
    // terminator.
    va_copy(copy, args);
    int n = std::vsnprintf(buf, sizeof buf, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), static_cast<size_t>(n));
}

std::string CFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = CFormatV(format, args);
    va_end(args);
    return s;
}

bool CParseDouble(const std::string& text, double& value, size_t* end) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // Only sign, digits, one point and an exponent: no hex, inf or nan.
    size_t j = i;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    size_t digits = 0;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++digits;
    if (j < text.size() && text[j] == '.') {
        ++j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++digits;
    }
    // Text such as "-" or "." fails here, with value and end left untouched.
    if (digits == 0) return false;
    if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
        size_t k = j + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
        size_t expDigits = 0;
        while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k, ++expDigits;
        // An exponent counts only with a digit in it: "2e+" gives 2 and end 1, "2e+5" gives 200000
        // and end 4.
        if (expDigits) j = k;
    }
    std::string number = text.substr(i, j - i);
    value = strtod_l(number.c_str(), nullptr, CLocale());
    if (end) *end = j;
    return true;
}
