// The network's property sheet (General, Components, Drivers) and the component-layout
// dialog. The part pages work on duplicates of the parts; nothing reaches the network
// before OK, which commits everything as one undoable edit.
#pragma once

#include <QDialog>
#include <QIcon>
#include <memory>
#include <vector>

#include "shell/FloatField.h"

class CNetwork;
class ZpDriver;
class ZpPassive;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// Runs the sheet on `network`, opening on `part` when it is one of its parts. 1 when OK
// changed the network (through one undoable edit), 0 on Cancel.
int EditNetworkProperties(CNetwork& network, ZpPassive* part, QWidget* parent);
// The picture of a label position (1 to 6; 0 shows that of 1).
QIcon LabelPositionIcon(int position);

class CDlgCompLayout : public QDialog {
    Q_OBJECT
public:
    explicit CDlgCompLayout(QWidget* parent = nullptr);
    int position = 0;
};

class CDlgNetGeneral : public QWidget {
    Q_OBJECT
public:
    explicit CDlgNetGeneral(QWidget* parent = nullptr);
    void LoadFrom(const CNetwork& network);
    void SaveTo(CNetwork& network) const;

private:
    QLineEdit* m_description;
    QLabel* m_created;
    QLabel* m_modified;
    QCheckBox* m_total;
    QCheckBox* m_impedance;
    QCheckBox* m_chart;
};

// What the two part pages share: the list, the working duplicates, the nodes, the
// position and the label-position button.
class CDlgNetParts : public QWidget {
    Q_OBJECT
public:
    explicit CDlgNetParts(bool drivers, QWidget* parent = nullptr);
    ~CDlgNetParts() override;
    // The working list from the network's list; `select` opens the page on that part.
    void LoadFrom(const CNetwork& network, const ZpPassive* select);
    // Hands the working list to the network in place of its list.
    void SaveTo(CNetwork& network);
    // Writes the page into the shown part; false when the page holds something refused.
    bool ReadPage();
    int ShownIndex() const { return m_shown; }
    std::vector<std::unique_ptr<ZpPassive>>& Parts() { return m_parts; }
    QListWidget* List() const { return m_list; }

protected:
    virtual void ShowKind(const ZpPassive& part) = 0;
    // Writes the kind's own controls into the part (which may be replaced); false to refuse.
    virtual bool ReadKind(std::unique_ptr<ZpPassive>& part, int index) = 0;
    virtual void AddNew() = 0;
    virtual bool MayRemove(int index) = 0;
    // The list with its Add and Remove buttons beside the properties group, which starts
    // with the name; answers the group's form for the kind's own rows.
    class QFormLayout* BuildPage(const QString& listText, const QString& addTip, const QString& removeTip);
    // The nodes, position and label rows that end the properties group.
    void AddPlacement(class QFormLayout* props);
    void RemoveSelected();
    // Selects and shows the part just appended to the working list.
    void ShowAdded();
    void Fill();
    void Select(int index);
    void ShowPart(int index);

    bool m_drivers;
    QListWidget* m_list;
    QLineEdit* m_name;
    QSpinBox* m_node1;
    QSpinBox* m_node2;
    QSpinBox* m_x;
    QSpinBox* m_y;
    QPushButton* m_layout;
    int m_labelPosition = 0;
    std::vector<std::unique_ptr<ZpPassive>> m_parts;
    int m_shown = -1;
};

class CDlgNetList : public CDlgNetParts {
    Q_OBJECT
public:
    explicit CDlgNetList(QWidget* parent = nullptr);

protected:
    void ShowKind(const ZpPassive& part) override;
    bool ReadKind(std::unique_ptr<ZpPassive>& part, int index) override;
    void AddNew() override;
    bool MayRemove(int index) override;

private:
    void TypeChosen(int combo);
    QComboBox* m_type;
    QLabel* m_unit;
    CFloatField m_value;
};

class CDlgNetDriver : public CDlgNetParts {
    Q_OBJECT
public:
    explicit CDlgNetDriver(CNetwork& network, QWidget* parent = nullptr);

protected:
    void ShowKind(const ZpPassive& part) override;
    bool ReadKind(std::unique_ptr<ZpPassive>& part, int index) override;
    void AddNew() override;
    bool MayRemove(int) override { return true; }

private:
    CNetwork& m_network;
    QCheckBox* m_flip;
    QCheckBox* m_individual;
    float m_offset = 0.0f;
    uint32_t m_driverId = 0;
    CFloatFieldGroup m_fields;
};

class CDlgNetwork : public QDialog {
    Q_OBJECT
public:
    CDlgNetwork(CNetwork& network, QWidget* parent = nullptr);
    void LoadFrom(const CNetwork& network, const ZpPassive* part);
    void SaveTo(CNetwork& network);
    void accept() override;

    QTabWidget* Tabs() const { return m_tabs; }
    CDlgNetGeneral* General() const { return m_general; }
    CDlgNetList* Components() const { return m_components; }
    CDlgNetDriver* Drivers() const { return m_drivers; }

private:
    QTabWidget* m_tabs;
    CDlgNetGeneral* m_general;
    CDlgNetList* m_components;
    CDlgNetDriver* m_drivers;
};
