/*
 * Builds the about box around two figures read from the system when the dialog is constructed. The
 * constructor measures memory and disk space, has the static text functions turn the byte counts
 * into strings, and keeps these in public members. The labels take copies of the strings, so the
 * members must be filled before the form is built.
 */
#include "shell/AboutDlg.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/CFormat.h"
#include "resources/Strings.h"
#include "shell/ControlIds.h"
#include "shell/Pictures.h"

std::string CAboutDlg::MemoryText(uint64_t totalBytes) {
    // Integer division drops the remainder: 1536 bytes show as 1.
    return CFormat(LoadString(105).c_str(), static_cast<unsigned long>(totalBytes / 1024));
}

std::string CAboutDlg::DiskText(std::optional<uint64_t> freeBytes) {
    // Only a missing figure takes this text; a measured 0 is a real answer and is formatted below.
    if (!freeBytes) return LoadString(107);
    // Linux has no drive letters: the file system of the current folder stands for one.
    return CFormat(LoadString(106).c_str(), static_cast<unsigned long>(*freeBytes / 1024), '/');
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("    About Calvenor");
    struct sysinfo si;
    // totalram counts units of mem_unit bytes, so the product is the size in bytes; widening first
    // keeps it from overflowing. A failed call gives 0.
    uint64_t memory = sysinfo(&si) == 0 ? static_cast<uint64_t>(si.totalram) * si.mem_unit : 0;
    m_memory = MemoryText(memory);
    struct statvfs vfs;
    std::optional<uint64_t> disk;
    // f_bavail is the space open to ordinary users, counted in blocks of f_frsize bytes. On
    // failure disk stays empty.
    if (statvfs(".", &vfs) == 0) disk = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    m_disk = DiskText(disk);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(48, 48));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QLabel(QString::fromStdString(LoadString(13010) + "\n" + LoadString(13011) +
                                                   "\nFree software: no warranty is given."),
                            this);
    top->addWidget(text, 1);
    layout->addLayout(top);
    auto* form = new QFormLayout;
    auto* mem = new QLabel(QString::fromStdString(m_memory), this);
    auto* dsk = new QLabel(QString::fromStdString(m_disk), this);
    SetControlId(mem, 2198);
    SetControlId(dsk, 2066);
    form->addRow(QString::fromStdString(LoadString(13012)), mem);
    form->addRow(QString::fromStdString(LoadString(13013)), dsk);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
