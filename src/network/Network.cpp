/*
 * Holds a circuit as two owning lists, passive parts and drivers, whose wiring exists only as node
 * numbers: pins with equal numbers are connected. Storing, copying, merging and renumbering
 * therefore rewrite numbers but must keep equal ones equal and different ones apart. GetAllParts
 * joins both lists, passive parts first, and that order decides the numbers RenumberNodes gives.
 * Callers get raw pointers that stay valid only while the part remains in its list.
 */
#include "network/Network.h"

#include <algorithm>
#include <unordered_map>

#include "network/NetworkClasses.h"
#include "network/NetworkText.h"
#include "platform/Archive.h"
#include "platform/UserInterface.h"
#include "resources/Strings.h"

CALV_IMPLEMENT_CLASS(CNetwork, CNamed, CNetwork::kSchema, false, 192)

void RegisterNetworkClasses() {
    ClassRegistry& reg = ClassRegistry::Instance();
    reg.RegisterType(kTypeNetwork, CNetwork::classInfo);
    reg.Register(ZpPassive::classInfo);
    reg.Register(ZpResistor::classInfo);
    reg.Register(ZpCapacitor::classInfo);
    reg.Register(ZpInductor::classInfo);
    reg.Register(ZpGenerator::classInfo);
    reg.Register(ZpDriver::classInfo);
}

// A new network starts with one source, plus on node 1 and minus on node 0, the same numbers
// RenumberNodes gives the first source.
CNetwork::CNetwork() {
    auto source = std::make_unique<ZpGenerator>();
    source->SetName("Source");
    source->SetValue(1.0);
    source->SetNodes(1, 0);
    m_parts.push_back(std::move(source));
}

CNetwork::~CNetwork() { RemoveAllParts(); }

void CNetwork::RemoveAllParts() {
    while (!m_drivers.empty()) m_drivers.pop_back();
    while (!m_parts.empty()) m_parts.pop_back();
}

namespace {
template <class T>
void WriteParts(CArchive& ar, const std::vector<std::unique_ptr<T>>& parts) {
    ar.WriteCount(static_cast<uint32_t>(parts.size()));
    for (const auto& p : parts) ar.WriteObject(p.get());
}

template <class T>
std::vector<std::unique_ptr<T>> ReadParts(CArchive& ar) {
    uint32_t n = ar.ReadCount();
    // The count comes from the archive, so it is checked here before it sizes the reserve.
    ar.RequireItems(n, 2);
    std::vector<std::unique_ptr<T>> parts;
    parts.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        std::unique_ptr<T> part = ar.ReadObjectOf<T>();
        // Other methods dereference list entries without a test, so a null entry must not get in.
        if (!part) throw CArchiveException("empty part reference");
        parts.push_back(std::move(part));
    }
    return parts;
}
}  // namespace

// Both branches must keep the same order: base data, passive parts, drivers, then the three
// switches as words. Loading gathers everything in locals and assigns only after the last read, so
// an exception midway leaves empty lists and the old switches, not half a circuit.
void CNetwork::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Compaction changes this network itself, not just the stored data.
        if (GetMaxNode() > 0xFFFF) CompactNodesForStoring();
        CNamed::Serialize(ar);
        WriteParts(ar, m_parts);
        WriteParts(ar, m_drivers);
        ar.WriteWord(m_makeTotal ? 1 : 0);
        ar.WriteWord(m_makeImpedance ? 1 : 0);
        ar.WriteWord(m_makeChart ? 1 : 0);
    } else {
        RemoveAllParts();
        CNamed::Serialize(ar);
        auto parts = ReadParts<ZpPassive>(ar);
        auto drivers = ReadParts<ZpDriver>(ar);
        int32_t total = ar.ReadWord() != 0;
        int32_t impedance = ar.ReadWord() != 0;
        int32_t chart = ar.ReadWord() != 0;
        m_parts = std::move(parts);
        m_drivers = std::move(drivers);
        m_makeTotal = total;
        m_makeImpedance = impedance;
        m_makeChart = chart;
    }
}

// Replaces each node by its rank among the distinct nodes in use: 0, 1 and 70000 become 0, 1 and
// 2. Order and shared nodes are kept; unlike RenumberNodes, it gives the source no special numbers
// and leaves positions alone.
void CNetwork::CompactNodesForStoring() {
    std::vector<uint32_t> nodes;
    for (ZpPassive* p : GetAllParts()) {
        nodes.push_back(p->GetNode1());
        nodes.push_back(p->GetNode2());
    }
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    auto rank = [&](uint32_t n) {
        return static_cast<uint32_t>(std::lower_bound(nodes.begin(), nodes.end(), n) - nodes.begin());
    };
    for (ZpPassive* p : GetAllParts()) p->SetNodes(rank(p->GetNode1()), rank(p->GetNode2()));
}

std::unique_ptr<CNetwork> CNetwork::DuplicateNetwork() const {
    auto copy = std::make_unique<CNetwork>();
    copy->CopyFrom(*this);
    return copy;
}

