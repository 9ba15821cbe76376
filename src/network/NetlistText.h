// The text of one netlist line: the fields every part kind writes and reads, and the
// splitting of a file into lines.
#pragma once

#include <cstdint>
#include <string>

struct NetlistFields {
    char letter = 'X';
    std::string name;
    uint32_t node1 = 0;
    uint32_t node2 = 1;
    double value = 0.0;
    int32_t x = 10;
    int32_t y = 10;
    bool vertical = false;     // written
    uint8_t orientation = 0;   // read
};

// Longest line, its line break included.
constexpr size_t kNetlistLineMax = 199;
// Longest value token a line may carry.
constexpr size_t kNetlistValueMax = 39;

// "L_name $N_0001 $N_0002 1.27m 120 40 0" (no line break). A name too long for the line
// is cut so that the line keeps within kNetlistLineMax.
std::string FormatNetlistLine(const NetlistFields& fields);

// Reads a line (its kind letter and "_" first). Fields missing at the end keep what
// `fields` held. Answers 0 when read; 1 when the line is refused: it lacks either "$N_"
// field, a node is negative or out of range, or the value token is too long.
int ParseNetlistLine(const std::string& line, NetlistFields& fields);
