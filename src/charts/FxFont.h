// A font setting of charts and schematics: face, style, size and colour, stored as a 100-byte
// settings record, with the fonts made from it cached per device class and direction.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/DrawContext.h"
#include "platform/Object.h"

// The font description in the system's 60-byte layout.
#pragma pack(push, 1)
struct FontDescription {
    int32_t height = 14;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 400;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 2;
    uint8_t clipPrecision = 1;
    uint8_t quality = 2;
    uint8_t pitchAndFamily = 0;
    char faceName[32] = {'A', 'r', 'i', 'a', 'l'};
};
#pragma pack(pop)
static_assert(sizeof(FontDescription) == 60);

class CFxFont;

// The font dialog lives in the window layer, which registers it at start-up. It edits `font`
// (a copy) and answers 1 on OK, anything else on Cancel; `parent` is the owning window.
using FontChooser = std::function<int(CFxFont& font, void* parent)>;
void SetFontChooser(FontChooser chooser);

class CFxFont : public CObject {
    CALV_DECLARE_CLASS(CFxFont)
public:
    static constexpr size_t kRecordSize = 100;
    static constexpr size_t kStyleBytes = 30;

    CFxFont();
    CFxFont(const CFxFont& other);
    CFxFont& operator=(const CFxFont& other);
    ~CFxFont() override;

    void Serialize(CArchive& ar) override;

    // The font dialog over `parent` (a QWidget*, or null): face, style, size, effects and
    // colour start from this setting. On OK (1) the setting takes the choice and drops its
    // cached fonts; on Cancel, or without a dialog registered, nothing changes.
    virtual int ChooseFont(void* parent);

    // The record's value name for application font `index`.
    static std::string RecordName(int index);
    // 0 when the record was read and taken; 1 when it could not be read (nothing changes).
    virtual int LoadSettings(int index);
    virtual int SaveSettings(int index) const;
    std::array<uint8_t, kRecordSize> ToRecord() const;
    // Takes a record's values; strings are cut at their field's end.
    void FromRecord(const std::array<uint8_t, kRecordSize>& record);

    void CopyFrom(const CFxFont& other);
    std::string GetDescription() const;

    // The font made for this device (printer or screen), or none when it cannot be made.
    // The setting keeps it until its values change.
    const DrawFont* GetFont(DrawContext& dc);
    const DrawFont* GetTurnedFont(DrawContext& dc);
    int DrawText(DrawContext& dc, const std::string& text, DrawRect& r, unsigned flags);
    int DrawVerticalText(DrawContext& dc, const std::string& text, DrawRect& r, unsigned flags);

    // Drops the printer fonts (a new print job makes its own), or all cached fonts.
    void DeleteFonts();
    void ResetFonts();

    // The character height in device units for a device (always at least 1).
    int PixelHeightFor(const DrawContext& dc) const;

    const FontDescription& GetLogFont() const { return m_logFont; }
    void SetLogFont(const FontDescription& f);
    std::string GetFaceName() const;
    void SetFaceName(const std::string& face);
    Colour GetColour() const { return m_colour; }
    void SetColour(Colour c) { m_colour = c; }
    int32_t GetSize() const { return m_size; }
    void SetSize(int32_t tenthsOfPoint);
    const std::string& GetStyleName() const { return m_styleName; }
    void SetStyleName(const std::string& s) { m_styleName = s; }

private:
    const DrawFont* Make(DrawContext& dc, bool turned);

    FontDescription m_logFont;
    Colour m_colour = 0;
    int16_t m_reserved = 0;
    int32_t m_size = 100;
    std::string m_styleName;
    std::optional<DrawFont> m_screenFont, m_printerFont, m_screenTurnedFont, m_printerTurnedFont;
};
