/*
 * Keeps blocks of bytes on the system clipboard under MIME types built from format names; storing
 * and looking up agree because both use the same conversion. Put replaces everything on the
 * clipboard, so it has to come before AddPicture, which carries the present contents over and adds
 * to them.
 */
#include "platform/qt/QtClipboardStore.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

std::string QtClipboardStore::MimeType(const std::string& format) {
    std::string mime = "application/x-";
    for (char c : format) {
        if (c == ' ' || c == '_') mime += '-';
        else if (c >= 'A' && c <= 'Z') mime += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.') mime += c;
    }
    return mime;
}

bool QtClipboardStore::Put(const std::string& format, const std::vector<uint8_t>& data) {
    QClipboard* clip = QGuiApplication::clipboard();
    if (!clip) return false;
    auto* mime = new QMimeData;
    // This QByteArray constructor copies, so `data` need not outlive the call.
    mime->setData(QString::fromStdString(MimeType(format)),
                  QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));
    clip->setMimeData(mime);  // the clipboard owns it
    return true;
}

bool QtClipboardStore::AddPicture(const std::string& svg, const std::vector<uint8_t>& png) {
    QClipboard* clip = QGuiApplication::clipboard();
    if (!clip) return false;
    // Mime data on the clipboard cannot be changed in place: copy what is there and add to it.
    auto* mime = new QMimeData;
    if (const QMimeData* old = clip->mimeData()) {
        // Must happen before setMimeData below, which replaces the old object.
        for (const QString& f : old->formats()) mime->setData(f, old->data(f));
    }
    if (!svg.empty()) mime->setData("image/svg+xml", QByteArray::fromStdString(svg));
    if (!png.empty()) {
        QByteArray bytes(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
        mime->setData("image/png", bytes);
        QImage image;
        // Also offers the decoded picture to programs that ask for an image. Bytes that do not
        // decode still go out as image/png.
        if (image.loadFromData(bytes, "PNG")) mime->setImageData(image);
    }
    clip->setMimeData(mime);
    return true;
}

std::optional<std::vector<uint8_t>> QtClipboardStore::Get(const std::string& format) {
    QClipboard* clip = QGuiApplication::clipboard();
    if (!clip) return std::nullopt;
    const QMimeData* mime = clip->mimeData();
    QString type = QString::fromStdString(MimeType(format));
    // Null means the format is absent; a format present with no bytes gives an empty vector.
    if (!mime || !mime->hasFormat(type)) return std::nullopt;
    QByteArray bytes = mime->data(type);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool QtClipboardStore::Has(const std::string& format) {
    QClipboard* clip = QGuiApplication::clipboard();
    const QMimeData* mime = clip ? clip->mimeData() : nullptr;
    return mime && mime->hasFormat(QString::fromStdString(MimeType(format)));
}
