// Asks for one name: renaming from a view or the project tree, and naming a new resource.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

class CNameDlg : public QDialog {
    Q_OBJECT
public:
    explicit CNameDlg(QWidget* parent = nullptr);
    std::string m_name;
    std::string m_title;  // replaces the caption "Rename" when not empty

    int exec() override;
    QLineEdit* Edit() const { return m_edit; }

private:
    QLineEdit* m_edit;
};
