/*
 * Runs copy, cut, paste and delete on a network and moves networks to and from the clipboard. The
 * Edit methods at the end start each operation through COperation::Run. Cut, delete and paste
 * duplicate the whole network into m_snapshot before they change it, and the shared Undo swaps the
 * two. The clipboard block is a type code followed by the serialized network, so paste must read
 * them in that order.
 */
#include "network/NetworkOps.h"

#include "core/DaxlabDoc.h"
#include "network/Network.h"
#include "platform/Archive.h"
#include "platform/ClipboardStore.h"

const std::string& GetNetworkClipFormat() {
    static const std::string format = "Calvenor Network";
    return format;
}

std::vector<uint8_t> NetworkClipboardBytes(CNetwork& network, CDaxlabDoc* document) {
    CArchive ar(document);
    ar.WriteDWord(kTypeNetwork);
    network.Serialize(ar);
    return ar.TakeBytes();
}

namespace {
// A function-local static is built on first use, so the maker can be set at any time, even during
// static initialization.
NetworkPictureMaker& PictureMaker() {
    static NetworkPictureMaker maker;
    return maker;
}
}  // namespace

void SetNetworkPictureMaker(NetworkPictureMaker maker) { PictureMaker() = std::move(maker); }

int WriteNetworkClipboard(CNetwork& network, CDaxlabDoc* document) {
    ClipboardStore* store = GetClipboardStore();
    if (!store) return 1;
    if (!store->Put(GetNetworkClipFormat(), NetworkClipboardBytes(network, document))) return 1;
    // The picture is a courtesy to other programs: the data is on the clipboard without it.
    std::string svg;
    std::vector<uint8_t> png;
    // An empty maker is tested first, because calling an empty std::function throws.
    if (PictureMaker() && PictureMaker()(network, svg, png)) store->AddPicture(svg, png);
    return 0;
}

COpNetwork::~COpNetwork() = default;

CNetwork* COpNetwork::GetNetwork() const { return dynamic_cast<CNetwork*>(GetTarget()); }

int COpNetwork::Undo() {
    if (!m_snapshot) return kOpNoDocument;
    CNetwork* network = GetNetwork();
    if (!network) return kOpNotFound;
    // The present state needs a third copy, since CopyFrom overwrites the network. With the
    // network at B and the snapshot at A, the first call leaves A and B, the next B and A again.
    std::unique_ptr<CNetwork> current = network->DuplicateNetwork();
    network->CopyFrom(*m_snapshot);
    m_snapshot->CopyFrom(*current);
    network->UpdateDocument();
    return kOpDone;
}

int COpNetCopy::Do() {
    if (CNetwork* network = GetNetwork()) {
        std::unique_ptr<CNetwork> selection = network->MakeSubset(true, false);
        WriteNetworkClipboard(*selection, m_document);
    }
    return kOpFailed;
}

int COpNetDelete::Do() {
    CNetwork* network = GetNetwork();
    if (!network) return kOpFailed;
    m_snapshot = network->DuplicateNetwork();
    // Builds what remains as a separate network and copies it over the whole, instead of taking
    // out single parts.
    std::unique_ptr<CNetwork> rest = network->MakeSubset(false, true);
    network->CopyFrom(*rest);
    network->UpdateDocument();
    return kOpDone;
}

int COpNetCut::Do() {
    CNetwork* network = GetNetwork();
    if (!network) return kOpFailed;
    m_snapshot = network->DuplicateNetwork();
    // A clipboard that cannot take the selection does not keep the cut from happening.
    WriteNetworkClipboard(*network->MakeSubset(true, false), m_document);
    std::unique_ptr<CNetwork> rest = network->MakeSubset(false, true);
    network->CopyFrom(*rest);
    network->UpdateDocument();
    return kOpDone;
}

int COpNetPaste::Do() {
    CNetwork* network = GetNetwork();
    if (!network) return kOpNotFound;
    ClipboardStore* store = GetClipboardStore();
    if (!store) return kOpFailed;
    std::optional<std::vector<uint8_t>> block = store->Get(GetNetworkClipFormat());
    if (!block) return kOpFailed;
    std::unique_ptr<CNetwork> pasted;
    try {
        CArchive ar(block->data(), block->size(), m_document);
        ar.SetFreshIds(true);
        if (ar.ReadDWord() == kTypeNetwork) {
            // Read into a network of its own, so a block that breaks off halfway leaves the target
            // unchanged.
            pasted = std::make_unique<CNetwork>();
            pasted->Serialize(ar);
        }
    } catch (const CArchiveException&) {
        // A damaged block pastes nothing.
        return kOpFailed;
    }
    if (pasted) {
        // Taken only once the block has been read completely, and before the merge, so Undo
        // returns to the state without the pasted parts.
        m_snapshot = network->DuplicateNetwork();
        network->MergeNetwork(*pasted);
    }
    network->UpdateDocument();
    return kOpDone;
}

int CNetwork::EditCopy() { return COperation::Run(std::make_unique<COpNetCopy>(this)); }
int CNetwork::EditCut() { return COperation::Run(std::make_unique<COpNetCut>(this)); }
int CNetwork::EditPaste() { return COperation::Run(std::make_unique<COpNetPaste>(this)); }
int CNetwork::EditDelete() { return COperation::Run(std::make_unique<COpNetDelete>(this)); }
