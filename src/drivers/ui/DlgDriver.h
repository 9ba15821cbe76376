// The driver's property sheet: general, parameters and data pages, written on OK into a
// duplicate that one undoable edit applies.
#pragma once

#include <QWidget>
#include <cstdint>

#include "shell/FloatField.h"

class CDaxlabDoc;
class CDriver;
class CFolder;
class CNamed;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The description and the two dates every resource's general page shows.
class CGeneralFields {
public:
    void Build(QWidget* page, class QGridLayout* grid, int row, const char* modifiedLabel,
               int modifiedId);
    void Load(const CNamed& r);
    std::string Description() const;
    QPlainTextEdit* m_description = nullptr;
    QLabel* m_created = nullptr;
    QLabel* m_modified = nullptr;
};

class CDlgDrGeneral : public QWidget {
    Q_OBJECT
public:
    explicit CDlgDrGeneral(QWidget* parent = nullptr);
    void LoadFrom(const CDriver& d);
    void SaveTo(CDriver& d);
    CGeneralFields m_general;
};

class CDlgDrParms : public QWidget {
    Q_OBJECT
public:
    explicit CDlgDrParms(QWidget* parent = nullptr);
    void LoadFrom(const CDriver& d);
    void SaveTo(CDriver& d);

    float XMax = 0, BL = 0, Pe = 0, Efficiency = 0, Diameter = 0, Re = 0, Qms = 0, Qes = 0,
          Qts = 0, VasLitres = 0, Le = 0, L1 = 0, R1 = 0, Fs = 0;

private:
    CFloatFieldGroup m_fields;
    // The shown values of the scaled and narrowed fields as loaded: a value left as it was
    // keeps the driver's own, unrounded one.
    float m_loadedVas = 0, m_loadedL1 = 0, m_loadedR1 = 0;
};

class CDlgDrData : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLinks = 8;
    explicit CDlgDrData(QWidget* parent = nullptr);
    void LoadFrom(const CDriver& d, CFolder* root);
    void SaveTo(CDriver& d);
    // What the "?" button of link `i` does once the user has chosen `chosen` (0: nothing).
    void Choose(int i, uint32_t chosen);
    uint32_t LinkId(int i) const { return m_ids[i]; }
    QLineEdit* NameEdit(int i) const { return m_names[i]; }

    float SealedVolumeLitres = 0, DcResistance = 0;

private:
    void OnPick(int i);
    void ShowLink(int i);

    CFolder* m_root = nullptr;
    CFloatFieldGroup m_fields;
    uint32_t m_ids[kLinks] = {};
    QLineEdit* m_names[kLinks] = {};
    QCheckBox* m_useDc = nullptr;
    float m_loadedSealed = 0;
};

class CDlgDriver {
public:
    CDlgDriver(CDaxlabDoc* doc, CFolder* root, QWidget* parent);
    ~CDlgDriver();
    void LoadFrom(const CDriver& d);
    void SaveTo(CDriver& d);
    class CPropertySheetDialog* Sheet() const { return m_sheet; }
    CDlgDrGeneral* General() const { return m_general; }
    CDlgDrParms* Parms() const { return m_parms; }
    CDlgDrData* Data() const { return m_data; }

private:
    CFolder* m_root;
    class CPropertySheetDialog* m_sheet;
    CDlgDrGeneral* m_general;
    CDlgDrParms* m_parms;
    CDlgDrData* m_data;
};

// The driver's Properties command; answers 1 when the driver was changed.
int EditDriverProperties(CNamed& resource, QWidget* parent);