std::unique_ptr<CNamed> CNetwork::Duplicate() const { return DuplicateNetwork(); }

void CNetwork::CopyFrom(const CNamed& source) {
    CNamed::CopyFrom(source);
    const auto* other = dynamic_cast<const CNetwork*>(&source);
    // Copying onto itself must stop here, because RemoveAllParts below would empty the source too.
    if (!other || other == this) return;
    m_makeTotal = other->m_makeTotal;
    m_makeImpedance = other->m_makeImpedance;
    m_makeChart = other->m_makeChart;
    RemoveAllParts();
    for (const auto& p : other->m_parts) {
        if (auto copy = p->Duplicate()) m_parts.push_back(std::move(copy));
    }
    for (const auto& d : other->m_drivers) {
        std::unique_ptr<ZpPassive> copy = d->Duplicate();
        // The cast relies on a driver's Duplicate returning a ZpDriver; release passes ownership
        // to the list.
        m_drivers.emplace_back(static_cast<ZpDriver*>(copy.release()));
    }
}

// An estimate from fixed sizes per part; the recursive flag makes no difference.
size_t CNetwork::GetObjectSize(bool recursive) const {
    size_t size = 192 * m_drivers.size();
    for (const auto& p : m_parts) size += p->GetClassInfo().size;
    return size;
}

void CNetwork::GetFileFilter(std::string& defaultExtension, std::string& filter) const {
    defaultExtension = "CIR";
    filter = LoadString(7009);
}

ZpPassive* CNetwork::GetPart(int i) const {
    return i >= 0 && i < GetPartCount() ? m_parts[i].get() : nullptr;
}


int CNetwork::AddPart(std::unique_ptr<ZpPassive> part) {
    m_parts.push_back(std::move(part));
    return GetPartCount() - 1;
}

int CNetwork::AddDriverPart(std::unique_ptr<ZpDriver> part) {
    m_drivers.push_back(std::move(part));
    return GetDriverCount() - 1;
}

std::vector<ZpPassive*> CNetwork::GetAllParts() const {
    std::vector<ZpPassive*> all;
    all.reserve(m_parts.size() + m_drivers.size());
    for (const auto& p : m_parts) all.push_back(p.get());
    for (const auto& d : m_drivers) all.push_back(d.get());
    return all;
}

// Drivers are searched first, so a driver wins over a passive part of the same name.
ZpPassive* CNetwork::FindPart(const std::string& name) const {
    for (const auto& d : m_drivers)
        if (d->GetName() == name) return d.get();
    for (const auto& p : m_parts)
        if (p->GetName() == name) return p.get();
    return nullptr;
}

ZpPassive* CNetwork::GetSelectedPart() const {
    for (const auto& d : m_drivers)
        if (d->IsSelected()) return d.get();
    for (const auto& p : m_parts)
        if (p->IsSelected()) return p.get();
    return nullptr;
}

// A null part with clearOthers set simply clears the selection, as MergeNetwork does before
// pasting.
void CNetwork::SelectPart(ZpPassive* part, bool clearOthers) {
    if (clearOthers)
        for (ZpPassive* p : GetAllParts()) p->SetSelected(false);
    if (part) part->SetSelected(true);
}

uint32_t CNetwork::GetMaxNode() const {
    uint32_t top = 0;
    for (ZpPassive* p : GetAllParts()) top = std::max({top, p->GetNode1(), p->GetNode2()});
    return top;
}

// Numbers nodes in the order the parts first use them and returns the count, reserved 0 and 1
// included. Example: a source with plus 7 and minus 3, then a resistor on 7 and 9, become 1 and 0,
// then 1 and 2, and the result is 3.
int CNetwork::RenumberNodes() {
    std::vector<ZpPassive*> all = GetAllParts();
    std::unordered_map<uint32_t, uint32_t> index;
    index.reserve(all.size() * 2 + 2);
    // The first source's minus node becomes 0 and its plus node 1; without a source both
    // numbers stay reserved and no node takes them.
    uint32_t count = 2;
    for (ZpPassive* p : all) {
        if (p->GetType() == kPartGenerator) {
            // The minus node goes in first, so a source with both pins on one node maps it to 0.
            index.emplace(p->GetNode2(), 0);
            index.emplace(p->GetNode1(), 1);
            break;
        }
    }
    for (ZpPassive* p : all) {
        // The emplace succeeds only for a node not yet seen, so count rises once per distinct
        // node.
        for (uint32_t n : {p->GetNode1(), p->GetNode2()})
            if (index.emplace(n, count).second) ++count;
    }
    for (ZpPassive* p : all) p->SetNodes(index[p->GetNode1()], index[p->GetNode2()]);

    // The layout moves only when something lies left of or above 20. A smallest x of 5 gives dx =
    // -15 and shifts every part right by 15; a smallest x of 300 gives 0.
    int64_t minX = 1000000, minY = 1000000;
    for (ZpPassive* p : all) {
        minX = std::min<int64_t>(minX, p->GetX());
        minY = std::min<int64_t>(minY, p->GetY());
    }
    // Positions also come back within 0..32767 when an insertion laid parts out past it.
    const int64_t dx = std::min<int64_t>(minX - 20, 0), dy = std::min<int64_t>(minY - 20, 0);
    for (ZpPassive* p : all)
        p->SetPosition(ClampPosition(double(p->GetX() - dx)), ClampPosition(double(p->GetY() - dy)));
    return static_cast<int>(count);
}

