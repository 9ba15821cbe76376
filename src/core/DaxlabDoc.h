// The project document: the root folder with its "System" folder, the undo history, the
// measurement generator and calibration reference ids, and the project file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Folder.h"
#include "core/Operation.h"

class CArchive;

// Command ids of the document's New commands and of Edit Undo/Redo.
enum DocumentCommand : uint32_t {
    kCmdNewChart = 32860,
    kCmdNewDriver = 32862,
    kCmdNewEnclosure = 32863,
    kCmdNewFolder = 32887,
    kCmdNewNetwork = 32888,
    kCmdNewSignal = 32891,
    kCmdEditUndo = 57643,
    kCmdEditRedo = 57644,
};

class CDaxlabDoc {
public:
    static constexpr uint16_t kFileVersion = 1235;
    static constexpr uint16_t kOldFileVersion = 1234;

    CDaxlabDoc();
    ~CDaxlabDoc();
    CDaxlabDoc(const CDaxlabDoc&) = delete;
    CDaxlabDoc& operator=(const CDaxlabDoc&) = delete;

    CFolder& GetRootFolder() { return m_root; }
    const CFolder& GetRootFolder() const { return m_root; }
    uint32_t GetSystemFolderId() const { return m_systemFolderId; }
    CFolder* GetSystemFolder() const;

    CNamed* FindObject(uint32_t id) const;
    CNamed* GetMicResponse() const;
    CNamed* GetAmpReference() const;
    // The "Measurement" signal generator, found or created (creation marks the document
    // modified; it is not an undoable change).
    CNamed* GetMeasurementGenerator();

    uint32_t GetChannelDifferenceId() const { return m_channelDifferenceId; }
    uint32_t GetMicResponseId() const { return m_micResponseId; }
    uint32_t GetAmpReferenceId() const { return m_ampReferenceId; }
    // Choosing a calibration reference changes the project outside the undo history, so
    // it marks the document modified.
    void SetChannelDifferenceId(uint32_t id);
    void SetMicResponseId(uint32_t id);
    void SetAmpReferenceId(uint32_t id);

    // View notifications and windows (through the program's view host, when there is one).
    void UpdateAllViews(void* sender, uint32_t id, void* hint);
    int OpenResourceView(CNamed* resource);
    void CloseResourceFrame(uint32_t id);
    std::string GetFrameTitle(const CNamed& resource) const;
    size_t GetProjectSize() const { return m_root.GetObjectSize(true); }

    // Undo history.
    void PushUndo(std::unique_ptr<COperation> op);
    void ClearUndo();
    COperation* GetUndoOp() const;
    COperation* GetRedoOp() const;
    size_t GetUndoCount() const { return m_undo.size(); }
    size_t GetUndoPosition() const { return m_undoPos; }
    void OnEditUndo();
    void OnEditRedo();

    // The New commands: prompt for a name, add the resource to the root, open it.
    // Answers the new resource, or null when nothing was created.
    CNamed* OnNewResource(uint32_t command);
    // The shared prompt: "Create a new <type word>", preset "Untitled"; empty on Cancel.
    std::string PromptNewName(int type) const;
    // Adds a new resource to `folder` through an undoable operation; 0 on success.
    int AddNewResource(CNamed& folder, std::unique_ptr<CNamed> resource);

    // The project file body.
    void Serialize(CArchive& ar);
    // Whole-file save and open. Saving writes a temporary file beside the target and renames
    // it over the target; a failed save keeps the old file and the modified flag. A file that
    // does not read is refused and nothing changes. The messages name the file and the cause.
    bool OnSaveDocument(const std::string& path);
    bool OnOpenDocument(const std::string& path);
    // Loads a project from bytes in memory; false (and nothing changed) when they do not read.
    // `why` receives the reader's complaint, `truncatedAt` where the bytes ran out (SIZE_MAX
    // when the fault is another).
    bool LoadFromBytes(const uint8_t* data, size_t size, std::string* why = nullptr,
                       size_t* truncatedAt = nullptr);
    // The same from any loading archive.
    bool LoadFromArchive(CArchive& ar, std::string* why = nullptr, size_t* truncatedAt = nullptr);
    std::vector<uint8_t> SaveToBytes();

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    const std::string& GetPathName() const { return m_path; }
    void SetPathName(const std::string& path);

    // Called before Save, Undo and Redo so that work still in progress (a pending
    // measurement) stops first.
    void SetPendingWorkStopper(std::function<void()> stopper) { m_stopPending = std::move(stopper); }

private:
    void StopPendingWork() {
        if (m_stopPending) m_stopPending();
    }

    CFolder m_root;
    uint32_t m_systemFolderId = 0;
    std::vector<std::unique_ptr<COperation>> m_undo;
    size_t m_undoPos = 0;
    uint32_t m_measurementGeneratorId = 0;
    uint32_t m_channelDifferenceId = 0;
    uint32_t m_micResponseId = 0;
    uint32_t m_ampReferenceId = 0;

    bool m_modified = false;
    std::string m_title;
    std::string m_path;
    std::function<void()> m_stopPending;
};
