// The view menus carry the program's own wording, mnemonics, order, separators and command
// ids, and their commands the prompts the status bar and the tool tips show. Merges of the
// shared tables have lost such details before; these outlines catch it.
#include <gtest/gtest.h>

#include <string>

#include "resources/Menus.h"
#include "resources/Strings.h"

namespace {
// The top-level menu `title` of menu `menuId`, one line per entry: two spaces per level below
// it, then the text and the command id; "-" is a separator, "name >" a submenu.
std::string Outline(uint32_t menuId, const std::string& title) {
    // The list is flat and only `depth` tells the nesting: in menu 5002 "&Measure" is at depth 0,
    // "&Frequency response >" at 1 and "&On Axis" at 2.
    const std::vector<MenuItem>& items = GetMenu(menuId);
    // Depth is compared along with the text, so a deeper entry that happens to be worded like the
    // title is not taken for the menu. The text must match exactly, the "&" included.
    size_t i = 0;
    while (i < items.size() && !(items[i].depth == 0 && items[i].text == title)) ++i;
    // A missing menu gives a text that no expected outline equals, so the comparison fails and
    // names the title instead of reading past the end.
    if (i == items.size()) return "no menu " + title;
    std::string out;
    // Starts behind the title and stops at the next depth 0 entry, so the neighbouring top-level
    // menus stay out of the outline.
    for (++i; i < items.size() && items[i].depth > 0; ++i) {
        const MenuItem& item = items[i];
        std::string text;
        // A tab becomes a backslash and a "t", which is how the raw strings in kMenus spell it:
        // there "\t" is two characters, not an escape.
        for (char c : item.text) text += c == '\t' ? std::string("\\t") : std::string(1, c);
        // The loop lets only depths above 0 through, so the count can't drop below zero: depth 1
        // gives no indent, depth 2 two spaces.
        out += std::string(2 * (item.depth - 1), ' ');
        // The id is written for plain commands only. A separator or submenu whose id changes
        // therefore goes unnoticed here.
        if (item.IsSeparator()) out += "-";
        else if (item.IsPopup()) out += text + " >";
        else out += text + " " + std::to_string(item.id);
        out += "\n";
    }
    return out;
}

// One expected outline. `title` carries its mnemonic, as Outline looks for the exact text, and
// `outline` must end in a newline because Outline writes one after each entry.
struct MenuCase {
    uint32_t menu;
    const char* title;
    const char* outline;
};

// Blanks and line ends in the raw strings count: the text starts right behind the opening bracket,
// and the closing one stands on its own line to supply the last newline. An id may be worded
// differently from menu to menu, so don't make them agree: 32780 is "&Group delay..." in 5001 but
// "&Group Delay" in 5003.
const MenuCase kMenus[] = {
    {5001, "&Calculate", R"(&FFT... 32777
&IFFT... 32781
&Group delay... 32780
-
&Frequency Response... 32778
I&mpedance... 32782
-
Com&bine... 32773
&Splice... 32788
)"},
    {5001, "&Transform", R"(&Delay... 32908
&Limit... 32916
&Invert... 32915
&Scale... 32917
&Truncate... 32920
-
&Filter... 32913
S&mooth... 32918
-
Make C&hart 32800
)"},
    {5002, "&Driver", "&Estimate Parameters... 32776\n"},
    {5002, "&Measure", R"(Impedance in free &air 32812
Impedance in &sealed box 32825
-
&Impedance 32817
&Pulse response 32824
&Frequency response >
  &On Axis 32840
  &30 degrees 32831
  &60 degrees 32839
  -
  Nearfield 32822
  &Farfield 32810
)"},
    {5003, "&Calculate", R"(&Cone Excursion 32774
&Frequency Response 32779
&Group Delay 32780
&Impedance 32782
&Transient Response 32791
-
&Sealed... 32795
&Vented... 32796
)"},
    {5004, "&Sound", R"(&Play... 32901
&Loop Play 32899
Play &Again 32902
-
&Record... 32904
Loo&p Record 32900
Re&cord Again 32905
-
&Stop Everything\tCtrl+Q 32906
)"},
    {5004, "&Measure", R"(&Frequency response 32813
&Gated response 32816
&Microphone response 32821
&Impedance 32958
&Time response 32828
-
&Harmonic distortion... 32809
Intermodulation &distortion... 32820
-
&Passive component 32823
)"},
    {5005, "&Network", R"(&Insert >
  &Resistor... 32843
  &Capacitor... 32841
  &Inductor... 32842
  -
  I&mpedance Compensation... 32845
  &Stock Crossover... 32850
&Calculate Response... 32779
&Perturb Components... 32785
)"},
};

TEST(MenuTexts, ViewMenusCarryTheirWordingOrderAndIds) {
    // EXPECT rather than ASSERT lets the loop run on after a mismatch, so one run reports each
    // menu that differs.
    for (const MenuCase& c : kMenus) {
        EXPECT_EQ(Outline(c.menu, c.title), c.outline) << "menu " << c.menu << " " << c.title;
    }
    // The network view's zoom commands are worded apart from the chart views'.
    const std::string netView = Outline(5005, "&View");
    // Only the entries ahead of "&Locations" are compared. If that entry is gone, find gives npos
    // and substr keeps the whole outline, so whatever else the menu holds makes the comparison
    // fail.
    EXPECT_EQ(netView.substr(0, netView.find("&Locations")),
              "&Zoom >\n  &Zoom in 32923\n  Zoom &out 32924\n  Zoom &to fit 32925\n");
    // Ids 32923 and 32924 are the ones the network view uses, but here the first reads "Zoom &in"
    // instead of "&Zoom in", and there is no zoom to fit.
    EXPECT_EQ(Outline(5004, "&View").substr(0, Outline(5004, "&View").find("&Locations")),
              "S&how >\n  &Output 32896\n  &Left Input 32895\n  &Right Input 32897\n"
              "  &Both Inputs 32894\n&Zoom >\n  Zoom &in 32923\n  Zoom &out 32924\n");
}

TEST(MenuTexts, NetworkContextMenuKeepsItsOwnEntries) {
    const std::string menu = Outline(5020, "Network");
    // Each line is searched for as a substring, so order, indent and further entries are left
    // open. The newline at the end pins the id: "32844\n" would not match an id that merely begins
    // with 32844.
    for (const char* line : {"&Undo\\tCtrl+Z 57643\n", "&Redo\\tCtrl+E 57644\n",
                             "I&mpedance Compensation... 32845\n", "&Calculate Response... 32779\n",
                             "&Object Properties... 32844\n", "&Properties...\\tCtrl+R 32805\n"}) {
        EXPECT_NE(menu.find(line), std::string::npos) << line;
    }
}

// A command's string is found under the command's own id and holds both prompts, parted by the
// first newline: 32777 gives "Calculate the FFT of time data", a newline, then "Fft".
TEST(MenuTexts, CommandsShowTheirOwnPrompts) {
    struct Prompt {
        uint32_t id;
        const char* status;
        const char* tip;  // nullptr: any tool tip
    };
    // The comparison is exact, so the blank ending the status of 32778 and the small "c" of 32791
    // belong to the expected wording.
    const Prompt prompts[] = {
        {32777, "Calculate the FFT of time data", "Fft"},
        {32781, "Calculate the inverse FFT of frequency data", "Inverse Fft"},
        {32780, "Calculate group delay", "Group delay"},
        {32778, "Calculate the frequency response ", "Frequency response"},
        {32782, "Calculate the input impedance", "Calculate input impedance"},
        {32773, "Combine two datasets arithmetically", "Combine"},
        {32788, "Splice two datasets into one", "Splice"},
        {32908, "Change the time delay", "Change time delay"},
        {32916, "Limit the data to a minimum or maximum", "Limit data values"},
        {32915, "Invert the data and/or phase", "Invert"},
        {32917, "Scale the data values by a constant", "Scale the data"},
        {32920, "Throw away unwanted data", "Truncate Frequency Range"},
        {32913, "Filter the time data", "Filter"},
        {32918, "Perform smoothing on the data", "Smooth data"},
        {32800, "Make a chart with this data", "Make chart"},
        {32776, "Calculate the T/S parameters for this driver", nullptr},
        {32812, "Measure the driver impedance (save to Free Air)", nullptr},
        {32825, "Measure the driver impedance (save to Sealed Box)", nullptr},
        {32817, "Measure the final impedance of the driver", nullptr},
        {32824, "Measure the pulse response of the enclosed driver", nullptr},
        {32840, "Measure the on-axis response", nullptr},
        {32831, "Measure the 30 deg. off-axis response", nullptr},
        {32839, "Measure the 60 deg. off-axis response", nullptr},
        {32822, "Measure the nearfield response", nullptr},
        {32810, "Measure the non-gated farfield response", nullptr},
        {32809, "Measure the harmonic distortion of an amplifier", nullptr},
        {32774, "Calculate the cone excursion", nullptr},
        {32779, "Calculate frequency response", nullptr},
        {32791, "calculate the impulse response", nullptr},
        {32795, "Calculate optimum sealed box", nullptr},
        {32796, "Calculate optimum vented box", nullptr},
        {32793, "Calculate optimum chambered bandpass box", nullptr},
        {32792, "Calculate optimum bandpass box", nullptr},
        {32898, "Convert the play sound to a dataset", nullptr},
    };
    for (const Prompt& p : prompts) {
        const std::string text = LoadString(p.id);
        const size_t cut = text.find('\n');
        // Without a newline `cut` is npos, and cut + 1 would wrap to 0 and yield the whole text as
        // the tip. The assert ends the test there, leaving later prompts unchecked.
        ASSERT_NE(cut, std::string::npos) << p.id;
        EXPECT_EQ(text.substr(0, cut), p.status) << p.id;
        // A null tip skips only this comparison; the newline is still demanded above.
        if (p.tip) EXPECT_EQ(text.substr(cut + 1), p.tip) << p.id;
    }
}
}  // namespace
