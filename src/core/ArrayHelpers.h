// Small helpers for the arrays that resources and parts keep.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Deletes every element from the last to the first (empty entries skipped), then empties the
// array; owners whose elements refer to earlier ones rely on that order.
template <class T>
void DeleteAllObjects(std::vector<std::unique_ptr<T>>& objects) {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if (*it) it->reset();
    }
    objects.clear();
}

// Makes `destination` an element-by-element copy of `source`; answers the element count.
inline int CopyDWordArray(std::vector<uint32_t>& destination, const std::vector<uint32_t>& source) {
    if (&destination != &source) destination.assign(source.begin(), source.end());
    return static_cast<int>(destination.size());
}
