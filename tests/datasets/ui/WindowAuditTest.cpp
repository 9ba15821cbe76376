// Every dataset dialog and sheet page as a keyboard user and a large-font user meet it:
// unique mnemonics, Tab in reading order, no text cut off, at ratio 1 and 2.
#include "DatasetUiSupport.h"
#include "datasets/DatasetDialogs.h"
#include "datasets/DatasetSheetData.h"
#include "datasets/OpFilter.h"
#include "datasets/ui/CalculateDialogs.h"
#include "datasets/ui/DlgDataset.h"
#include "datasets/ui/DlgFilter.h"
#include "datasets/ui/TransformDialogs.h"
#include "uisupport/WindowAudit.h"

namespace {

class DatasetWindowAuditTest : public DatasetUiTest {};

// Opens a dataset dialog on default values it keeps alive with it.
CFolder* g_root = nullptr;

// Serves dialogs that are built from a reference to their values and have an Open method.
template <class Dialog, class Values>
std::shared_ptr<QWidget> Opened() {
    auto values = std::make_shared<Values>();
    // Only some value types have a root. The requires test drops the assignment at compile time
    // for the rest, and it comes before the dialog is built on the values.
    if constexpr (requires { values->root; }) values->root = g_root;
    auto* dlg = new Dialog(*values);
    dlg->Open();
    // The dialog refers to the values, so the deleter holds a share of them: the widget is deleted
    // first, and the values go when the deleter itself is destroyed.
    return std::shared_ptr<QWidget>(dlg, [values](QWidget* w) { delete w; });
}

TEST_F(DatasetWindowAuditTest, EveryDialogReadsWellAndIsReachableByKeyboard) {
    // Set before the loop, because the table stores functions and g_root is read only when one of
    // them is called.
    g_root = &SmallProject(Frame())->GetRootFolder();
    const std::vector<std::pair<std::string, std::function<std::shared_ptr<QWidget>()>>> windows = {
        {"limit", Opened<CDlgLimit, LimitDialog>},
        {"scale", Opened<CDlgScale, ScaleDialog>},
        {"invert", Opened<CDlgInvert, InvertDialog>},
        {"truncate", Opened<CDlgTruncate, TruncateDialog>},
        {"smooth", Opened<CDlgSmooth, SmoothDialog>},
        {"delay", Opened<CDlgDelay, DelayDialog>},
        {"combine", Opened<CDlgCombine, CombineDialog>},
        {"impedance", Opened<CDlgImpedanceCalc, ImpedanceDialog>},
        {"fft", Opened<CDlgFft, FftDialog>},
        {"ifft", Opened<CDlgIfft, InverseFftDialog>},
        {"frequency", Opened<CDlgFreqResponse, FrequencyDialog>},
        {"groupdelay", Opened<CDlgGroupDelay, GroupDelayDialog>},
        {"splice", Opened<CDlgSplice, SpliceDialog>},
        {"filter", Opened<CDlgFilter, FilterDialog>},
        {"dataset_sheet", [] {
             // Built by hand because the sheet needs values other than the defaults, here 512
             // points ending at 20000.
             auto values = std::make_shared<CDatasetSheetData>();
             values->count = 512;
             values->end = 20000;
             values->domain = 1;
             return std::shared_ptr<QWidget>(new CDlgDataset(*values), [values](QWidget* w) { delete w; });
         }},
    };
    for (const auto& [name, make] : windows) {
        // The audit receives the factory, not a finished window. Faults are expected empty without
        // stopping, so one bad window does not hide the next.
        const QStringList faults = audit::AuditWindow("dataset_" + name, make);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
}

}  // namespace
