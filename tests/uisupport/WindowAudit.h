// What a user checks first in any window: it is keyboard-reachable (mnemonics unique, Tab in
// reading order), no text is cut off, no controls overlap, and it reads at any font and pixel
// ratio. Each check answers a list of faults, one line each, empty when the window is sound.
#pragma once

#include <QFont>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

namespace audit {

// Mnemonic letters used twice among the visible controls, and labels of input fields or
// buttons that have none (or a label's mnemonic that reaches nothing); command buttons
// without a tool tip.
QStringList MnemonicFaults(QWidget* window);
// Tab steps that go back in reading order, beyond the one that wraps round; with
// `judgeStart`, a focus that does not start on the first control read.
QStringList TabOrderFaults(QWidget* window, bool judgeStart);
// Labels, buttons and group titles narrower than their text, widgets outside their parent,
// and visible siblings that overlap.
QStringList LayoutFaults(QWidget* window);
// All of the above for the window as it now shows.
QStringList Faults(QWidget* window, bool judgeStart);

// Writes the picture to the artefact folder of the build.
void Keep(const QImage& image, const std::string& name);

// Sets the application font's point size while it lives (widgets made meanwhile take it).
class AppFontSize {
public:
    explicit AppFontSize(int points);
    ~AppFontSize();
    AppFontSize(const AppFontSize&) = delete;
    AppFontSize& operator=(const AppFontSize&) = delete;

private:
    QFont m_old;
};

// Each page a window can show: a sheet's tabs or a wizard's pages, one after the other;
// `visit` is called with the window showing page `index` (0 for a plain dialog).
void ForEachPage(QWidget* window, const std::function<void(int index)>& visit);

// The full audit of one window made by `make` at the default font and at 14 pt: faults at
// every page, and pictures at ratio 1 and 2 kept as <name>_p<page>[_large][_x2].png. A
// shared pointer, so that a sheet owned by a page holder can be handed over aliased.
// Faults containing one of `accepted` are left out: the few a window cannot avoid.
QStringList AuditWindow(const std::string& name, const std::function<std::shared_ptr<QWidget>()>& make,
                        const QStringList& accepted = {});

}  // namespace audit
