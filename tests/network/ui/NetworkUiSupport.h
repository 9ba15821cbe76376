// A project with flat drivers and a network open in its window, and helpers that drive the
// network windows as a user does.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "datasets/DataSet.h"
#include "drivers/Driver.h"
#include "network/Network.h"
#include "network/ui/DaxNetView.h"
#include "uisupport/ShellTestEnv.h"

class NetworkUiTest : public ShellTest {
protected:
    void SetUp() override;

    // A driver whose response is 0 dB and whose impedance is r + j 2 pi f l, on the grid
    // start + i step.
    CDriver* AddDriver(const std::string& name, double r, double l = 0.0, float start = 100.0f,
                       float step = 100.0f, int count = 200);
    // A network named `name` in the root folder holding only its source, opened in its window.
    CNetwork* OpenNetwork(const std::string& name);
    ZpPassive* AddPart(CNetwork& net, int type, const std::string& name, double value, uint32_t n1,
                       uint32_t n2, int x, int y, int orientation = 0);
    ZpDriver* AddDriverPart(CNetwork& net, const CDriver* driver, const std::string& name, uint32_t n1,
                            uint32_t n2, int x, int y);
    CDataSet* Result(const std::string& name) const;
    // Runs `fill` on the next modal dialog as soon as it shows.
    static void WhenModal(std::function<void(QWidget*)> fill);
    static std::filesystem::path ArtefactDir();
    static void SaveArtefact(const QImage& image, const std::string& name);

    CDaxlabDoc* doc = nullptr;
    CDaxNetView* view = nullptr;
};

// The control of a window by its id.
template <class W>
W* Control(QWidget* window, int id) {
    return window ? window->findChild<W*>(QString::number(id)) : nullptr;
}

double DbAt(const CDataSet& d, double f);
