/*
 * Keeps a project as a tree of resources under one root folder, finds them by id, and saves and
 * loads the tree through an archive. Serialize handles both directions; the load paths reach it
 * through LoadFromArchive, which turns its exceptions into a result that OnOpenDocument reports as
 * a message. The undo history is a list with a position, and loading or saving empties it. Views,
 * prompts and fonts of title live outside: the document calls the view host and user interface
 * only when they exist.
 */
#include "core/DaxlabDoc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "core/DaxlabApp.h"
#include "core/GenericOps.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"
#include "platform/FileIO.h"
#include "platform/UserInterface.h"
#include "platform/ViewHost.h"
#include "resources/Strings.h"

namespace {
constexpr uint32_t kRootFlags = CNamed::kFlagReadOnly | CNamed::kFlagSystem;

// Compares from the tail's start, ignoring case for A to Z only. For "Box.CVD" and ".cvd" it
// starts at index 7 - 4 = 3.
bool EndsWithNoCase(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        char a = s[s.size() - tail.size() + i];
        char b = tail[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

int TypeForCommand(uint32_t command) {
    switch (command) {
        case kCmdNewChart: return kTypeChart;
        case kCmdNewDriver: return kTypeDriver;
        case kCmdNewEnclosure: return kTypeEnclosure;
        case kCmdNewFolder: return kTypeFolder;
        case kCmdNewNetwork: return kTypeNetwork;
        case kCmdNewSignal: return kTypeGenerator;
        // OnNewResource takes a negative type as a command that makes nothing.
        default: return -1;
    }
}
}  // namespace

CDaxlabDoc::CDaxlabDoc() {
    m_root.SetID(0);
    m_root.SetFlags(kRootFlags);
    m_root.SetRoot(&m_root);
    m_root.SetDocument(this);
    m_root.SetName("Root");
    auto system = std::make_unique<CFolder>();
    system->SetName("System");
    system->SetFlags(kRootFlags);
    // The id must be taken now, as the move below empties the pointer.
    m_systemFolderId = system->GetID();
    m_root.AddChild(std::move(system));
}

// The body runs before the members are destroyed, so the operations go while the root still
// exists.
CDaxlabDoc::~CDaxlabDoc() { ClearUndo(); }

CFolder* CDaxlabDoc::GetSystemFolder() const {
    // An id of 0 means no System folder; looking it up would find the root instead, whose id is 0.
    CNamed* f = m_systemFolderId ? FindObject(m_systemFolderId) : nullptr;
    return f && f->GetType() == kTypeFolder ? static_cast<CFolder*>(f) : nullptr;
}

CNamed* CDaxlabDoc::FindObject(uint32_t id) const {
    if (id == m_root.GetID()) return const_cast<CFolder*>(&m_root);
    return m_root.FindById(id, true);
}

// Here too 0 means none chosen and must not reach FindObject, which would answer the root.
CNamed* CDaxlabDoc::GetMicResponse() const { return m_micResponseId ? FindObject(m_micResponseId) : nullptr; }
CNamed* CDaxlabDoc::GetAmpReference() const { return m_ampReferenceId ? FindObject(m_ampReferenceId) : nullptr; }

// Tries the remembered id first, then a generator named "Measurement" in the folder, and makes a
// new one last. The remembered id is only a shortcut: when it no longer names a generator, the
// search runs again and replaces it.
CNamed* CDaxlabDoc::GetMeasurementGenerator() {
    // Checked by class, not by type code: a bare CNamed read from a file also answers
    // type 0, and callers treat the answer as a signal generator.
    const ClassInfo* generatorClass = ClassRegistry::Instance().FindType(kTypeGenerator);
    auto isGenerator = [generatorClass](const CNamed* r) {
        return r && generatorClass && r->IsKindOf(*generatorClass);
    };
    if (m_measurementGeneratorId) {
        CNamed* g = FindObject(m_measurementGeneratorId);
        if (isGenerator(g)) return g;
    }
    // The System folder, or the root when the project has none (or its id no longer names
    // a folder).
    CNamed* at = FindObject(m_systemFolderId);
    // An id of 0 already finds the root above, so both ways lead to the same folder.
    CFolder* folder = at && at->GetType() == kTypeFolder ? static_cast<CFolder*>(at) : &m_root;
    // A child of that name that is not a generator is passed over; a generator is then made
    // beside it.
    for (const auto& child : folder->Children()) {
        if (child->GetName() == "Measurement" && isGenerator(child.get())) {
            m_measurementGeneratorId = child->GetID();
            return child.get();
        }
    }
    // The class must derive from CNamed, or the cast of the created object below would be invalid.
    if (!generatorClass || !generatorClass->create || !generatorClass->IsDerivedFrom(CNamed::classInfo))
        return nullptr;
    std::unique_ptr<CNamed> gen(static_cast<CNamed*>(generatorClass->create()));
    gen->SetName("Measurement");
    CNamed* raw = gen.get();
    m_measurementGeneratorId = raw->GetID();
    folder->AddChild(std::move(gen));
    // The generator is added directly and not as an operation, so the document marks the change
    // and tells the views itself.
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, m_measurementGeneratorId, nullptr);
    return raw;
}

void CDaxlabDoc::SetChannelDifferenceId(uint32_t id) {
    // The comparison has to come before the assignment; setting the same id again leaves the
    // project unmodified.
    if (id != m_channelDifferenceId) SetModifiedFlag(true);
    m_channelDifferenceId = id;
}
void CDaxlabDoc::SetMicResponseId(uint32_t id) {
    if (id != m_micResponseId) SetModifiedFlag(true);
    m_micResponseId = id;
}
void CDaxlabDoc::SetAmpReferenceId(uint32_t id) {
    if (id != m_ampReferenceId) SetModifiedFlag(true);
    m_ampReferenceId = id;
}

void CDaxlabDoc::UpdateAllViews(void* sender, uint32_t id, void* hint) {
    if (ViewHost* host = GetViewHost()) host->UpdateAllViews(*this, sender, id, hint);
}

int CDaxlabDoc::OpenResourceView(CNamed* resource) {
    // The resource is looked up by id first, so the view host is not asked to show one that has no
    // place in this project.
    if (!resource || !FindObject(resource->GetID())) return 0;
    ViewHost* host = GetViewHost();
    return host ? host->OpenResourceView(*this, *resource) : 0;
}

void CDaxlabDoc::CloseResourceFrame(uint32_t id) {
    if (ViewHost* host = GetViewHost()) host->CloseResourceFrame(*this, id);
}

std::string CDaxlabDoc::GetFrameTitle(const CNamed& resource) const {
    std::string title = m_title;
    if (EndsWithNoCase(title, ".cvd")) title.resize(title.size() - 4);
    CDaxlabApp* app = GetApp();
    // With the title "Box.cvd" and a resource "Woofer", the long form is "Box:Woofer" and the
    // short one "Woofer"; the type word follows in brackets, except for the root.
    if (app && app->GetShowLongTitle()) {
        title += ":" + resource.GetName();
    } else {
        title = resource.GetName();
    }
    if (resource.GetID() != 0) title += " (" + TypeWord(resource.GetType()) + ")";
    return title;
}

// m_undoPos counts the operations now in effect: those below it can be undone, those from it on
// redone. A new operation drops the redo part first. With five operations and position 3, the last
// two go, the new one lands at index 3 and the position becomes 4.
void CDaxlabDoc::PushUndo(std::unique_ptr<COperation> op) {
    while (m_undo.size() > m_undoPos) m_undo.pop_back();
    m_undo.push_back(std::move(op));
    m_undoPos = m_undo.size();
}

void CDaxlabDoc::ClearUndo() {
    while (!m_undo.empty()) m_undo.pop_back();
    // Must return to 0 with the list, as GetUndoOp indexes by position minus one.
    m_undoPos = 0;
}

COperation* CDaxlabDoc::GetUndoOp() const {
    return m_undoPos > 0 && !m_undo.empty() ? m_undo[m_undoPos - 1].get() : nullptr;
}

COperation* CDaxlabDoc::GetRedoOp() const {
    return m_undoPos < m_undo.size() ? m_undo[m_undoPos].get() : nullptr;
}

void CDaxlabDoc::OnEditUndo() {
    StopPendingWork();
    if (COperation* op = GetUndoOp()) {
        op->Undo();
        // Moves only after Undo has returned, so an exception leaves the position where it was.
        --m_undoPos;
    }
}

void CDaxlabDoc::OnEditRedo() {
    StopPendingWork();
    if (COperation* op = GetRedoOp()) {
        op->Redo();
        ++m_undoPos;
    }
}

// An empty answer covers a missing user interface, a cancelled prompt and an empty name;
// OnNewResource stops on each.
std::string CDaxlabDoc::PromptNewName(int type) const {
    UserInterface* ui = GetUserInterface();
    if (!ui) return std::string();
    std::string title = CFormat(LoadString(6066).c_str(), TypeWord(type).c_str());
    // The prompt starts from this text and overwrites it with the user's entry.
    std::string name = LoadString(6022);
    if (!ui->PromptName(title, name)) return std::string();
    return name;
}

int CDaxlabDoc::AddNewResource(CNamed& folder, std::unique_ptr<CNamed> resource) {
    CNamed* raw = resource.get();
    int r = COperation::Run(std::make_unique<COpNewObject>(&folder, std::move(resource)));
    // The raw pointer may be used only after success, since a failed operation has deleted the
    // resource.
    if (r == kOpDone) raw->UpdateDocument();
    return r;
}

CNamed* CDaxlabDoc::OnNewResource(uint32_t command) {
    int type = TypeForCommand(command);
    if (type < 0) return nullptr;
    std::string name = PromptNewName(type);
    if (name.empty()) return nullptr;
    std::unique_ptr<CObject> obj(ClassRegistry::Instance().CreateType(type));
    // The class is checked before the cast, because the registry hands out plain CObject pointers.
    if (!obj || !obj->IsKindOf(CNamed::classInfo)) return nullptr;
    std::unique_ptr<CNamed> resource(static_cast<CNamed*>(obj.release()));
    resource->SetName(name);
    CNamed* raw = resource.get();
    // Kept because ownership passes on below; the resource is then found again by id.
    uint32_t id = raw->GetID();
    // A failed operation has deleted the resource: stop before opening it.
    if (AddNewResource(m_root, std::move(resource)) != kOpDone) return nullptr;
    CNamed* made = FindObject(id);
    if (made) OpenResourceView(made);
    return made;
}

void CDaxlabDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The order is version word, three ids, then the root folder; the reading half below must
        // match it step by step.
        ar.WriteWord(kFileVersion);
        ar.WriteDWord(m_channelDifferenceId);
        ar.WriteDWord(m_micResponseId);
        ar.WriteDWord(m_ampReferenceId);
        m_root.Serialize(ar);
        return;
    }
    uint16_t version = ar.ReadWord();
    if (version != kFileVersion && version != kOldFileVersion) {
        // Thrown before anything in the document has changed.
        throw CArchiveException("unknown project file version");
    }
    uint32_t ids[3];
    uint32_t systemId = 0;
    ids[0] = ar.ReadDWord();
    ids[1] = ar.ReadDWord();
    // The older version stores two ids only, so reading a third would eat into the folder data.
    ids[2] = version >= kFileVersion ? ar.ReadDWord() : 0;
    // Read into a separate folder first so that a file that fails half-way changes nothing.
    CFolder incoming;
    ar.SetObjectSchema(0xFFFFFFFF);
    incoming.Serialize(ar);
    for (const auto& child : incoming.Children()) {
        // The first child of this name decides. If it is not a folder, the search still ends and
        // systemId stays 0.
        if (child->GetName() == "System") {
            if (child->GetType() == kTypeFolder) systemId = child->GetID();
            break;
        }
    }
    // From here on the document changes. The root object itself stays and takes over the children
    // and properties of the incoming one.
    m_root.TakeChildrenFrom(incoming);
    m_root.SetName(incoming.GetName());
    m_root.SetDescription(incoming.GetDescription());
    m_root.SetCreated(incoming.GetCreated());
    m_root.SetModified(incoming.GetModified());
    m_root.SetFlags(incoming.GetFlags());
    m_root.SetRoot(&m_root);
    m_systemFolderId = systemId;
    m_channelDifferenceId = ids[0];
    m_micResponseId = ids[1];
    m_ampReferenceId = ids[2];
    // The remembered generator belonged to the replaced tree; the next request searches the new
    // one.
    m_measurementGeneratorId = 0;
    // The old operations refer to resources of the replaced project and cannot be applied to this
    // one.
    ClearUndo();
}

