/*
 * Moves a project between the document and its container as one block of bytes, and answers the
 * container's questions about size and drawing.
 */
#include "shell/DaxlabSrvrItem.h"

#include "core/DaxlabDoc.h"
#include "shell/EmbeddingHost.h"

bool CDaxlabSrvrItem::Store() {
    if (m_host.IsLink()) return false;
    // Replaces the whole previous contents; a link is turned away above and its contents stay
    // untouched.
    m_host.Contents() = m_doc.SaveToBytes();
    return true;
}

bool CDaxlabSrvrItem::Load() {
    if (m_host.IsLink()) return false;
    const std::vector<uint8_t>& bytes = m_host.Contents();
    return m_doc.LoadFromBytes(bytes.data(), bytes.size());
}

bool CDaxlabSrvrItem::OnGetExtent(int aspect, int& cx, int& cy) const {
    if (aspect != kContent) return false;
    cx = kExtent;
    cy = kExtent;
    return true;
}

bool CDaxlabSrvrItem::OnDraw(DrawContext&, int, int) {
    m_host.SetMapping(0, 0, kExtent, kExtent);
    return true;
}
