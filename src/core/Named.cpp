/*
 * Gives every resource its identity, times and lookups. Ids come from one process-wide counter
 * backed by a table of the ids in use; construction, copying, SetID and destruction keep that
 * table in step. Parent, document and project lookups go through the root pointer, so a resource
 * without one finds nothing. Loading replaces the id taken at construction with the file's id or a
 * fresh one.
 */
#include "core/Named.h"

#include "core/DaxlabApp.h"
#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "platform/Clock.h"
#include "resources/Strings.h"

#include <unordered_map>

namespace {
uint32_t g_idCounter = 0;

// Ids held by live resources, so that a counter that has wrapped never hands one out
// again. Deliberately never destroyed: resources may outlive static destruction.
std::unordered_map<uint32_t, uint32_t>& LiveIds() {
    static auto* live = new std::unordered_map<uint32_t, uint32_t>();
    return *live;
}
// A count is kept because SetID accepts an id that is already in use. With two holders, destroying
// one lowers the count from 2 to 1 and the id stays reserved.
void AddLive(uint32_t id) { ++LiveIds()[id]; }
void RemoveLive(uint32_t id) {
    auto& live = LiveIds();
    auto it = live.find(id);
    if (it != live.end() && --it->second == 0) live.erase(it);
}
}  // namespace

CALV_IMPLEMENT_CLASS(CNamed, CObject, 220, false, 40)
CALV_IMPLEMENT_CLASS(CGraphed, CNamed, 230, false, 44)

uint32_t TypeWordId(int type) {
    switch (type) {
        case kTypeGenerator: return 6087;
        case kTypeDataSet: return 6081;
        case kTypeChart: return 6080;
        case kTypeEnclosure: return 6083;
        case kTypeNetwork: return 6085;
        case kTypeRoom: return 6086;
        case kTypeDriver: return 6082;
        case kTypeFolder: return 6084;
        default: return 0;
    }
}

std::string TypeWord(int type) {
    uint32_t id = TypeWordId(type);
    return id ? LoadString(id) : std::string();
}

uint32_t CNamed::NextId() {
    // Before the counter ever wraps this is a plain increment. Once it has wrapped (or a
    // file held id 0xFFFFFFFF), ids still held by live resources are skipped, and the
    // counter moves on from the id it handed out instead of staying at 0.
    const auto& live = LiveIds();
    for (;;) {
        ++g_idCounter;
        // 0 is never handed out, as other code uses it for "no resource". From 0xFFFFFFFF the
        // counter goes to 0, then 1; if 1 and 2 are in use, the answer is 3.
        if (g_idCounter == 0) g_idCounter = 1;
        if (!live.count(g_idCounter)) return g_idCounter;
    }
}

void CNamed::NoteLoadedId(uint32_t id) {
    // With the counter at 10, a loaded id of 50 moves it to 51 and the next id handed out is 52.
    // Lower ids leave it alone.
    if (id > g_idCounter) g_idCounter = id + 1;  // 0xFFFFFFFF wraps it to 0
}

uint32_t CNamed::GetIdCounter() { return g_idCounter; }
// Setting the counter back cannot make NextId repeat an id in use, since it skips those.
void CNamed::SetIdCounter(uint32_t value) { g_idCounter = value; }

CNamed::CNamed() : m_id(NextId()) {
    AddLive(m_id);
    m_created = static_cast<int32_t>(GetClock().Now());
    m_modified = m_created;
}

// The copy keeps the times, flags and root pointer, but no folder holds it yet, so GetParent
// answers null until it is added.
CNamed::CNamed(const CNamed& other)
    : CObject(other),
      m_name(other.m_name),
      m_description(other.m_description),
      m_id(NextId()),
      m_created(other.m_created),
      m_modified(other.m_modified),
      m_flags(other.m_flags),
      m_root(other.m_root),
      m_loadedSchema(other.m_loadedSchema) {
    AddLive(m_id);
}

CNamed& CNamed::operator=(const CNamed& other) {
    if (this == &other) return *this;
    m_name = other.m_name;
    m_description = other.m_description;
    m_created = other.m_created;
    m_modified = other.m_modified;
    m_flags = other.m_flags;
    m_root = other.m_root;
    m_loadedSchema = other.m_loadedSchema;
    return *this;
}

CNamed::~CNamed() { RemoveLive(m_id); }

// The table must change together with m_id, or the destructor would release the wrong id. Whether
// another resource holds the id is not checked.
void CNamed::SetID(uint32_t id) {
    RemoveLive(m_id);
    m_id = id;
    AddLive(m_id);
}

void CNamed::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_name);
        ar.WriteString(m_description);
        ar.WriteDWord(m_id);
        ar.WriteDWord(static_cast<uint32_t>(m_created));
        ar.WriteDWord(static_cast<uint32_t>(m_modified));
        ar.WriteDWord(m_flags);
    } else {
        m_loadedSchema = ar.GetObjectSchema();
        m_name = ar.ReadString();
        m_description = ar.ReadString();
        // Read into a local because m_id still holds the id from construction, which SetID has to
        // release.
        uint32_t id = ar.ReadDWord();
        m_created = ar.ReadInt();
        m_modified = ar.ReadInt();
        m_flags = ar.ReadDWord();
        // Noting the file's id first lifts the counter, so a fresh id taken on the next line is
        // above it unless the counter wraps.
        NoteLoadedId(id);
        SetID(ar.GetFreshIds() ? NextId() : id);
        if (CDaxlabDoc* doc = ar.GetDocument()) m_root = &doc->GetRootFolder();
    }
}