bool CDaxlabDoc::LoadFromBytes(const uint8_t* data, size_t size, std::string* why, size_t* truncatedAt) {
    CArchive ar(data, size, this);
    return LoadFromArchive(ar, why, truncatedAt);
}

bool CDaxlabDoc::LoadFromArchive(CArchive& ar, std::string* why, size_t* truncatedAt) {
    // SIZE_MAX means the data was not found cut short; OnOpenDocument chooses its message by it.
    if (truncatedAt) *truncatedAt = SIZE_MAX;
    try {
        Serialize(ar);
    } catch (const CArchiveException& e) {
        if (why) *why = e.what();
        if (truncatedAt) *truncatedAt = e.truncatedAt;
        return false;
    } catch (const std::bad_alloc&) {
        if (why) *why = "out of memory";
        return false;
    }
    return true;
}

namespace {
// The system's words for a file error; a pipe or a device is named for what it is not.
std::string FileErrorText(int error) {
    if (error == ENODEV) return "it is not a regular file";
    if (error == 0) return "unknown error";
    return std::strerror(error);
}
}  // namespace

std::vector<uint8_t> CDaxlabDoc::SaveToBytes() {
    CArchive ar(this);
    Serialize(ar);
    return ar.TakeBytes();
}

void CDaxlabDoc::SetPathName(const std::string& path) {
    m_path = path;
    size_t slash = path.find_last_of('/');
    // "/a/b/Box.cvd" gives "Box.cvd"; a path without a slash is its own title.
    m_title = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool CDaxlabDoc::OnSaveDocument(const std::string& path) {
    StopPendingWork();
    std::vector<uint8_t> bytes = SaveToBytes();
    int error = 0;
    // On failure the path, title, modified flag and undo history all stay as they were.
    if (WriteFileReplacing(path, bytes, &error) != kFileWritten) {
        ShowMessage(CFormat(LoadString(61704).c_str(), path.c_str(), FileErrorText(error).c_str()));
        return false;
    }
    SetPathName(path);
    m_modified = false;
    if (ViewHost* host = GetViewHost()) host->RetitleFrames(*this);
    // Saving ends the history, so changes made before it can no longer be undone.
    ClearUndo();
    return true;
}

bool CDaxlabDoc::OnOpenDocument(const std::string& path) {
    // The version word first: a file that is no project is refused before it is read whole.
    uint8_t head[2];
    int error = 0;
    long got = ReadFileHead(path, head, sizeof head, &error);
    if (got < 0) {
        ShowMessage(CFormat(LoadString(61703).c_str(), path.c_str(), FileErrorText(error).c_str()));
        return false;
    }
    // The low byte comes first: 0x34 0x12 reads as 0x1234.
    const uint16_t version = static_cast<uint16_t>(head[0] | (head[1] << 8));
    if (got < 2 || (version != kFileVersion && version != kOldFileVersion)) {
        ShowMessage(CFormat(LoadString(61705).c_str(), path.c_str()));
        return false;
    }
    // The file is read once, as the archive goes: its blocks land straight in the datasets.
    int64_t size = 0;
    const int fd = OpenRegularFile(path, &size, &error);
    if (fd < 0 || size < 0 || static_cast<uint64_t>(size) > SIZE_MAX) {
        if (fd >= 0) close(fd);
        // A file that opened but has an unusable size left no error code, so EFBIG stands in for
        // it.
        ShowMessage(CFormat(LoadString(61703).c_str(), path.c_str(), FileErrorText(fd < 0 ? error : EFBIG).c_str()));
        return false;
    }
    CFileArchiveSource source(fd);
    CArchive ar(source, static_cast<size_t>(size), this);
    std::string why;
    size_t truncatedAt = SIZE_MAX;
    const bool loaded = LoadFromArchive(ar, &why, &truncatedAt);
    // The source reads through this descriptor, so it can close only once loading has ended, and
    // it does so before either outcome is handled.
    close(fd);
    if (!loaded) {
        // A read error is reported ahead of a truncated file, and other archive errors come last
        // with their own text.
        if (source.GetError() != 0) {
            ShowMessage(CFormat(LoadString(61703).c_str(), path.c_str(), FileErrorText(source.GetError()).c_str()));
        } else if (truncatedAt != SIZE_MAX) {
            ShowMessage(CFormat(LoadString(61706).c_str(), path.c_str(), std::to_string(truncatedAt).c_str()));
        } else {
            ShowMessage(CFormat(LoadString(61707).c_str(), path.c_str(), why.c_str()));
        }
        return false;
    }
    // Path and title change only after a full load; the undo history was already emptied in
    // Serialize.
    SetPathName(path);
    m_modified = false;
    return true;
}