// Filters a full duplicate, so this network stays untouched. It depends on each part's Duplicate
// carrying the selected flag over; the parts kept end up unselected.
std::unique_ptr<CNetwork> CNetwork::MakeSubset(bool keepSelected, bool keepUnselected) const {
    std::unique_ptr<CNetwork> copy = DuplicateNetwork();
    auto filter = [&](auto& parts) {
        // Walks backwards so that an erase does not shift the entries still to be visited.
        for (size_t i = parts.size(); i-- > 0;) {
            bool selected = parts[i]->IsSelected();
            if (selected ? keepSelected : keepUnselected) {
                parts[i]->SetSelected(false);
            } else {
                parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    };
    filter(copy->m_parts);
    filter(copy->m_drivers);
    return copy;
}

// Adds copies of the other network's parts without connecting them to ours. If our highest node is
// 5, the offset is 6 and pasted nodes 0, 1 and 2 become 6, 7 and 8. Numbers are not closed up
// afterwards.
void CNetwork::MergeNetwork(const CNetwork& other) {
    // Widened to 64 bits before adding, so the largest node number cannot wrap to 0.
    const uint64_t offset = uint64_t(GetMaxNode()) + 1;
    // Pasted nodes are raised above ours; when plain raising would leave 32 bits the
    // pasted nodes are compacted first, which keeps their wiring.
    std::vector<uint32_t> theirs;
    for (ZpPassive* p : other.GetAllParts()) {
        theirs.push_back(p->GetNode1());
        theirs.push_back(p->GetNode2());
    }
    const uint64_t theirMax = theirs.empty() ? 0 : *std::max_element(theirs.begin(), theirs.end());
    // The limit is the highest node number the netlist reader accepts.
    const bool compact = offset + theirMax > 0x7FFFFFFF;
    std::sort(theirs.begin(), theirs.end());
    theirs.erase(std::unique(theirs.begin(), theirs.end()), theirs.end());
    auto raise = [&](uint32_t n) -> uint32_t {
        uint64_t base = compact ? uint64_t(std::lower_bound(theirs.begin(), theirs.end(), n) - theirs.begin()) : n;
        return static_cast<uint32_t>(std::min<uint64_t>(base + offset, 0xFFFFFFFFu));
    };
    auto place = [&](ZpPassive& part) {
        part.SetNodes(raise(part.GetNode1()), raise(part.GetNode2()));
        part.SetPosition(ClampPosition(double(part.GetX()) + 10), ClampPosition(double(part.GetY()) + 10));
        part.SetSelected(true);
    };
    // Must come before placing, which selects each pasted part, so that the paste alone ends up
    // selected.
    SelectPart(nullptr, true);
    for (int i = 0; i < other.GetDriverCount(); ++i) {
        std::unique_ptr<ZpPassive> copy = other.GetDriverPart(i)->Duplicate();
        std::unique_ptr<ZpDriver> driver(static_cast<ZpDriver*>(copy.release()));
        place(*driver);
        m_drivers.push_back(std::move(driver));
    }
    for (int i = 0; i < other.GetPartCount(); ++i) {
        std::unique_ptr<ZpPassive> copy = other.GetPart(i)->Duplicate();
        if (!copy) continue;
        place(*copy);
        m_parts.push_back(std::move(copy));
    }
}

// Returns 1 without drivers, 2 at the first driver whose check fails, and 0 when all pass. Later
// drivers are not examined after a failure, so messages concern one driver at a time.
int CNetwork::CheckDrivers(bool showMessages) {
    if (m_drivers.empty()) {
        if (showMessages) ShowMessage(LoadString(7001), UserInterface::kWarning);
        return 1;
    }
    for (const auto& d : m_drivers) {
        const int check = d->CheckData(GetRoot(), showMessages);
        // Imported netlists name no drivers: say which part needs one.
        if ((check == 1 || check == 2) && showMessages)
            ShowMessage(NetworkMessage(7010, d->GetName()), UserInterface::kWarning);
        if (check != 0) return 2;
    }
    return 0;
}

void CNetwork::SetPartValue(ZpPassive* part, float value) {
    if (part) part->SetValue(value);
}

// Narrows the part's double to float, and gives 0 for a null part.
float CNetwork::GetPartValue(const ZpPassive* part) const {
    return part ? static_cast<float>(part->GetValue()) : 0.0f;
}
