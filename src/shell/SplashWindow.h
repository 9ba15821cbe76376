// The borderless start-up picture shown centred over the main window for 1500 ms.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

#include "shell/PackedDib.h"

class CSplashWindow : public QWidget {
    Q_OBJECT
public:
    static void EnableSplashScreen(bool enable);
    static bool IsEnabled();
    static void ShowSplashScreen(QWidget* parent);
    static void HideSplashScreen();
    static CSplashWindow* Current();

    ~CSplashWindow() override;
    bool Create(QWidget* parent);
    const std::vector<uint8_t>& Bitmap() const { return m_bitmap; }
    const std::vector<DibColour>& Palette() const { return m_palette; }

    // The picture resource as a packed bitmap (empty when there is none) and its palette.
    static std::vector<uint8_t> ReadBitmapResource(uint32_t id, std::vector<DibColour>& palette);
    // The bitmap as an image; null for a block that does not read.
    static QImage DibToImage(const std::vector<uint8_t>& dib, const std::vector<DibColour>& palette);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    CSplashWindow() = default;
    std::vector<uint8_t> m_bitmap;
    std::vector<DibColour> m_palette;
};