CDaxlabDoc* CNamed::GetDocument() const {
    // The root may be its own root; the test against `this` ends the chain there.
    if (m_root && m_root != this) return m_root->GetDocument();
    return nullptr;
}

void CNamed::CopyFrom(const CNamed& source) {
    m_name = source.m_name;
    m_description = source.m_description;
    m_root = source.m_root;
    m_created = source.m_created;
    m_modified = source.m_modified;
}

CNamed* CNamed::FindById(uint32_t id) const {
    return m_root ? m_root->FindById(id, true) : nullptr;
}

// No parent pointer is stored, so each call searches the tree from the root. A resource that is in
// no folder gets null.
CFolder* CNamed::GetParent() const {
    if (!m_root || m_root == this) return nullptr;
    return m_root->FindParentOf(m_id);
}

CFolder* CNamed::GetOwnFolder() const {
    if (GetType() == kTypeFolder) return const_cast<CFolder*>(static_cast<const CFolder*>(this));
    return GetParent();
}

CNamed* CNamed::FindByName(const std::string& name, bool wholeProject) const {
    if (wholeProject) return m_root ? m_root->FindByName(name, true) : nullptr;
    // For a resource that is not a folder this searches its siblings and itself, without entering
    // subfolders.
    CFolder* folder = GetOwnFolder();
    return folder ? folder->FindByName(name, false) : nullptr;
}

CNamed* CNamed::FindOrCreate(const std::string& name, int type) {
    CFolder* folder = GetOwnFolder();
    if (!folder) return nullptr;
    CNamed* found = folder->FindByName(name, false);
    if (found && found->GetType() == type) return found;
    // Only the concrete codes 0 to 7 can be created; the filter code kTypeAny (10000) is refused.
    if (type < 0 || type > 7) return nullptr;
    std::unique_ptr<CObject> obj(ClassRegistry::Instance().CreateType(type));
    if (!obj || !obj->IsKindOf(CNamed::classInfo)) return nullptr;
    // Ownership is released only after the class check, so an object of another class is destroyed
    // on the early return.
    std::unique_ptr<CNamed> res(static_cast<CNamed*>(obj.release()));
    res->SetName(name);
    CNamed* raw = res.get();
    folder->AddChild(std::move(res));
    return raw;
}

std::string CNamed::GetFullName() const {
    CDaxlabApp* app = GetApp();
    if (!m_root || m_id == 0 || !app || !app->GetShowPath()) return m_name;
    std::string full = m_name;
    CFolder* folder = m_root->FindParentOf(m_id);
    // Climbs until a folder with id 0, whose name is left out. A chart C in folder B inside folder
    // A gives A\B\C.
    while (folder && folder->GetID() != 0) {
        full = folder->GetName() + "\\" + full;
        folder = m_root->FindParentOf(folder->GetID());
    }
    return full;
}

void CNamed::MarkModified() {
    int32_t now = static_cast<int32_t>(GetClock().Now());
    m_modified = now;
    // Follow root pointers until none or a root that points to itself.
    const CNamed* at = this;
    // The limit of 64 steps ends the walk if root pointers form a ring. Folders between the
    // resource and its root are not stamped.
    int guard = 0;
    while (at->m_root && at->m_root != at && guard++ < 64) {
        at = at->m_root;
        const_cast<CNamed*>(at)->m_modified = now;
    }
}

void CNamed::GetDateStrings(std::string& created, std::string& modified) const {
    const char* format = "%A, %B %-d, %Y %-I:%M %p";
    created = FormatLocalTime(m_created, format);
    modified = FormatLocalTime(m_modified, format);
}

void CNamed::UpdateDocument() {
    if (!m_root) return;
    if (CDaxlabDoc* doc = m_root->GetDocument()) doc->UpdateAllViews(nullptr, m_id, nullptr);
}

bool CNamed::IsType(int type, int kind) const {
    // The kind matters for datasets alone; for other types it is ignored.
    if (type == kTypeDataSet) return GetType() == kTypeDataSet && GetDataKind() == kind;
    return GetType() == type;
}

CGraphed::CGraphed() = default;
CGraphed::~CGraphed() = default;

void CGraphed::Serialize(CArchive& ar) { CNamed::Serialize(ar); }

// The attached chart is not copied; the target keeps the one it had.
void CGraphed::CopyFrom(const CNamed& source) { CNamed::CopyFrom(source); }

void CGraphed::SetChart(const CNamed* chart) {
    if (!chart) {
        m_chart.reset();
    } else if (m_chart) {
        // Overwriting in place keeps the chart object and its id, so pointers from GetChartObject
        // remain valid.
        m_chart->CopyFrom(*chart);
    } else {
        m_chart = chart->Duplicate();
    }
}
