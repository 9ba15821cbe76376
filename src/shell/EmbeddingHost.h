// What a container program gives an embedded project. No embedding service exists on this
// system; the item is built against this interface so that its stream, extent and picture
// are the ones a container would get, and tests play the container.
#pragma once

#include <cstdint>
#include <vector>

class DrawContext;

class EmbeddingHost {
public:
    virtual ~EmbeddingHost() = default;
    // The item's "Contents" stream.
    virtual std::vector<uint8_t>& Contents() = 0;
    // True when the container holds a link to the document rather than the embedded object.
    virtual bool IsLink() const = 0;
    // The picture's mapping: logical origin and extent (anisotropic).
    virtual void SetMapping(int originX, int originY, int extentX, int extentY) = 0;
};
