/*
 * Shows the start-up picture in a widget that deletes itself when closed, one at a time, tracked
 * by g_current. ShowSplashScreen does nothing until the splash is enabled. Create reads the
 * picture into a packed 8-bit bitmap with its palette, sizes and centres the widget and starts the
 * timers; paintEvent turns the bitmap back into an image at each paint. The destructor clears
 * g_current, after which another splash can be shown.
 */
#include "shell/SplashWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "shell/Pictures.h"

namespace {
bool g_enabled = false;
CSplashWindow* g_current = nullptr;
constexpr int kSplashMs = 1500;
}  // namespace

void CSplashWindow::EnableSplashScreen(bool enable) { g_enabled = enable; }
bool CSplashWindow::IsEnabled() { return g_enabled; }
CSplashWindow* CSplashWindow::Current() { return g_current; }

void CSplashWindow::ShowSplashScreen(QWidget* parent) {
    if (!g_enabled || g_current) return;
    auto* splash = new CSplashWindow;
    // Set before Create, so that the destructor clears it again when Create fails and the widget
    // is deleted.
    g_current = splash;
    if (splash->Create(parent)) splash->repaint();
    else delete splash;
}

void CSplashWindow::HideSplashScreen() {
    if (g_current) g_current->close();
}

CSplashWindow::~CSplashWindow() {
    if (g_current == this) g_current = nullptr;
}

// Reduces the picture to at most 256 colours by dithering and packs it with its colour table. An
// id other than 1011 gives an empty block and an empty palette, which makes Create fail.
std::vector<uint8_t> CSplashWindow::ReadBitmapResource(uint32_t id, std::vector<DibColour>& palette) {
    palette.clear();
    if (id != 1011) return {};
    QImage picture = SplashPicture().convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    std::vector<DibColour> table;
    for (QRgb c : picture.colorTable()) {
        table.push_back({static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)), static_cast<uint8_t>(qBlue(c))});
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(picture.width()) * picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        // QImage pads its scan lines to 4 bytes while `pixels` holds exactly width bytes per row,
        // so the rows are copied one at a time.
        const uchar* line = picture.constScanLine(y);
        std::copy(line, line + picture.width(), pixels.begin() + static_cast<long>(y) * picture.width());
    }
    std::vector<uint8_t> dib = MakePackedDib8(picture.width(), picture.height(), table, pixels);
    palette = MakeDibPalette(dib);
    return dib;
}

QImage CSplashWindow::DibToImage(const std::vector<uint8_t>& dib, const std::vector<DibColour>& palette) {
    std::optional<size_t> bits = FindDibBits(dib);
    int w = GetDibWidth(dib), h = GetDibHeight(dib);
    if (!bits || w <= 0 || h <= 0 || w > 10000 || h > 10000 || palette.empty()) return QImage();
    // Rows in the block are padded to a multiple of 4 bytes: a width of 301 gives a stride of 304.
    size_t stride = (static_cast<size_t>(w) + 3) & ~size_t(3);
    if (*bits + stride * h > dib.size()) return QImage();
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        // Rows are stored bottom-up: image row 0 is read from stored row h - 1.
        const uint8_t* row = dib.data() + *bits + stride * (h - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // An index past the end of a short palette takes colour 0, which exists because an
            // empty palette was refused above.
            const DibColour& c = row[x] < palette.size() ? palette[row[x]] : palette[0];
            out[x] = qRgb(c.red, c.green, c.blue);
        }
    }
    return img;
}

bool CSplashWindow::Create(QWidget* parent) {
    m_bitmap = ReadBitmapResource(1011, m_palette);
    if (m_bitmap.empty()) return false;
    // Over a main window it is a borderless child on top of everything else (top-level
    // popups may stay unpainted under some X servers); without one it is its own window.
    if (parent) setParent(parent);
    else setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(GetDibWidth(m_bitmap), GetDibHeight(m_bitmap));
    // The picture is also the window's background, so that an early expose shows it too.
    QImage picture = DibToImage(m_bitmap, m_palette);
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, QPixmap::fromImage(picture));
    setPalette(pal);
    setAutoFillBackground(true);
    QRect over = parent ? parent->rect()
                        : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect());
    move(over.center() - rect().center());
    raise();
    show();
    // The first paint may come before the window is mapped: paint again once the loop runs.
    QTimer::singleShot(50, this, [this] { repaint(); });
    // With the splash as context, the timer is dropped if the splash goes earlier, so it cannot
    // close a later one.
    QTimer::singleShot(kSplashMs, this, [] { HideSplashScreen(); });
    return true;
}

void CSplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QImage img = DibToImage(m_bitmap, m_palette);
    if (!img.isNull()) p.drawImage(QPoint(0, 0), img);
}
