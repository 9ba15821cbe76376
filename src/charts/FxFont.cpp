/*
 * Keeps one font setting, converts it to and from an archive and a fixed settings record, and
 * draws text with it. Drawing goes through Make, which builds a device font on first use and then
 * answers from one of four caches, chosen by screen or printer and by level or turned text. A
 * change of face, size or the whole description ends in ResetFonts, so the next drawing call
 * builds the font anew. Pointers to cached fonts hold only until then.
 */
#include "charts/FxFont.h"

#include <cstring>

#include "core/DaxlabApp.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"
#include "resources/Strings.h"

CALV_IMPLEMENT_CLASS(CFxFont, CObject, 237, false, 94)

namespace {
// Value names of the application fonts. Font 5's table entry names another record
// ("GroupDelayInfo"), so it has a name of its own.
constexpr uint32_t kFirstFontNameId = 6047;
constexpr const char* kNetworkValueFontName = "NetworkValueFont";
}  // namespace

CFxFont::CFxFont() = default;
namespace {
FontChooser& Chooser() {
    // Built on first use, so a registration made during static initialization finds it ready.
    static FontChooser chooser;
    return chooser;
}
}  // namespace

void SetFontChooser(FontChooser chooser) { Chooser() = std::move(chooser); }

int CFxFont::ChooseFont(void* parent) {
    if (!Chooser()) return 0;
    CFxFont edited(*this);
    const int result = Chooser()(edited, parent);
    if (result == 1) CopyFrom(edited);
    return result;
}

// Cached fonts are not taken along; the copy makes its own at the first drawing.
CFxFont::CFxFont(const CFxFont& other) : CObject() { CopyFrom(other); }
CFxFont& CFxFont::operator=(const CFxFont& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}
CFxFont::~CFxFont() = default;

void CFxFont::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteRaw(&m_logFont, sizeof m_logFont);
        ar.WriteDWord(m_colour);
        ar.WriteDWord(static_cast<uint32_t>(m_size));
        ar.WriteString(m_styleName);
    } else {
        FontDescription f;
        ar.ReadRaw(&f, sizeof f);
        f.faceName[sizeof f.faceName - 1] = 0;
        m_logFont = f;
        m_colour = ar.ReadDWord();
        m_size = ar.ReadInt();
        m_styleName = ar.ReadString();
        ResetFonts();
    }
}

std::string CFxFont::RecordName(int index) {
    // Index 0 gives string 6047 and index 4 gives 6051; index 5 skips the table.
    if (index == 5) return kNetworkValueFontName;
    return LoadString(kFirstFontNameId + static_cast<uint32_t>(index));
}

// Fields lie at fixed offsets: description 0 to 59, colour 60, size 64, two zero bytes at 68,
// style 70 to 99. FromRecord reads the same places, so both must change together.
std::array<uint8_t, CFxFont::kRecordSize> CFxFont::ToRecord() const {
    std::array<uint8_t, kRecordSize> r{};
    std::memcpy(r.data(), &m_logFont, 60);
    std::memcpy(r.data() + 60, &m_colour, 4);
    std::memcpy(r.data() + 64, &m_size, 4);
    // Bytes 68 and 69 are reserved and written as zero. A longer style name is cut to the
    // field, keeping its terminator.
    size_t n = std::min(m_styleName.size(), kStyleBytes - 1);
    std::memcpy(r.data() + 70, m_styleName.data(), n);
    return r;
}

void CFxFont::FromRecord(const std::array<uint8_t, kRecordSize>& r) {
    FontDescription f;
    std::memcpy(&f, r.data(), 60);
    f.faceName[sizeof f.faceName - 1] = 0;
    m_logFont = f;
    std::memcpy(&m_colour, r.data() + 60, 4);
    std::memcpy(&m_size, r.data() + 64, 4);
    const char* style = reinterpret_cast<const char*>(r.data() + 70);
    // The length is bounded, as a record need not hold a terminator in its style field.
    m_styleName.assign(style, strnlen(style, kStyleBytes));
    ResetFonts();
}

int CFxFont::LoadSettings(int index) {
    CDaxlabApp* app = GetApp();
    if (!app) return 1;
    // A shorter record fills only its own length; the rest keeps the current values.
    std::array<uint8_t, kRecordSize> r = ToRecord();
    if (app->ReadBinary(RecordName(index), r.data(), r.size()) != 0) return 1;
    FromRecord(r);
    return 0;
}

int CFxFont::SaveSettings(int index) const {
    CDaxlabApp* app = GetApp();
    if (!app) return 1;
    std::array<uint8_t, kRecordSize> r = ToRecord();
    return app->WriteBinary(RecordName(index), r.data(), r.size());
}

void CFxFont::CopyFrom(const CFxFont& other) {
    m_logFont = other.m_logFont;
    m_colour = other.m_colour;
    m_reserved = other.m_reserved;
    m_size = other.m_size;
    m_styleName = other.m_styleName;
    ResetFonts();
}

std::string CFxFont::GetDescription() const {
    // The size is in tenths of a point and loses its fraction here: 105 reads as 10pt.
    return CFormat("%s %s %dpt", GetFaceName().c_str(), m_styleName.c_str(), m_size / 10);
}

void CFxFont::SetLogFont(const FontDescription& f) {
    m_logFont = f;
    m_logFont.faceName[sizeof m_logFont.faceName - 1] = 0;
    ResetFonts();
}

