// The box calculators of the enclosure view: sealed and vented designs of the first chamber
// for its driver, previewed through the "Compare" companion and applied on OK as one
// undoable edit; and the two band-pass dialogs, which design nothing.
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <optional>

#include "drivers/BoxDesign.h"
#include "shell/FloatField.h"

class CEnclosure;
class CFolder;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Texts of the calculators' results when there is no design.
extern const char* const kNoResult;

class CDlgBoxCalc : public QDialog {
    Q_OBJECT
public:
    explicit CDlgBoxCalc(QWidget* parent = nullptr);
    ~CDlgBoxCalc() override;

    // Remembers the project and the enclosure, makes its "Compare" companion and reads the
    // inputs from the enclosure.
    void Attach(CFolder* root, CEnclosure* enclosure);
    // Writes the design into `copy` and applies it to the live enclosure as one undoable
    // edit. Answers whether a step was recorded.
    virtual bool Apply(CFolder* root, std::unique_ptr<CEnclosure> copy);

    virtual void LoadInputs() {}
    virtual void StoreResults() {}
    virtual void Calculate() {}

    // Why there is no design (empty when there is one).
    QString Reason() const;

protected:
    // The driver of the working enclosure's first chamber, as the calculators read it.
    std::optional<BoxDriverValues> DriverValues() const;
    void SetReason(const QString& why);
    // Builds the "Settings" group's alignment combo (2003) with the given items.
    QComboBox* MakeAlignmentCombo(QWidget* parent, std::initializer_list<const char*> items);
    // OK, Cancel and, when `compare`, the "&Compare" button; added to `layout`.
    void AddButtons(class QBoxLayout* layout, bool compare);
    virtual void StoreInto(CEnclosure& enclosure) {}
    void OnCompare();

    CFloatFieldGroup m_fields;
    CFolder* m_root = nullptr;
    CEnclosure* m_working = nullptr;
    CEnclosure* m_live = nullptr;
    QComboBox* m_alignment = nullptr;
    QLabel* m_reason = nullptr;
    QPushButton* m_compare = nullptr;
};

class CDlgCalcSealed : public CDlgBoxCalc {
    Q_OBJECT
public:
    explicit CDlgCalcSealed(QWidget* parent = nullptr);
    void LoadInputs() override;
    void StoreResults() override;
    void Calculate() override;
    void accept() override;

    float TotalQ = 0.707f;
    float SeriesResistance = 0.0f;
    int Alignment = -1;
    QString ResonanceText, F3Text, VolumeText;

protected:
    void StoreInto(CEnclosure& enclosure) override;

private:
    void ShowResults();
    void OnAlignment(int index);
    void OnTotalQEdited();
    void OnSeriesEdited();

    QLabel* m_fc;
    QLabel* m_f3;
    QLabel* m_volume;
};

class CDlgCalcVented : public CDlgBoxCalc {
    Q_OBJECT
public:
    explicit CDlgCalcVented(QWidget* parent = nullptr);
    void LoadInputs() override;
    void StoreResults() override;
    // The vented design is SolveAlignment.
    void Calculate() override {}
    void SolveAlignment();

    float BoxVolume = 0.0f;       // litres
    float PortLength = 0.0f;      // cm
    float SeriesResistance = 0.0f;
    float PortDiameter = 0.0f;    // cm
    int Alignment = -1;

protected:
    void StoreInto(CEnclosure& enclosure) override;

private:
    void OnAlignment(int index);
    void OnSizeEdited();
    void OnDesignInputEdited();
    // Shows the "no design" texts and keeps the enclosure's own box for OK.
    void ShowNoDesign(const QString& why);

    float m_loadedVolume = 0.0f;
    float m_loadedLength = 0.0f;
    bool m_noDesign = false;
    QLineEdit* m_volumeEdit;
    QLineEdit* m_lengthEdit;
};

// Band-pass types 1 (template 3002) and 2 (3003): their controls and nothing behind them.
class CDlgCalcBandpass : public CDlgBoxCalc {
    Q_OBJECT
public:
    CDlgCalcBandpass(int type, QWidget* parent = nullptr);
    // Nothing was designed, so nothing is recorded.
    bool Apply(CFolder* root, std::unique_ptr<CEnclosure> copy) override;

    int Alignment = -1;
};

// The enclosure view's calculator command: attach, run modally, on OK apply a duplicate.
// Answers whether the enclosure was changed.
bool RunBoxCalculator(CDlgBoxCalc& dialog, CEnclosure& enclosure);
