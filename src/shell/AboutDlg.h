// The about box: the product lines and two measured fields, memory and free disk space.
#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    std::string m_memory;  // control 2198
    std::string m_disk;    // control 2066

    // The field texts from measured sizes in bytes; no disk figure reads "Unavailable".
    static std::string MemoryText(uint64_t totalBytes);
    static std::string DiskText(std::optional<uint64_t> freeBytes);
};
