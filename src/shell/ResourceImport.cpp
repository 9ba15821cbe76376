/*
 * Moves resources between files and the project. ImportResource asks for a path and passes it with
 * the chosen filter to ImportFile, which creates an object of the type ImportTypeFor picks, lets
 * it read the file and then gives it to the root folder. ExportResource goes the other way and
 * leaves the writing to the resource. Both treat a nonzero result from the resource as failure and
 * show a message.
 */
#include "shell/ResourceImport.h"

#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "platform/CFormat.h"
#include "platform/UserInterface.h"
#include "resources/Strings.h"
#include "shell/ShellUserInterface.h"

namespace {
std::string LowerExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "/data.v2/take" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string ext = path.substr(dot + 1);
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Ends the wait cursor on every way out of the scope, early returns included; a null interface is
// allowed.
struct WaitCursor {
    explicit WaitCursor(UserInterface* ui) : ui(ui) {
        if (ui) ui->BeginWaitCursor();
    }
    ~WaitCursor() {
        if (ui) ui->EndWaitCursor();
    }
    UserInterface* ui;
};
}  // namespace

int ImportTypeFor(int filterIndex, const std::string& path) {
    // A file's own extension says what it holds, whichever filter was showing when it was
    // picked (the dialog opens on the network filter).
    const std::string ext = LowerExtension(path);
    if (ext == "cir") return kTypeNetwork;
    if (ext == "wav") return kTypeGenerator;
    if (ext == "frd" || ext == "zma" || ext == "imp" || ext == "txt") return kTypeDataSet;
    if (filterIndex == 0) return kTypeNetwork;
    if (filterIndex == 3) return kTypeGenerator;
    return kTypeDataSet;
}

uint32_t ImportFile(CDaxlabDoc& doc, const std::string& path, int filterIndex) {
    WaitCursor wait(GetUserInterface());
    std::unique_ptr<CObject> obj(ClassRegistry::Instance().CreateType(ImportTypeFor(filterIndex, path)));
    std::unique_ptr<CNamed> resource;
    // Ownership moves only when the object really is a CNamed; one of another kind stays with obj
    // and is deleted there.
    if (obj && obj->IsKindOf(CNamed::classInfo)) resource.reset(static_cast<CNamed*>(obj.release()));
    // The new resource joins the project only once the file has read.
    if (!resource || resource->Import(path) != 0) {
        ShowMessage(CFormat(LoadString(13004).c_str(), path.c_str()));
        return 0;
    }
    size_t slash = path.find_last_of('/');
    // The name keeps the extension: "/data/woofer.frd" becomes "woofer.frd".
    resource->SetName(slash == std::string::npos ? path : path.substr(slash + 1));
    // The id is read first because the pointer is empty after the move below.
    uint32_t id = resource->GetID();
    doc.GetRootFolder().AddChild(std::move(resource));
    doc.SetModifiedFlag(true);
    doc.UpdateAllViews(nullptr, id, nullptr);
    return id;
}

uint32_t ImportResource(CDaxlabDoc& doc) {
    UserInterface* ui = GetUserInterface();
    if (!ui) return 0;
    std::string path;
    auto* shell = dynamic_cast<ShellUserInterface*>(ui);
    // The title applies to the next dialog only, so it is set right before opening it.
    if (shell) shell->SetNextDialogTitle(LoadString(13001));
    if (!ui->ChooseOpenFile(LoadString(13002), path) || path.empty()) return 0;
    // With another interface the filter is unknown; -1 then makes a file with an unrecognised
    // extension a dataset.
    return ImportFile(doc, path, shell ? shell->LastFilterIndex() : -1);
}

bool ExportResource(CNamed& resource) {
    std::string ext, filter;
    resource.GetFileFilter(ext, filter);
    UserInterface* ui = GetUserInterface();
    // A resource that supplies no extension has no export format, so no dialog is shown.
    if (ext.empty() || !ui) return false;
    // The resource's name serves as the suggested file name.
    std::string path = resource.GetName();
    if (auto* shell = dynamic_cast<ShellUserInterface*>(ui)) shell->SetNextDialogTitle(LoadString(13003));
    if (!ui->ChooseSaveFile(ext, filter, path) || path.empty()) return false;
    WaitCursor wait(ui);
    if (resource.Export(path) != 0) {
        ShowMessage(CFormat(LoadString(13005).c_str(), path.c_str()));
        return false;
    }
    return true;
}
