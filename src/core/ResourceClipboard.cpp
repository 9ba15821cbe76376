/*
 * Copies, cuts and pastes resources through the clipboard, as a type code followed by the
 * serialized resource. Paste must read them in that order, since the code decides which class is
 * created to read the rest. Cut and paste each keep the resource in m_held while it is out of the
 * tree, so undo and redo pass its ownership between the operation and a folder.
 */
#include "core/ResourceClipboard.h"

#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "core/GenericOps.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"
#include "platform/ClipboardStore.h"

const char* const kResourceClipboardFormat = "Calvenor Resource";

int CopyResourceToClipboard(CNamed& resource, CDaxlabDoc* document) {
    CArchive ar(document);
    ar.WriteDWord(static_cast<uint32_t>(resource.GetType()));
    resource.Serialize(ar);
    std::vector<uint8_t> block = ar.TakeBytes();
    if (block.empty()) return 1;
    ClipboardStore* clip = GetClipboardStore();
    if (!clip || !clip->Put(kResourceClipboardFormat, block)) return 1;
    return 0;
}

int COpCopy::Do() {
    if (CNamed* target = GetTarget()) CopyResourceToClipboard(*target, m_document);
    // Answering failure makes Run drop the operation without recording it or marking the document
    // modified, even when the copy worked.
    return kOpFailed;
}

int COpCut::Do() {
    if (!m_document) return kOpFailed;
    CNamed* target = GetTarget();
    if (!target) return kOpFailed;
    CFolder* parent = target->GetParent();
    if (!parent) return kOpFailed;
    // Noted before the removal, for Undo to pass on when the resource goes back.
    m_folderId = parent->GetID();
    // Redo runs this too, so it puts the resource on the clipboard again.
    CopyResourceToClipboard(*target, m_document);  // a clipboard failure does not stop the cut
    m_held = parent->RemoveChild(target->GetID());
    if (!m_held) return kOpFailed;
    m_document->UpdateAllViews(nullptr, m_targetId, nullptr);
    return kOpDone;
}

int COpCut::Undo() { return COpDelete::PutBack(m_document, m_held, m_folderId, m_targetId); }

std::string UniqueProjectName(CNamed& resource, std::string name) {
    // `name` is a copy: callers pass the resource's own name, which the placeholder replaces.
    std::string saved = resource.GetName();
    // Hides the resource from its own search: otherwise a free name would match the resource
    // itself and become name.1.
    resource.SetName("absolute gibberish");
    std::string s = name;
    for (int k = 1; resource.FindByName(s, true); ++k) s = name + CFormat(".%d", k);
    resource.SetName(saved);
    return s;
}

int COpPaste::Do() {
    CNamed* target = GetTarget();
    if (!target) return kOpNotFound;
    CFolder* folder = target->GetOwnFolder();
    if (!folder) return kOpNotFound;
    ClipboardStore* clip = GetClipboardStore();
    if (!clip) return kOpFailed;
    std::optional<std::vector<uint8_t>> block = clip->Get(kResourceClipboardFormat);
    if (!block) return kOpFailed;
    std::unique_ptr<CNamed> resource;
    uint32_t freshId = 0;
    try {
        CArchive ar(block->data(), block->size(), m_document);
        uint32_t type = ar.ReadDWord();
        // Checked while unsigned, so a huge code cannot turn negative in the cast below.
        if (type > 7) return kOpFailed;
        std::unique_ptr<CObject> obj(ClassRegistry::Instance().CreateType(static_cast<int>(type)));
        if (!obj || !obj->IsKindOf(CNamed::classInfo)) return kOpFailed;
        resource.reset(static_cast<CNamed*>(obj.release()));
        // The id given at creation is put aside and set again after Serialize, in case reading
        // replaced it with the stored one.
        freshId = resource->GetID();
        // Read outside the tree; it joins the folder only once it has read completely.
        ar.SetFreshIds(true);
        ar.SetObjectSchema(resource->GetClassInfo().schema);
        resource->Serialize(ar);
    } catch (const CArchiveException&) {
        return kOpFailed;
    } catch (const std::bad_alloc&) {
        return kOpFailed;
    }
    resource->SetID(freshId);
    CNamed* raw = resource.get();
    folder->AddChild(std::move(resource));
    // Done after AddChild, because the name search needs the resource to be in the tree.
    raw->SetName(UniqueProjectName(*raw, raw->GetName()));
    m_pastedId = freshId;
    m_folderId = folder->GetID();
    m_document->UpdateAllViews(nullptr, m_pastedId, nullptr);
    return kOpDone;
}

int COpPaste::Undo() {
    // A held resource means that the paste is already undone.
    if (m_held) return kOpFailed;
    if (!m_document || !m_document->FindObject(m_pastedId)) return kOpNotFound;
    m_held = m_document->GetRootFolder().RemoveChild(m_pastedId);
    if (!m_held) return kOpNotFound;
    m_document->UpdateAllViews(nullptr, m_pastedId, nullptr);
    return kOpDone;
}

int COpPaste::Redo() {
    if (!m_held || !m_document) return kOpNoDocument;
    CNamed* target = GetTarget();
    if (!target) return kOpNoDocument;
    CFolder* folder = target->GetOwnFolder();
    if (!folder) return kOpNoDocument;
    // Puts back the same object instead of reading the clipboard, which may hold something else by
    // now.
    folder->AddChild(std::move(m_held));
    m_document->UpdateAllViews(nullptr, m_pastedId, nullptr);
    return kOpDone;
}
