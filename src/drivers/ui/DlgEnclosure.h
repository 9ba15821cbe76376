// The enclosure's property sheet: the general page with the response grid and one page per
// chamber. Apply previews the pages on the live enclosure; closing the sheet restores it,
// and OK then applies the pages to a duplicate as one undoable edit.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>

#include "drivers/Enclosure.h"
#include "drivers/ui/DlgDriver.h"
#include "shell/FloatField.h"

class CFolder;
class CNamed;
class CPropertySheetDialog;
class QCheckBox;
class QLabel;
class QPushButton;

class CDlgEnGeneral : public QWidget {
    Q_OBJECT
public:
    explicit CDlgEnGeneral(QWidget* parent = nullptr);
    void LoadFrom(const CEnclosure& e);
    // Reads the page; empty when it can be stored, else why not.
    QString Check();
    // Writes the page; false (and nothing written) when Check refuses.
    bool SaveTo(CEnclosure& e);

    float RangeStart = 0, RangeEnd = 0, RangeStep = 0;

private:
    CGeneralFields m_general;
    CFloatFieldGroup m_fields;
    QCheckBox* m_inherit;
    float m_loadedStart = 0, m_loadedEnd = 0, m_loadedStep = 0;
    int32_t m_loadedPoints = 0;
};

class CDlgEnParms : public QWidget {
    Q_OBJECT
public:
    CDlgEnParms(int chamber, QWidget* parent = nullptr);
    void LoadFrom(const ChamberRecord& c, CFolder* root);
    void SaveTo(ChamberRecord& c);
    void SelectDriver(uint32_t id);
    void EnableControls();
    bool IsModified() const { return m_modified; }

    float Volume = 0, LeakageQ = 0, DampingQ = 0, SeriesResistance = 0, PortLength = 0,
          PortQ = 0, PortRadius = 0, PortHeight = 0, PortWidth = 0;
    uint32_t DriverId = 0;

signals:
    void Modified();

private:
    void MarkModified();
    void OnSelect();

    int m_chamber;
    CFolder* m_root = nullptr;
    CFloatFieldGroup m_fields;
    QCheckBox* m_inUse;
    QCheckBox* m_usePort;
    QCheckBox* m_rectangular;
    QLabel* m_driverName;
    bool m_modified = false;
    // As loaded, so that untouched scaled values keep the chamber's own.
    ChamberRecord m_loaded;
    float m_shown[5] = {};
};

class CDlgEnclosure {
public:
    CDlgEnclosure(CFolder* root, QWidget* parent);
    ~CDlgEnclosure();
    void LoadFrom(CEnclosure& e);
    // Writes the pages into `e`; false with the reason shown when a page refuses.
    bool SaveTo(CEnclosure& e);
    // The sheet's Apply: the pages into the live enclosure, recalculated (not undoable).
    bool ApplyPreview();
    // Puts the live enclosure back when a preview was applied.
    void Restore();
    CPropertySheetDialog* Sheet() const { return m_sheet; }
    CDlgEnGeneral* General() const { return m_general; }
    CDlgEnParms* Chamber(int i) const { return i == 0 ? m_chamber1 : m_chamber2; }

private:
    CFolder* m_root;
    CPropertySheetDialog* m_sheet;
    CDlgEnGeneral* m_general;
    CDlgEnParms* m_chamber1;
    CDlgEnParms* m_chamber2;
    CEnclosure* m_enclosure = nullptr;
    std::unique_ptr<CNamed> m_backup;
    bool m_applied = false;
};

int EditEnclosureProperties(CNamed& resource, QWidget* parent);
