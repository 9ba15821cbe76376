#include "network/NetlistText.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/NumberText.h"
#include "network/ZpPassive.h"
#include "platform/CFormat.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string TrimRight(std::string s) {
    while (!s.empty() && IsBlank(s.back())) s.pop_back();
    return s;
}

// A "%d" conversion at pos: white space skipped, a sign, digits. Saturates instead of
// overflowing. False when no number starts there (pos is then unchanged).
bool ReadInt(const std::string& s, size_t& pos, int64_t& out) {
    size_t i = pos;
    while (i < s.size() && IsBlank(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    size_t digits = i;
    int64_t v = 0;
    constexpr int64_t kCap = int64_t(1) << 40;  // far beyond every field's range
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        if (v < kCap) v = v * 10 + (s[i] - '0');
        ++i;
    }
    if (i == digits) return false;
    out = negative ? -v : v;
    pos = i;
    return true;
}

// Node numbers read from a file must be non-negative and fit 31 bits.
bool ValidNode(int64_t v) { return v >= 0 && v <= std::numeric_limits<int32_t>::max(); }

}  // namespace

std::string FormatNetlistLine(const NetlistFields& f) {
    std::string prefix;
    float scaled = ScaleToPrefix(static_cast<float>(f.value), prefix);
    std::string tail = CFormat(" $N_%04u $N_%04u %.2f%s %d %d %d", f.node1, f.node2,
                               static_cast<double>(scaled), prefix.c_str(), f.x, f.y,
                               f.vertical ? 1 : 0);
    // Letter, "_", name, tail and the carriage return keep within one read of the line
    // reader (the line feed after them is not stored).
    size_t room = kNetlistLineMax > tail.size() + 3 ? kNetlistLineMax - tail.size() - 3 : 0;
    std::string name = f.name;
    if (name.size() > room) {
        size_t cut = room;
        // Never leave half a UTF-8 sequence behind.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    std::string line;
    line.reserve(tail.size() + name.size() + 2);
    line += f.letter;
    line += '_';
    line += name;
    line += tail;
    return line;
}

int ParseNetlistLine(const std::string& text, NetlistFields& fields) {
    NetlistFields f = fields;
    std::string line = text.size() > 2 ? text.substr(2) : std::string();

    size_t mark = line.find("$N_");
    if (mark == std::string::npos) return 1;
    f.name = mark > 0 ? TrimRight(line.substr(0, mark)) : std::string();
    std::string rest = line.substr(mark + 3);

    mark = rest.find("$N_");
    if (mark == std::string::npos) return 1;
    if (mark > 0) {
        size_t pos = 0;
        int64_t v = 0;
        if (ReadInt(rest.substr(0, mark), pos, v)) {
            if (!ValidNode(v)) return 1;
            f.node1 = static_cast<uint32_t>(v);
        }
    }
    rest = rest.substr(mark + 3);

    // Node 2, the value token, x, y and the vertical flag; reading stops at the first
    // field that is missing or does not match, leaving the rest as they were.
    size_t pos = 0;
    int64_t v = 0;
    if (ReadInt(rest, pos, v)) {
        if (!ValidNode(v)) return 1;
        f.node2 = static_cast<uint32_t>(v);
        while (pos < rest.size() && IsBlank(rest[pos])) ++pos;
        size_t start = pos;
        while (pos < rest.size() && !IsBlank(rest[pos])) ++pos;
        if (pos > start) {
            if (pos - start > kNetlistValueMax) return 1;
            std::string token = rest.substr(start, pos - start);
            // A value past the float range keeps to its edge, so that it writes and reads
            // back as a number.
            const float value = ParseWithPrefix(token);
            f.value = std::isnan(value) ? 0.0f : std::clamp(value, -FLT_MAX, FLT_MAX);
            if (ReadInt(rest, pos, v)) {
                f.x = ClampPosition(static_cast<double>(v));
                if (ReadInt(rest, pos, v)) {
                    f.y = ClampPosition(static_cast<double>(v));
                    if (ReadInt(rest, pos, v)) {
                        // 0 to 3 are the quarter turns; any other non-zero flag is vertical.
                        f.orientation = v >= 0 && v <= 3 ? static_cast<uint8_t>(v) : 1;
                    }
                }
            }
        }
    }
    fields = f;
    return 0;
}
