// The calibration wizards: the loop (channel difference), the amplifier reference, the
// sound card's input impedance and the impedance jig, with the jig results. Each measures on
// the project's "Measurement" generator, shows that it measures while the card works, keeps
// Cancel open throughout (it stops the card and puts back what the wizard changed), and
// hands its results over only on Finish.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWizard>
#include <QWizardPage>
#include <functional>
#include <memory>
#include <vector>

#include "core/SettingsRecords.h"
#include "shell/DaxlabView.h"

class CDaxlabDoc;
class CDaxlabView;
class CFloatField;
class CMeasurementRunner;
class COpPlayRecord;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// What the wiring picture on a page's left shows.
enum class WiringPicture { kLoop, kAmplifier, kInputImpedance, kJig };

class CCalWizardPage : public QWizardPage {
    Q_OBJECT
public:
    CCalWizardPage(int templateId, const QString& text, WiringPicture picture);
    bool isComplete() const override { return !m_waiting; }
    bool BackAllowed() const { return m_backAllowed && !m_waiting; }
    void SetBackAllowed(bool allowed) { m_backAllowed = allowed; }
    // Shows (or hides) that the card is measuring; Next and Finish wait for it.
    void SetWaiting(bool waiting);
    bool IsWaiting() const { return m_waiting; }
    void SetNote(const QString& text);
    // What Next does before the next page comes up (false keeps the page).
    std::function<bool()> OnNext;
    bool validatePage() override { return OnNext ? OnNext() : true; }

protected:
    QVBoxLayout* Body() const { return m_body; }

private:
    QVBoxLayout* m_body;
    QLabel* m_note;
    QLabel* m_busyText;
    QProgressBar* m_busy;
    bool m_waiting = false;
    bool m_backAllowed = true;
};

// A page with one resistor value (edit 2403, spin 2297).
class CCalResistorPage : public CCalWizardPage {
    Q_OBJECT
public:
    CCalResistorPage(int templateId, const QString& text, WiringPicture picture, float max);
    ~CCalResistorPage() override;
    // The value entered (0 when the text reads no number and nothing was entered).
    float Value();
    CFloatField& Field() const { return *m_field; }

private:
    std::unique_ptr<CFloatField> m_field;
};

class CCalWizard : public QWizard {
    Q_OBJECT
public:
    CCalWizard(CDaxlabView* view, const QString& title, QWidget* parent);
    ~CCalWizard() override;

    CDaxlabView* View() const { return m_view; }
    CDaxlabDoc* Document() const;
    // Starts a measurement of kind `Op` on the "Measurement" generator; nothing starts
    // without a view. Answers whether it runs.
    template <class Op>
    bool Start();
    // Waits on `page` for the card; `done` runs at the first 250 ms tick that finds it idle,
    // with whether the measurement saved a result.
    void Wait(CCalWizardPage* page, std::function<void(bool saved)> done);
    // The dataset the last finished measurement saved (0: none).
    uint32_t SavedResultId() const { return m_savedResult; }
    // A tick now rather than in 250 ms (the card may have finished).
    void Poll();

    void reject() override;

protected:
    void AddPage(CCalWizardPage* page);
    // The Measure record as the wizard found it; Cancel stores it back.
    MeasureSettings m_savedMeasure;

private:
    bool StartOp(std::unique_ptr<COpPlayRecord> op);
    void ApplyButtons();

    QPointer<CDaxlabView> m_view;
    std::unique_ptr<CMeasurementRunner> m_runner;
    COpPlayRecord* m_op = nullptr;  // the running measurement, on the document's undo list
    uint32_t m_savedResult = 0;
    uint32_t m_savedChannelDifference = 0;
    QTimer m_timer;
    CCalWizardPage* m_waitingPage = nullptr;
    std::function<void(bool)> m_done;
};

class CDlgCalWizLoop : public CCalWizard {
    Q_OBJECT
public:
    CDlgCalWizLoop(CDaxlabView* view, QWidget* parent = nullptr);
};

class CDlgCalWizAmp : public CCalWizard {
    Q_OBJECT
public:
    CDlgCalWizAmp(CDaxlabView* view, QWidget* parent = nullptr);
    // The amplifier reference the measurement saved (0: none); set on Finish.
    uint32_t ResultId = 0;
};

class CDlgCalWizBoard : public CCalWizard {
    Q_OBJECT
public:
    CDlgCalWizBoard(CDaxlabView* view, QWidget* parent = nullptr);
    // The card's input resistance and capacitance; set on Finish.
    float InputResistance = 0;
    float InputCapacitance = 0;
    float Resistor = 0;
    const MeasureSettings& SavedMeasure() const { return m_savedMeasure; }

private:
    float m_resistance = 0, m_capacitance = 0;
};

class CDlgCalWizImpedance : public CCalWizard {
    Q_OBJECT
public:
    CDlgCalWizImpedance(CDaxlabView* view, QWidget* parent = nullptr);
    // The jig's reference and series resistance; set on Finish.
    float ReferenceResistor = 0;
    float SeriesResistance = 0;
    std::vector<float> KnownValues, MeasuredValues;
    float SavedSeriesResistance = 0;

private:
    // Takes the value the last measurement left in the Measure record and puts the saved
    // series resistance back; a measurement that saved nothing drops its resistor.
    void TakeMeasured(bool saved);
    float m_newReference = 0, m_newSeries = 0;
};

class CDlgCalWizJigResults : public QDialog {
    Q_OBJECT
public:
    CDlgCalWizJigResults(const std::vector<float>& known, const std::vector<float>& measured, float originalReference,
                         float originalSeries, float newReference, float newSeries, QWidget* parent = nullptr);
};
