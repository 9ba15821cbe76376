// The chart property sheet: General, Data Sets and the three axis pages. It edits a chart in
// place when the user presses OK; pages the user never looked at give back what they were
// loaded with.
#pragma once

#include <QDialog>
#include <QWidget>
#include <memory>
#include <vector>

#include "charts/DataLine.h"
#include "charts/Grid.h"
#include "charts/ui/ComboPainter.h"
#include "shell/FloatField.h"

class CDrawObj;
class CFolder;
class CSubChart;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// Font button: application font `index` through the font dialog, in force and saved at once
// on OK, whatever the sheet's end.
void ChooseApplicationFont(int index, QWidget* parent);

class CDlgChGen : public QWidget {
    Q_OBJECT
public:
    explicit CDlgChGen(QWidget* parent = nullptr);
    void LoadFrom(const CSubChart& chart);
    void SaveTo(CSubChart& chart) const;

private:
    QLineEdit* m_title;
    QPlainTextEdit* m_description;
    QCheckBox* m_legend;
    QLabel* m_created;
    QLabel* m_modified;
};

class CDlgChData : public QWidget {
    Q_OBJECT
public:
    explicit CDlgChData(QWidget* parent = nullptr);
    // Copies the chart's lines; `item`, when one of them, is the line shown first.
    void LoadFrom(CFolder* root, const CSubChart& chart, const CDrawObj* item);
    // The edited lines; the page no longer holds them.
    std::vector<std::unique_ptr<CDataLine>> TakeLines();
    const std::vector<std::unique_ptr<CDataLine>>& Lines() const { return m_lines; }
    int CurrentLine() const { return m_current; }
    QListWidget* List() const { return m_list; }

    void OnSelectionChanged();
    void OnRemove();
    void OnAdd();

private:
    // The controls into the current line, and the current line into the controls.
    void StoreCurrent();
    void ShowCurrent();
    int AddEntry(int lineIndex);
    class CDataSet* DatasetOf(const CDataLine& line) const;

    CFolder* m_root = nullptr;
    CSubChart* m_owner = nullptr;
    std::vector<std::unique_ptr<CDataLine>> m_lines;
    int m_current = -1;
    bool m_showing = false;
    QListWidget* m_list;
    QCheckBox* m_data;
    QCheckBox* m_phase;
    PenCombos m_dataPen;
    PenCombos m_phasePen;
};

class CDlgGrid : public QWidget {
    Q_OBJECT
public:
    explicit CDlgGrid(QWidget* parent = nullptr);
    void LoadFrom(const CGrid& axis);
    void SaveTo(CGrid& axis);

protected:
    // Typing a distance takes the grid off automatic spacing and shows those lines; typing
    // a bound takes the scale off automatic scaling.
    void OnDistanceTyped(bool major);
    void OnBoundTyped();

private:
    QLineEdit* m_caption;
    QCheckBox* m_log;
    QCheckBox* m_autoScale;
    QCheckBox* m_titleShown;
    QCheckBox* m_scaleShown;
    QCheckBox* m_ticksShown;
    QCheckBox* m_autoTick;
    QCheckBox* m_major;
    QCheckBox* m_minor;
    PenCombos m_majorPen;
    PenCombos m_minorPen;
    float m_majorStep = 0, m_maximum = 0, m_minimum = 0, m_minorStep = 0;
    CFloatFieldGroup m_fields;
};

class CDlgGridX : public CDlgGrid {
    Q_OBJECT
public:
    using CDlgGrid::CDlgGrid;
};
class CDlgGridY : public CDlgGrid {
    Q_OBJECT
public:
    using CDlgGrid::CDlgGrid;
};
class CDlgGridY2 : public CDlgGrid {
    Q_OBJECT
public:
    using CDlgGrid::CDlgGrid;
};

class CDlgChart : public QDialog {
    Q_OBJECT
public:
    enum Page : int { kGeneral = 0, kDataSets = 1, kXAxis = 2, kYAxis = 3, kY2Axis = 4 };

    CDlgChart(QWidget* parent, int startPage);
    // The page an item opens on: the axes their own, any other item Data Sets, none General.
    static int PageFor(const CSubChart& chart, const CDrawObj* item);
    void LoadFrom(CFolder* root, const CSubChart& chart, const CDrawObj* item);
    void SaveTo(CSubChart& chart);
    // The sheet over `parent` on the page of `item`; on OK (1) the chart takes its pages.
    static int Edit(CSubChart& chart, QWidget* parent, CDrawObj* item);

    QTabWidget* Tabs() const { return m_tabs; }
    QDialogButtonBox* Buttons() const { return m_buttons; }
    CDlgChGen* General() const { return m_general; }
    CDlgChData* DataSets() const { return m_data; }
    CDlgGrid* Axis(int i) const { return m_axes[i]; }

private:
    QTabWidget* m_tabs;
    QDialogButtonBox* m_buttons;
    CDlgChGen* m_general;
    CDlgChData* m_data;
    CDlgGrid* m_axes[3];
};
