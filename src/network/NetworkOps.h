// Copy, cut, paste and delete of the selected parts of a network, each undoable through a
// snapshot of the whole network, and the network's private clipboard block.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Operation.h"

class CDaxlabDoc;
class CNetwork;

// The clipboard format of a network selection.
const std::string& GetNetworkClipFormat();
// Puts the network's stored form (after the network type code) on the clipboard: 0 done,
// 1 failed.
int WriteNetworkClipboard(CNetwork& network, CDaxlabDoc* document);
// Draws a network as an SVG text and a PNG picture for other programs; the windows supply
// it, since pictures need the toolkit. False when no picture could be made.
using NetworkPictureMaker = std::function<bool(CNetwork& network, std::string& svg, std::vector<uint8_t>& png)>;
void SetNetworkPictureMaker(NetworkPictureMaker maker);
// The bytes of that block.
std::vector<uint8_t> NetworkClipboardBytes(CNetwork& network, CDaxlabDoc* document);

class COpNetwork : public COperation {
public:
    using COperation::COperation;
    ~COpNetwork() override;
    // Swaps the network with the snapshot; Undo and Redo toggle between the two states.
    int Undo() override;
    int Redo() override { return Undo(); }

protected:
    CNetwork* GetNetwork() const;
    std::unique_ptr<CNetwork> m_snapshot;
};

class COpNetCopy : public COpNetwork {
public:
    using COpNetwork::COpNetwork;
    uint32_t GetNameID() const override { return 4009; }
    // Never recorded: answers 1.
    int Do() override;
};

class COpNetDelete : public COpNetwork {
public:
    using COpNetwork::COpNetwork;
    uint32_t GetNameID() const override { return 4013; }
    int Do() override;
};

class COpNetCut : public COpNetwork {
public:
    using COpNetwork::COpNetwork;
    uint32_t GetNameID() const override { return 4011; }
    int Do() override;
};

class COpNetPaste : public COpNetwork {
public:
    using COpNetwork::COpNetwork;
    uint32_t GetNameID() const override { return 4033; }
    int Do() override;
};
