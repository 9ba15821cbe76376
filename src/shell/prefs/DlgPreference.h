// The preferences sheet: measurement settings, the impedance jig and card input, network
// and chart fonts, markers, and the general settings. It works on copies and writes them
// back on OK only; its pages are built when first shown, and only pages that were built
// store their own records.
#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <vector>

#include "charts/FxFont.h"
#include "core/SettingsRecords.h"
#include "shell/FloatField.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class QDialogButtonBox;
class CDaxlabView;

class CPrefPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void EnsureBuilt();
    bool IsBuilt() const { return m_built; }
    // Reads the controls back (the values the sheet saves); the marker and general pages
    // also store their own settings here.
    virtual void OnOK() {}

protected:
    virtual void Build() = 0;
    CFloatFieldGroup m_fields;

private:
    bool m_built = false;
};

class CDlgPrefMeasure : public CPrefPage {
    Q_OBJECT
public:
    using CPrefPage::CPrefPage;
    int32_t preemphasis = 0, reverse = 0, passThrough = 0, sampleRate = 44100, sampleSize = 2048;
    float volume = 50;
    void OnOK() override;
    // The range text of the current rate and size ("—" without a size).
    std::string RangeText() const;

protected:
    void Build() override;

private:
    void ShowTexts();
    QSlider* m_rate = nullptr;
    QSlider* m_size = nullptr;
    QLabel* m_rateText = nullptr;
    QLabel* m_sizeText = nullptr;
    QLabel* m_rangeText = nullptr;
    QCheckBox* m_preemphasis = nullptr;
    QCheckBox* m_reverse = nullptr;
    std::vector<int32_t> m_rates;
};

class CDlgPrefImpedance : public CPrefPage {
    Q_OBJECT
public:
    using CPrefPage::CPrefPage;
    float referenceResistor = 10, seriesResistance = 0.2f, inputResistance = 1e6f, inputCapacitance = 0;
    void OnOK() override;
    void OnTestJig();
    void OnTestInput();

protected:
    void Build() override;

private:
    CDaxlabView* ActiveView() const;
};

class CDlgPrefNetwork : public CPrefPage {
    Q_OBJECT
public:
    using CPrefPage::CPrefPage;
    int precision = -1;
    CFxFont labelFont, valueFont;
    void OnOK() override;

protected:
    void Build() override;

private:
    void ShowTexts();
    QLabel* m_labelText = nullptr;
    QLabel* m_valueText = nullptr;
    QComboBox* m_precision = nullptr;
};

class CDlgPrefChart : public CPrefPage {
    Q_OBJECT
public:
    using CPrefPage::CPrefPage;
    std::array<CFxFont*, 5> fonts = {};  // the sheet's copies

protected:
    void Build() override;

private:
    void ShowTexts();
    std::array<QLabel*, 5> m_texts = {};
};

class CDlgPrefMarker : public CPrefPage {
    Q_OBJECT
public:
    using CPrefPage::CPrefPage;
    MarkerEntry markers[3];
    void OnOK() override;

protected:
    void Build() override;

private:
    std::array<QCheckBox*, 3> m_shown = {};
    // The stored record is packed; the fields exchange aligned copies.
    float m_values[3][2] = {};
};

class CDlgPrefGeneral : public CPrefPage {
    Q_OBJECT
public:
    using CPrefPage::CPrefPage;
    int units = 0, singleClick = 0;
    void OnOK() override;

protected:
    void Build() override;

private:
    QComboBox* m_units = nullptr;
    QCheckBox* m_singleClick = nullptr;
};

class CDlgPreference : public QDialog {
    Q_OBJECT
public:
    explicit CDlgPreference(QWidget* parent = nullptr, int firstPage = 0);
    ~CDlgPreference() override;

    void LoadFromApp();
    void SaveToApp();
    void accept() override;

    QTabWidget* Sheet() const { return m_sheet; }

    // The pages, owned by the sheet's tabs.
    CDlgPrefNetwork* network;
    CDlgPrefChart* chart;
    CDlgPrefMeasure* measure;
    CDlgPrefMarker* marker;
    CDlgPrefImpedance* impedance;
    CDlgPrefGeneral* general;

private:
    std::array<std::unique_ptr<CFxFont>, 5> m_fonts;
    QTabWidget* m_sheet;
    QDialogButtonBox* m_buttons = nullptr;
};

// The Preferences command: the sheet, and on OK the active view refreshed.
void RunPreferences(QWidget* parent);
void RegisterPreferencesCommand();
