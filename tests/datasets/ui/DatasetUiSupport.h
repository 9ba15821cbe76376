// The dataset window tests: the program's dialogs installed, modal dialogs driven from a
// timer as a user would, and pictures kept for looking at.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "charts/ui/ChartsUi.h"
#include "datasets/DataSet.h"
#include "datasets/ui/DatasetWindows.h"
#include "uisupport/ShellTestEnv.h"

class DatasetUiTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        RegisterChartsUi();
        RegisterDatasetWindows();
    }
    void TearDown() override {
        SetDatasetDialogs(nullptr);
        SetFilterDialogs(nullptr);
        SetDatasetSheet(nullptr);
        ShellTest::TearDown();
    }

    // Runs `drive` on each modal dialog as it opens, in order; a dialog left open by its
    // step is cancelled, so that a test that goes wrong cannot hang.
    void WhenModal(std::vector<std::function<void(QDialog&)>> steps) {
        m_steps = std::move(steps);
        m_next = 0;
        Poll();
    }
    size_t StepsRun() const { return m_next; }

    // A dataset of `domain` with the given stored amplitudes (and zero phases off time data).
    static CDataSet* Data(CFolder& folder, const std::string& name, int domain, float start, float step,
                          const std::vector<int32_t>& amps, int mode = 3) {
        auto* ds = static_cast<CDataSet*>(AddDataSet(folder, name, domain));
        ds->SetXStart(start);
        ds->SetXStep(step);
        ds->SetModeValue(mode);
        ds->SetPointCounts(static_cast<int>(amps.size()), domain == 0 ? 0 : static_cast<int>(amps.size()));
        ds->Amplitudes() = amps;
        return ds;
    }

    template <class W = QWidget>
    static W* Find(QWidget& in, const char* name) {
        W* w = in.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void Type(QWidget& in, const char* name, const QString& text) {
        auto* edit = Find<QLineEdit>(in, name);
        if (!edit) return;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void ClickOk(QDialog& d) {
        for (auto* b : d.findChildren<QPushButton*>()) {
            if (b->text().remove('&') == "OK") {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no OK button";
    }
    static void ClickCancel(QDialog& d) {
        for (auto* b : d.findChildren<QPushButton*>()) {
            if (b->text().remove('&') == "Cancel") {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no Cancel button";
    }

    static std::filesystem::path ArtefactDir() {
        if (const char* dir = std::getenv("CALVENOR_ARTEFACTS")) return dir;
        return std::filesystem::path(CALVENOR_FUZZ_SEEDS).parent_path() / "artefacts";
    }
    // Renders a window as it stands and keeps the picture; answers it.
    static QImage Keep(QWidget& w, const std::string& name) {
        w.adjustSize();
        QApplication::processEvents();
        QImage img = w.grab().toImage();
        std::filesystem::create_directories(ArtefactDir());
        EXPECT_TRUE(img.save(QString::fromStdString((ArtefactDir() / name).string()), "PNG")) << name;
        return img;
    }

private:
    void Poll() {
        // The context object drops a pending poll with the test that asked for it.
        QTimer::singleShot(10, &m_context, [this] {
            if (m_next >= m_steps.size()) return;
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) {
                Poll();
                return;
            }
            auto step = m_steps[m_next++];
            step(*d);
            if (m_next >= m_steps.size()) {
                if (d->isVisible() && QApplication::activeModalWidget() == d) d->reject();
                return;
            }
            Poll();
        });
    }
    std::vector<std::function<void(QDialog&)>> m_steps;
    size_t m_next = 0;
    QObject m_context;
};
