// A project with a driver and an enclosure around it on the simulated card, modal dialogs
// driven from the event loop, and the stored bytes of resources for before-and-after
// comparisons.
#pragma once

#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Folder.h"
#include "drivers/Driver.h"
#include "drivers/Enclosure.h"
#include "drivers/ui/DriversUi.h"
#include "platform/Archive.h"
#include "shell/ControlIds.h"
#include "measure/ui/SignalFixture.h"

class DriversUiTest : public SignalTest {
protected:
    void SetUp() override {
        SignalTest::SetUp();
        RegisterDriverWindows();
        // Fields show centimetres and litres, as the worked examples are given.
        env.app->SetIsMetric(1);
        doc = Frame().NewDocument();
        root = &doc->GetRootFolder();
        auto d = std::make_unique<CDriver>();
        d->SetName("Woofer");
        driver = d.get();
        root->AddChild(std::move(d));
        auto e = std::make_unique<CEnclosure>();
        e->SetName("Box");
        enclosure = e.get();
        root->AddChild(std::move(e));
        enclosure->Chamber1.DriverId = driver->GetID();
    }

    // The driver of the box calculators' worked examples.
    void TextbookDriver() {
        driver->Qts = 0.35f;
        driver->Re = 6.0f;
        driver->Vas = 0.05f;
        driver->Fs = 30.0f;
    }

    static std::vector<uint8_t> Bytes(CNamed& r) {
        CArchive ar;
        r.Serialize(ar);
        return ar.TakeBytes();
    }

    // Runs `act` on the next modal dialog once it shows (the opener blocks in exec).
    static void WhenModal(std::function<void(QWidget*)> act) {
        QTimer::singleShot(0, [act] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr) << "no modal dialog showed";
            act(w);
        });
    }

    template <class T>
    static T* Control(QWidget* dialog, int id) {
        T* w = qobject_cast<T*>(FindControl(dialog, id));
        EXPECT_NE(w, nullptr) << "no control " << id;
        return w;
    }

    // Clicks one of the dialog's standard buttons.
    static void Press(QWidget* dialog, QDialogButtonBox::StandardButton which);
    // Replaces an edit's text as a user does: select all, type.
    static void Type(QWidget* dialog, int editId, const QString& text);

    // Saves a rendering of `w` as an artefact and answers the image; a dialog is first
    // brought to the size its layout asks for, a view is drawn at its own size.
    static QImage Render(QWidget* w, const std::string& name, qreal ratio = 1.0);

    CDaxlabDoc* doc = nullptr;
    CFolder* root = nullptr;
    CDriver* driver = nullptr;
    CEnclosure* enclosure = nullptr;
};
