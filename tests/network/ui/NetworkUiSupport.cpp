/*
 * Sets up a document in the main frame and fills it with drivers, networks and parts made in code,
 * so that a test can start from known values. The builders create an object, keep a raw pointer,
 * hand ownership to the root folder or the network, and return the pointer, which callers must not
 * delete. OpenNetwork also sets the shared view member, so tests that use view call it first. The
 * remaining helpers find results, act on modal dialogs and store pictures.
 */
#include "NetworkUiSupport.h"

#include <cmath>

#include "core/Folder.h"
#include "charts/ui/ChartsUi.h"
#include "network/ui/NetUi.h"
#include "shell/ChildFrame.h"

// The base fixture goes first because the frame is used here, and the window kinds are registered
// before a document exists that could open them.
void NetworkUiTest::SetUp() {
    ShellTest::SetUp();
    RegisterChartsUi();
    RegisterNetworkWindows();
    doc = Frame().NewDocument();
    Frame().resize(900, 700);
    Frame().show();
}

CDriver* NetworkUiTest::AddDriver(const std::string& name, double r, double l, float start, float step,
                                  int count) {
    CFolder& root = doc->GetRootFolder();
    auto response = std::make_unique<CDataSet>();
    response->SetName(name + ".OnAxis");
    response->SetDomain(DatasetDomain::Frequency);
    response->SetMode(AmplitudeMode::Db20Log);
    auto impedance = std::make_unique<CDataSet>();
    impedance->SetName(name + ".Impedance");
    impedance->SetDomain(DatasetDomain::Impedance);
    impedance->SetMode(AmplitudeMode::Volts);
    // Both sets get the same grid, and their size is set before the loop below writes the points.
    // With the defaults the last point lies at 100 + 100 * 199 = 20000 Hz.
    for (CDataSet* d : {response.get(), impedance.get()}) {
        d->SetXStart(start);
        d->SetXStep(step);
        d->SetSize(count);
    }
    for (int i = 0; i < count; ++i) {
        const double f = start + step * i;
        response->SetComplex(i, 1.0, 0.0);
        // The reactance grows with frequency: l = 0.001 gives about 6.28 ohms at 1000 Hz, while l
        // = 0 leaves a pure resistance r.
        impedance->SetComplex(i, r, 2 * M_PI * f * l);
    }
    auto driver = std::make_unique<CDriver>();
    driver->SetName(name);
    // The driver refers to its data by id, and the ids are read before the moves below empty the
    // pointers.
    driver->OnAxisId = response->GetID();
    driver->ImpedanceId = impedance->GetID();
    CDriver* raw = driver.get();
    root.AddChild(std::move(response));
    root.AddChild(std::move(impedance));
    root.AddChild(std::move(driver));
    return raw;
}

CNetwork* NetworkUiTest::OpenNetwork(const std::string& name) {
    auto net = std::make_unique<CNetwork>();
    net->SetName(name);
    CNetwork* raw = net.get();
    doc->GetRootFolder().AddChild(std::move(net));
    doc->OpenResourceView(raw);
    Settle();
    // Becomes null when the active view is of another kind, in which case the window is left as it
    // is and the network is still returned.
    view = dynamic_cast<CDaxNetView*>(Frame().ActiveView());
    if (view) {
        view->window()->activateWindow();
        if (auto* frame = qobject_cast<CChildFrame*>(view->parentWidget())) frame->showMaximized();
        Settle();
    }
    return raw;
}

ZpPassive* NetworkUiTest::AddPart(CNetwork& net, int type, const std::string& name, double value, uint32_t n1,
                                  uint32_t n2, int x, int y, int orientation) {
    auto part = CreatePart(type);
    part->SetName(name);
    part->SetValue(value);
    part->SetNodes(n1, n2);
    part->SetPosition(x, y);
    part->SetOrientation(static_cast<uint8_t>(orientation));
    ZpPassive* raw = part.get();
    net.AddPart(std::move(part));
    return raw;
}

ZpDriver* NetworkUiTest::AddDriverPart(CNetwork& net, const CDriver* driver, const std::string& name, uint32_t n1,
                                       uint32_t n2, int x, int y) {
    auto part = std::make_unique<ZpDriver>();
    part->SetName(name);
    // A null driver gives the part id 0 instead of a driver's id.
    part->SetDriverId(driver ? driver->GetID() : 0);
    part->SetNodes(n1, n2);
    part->SetPosition(x, y);
    part->SetOrientation(1);
    ZpDriver* raw = part.get();
    net.AddDriverPart(std::move(part));
    return raw;
}

CDataSet* NetworkUiTest::Result(const std::string& name) const {
    // Null both when the name is not found and when it belongs to something other than a data set.
    return dynamic_cast<CDataSet*>(doc->GetRootFolder().FindByName(name, true));
}

// Polls every 5 ms until a modal window is active, so it may be called well before the dialog
// opens. It returns at once, and fill runs later from the dialog's event loop.
void NetworkUiTest::WhenModal(std::function<void(QWidget*)> fill) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, fill] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        // Stopped before fill runs, because fill may open a further dialog whose event loop would
        // otherwise fire this timer again. Deletion is deferred since the timer is still emitting
        // its signal.
        timer->stop();
        timer->deleteLater();
        fill(w);
    });
    timer->start();
}

std::filesystem::path NetworkUiTest::ArtefactDir() {
    if (const char* dir = std::getenv("CALVENOR_ARTEFACTS")) return dir;
    // Without the variable the folder sits beside the seeds folder: a/seeds leads to a/artefacts.
    return std::filesystem::path(CALVENOR_FUZZ_SEEDS).parent_path() / "artefacts";
}

void NetworkUiTest::SaveArtefact(const QImage& image, const std::string& name) {
    std::filesystem::create_directories(ArtefactDir());
    image.save(QString::fromStdString((ArtefactDir() / name).string()));
}

double DbAt(const CDataSet& d, double f) {
    CComplex z = d.GetComplexValueAt(f);
    // A magnitude of 1 gives 0 dB and 10 gives 20 dB; zero gives minus infinity.
    return 20 * std::log10(std::hypot(z.Re(), z.Im()));
}
