// "Dataset Properties": the General page (description and dates) and the Specifics page
// (count or x range, unit of measure, amplitude measure) of a dataset.
#pragma once

#include <QString>

#include "datasets/DatasetSheetData.h"
#include "datasets/ui/DatasetDialogBase.h"

class QComboBox;
class QPlainTextEdit;
class QTabWidget;

class CDlgDataset : public CDatasetDialogBase {
    Q_OBJECT
public:
    CDlgDataset(CDatasetSheetData& values, QWidget* parent = nullptr);
    QTabWidget* Tabs() const { return m_tabs; }

protected:
    void Load() override;
    void Save() override;

private:
    CDatasetSheetData& m_v;
    QTabWidget* m_tabs;
    QPlainTextEdit* m_description;
    QRadioButton* m_byCount;
    QRadioButton* m_byRange;
    QLineEdit* m_count;
    QLineEdit* m_start;
    QLineEdit* m_end;
    QComboBox* m_domain;
    QComboBox* m_mode;
    // The texts the fields opened with: a field whose text still reads so was not edited.
    QString m_countText, m_startText, m_endText;
};
