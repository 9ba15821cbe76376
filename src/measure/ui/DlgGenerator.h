// The signal generator's property sheet: a general page and one page per signal type, all
// present at once, so that every type keeps its settings whichever type is chosen.
#pragma once

#include <QDialog>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "shell/FloatField.h"

// Forward declarations are enough for these types because the header uses them only through
// pointers and references. CFloatFieldGroup is held by value in CGenPage, so FloatField.h has to
// be included in full.
class CGenerator;
class CNamed;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;

// A page: loads from and saves to a generator; numeric fields go through its group.
class CGenPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Takes the generator as const, so filling a page can't alter what it shows. Every page class
    // below has to override both this and SaveTo, or it stays abstract and can't be created.
    virtual void LoadFrom(const CGenerator& g) = 0;
    // Not const, so a page may refresh its own members from its controls while it writes into g.
    virtual void SaveTo(CGenerator& g) = 0;

protected:
    // Builds the numeric fields from the page's table and wires their spins.
    void BuildFields(const FloatFieldEntry* table);
    // Works on the page's own float members through the addresses in the table, so those floats
    // must live as long as the page and can't be locals of a constructor.
    CFloatFieldGroup m_fields;
};

class CDlgGenGeneral : public CGenPage {
    Q_OBJECT
public:
    explicit CDlgGenGeneral(QWidget* parent = nullptr);
    void LoadFrom(const CGenerator& g) override;
    void SaveTo(CGenerator& g) override;
    // Hands out the live combo, not its value, so a caller can read the current choice or connect
    // to its signals. The page keeps the widget; callers must not delete it.
    QComboBox* RateCombo() const { return m_rate; }
    QComboBox* TypeCombo() const { return m_type; }

private:
    QPlainTextEdit* m_description;
    QComboBox* m_type;
    QComboBox* m_rate;
    QLabel* m_created;
    QLabel* m_edited;
    std::vector<int32_t> m_rates;
};

class CDlgMls : public CGenPage {
    Q_OBJECT
public:
    explicit CDlgMls(QWidget* parent = nullptr);
    void LoadFrom(const CGenerator& g) override;
    void SaveTo(CGenerator& g) override;
    QSlider* Slider() const { return m_slider; }
    // Each entry doubles the one before, so entry i equals 1024 << i: entry 3 is 8192 and the
    // last, entry 7, is 131072. Code that turns an index into a length must keep it from 0 to 7.
    static constexpr std::array<int32_t, 8> kLengths{1024, 2048, 4096, 8192, 16384, 32768, 65536, 131072};

private:
    void ShowSize();
    QSlider* m_slider;
    QLabel* m_size;
    QCheckBox* m_emphasis;
    QCheckBox* m_correlation;
    // Starts at the first entry of kLengths, so it is a listed length even before a generator is
    // loaded.
    int32_t m_length = 1024;
};

class CDlgNoise : public CGenPage {
    Q_OBJECT
public:
    explicit CDlgNoise(QWidget* parent = nullptr);
    void LoadFrom(const CGenerator& g) override;
    void SaveTo(CGenerator& g) override;

private:
    QRadioButton *m_all, *m_start, *m_pink, *m_white;
    // Zeroed so that the numeric fields have a defined value to show before LoadFrom has run; the
    // float members of the other pages start the same way.
    float m_from = 0, m_to = 0;
};

class CDlgPulse : public CGenPage {
    Q_OBJECT
public:
    explicit CDlgPulse(QWidget* parent = nullptr);
    void LoadFrom(const CGenerator& g) override;
    void SaveTo(CGenerator& g) override;

private:
    QCheckBox *m_repeating, *m_negative;
    float m_width = 0, m_frequency = 0;
};

class CDlgSawtooth : public CGenPage {
    Q_OBJECT
public:
    explicit CDlgSawtooth(QWidget* parent = nullptr);
    void LoadFrom(const CGenerator& g) override;
    void SaveTo(CGenerator& g) override;

private:
    float m_frequency = 0;
};

class CDlgSine : public CGenPage {
    Q_OBJECT
public:
    explicit CDlgSine(QWidget* parent = nullptr);
    void LoadFrom(const CGenerator& g) override;
    void SaveTo(CGenerator& g) override;

private:
    float m_frequency = 0, m_phase = 0;
};

class CDlgSquare : public CGenPage {
    Q_OBJECT
public:
    explicit CDlgSquare(QWidget* parent = nullptr);
    void LoadFrom(const CGenerator& g) override;
    void SaveTo(CGenerator& g) override;

private:
    float m_frequency = 0, m_duty = 0;
};

class CDlgSweep : public CGenPage {
    Q_OBJECT
public:
    explicit CDlgSweep(QWidget* parent = nullptr);
    void LoadFrom(const CGenerator& g) override;
    void SaveTo(CGenerator& g) override;

private:
    QCheckBox* m_smooth;
    QSpinBox* m_steps;
    QRadioButton *m_log, *m_linear;
    float m_start = 0, m_end = 0;
};

class CDlgTones : public CGenPage {
    Q_OBJECT
public:
    explicit CDlgTones(QWidget* parent = nullptr);
    void LoadFrom(const CGenerator& g) override;
    void SaveTo(CGenerator& g) override;

private:
    // The three arrays run in parallel: index i in m_on, m_frequency and m_level belongs to the
    // same tone, so a change to the number of tones must resize all of them together.
    std::array<QCheckBox*, 5> m_on{};
    std::array<float, 5> m_frequency{}, m_level{};
};

class CDlgGenWarble : public CGenPage {
    Q_OBJECT
public:
    explicit CDlgGenWarble(QWidget* parent = nullptr);
    void LoadFrom(const CGenerator& g) override;
    void SaveTo(CGenerator& g) override;

private:
    float m_centre = 0, m_spread = 0, m_rate = 0;
};

class CDlgGenUserDef : public CGenPage {
    Q_OBJECT
public:
    explicit CDlgGenUserDef(QWidget* parent = nullptr);
    void LoadFrom(const CGenerator& g) override;
    void SaveTo(CGenerator& g) override;
    void OnBrowse();
    void OnClear();

private:
    QLineEdit* m_path;
};

class CDlgGenerator : public QDialog {
    Q_OBJECT
public:
    explicit CDlgGenerator(QWidget* parent = nullptr);
    void LoadFrom(const CGenerator& g);
    void SaveTo(CGenerator& g);
    QTabWidget* Tabs() const { return m_tabs; }
    // The index must be from 0 to m_pages.size() - 1, since operator[] makes no check. The cast
    // only matches the vector's unsigned index type.
    CGenPage* Page(int index) const { return m_pages[static_cast<size_t>(index)]; }

private:
    QTabWidget* m_tabs;
    // Held as base pointers, so the sheet can treat pages of different types alike through
    // LoadFrom and SaveTo. Destroying the vector deletes no page.
    std::vector<CGenPage*> m_pages;
};

// The generator's Properties command: the sheet on a copy, committed as one undoable edit
// when OK changed something. Answers 1 when the generator changed.
int EditGeneratorProperties(CNamed& generator, QWidget* parent);
