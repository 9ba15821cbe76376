// The object that stands for a whole project inside a container's document.
#pragma once

#include <cstdint>

class CDaxlabDoc;
class DrawContext;
class EmbeddingHost;

class CDaxlabSrvrItem {
public:
    enum Aspect { kContent = 1, kThumbnail = 2, kIcon = 4, kDocPrint = 8 };
    static constexpr int kExtent = 3000;  // hundredths of a millimetre

    CDaxlabSrvrItem(CDaxlabDoc& doc, EmbeddingHost& host) : m_doc(doc), m_host(host) {}

    // Storing writes the project file's bytes to the Contents stream; loading reads them
    // back (false, and the document unchanged, when they do not read). A link stores nothing.
    bool Store();
    bool Load();
    // The content aspect is 3000 x 3000; other aspects are not ours to answer (false).
    bool OnGetExtent(int aspect, int& cx, int& cy) const;
    // Sets the mapping and draws nothing: containers show an empty 30 mm square.
    bool OnDraw(DrawContext& dc, int cx, int cy);

private:
    CDaxlabDoc& m_doc;
    EmbeddingHost& m_host;
};
