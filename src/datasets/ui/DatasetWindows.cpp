/*
 * Opens the dataset windows on behalf of the model and ties them to the shell. Each member
 * function builds one modal dialog over the caller's struct, so the struct carries the starting
 * values in and the choices back, while the returned int reports how the dialog closed.
 * RegisterDatasetWindows has to run before the model can reach these dialogs through the three
 * interfaces.
 */
#include "datasets/ui/DatasetWindows.h"

#include <QApplication>

#include "core/Named.h"
#include "datasets/DataSet.h"
#include "datasets/ui/CalculateDialogs.h"
#include "datasets/ui/DlgDataset.h"
#include "datasets/ui/DlgFilter.h"
#include "datasets/ui/TransformDialogs.h"
#include "datasets/ui/DaxDataView.h"
#include "shell/PropertyEditors.h"
#include "shell/ViewTemplates.h"

namespace {
// Dialogs open over the active window: the main frame or the dialog that asked.
QWidget* Owner() { return QApplication::activeWindow(); }

// D is deduced from the argument, so callers name just the dialog class. The result is 1 after OK
// and 2 after anything else that closes the dialog, Escape included.
template <class Dialog, class D>
int Show(D& d) {
    Dialog dlg(d, Owner());
    return dlg.exec() == QDialog::Accepted ? 1 : 2;
}
}  // namespace

int CQtDatasetDialogs::Limit(LimitDialog& d) { return Show<CDlgLimit>(d); }
int CQtDatasetDialogs::Scale(ScaleDialog& d) { return Show<CDlgScale>(d); }
int CQtDatasetDialogs::Invert(InvertDialog& d) { return Show<CDlgInvert>(d); }
int CQtDatasetDialogs::Truncate(TruncateDialog& d) { return Show<CDlgTruncate>(d); }
int CQtDatasetDialogs::Smooth(SmoothDialog& d) { return Show<CDlgSmooth>(d); }
int CQtDatasetDialogs::Delay(DelayDialog& d) { return Show<CDlgDelay>(d); }
int CQtDatasetDialogs::Combine(CombineDialog& d) { return Show<CDlgCombine>(d); }
int CQtDatasetDialogs::Impedance(ImpedanceDialog& d) { return Show<CDlgImpedanceCalc>(d); }
int CQtDatasetDialogs::Fft(FftDialog& d) { return Show<CDlgFft>(d); }
int CQtDatasetDialogs::InverseFft(InverseFftDialog& d) { return Show<CDlgIfft>(d); }
int CQtDatasetDialogs::Frequency(FrequencyDialog& d) { return Show<CDlgFreqResponse>(d); }
int CQtDatasetDialogs::GroupDelay(GroupDelayDialog& d) { return Show<CDlgGroupDelay>(d); }
int CQtDatasetDialogs::Splice(SpliceDialog& d) { return Show<CDlgSplice>(d); }
int CQtDatasetDialogs::Filter(FilterDialog& d) { return Show<CDlgFilter>(d); }
int CQtDatasetDialogs::Run(CDatasetSheetData& values) { return Show<CDlgDataset>(values); }

void RegisterDatasetWindows() {
    // The registrations below receive this object's address, so it is static and outlives the
    // call.
    static CQtDatasetDialogs dialogs;
    SetDatasetDialogs(&dialogs);
    SetFilterDialogs(&dialogs);
    SetDatasetSheet(&dialogs);
    RegisterViewFactory(kTypeDataSet, [](CDaxlabDoc* doc) -> CDaxlabView* { return new CDaxDataView(doc); });
    // The answer is 1 when EditProperties returns 0, and 0 otherwise. The kind check has to come
    // before the static_cast, which verifies nothing itself.
    RegisterPropertyEditor(kTypeDataSet, [](CNamed& resource, QWidget*) {
        if (!resource.IsKindOf(CDataSet::classInfo)) return 0;
        return static_cast<CDataSet&>(resource).EditProperties() == 0 ? 1 : 0;
    });
}
