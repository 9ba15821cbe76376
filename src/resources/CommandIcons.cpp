/*
 * Holds small pictures as SVG text, keyed by command id, and hands them out as C strings. Each
 * table entry is put together by the compiler from adjacent string literals, some of them shared
 * macros, so nothing is composed at run time. CommandSvg looks an id up in the table, which is
 * built on the first call and then stays unchanged until the program ends. The macros are
 * undefined again after the table, so their short names cannot clash with later code.
 */
#include "resources/CommandIcons.h"

#include <map>
#include <string>

#include "resources/CommandIds.h"

namespace {
// Shared pieces. Strokes stay at 1.2 units or more so that the pictures read at 16 pixels.
#define SVG_OPEN "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16' width='16' height='16'>"
// Each table entry starts with SVG_OPEN and ends with this, so the text is a complete document by
// itself. Attributes use single quotes because the text sits inside C++ string literals. The
// pieces below are fragments that rely on literal joining: PEAK needs a quoted colour such as
// "#c62828", while MIC takes a bare number and turns it into text twice. MIC(12.5) puts the head
// at x 12.5 and ends the handle at 12.5 + 3.5 = 16, exactly the right edge of the canvas, so a
// larger x would be cut off.
#define SVG_CLOSE "</svg>"
// A plus in the lower right corner: the command adds something.
#define PLUS "<circle cx='12.3' cy='12.3' r='3.4' fill='#2e7d32'/><path d='M12.3 10.2v4.2M10.2 12.3h4.2' stroke='#fff' stroke-width='1.4'/>"
// A loudspeaker on the left, facing right.
#define SPEAKER "<path d='M1.5 6h2.5l3.5-3v10l-3.5-3H1.5z' fill='#555' stroke='#222' stroke-width='0.8' stroke-linejoin='round'/>"
// An impedance curve with its resonance peak.
#define PEAK(colour) "<path d='M1 13.5C4 13.5 4.5 2 6 2S8 12 10 12.5 13 11 15 9' fill='none' stroke='" colour "' stroke-width='1.5'/>"
// A microphone: head and handle, head towards the left.
#define MIC(x) "<circle cx='" #x "' cy='8' r='1.8' fill='#333'/><path d='M" #x " 8h3.5' stroke='#333' stroke-width='1.4'/>"

// Keeping the map inside a function means it is built when first needed, whatever the order in
// which other globals are initialised. Callers get a reference to the one map, so a find and the
// end it is compared with belong to the same container.
const std::map<uint32_t, std::string>& Table() {
    // SVG paints in document order, so within an entry later shapes cover earlier ones; that is
    // why PLUS comes last, just before SVG_CLOSE. Each id may appear only once, since a map keeps
    // a single entry per key and would drop a second one silently. The pictures of 32899 and 32900
    // use the same circular arrow in two colours, so a change to its shape belongs in both.
    static const std::map<uint32_t, std::string> table = {
        // Play, play again (from the start), loop play.
        {32901, SVG_OPEN "<path d='M4 2.5L13.5 8 4 13.5z' fill='#2e8b3a' stroke='#1b5e20' stroke-width='1' stroke-linejoin='round'/>" SVG_CLOSE},
        {32902, SVG_OPEN "<path d='M2.5 3v10' stroke='#1b5e20' stroke-width='1.8'/><path d='M5.5 2.5L14 8 5.5 13.5z' fill='#2e8b3a' stroke='#1b5e20' stroke-width='1' stroke-linejoin='round'/>" SVG_CLOSE},
        {32899, SVG_OPEN "<path d='M13.5 8A5.5 5.5 0 1 1 11.9 4.1' fill='none' stroke='#1b5e20' stroke-width='1.5'/><path d='M10 1.8L14 3.2 12.2 6.6z' fill='#1b5e20'/><path d='M6.3 5.2L11 8 6.3 10.8z' fill='#2e8b3a'/>" SVG_CLOSE},
        // Record, record again, loop record.
        {32904, SVG_OPEN "<circle cx='8' cy='8' r='5.8' fill='#d32f2f' stroke='#8e0000' stroke-width='1'/>" SVG_CLOSE},
        {32905, SVG_OPEN "<path d='M2 3v10' stroke='#8e0000' stroke-width='1.8'/><circle cx='9.5' cy='8' r='5' fill='#d32f2f' stroke='#8e0000' stroke-width='1'/>" SVG_CLOSE},
        {32900, SVG_OPEN "<path d='M13.5 8A5.5 5.5 0 1 1 11.9 4.1' fill='none' stroke='#8e0000' stroke-width='1.5'/><path d='M10 1.8L14 3.2 12.2 6.6z' fill='#8e0000'/><circle cx='8' cy='8' r='2.8' fill='#d32f2f'/>" SVG_CLOSE},
        // Stop.
        {kIdStop, SVG_OPEN "<rect x='3' y='3' width='10' height='10' rx='1' fill='#424242' stroke='#111' stroke-width='1'/>" SVG_CLOSE},
        // Sealed and vented box: a cabinet with its driver, the vented one with a port.
        {32795, SVG_OPEN "<rect x='3' y='1' width='10' height='14' rx='0.8' fill='#b07840' stroke='#5d3a17' stroke-width='1'/><circle cx='8' cy='8' r='3.3' fill='#333' stroke='#111' stroke-width='0.8'/><circle cx='8' cy='8' r='1.1' fill='#888'/>" SVG_CLOSE},
        {32796, SVG_OPEN "<rect x='3' y='1' width='10' height='14' rx='0.8' fill='#b07840' stroke='#5d3a17' stroke-width='1'/><circle cx='8' cy='6.2' r='3.1' fill='#333' stroke='#111' stroke-width='0.8'/><circle cx='8' cy='6.2' r='1' fill='#888'/><rect x='5.2' y='11.2' width='5.6' height='2.2' rx='1.1' fill='#111'/>" SVG_CLOSE},
        // Add resistor, capacitor, inductor.
        {32843, SVG_OPEN "<path d='M0.5 6h2l1-3 2 6 2-6 2 6 1-3h2' fill='none' stroke='#0d47a1' stroke-width='1.4' stroke-linejoin='round'/>" PLUS SVG_CLOSE},
        {32841, SVG_OPEN "<path d='M0.5 6h4.5M11 6h-4.5M5 1.5v9M6.5 1.5v9' fill='none' stroke='#0d47a1' stroke-width='1.5'/>" PLUS SVG_CLOSE},
        {32842, SVG_OPEN "<path d='M0.5 7h1.5a1.8 2.4 0 0 1 3.6 0a1.8 2.4 0 0 1 3.6 0a1.8 2.4 0 0 1 3.6 0h1.5' fill='none' stroke='#0d47a1' stroke-width='1.4'/>" PLUS SVG_CLOSE},
        // Measurements of a driver: on axis, far and near field, impedance.
        {32840, SVG_OPEN SPEAKER "<path d='M8.5 8h3' stroke='#1565c0' stroke-width='1.2' stroke-dasharray='1.2 1'/>" MIC(12.5) SVG_CLOSE},
        {32810, SVG_OPEN SPEAKER "<path d='M9.5 5a4 4 0 0 1 0 6M11.5 3.5a6.5 6.5 0 0 1 0 9M13.5 2a9 9 0 0 1 0 12' fill='none' stroke='#1565c0' stroke-width='1.2'/>" SVG_CLOSE},
        {32822, SVG_OPEN SPEAKER MIC(9.5) SVG_CLOSE},
        {32817, SVG_OPEN "<path d='M1 1v14h14' fill='none' stroke='#555' stroke-width='1'/>" PEAK("#c62828") SVG_CLOSE},
        {32812, SVG_OPEN PEAK("#c62828") "<path d='M10.5 3.5h1.5l2-1.8v5.6l-2-1.8h-1.5z' fill='#555'/>" SVG_CLOSE},
        {32825, SVG_OPEN PEAK("#c62828") "<rect x='10' y='1' width='5' height='6' fill='#b07840' stroke='#5d3a17' stroke-width='0.8'/><circle cx='12.5' cy='4' r='1.4' fill='#333'/>" SVG_CLOSE},
        // Add a dataset to the chart.
        {kIdAddDataSetMenu, SVG_OPEN "<rect x='0.8' y='0.8' width='11' height='11' fill='#fff' stroke='#555' stroke-width='1'/><path d='M2 9c2-6 4-6 5-3s2 2 3.5-2' fill='none' stroke='#1565c0' stroke-width='1.4'/>" PLUS SVG_CLOSE},
        // The main bar's own commands: the resource bar, open resource, properties.
        {kIdViewResourceBar, SVG_OPEN "<rect x='0.8' y='4' width='14.4' height='8' rx='1' fill='#cfd8e8' stroke='#455a7a' stroke-width='1'/><circle cx='4' cy='8' r='1.6' fill='#2e8b3a'/><circle cx='8' cy='8' r='1.6' fill='#d32f2f'/><rect x='10.5' y='6.4' width='3.2' height='3.2' fill='#424242'/>" SVG_CLOSE},
        {kIdOpenResource, SVG_OPEN "<path d='M0.8 3.5h5l1.2 1.5h8.2v9.5H0.8z' fill='#f5c542' stroke='#8a6d00' stroke-width='1'/><rect x='4' y='7' width='8' height='6' fill='#fff' stroke='#555' stroke-width='0.8'/><path d='M5 11.5c1-3 2.5-3 3.5-1.5s1.5 0 2.5-1.5' fill='none' stroke='#1565c0' stroke-width='1.1'/>" SVG_CLOSE},
        {kIdProperties, SVG_OPEN "<rect x='2' y='0.8' width='12' height='14.4' rx='0.8' fill='#fff' stroke='#555' stroke-width='1'/><path d='M4 4.5h2M7.5 4.5h4.5M4 8h2M7.5 8h4.5M4 11.5h2M7.5 11.5h4.5' stroke='#455a7a' stroke-width='1.3'/>" SVG_CLOSE},
        {kIdChartProperties, SVG_OPEN "<rect x='0.8' y='0.8' width='14.4' height='14.4' rx='0.8' fill='#e3f0ff' stroke='#455a7a' stroke-width='1'/><path d='M3 3v10h10' fill='none' stroke='#555' stroke-width='1'/><path d='M4 11c2-6 4-7 5-4s2 1 3.5-3' fill='none' stroke='#c62828' stroke-width='1.4'/>" SVG_CLOSE},
    };
    return table;
}
#undef SVG_OPEN
#undef SVG_CLOSE
#undef PLUS
#undef SPEAKER
#undef PEAK
#undef MIC
}  // namespace

// The pointer leads into the static table, so the caller must not free it and can keep it for as
// long as the program runs.
const char* CommandSvg(uint32_t id) {
    auto it = Table().find(id);
    // An unknown id gives null and not an empty string. Callers have to expect this even for
    // commands that stand on a tool bar: kIdDelete and kIdZoomIn, for example, have no entry in
    // the table.
    return it == Table().end() ? nullptr : it->second.c_str();
}
