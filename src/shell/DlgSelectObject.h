// Lets the user pick one resource of the project from a tree filtered to a type (and, for
// datasets, a data kind), showing the picked resource's dates and description.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class CFolder;
class QLabel;
class QPushButton;
class ZcTreeCtrl;

class CDlgSelectObject : public QDialog {
    Q_OBJECT
public:
    explicit CDlgSelectObject(QWidget* parent = nullptr);
    // The preselection has no effect: the tree opens with nothing selected.
    void SetSelection(CFolder* root, uint32_t preselection, int type, int kind);
    uint32_t GetChosenId() const { return m_chosenId; }

    int exec() override;
    void accept() override;
    // Brings the texts and the OK button up to date with the tree's selection.
    void Refresh();

    ZcTreeCtrl* Tree() const { return m_tree; }
    QPushButton* OkButton() const { return m_ok; }
    std::string m_created;
    std::string m_description;
    std::string m_lastEdited;

private:
    void Open();

    CFolder* m_root = nullptr;
    int m_typeFilter;
    int m_kindFilter;
    uint32_t m_chosenId = 0;
    uint32_t m_lastShownId = 0;
    bool m_shownAny = false;  // the root's id is 0 too: it must still count as a first choice
    bool m_okEnabled = false;
    ZcTreeCtrl* m_tree;
    QLabel* m_createdLabel;
    QLabel* m_descriptionLabel;
    QLabel* m_lastEditedLabel;
    QPushButton* m_ok;
    bool m_opened = false;
};