std::string CFxFont::GetFaceName() const {
    return std::string(m_logFont.faceName, strnlen(m_logFont.faceName, sizeof m_logFont.faceName));
}

void CFxFont::SetFaceName(const std::string& face) {
    // Clearing first keeps the tail of a longer old name out of the field and supplies the
    // terminator after at most 31 characters.
    std::memset(m_logFont.faceName, 0, sizeof m_logFont.faceName);
    std::memcpy(m_logFont.faceName, face.data(), std::min(face.size(), sizeof m_logFont.faceName - 1));
    ResetFonts();
}

void CFxFont::SetSize(int32_t tenths) {
    m_size = tenths;
    ResetFonts();
}

int CFxFont::PixelHeightFor(const DrawContext& dc) const {
    // 64-bit arithmetic: a size read from a record may be any 32-bit value.
    int64_t perInch = 0;
    if (dc.IsPrinting() && dc.GetWindowExtent().cx == 800)
        perInch = 100;  // the network view's print mapping: hundredths of an inch
    else
        perInch = dc.GetDpiY();
    // Tenths of a point over 720 give inches: size 100 at 96 dots per inch is 9600 / 720, cut to
    // 13.
    int64_t h = static_cast<int64_t>(m_size) * perInch / 720;
    if (h < 0) h = -h;
    if (h < 1) h = 1;
    if (h > 32767) h = 32767;
    return static_cast<int>(h);
}

const DrawFont* CFxFont::Make(DrawContext& dc, bool turned) {
    // The cache is chosen by device class, not by resolution, so DeleteFonts must run before
    // printing at another resolution.
    std::optional<DrawFont>& cache = dc.IsPrinting() ? (turned ? m_printerTurnedFont : m_printerFont)
                                                     : (turned ? m_screenTurnedFont : m_screenFont);
    if (cache) return &*cache;
    DrawFont want;
    want.face = GetFaceName();
    // The height comes from m_size alone; the description's own height field is not used.
    want.height = -PixelHeightFor(dc);
    want.weight = m_logFont.weight;
    want.italic = m_logFont.italic != 0;
    want.underline = m_logFont.underline != 0;
    want.strikeOut = m_logFont.strikeOut != 0;
    // 900 is a quarter turn in tenths of a degree.
    want.escapement = turned ? 900 : m_logFont.escapement;
    std::optional<DrawFont> made = dc.MakeFont(want);
    if (!made) return nullptr;
    cache = std::move(made);
    return &*cache;
}

const DrawFont* CFxFont::GetFont(DrawContext& dc) { return Make(dc, false); }
const DrawFont* CFxFont::GetTurnedFont(DrawContext& dc) { return Make(dc, true); }

int CFxFont::DrawText(DrawContext& dc, const std::string& text, DrawRect& r, unsigned flags) {
    const DrawFont* font = GetFont(dc);
    if (!font) return 1;
    DrawFont oldFont = dc.SetFont(*font);
    Colour oldColour = dc.SetTextColour(m_colour);
    int result = dc.DrawText(text, r, flags);
    dc.SetTextColour(oldColour);
    dc.SetFont(oldFont);
    return result;
}

// The text is measured level, so its width w becomes the height of the turned column and its
// height h the column's width, which is also the result.
int CFxFont::DrawVerticalText(DrawContext& dc, const std::string& text, DrawRect& r, unsigned flags) {
    const DrawFont* font = GetTurnedFont(dc);
    if (!font) return 1;
    DrawFont oldFont = dc.SetFont(*font);
    if (flags & kTextCalcRect) {
        // Measuring only: r receives the level extents, not swapped for the turned text.
        DrawRect m = r;
        int result = dc.DrawText(text, m, flags);
        r = m;
        dc.SetFont(oldFont);
        return result;
    }
    Colour oldColour = dc.SetTextColour(m_colour);
    DrawRect m = r;
    dc.DrawText(text, m, flags | kTextCalcRect);
    const int w = m.Width();
    const int h = m.Height();
    DrawRect o = r;
    if (flags & kTextVCenter) {
        // Centres the run: with r from 100 to 200 and w = 60 it starts at 180 and ends at 120.
        o.bottom = w / 2 + (r.top + r.bottom) / 2;
        flags = (flags & ~kTextVCenter) | kTextBottom;
    } else if (!(flags & kTextBottom)) {
        o.bottom = r.top + w;
        flags |= kTextBottom;
    }
    if (flags & kTextRight) {
        o.left = r.right - h;
        flags &= ~kTextRight;
    } else {
        // Without right alignment the column is centred across r, even when left alignment was
        // asked for.
        o.left = (r.left + r.right) / 2 - h / 2;
        flags &= ~kTextCenter;
    }
    // The turned text starts at the bottom-left corner of o and runs upward.
    dc.DrawTurnedText(text, {o.left, o.bottom});
    dc.SetTextColour(oldColour);
    dc.SetFont(oldFont);
    return h;
}

void CFxFont::DeleteFonts() {
    m_printerFont.reset();
    m_printerTurnedFont.reset();
}

void CFxFont::ResetFonts() {
    m_screenFont.reset();
    m_printerFont.reset();
    m_screenTurnedFont.reset();
    m_printerTurnedFont.reset();
}
