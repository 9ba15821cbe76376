// The wiring of a schematic: pins that share a node, joined by horizontal and vertical
// segments, with a bus and junction dots for nodes of three or more pins.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/DrawContext.h"

struct PinRecord {
    uint32_t node = 0;
    int x = 0;
    int y = 0;
    // 0 the part's body lies right of the pin, 1 below, 2 left, 3 above.
    uint8_t direction = 0;
};

// One wire between two pins, with the device's current pen.
void ConnectTwoPins(DrawContext& dc, const PinRecord& first, const PinRecord& second);
// The wiring of one node of three or more pins.
void ConnectPinGroup(DrawContext& dc, const std::vector<PinRecord>& pins);
