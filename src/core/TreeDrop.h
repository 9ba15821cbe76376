// Dragging resources in the project tree: the drag's data as the tree puts it on a drag
// (which any program can forge), and the drop that moves or copies a resource between
// folders of one project or of two.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CFolder;

// "<owner> <id> <pid>": the tree that started the drag, the resource and the process.
std::string TreeDragText(uint64_t owner, uint32_t id, int64_t pid);
// Reads drag data; false unless it is exactly three decimal numbers and names the process
// `pid` (a drag from another program names no tree of ours).
bool ParseTreeDragText(std::string_view text, int64_t pid, uint64_t& owner, uint32_t& id);

// A name for a copy in `folder`: `name` itself when free, else `name` with a point and the
// next free number (".1", ".2", ... or on from a number it ends in).
std::string CopyNameIn(const CFolder& folder, const std::string& name);

// Moves (or copies) resource `dragId` of the project under `root` into the folder `dropId`
// of the project under `dropRoot` (into the folder holding it when it is no folder).
// Answers false, changing nothing, for what cannot move: the root folder, a resource onto
// itself or into its own folder, a folder into its own subtree, an id that names nothing.
bool DropResource(CFolder* root, uint32_t dragId, CFolder* dropRoot, uint32_t dropId, bool copy);
