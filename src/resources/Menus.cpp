/*
 * Builds the menus, key tables and tool bars as plain lists and returns them by numeric id. A menu
 * is a flat list whose tree is given by depth and order alone, so the small functions that append
 * to the same list must run in menu order. BuildMenus fills a map of all menus once, on first use,
 * and the lookups return references into it or to a shared empty list. MenuForType and
 * ResourceToolbarForType turn a resource type into ids for GetMenu and GetToolbar. CommandText
 * derives a command's plain name from the same menu texts.
 */
#include "resources/Menus.h"

#include <map>

#include "resources/CommandIds.h"

namespace {
using Items = std::vector<MenuItem>;

// Appends copies of the items at the end. As a line belongs to the nearest earlier line one level
// up, what was appended before decides where these end up.
void Add(Items& m, std::initializer_list<MenuItem> items) { m.insert(m.end(), items); }

// Shared by the resource views and the folder menu 5010. Menus 128, 5008 and 5009 write out their
// own lines because their choice of commands differs, so a change here does not reach them.
void FileMenu(Items& m) {
    // The key names after the tabs are part of the menu text; Accels() lists the keys separately.
    // A changed shortcut therefore has to be edited in both places.
    Add(m, {{0, 0, "&File"},
            {1, kIdFileNew, "&New\tCtrl+N"},
            {1, kIdFileOpen, "&Open...\tCtrl+O"},
            {1, kIdFileClose, "&Close"},
            {1, kIdFileSave, "&Save\tCtrl+S"},
            {1, kIdFileSaveAs, "Save &As..."},
            {1, 0, ""},
            {1, kIdFilePrint, "&Print...\tCtrl+P"},
            {1, kIdFilePrintPreview, "Print Pre&view"},
            {1, kIdFilePrintSetup, "P&rint Setup..."},
            {1, 0, ""},
            {1, kIdFileMru1, "Recent File"},
            {1, 0, ""},
            {1, kIdAppExit, "E&xit"}});
}

// ViewMenu passes true for resourceView, and the folder menu passes false for both flags.
void EditMenu(Items& m, bool resourceView, bool chartProperties) {
    Add(m, {{0, 0, "&Edit"},
            {1, kIdEditUndo, "&Undo\tCtrl+Z"},
            {1, kIdEditRedo, "&Redo\tCtrl+Y"},
            {1, 0, ""},
            {1, kIdEditCut, "Cu&t\tCtrl+X"},
            {1, kIdEditCopy, "&Copy\tCtrl+C"},
            {1, kIdEditPaste, "&Paste\tCtrl+V"},
            {1, kIdDelete, "&Delete\tDel"},
            {1, 0, ""},
            {1, kIdProperties, resourceView ? "&Properties...\tCtrl+E" : "&Properties...\tCtrl+R"}});
    // Has to follow the block above directly: at depth 1 it joins whichever depth 0 line came
    // last, which is still Edit here.
    if (chartProperties) Add(m, {{1, kIdChartProperties, "C&hart Properties...\tF4"}});
}

// The network view words its zoom commands apart and adds Zoom to fit.
void ZoomMenu(Items& m, bool network) {
    // Both branches open a depth 1 popup and fill it at depth 2, so the caller must already have
    // added a depth 0 line. Only menu 5005 takes the network branch. The ids for zooming in and
    // out are the same in both, and only the wording differs.
    if (network) {
        Add(m, {{1, 0, "&Zoom"}, {2, kIdZoomIn, "&Zoom in"}, {2, kIdZoomOut, "Zoom &out"},
                {2, kIdZoomFit, "Zoom &to fit"}});
    } else {
        Add(m, {{1, 0, "&Zoom"}, {2, kIdZoomIn, "Zoom &in"}, {2, kIdZoomOut, "Zoom &out"}});
    }
}

// The end of the View menu, without its heading: the caller adds the View line first and may put
// its own depth 1 lines in between.
void ViewTail(Items& m) {
    Add(m, {{1, kIdViewLocations, "&Locations"},
            {1, kIdViewProjectTree, "&Project Tree"},
            {1, 0, ""},
            {1, kIdViewResourceBar, "&Resource Bar"},
            {1, kIdViewToolbar, "&Toolbar"},
            {1, kIdViewStatusBar, "&Status Bar"}});
}

// With room set, the New submenu also offers DataSet and Room; only menu 5006 asks for that. The
// tree's context menu 5023 repeats the shorter list by hand, so a new kind of resource has to be
// added there as well.
void ResourceMenu(Items& m, bool room) {
    Add(m, {{0, 0, "&Resource"}, {1, 0, "&New"}, {2, kIdNewFolder, "&Folder"}, {2, 0, ""},
            {2, kIdNewChart, "&Chart"}});
    // The depth 2 lines are spread over several calls but all land in the New submenu, because no
    // depth 1 line comes between them. The submenu ends at Open, the next line of depth 1.
    if (room) Add(m, {{2, kIdNewDataSet, "&DataSet"}});
    Add(m, {{2, kIdNewDriver, "&Driver"}, {2, kIdNewEnclosure, "&Enclosure"},
            {2, kIdNewNetwork, "&Network"}});
    if (room) Add(m, {{2, kIdNewRoom, "&Room"}});
    Add(m, {{2, kIdNewSignal, "&Signal"},
            {1, kIdOpenResource, "&Open\tF2"},
            {1, kIdRename, "&Rename..."},
            {1, 0, ""},
            {1, kIdImport, "&Import..."},
            {1, kIdExport, "&Export..."}});
}

// Adds three menu-bar entries at once. It is called last, so that Window and Help close the bar.
void OptionsWindowHelp(Items& m) {
    Add(m, {{0, 0, "&Options"},
            {1, 0, "&Calculator"},
            {2, kIdCalcPassive, "&Passive..."},
            {2, kIdCalcTuned, "&Tuned..."},
            {1, 0, ""},
            {1, kIdCalibrate, "&Calibrate..."},
            {1, kIdPreferences, "&Preferences..."},
            {1, 0, "&Wizard"},
            {2, kIdCheckSoundCard, "Check &Sound Card..."},
            {0, 0, "&Window"},
            {1, kIdWindowNew, "&New Window"},
            {1, kIdWindowCascade, "&Cascade"},
            {1, kIdWindowTile, "&Tile"},
            {1, kIdWindowArrange, "&Arrange Icons"},
            {1, kIdWindowSplit, "S&plit"},
            {0, 0, "&Help"},
            {1, kIdHelpIndex, "&Index"},
            {1, kIdHelpUsing, "&Using Help"},
            {1, 0, ""},
            {1, kIdAppAbout, "&About Calvenor..."}});
}

// The menu of a resource view: the common menus with the view's own between View and Resource.
Items ViewMenu(bool chartProps, bool zoom, bool zoomFit, const Items& show, const Items& own,
               bool room) {
    // The order of the calls below is the order of the menu bar. Menu 5000, for example, becomes
    // File, Edit, View, Chart, Resource, Options, Window, Help.
    Items m;
    FileMenu(m);
    EditMenu(m, true, chartProps);
    Add(m, {{0, 0, "&View"}});
    // The room variant has a fixed View menu in an order of its own and without Locations. It
    // ignores show, zoom and zoomFit, so passing them together with room has no effect. Without
    // room, zoomFit still counts only when zoom is set.
    if (room) {
        Add(m, {{1, kIdViewToolbar, "&Toolbar"}, {1, kIdViewStatusBar, "&Status Bar"}, {1, 0, ""},
                {1, kIdViewResourceBar, "&Resource Bar"}, {1, kIdViewProjectTree, "&Project Tree"}});
    } else {
        // These lines go directly under View, so the list has to start at depth 1; a depth 0 line
        // would begin a new menu-bar entry and take the zoom and tool-bar lines with it.
        m.insert(m.end(), show.begin(), show.end());
        if (zoom) ZoomMenu(m, zoomFit);
        ViewTail(m);
    }
    // A list that is not empty must begin with a depth 0 line, otherwise its items would be added
    // to the View menu. It may hold several menus: 5004 brings both Sound and Measure. An empty
    // list, as for 5006, leaves Resource directly after View.
    m.insert(m.end(), own.begin(), own.end());
    ResourceMenu(m, room);
    OptionsWindowHelp(m);
    return m;
}

// Runs once, from Menus(). The map sorts by id, so the order of the blocks here does not matter
// for lookups, nor for CommandText, which walks the menus by rising id: 5020 comes before 5021
// although it is filled later.
std::map<uint32_t, Items> BuildMenus() {
    std::map<uint32_t, Items> menus;
    // Indexing creates an empty list under the new id, and the reference lets the lines be added
    // in place. References into a std::map stay valid when further entries are added.
    Items& none = menus[128];
    Add(none, {{0, 0, "&File"},
               {1, kIdFileNew, "&New\tCtrl+N"},
               {1, kIdFileOpen, "&Open...\tCtrl+O"},
               {1, 0, ""},
               {1, kIdFilePrintSetup, "P&rint Setup..."},
               {1, 0, ""},
               {1, 0, "&Wizard"},
               {2, kIdCheckSoundCard, "Check &Sound Card"},
               {1, 0, ""},
               {1, kIdFileMru1, "Recent File"},
               {1, 0, ""},
               {1, kIdAppExit, "E&xit"},
               {0, 0, "&View"},
               {1, kIdViewResourceBar, "&Resource Bar"},
               {1, kIdViewToolbar, "&Toolbar"},
               {1, kIdViewStatusBar, "&Status Bar"},
               {0, 0, "&Help"},
               {1, kIdHelpIndex, "&Index"},
               {1, kIdHelpUsing, "&Using Help"},
               {1, 0, ""},
               {1, kIdAppAbout, "&About Calvenor..."}});

    // This is also the menu that MenuForType gives for a type it does not list. It uses the shared
    // pieces directly instead of ViewMenu, because it has no menu of its own between View and
    // Resource and needs both Edit flags off.
    Items& folder = menus[5010];
    FileMenu(folder);
    EditMenu(folder, false, false);
    Add(folder, {{0, 0, "&View"}});
    ViewTail(folder);
    ResourceMenu(folder, false);
    OptionsWindowHelp(folder);

    menus[5000] = ViewMenu(true, true, false, {}, {{0, 0, "&Chart"}, {1, kIdAddDataSetMenu, "&Add Data..."}}, false);
    // Some ids here return in other menus with other wording: 32780 and 32782 are also in 5003.
    // Whichever menu has the lower id supplies the name that CommandText reports, so 32780 is
    // called "Group delay..." and not "Group Delay".
    menus[5001] = ViewMenu(true, true, false, {},
                           {{0, 0, "&Calculate"},
                            {1, 32777, "&FFT..."},
                            {1, 32781, "&IFFT..."},
                            {1, 32780, "&Group delay..."},
                            {1, 0, ""},
                            {1, 32778, "&Frequency Response..."},
                            {1, 32782, "I&mpedance..."},
                            {1, 0, ""},
                            {1, 32773, "Com&bine..."},
                            {1, 32788, "&Splice..."},
                            {0, 0, "&Transform"},
                            {1, 32908, "&Delay..."},
                            {1, 32916, "&Limit..."},
                            {1, 32915, "&Invert..."},
                            {1, 32917, "&Scale..."},
                            {1, 32920, "&Truncate..."},
                            {1, 0, ""},
                            {1, 32913, "&Filter..."},
                            {1, 32918, "S&mooth..."},
                            {1, 0, ""},
                            {1, 32800, "Make C&hart"}},
                           false);
    // Zoom is off, so View holds just the common tail. The measurement ids on tool bar 6131 all
    // appear in this menu, and type 6 selects both.
    menus[5002] = ViewMenu(true, false, false, {},
                           {{0, 0, "&Driver"},
                            {1, 32776, "&Estimate Parameters..."},
                            {0, 0, "&Measure"},
                            {1, 32812, "Impedance in free &air"},
                            {1, 32825, "Impedance in &sealed box"},
                            {1, 0, ""},
                            {1, 32817, "&Impedance"},
                            {1, 32824, "&Pulse response"},
                            {1, 0, "&Frequency response"},
                            {2, 32840, "&On Axis"},
                            {2, 32831, "&30 degrees"},
                            {2, 32839, "&60 degrees"},
                            {2, 0, ""},
                            {2, 32822, "Nearfield"},
                            {2, 32810, "&Farfield"}},
                           false);
    menus[5003] = ViewMenu(true, true, false, {},
                           {{0, 0, "&Calculate"},
                            {1, 32774, "&Cone Excursion"},
                            {1, 32779, "&Frequency Response"},
                            {1, 32780, "&Group Delay"},
                            {1, 32782, "&Impedance"},
                            {1, 32791, "&Transient Response"},
                            {1, 0, ""},
                            {1, 32795, "&Sealed..."},
                            {1, 32796, "&Vented..."}},
                           false);
    // The only view that passes a show list: a popup at depth 1 with its choices at depth 2,
    // placed above Zoom in the View menu.
    menus[5004] = ViewMenu(true, true, false,
                           {{1, 0, "S&how"},
                            {2, 32896, "&Output"},
                            {2, 32895, "&Left Input"},
                            {2, 32897, "&Right Input"},
                            {2, 32894, "&Both Inputs"}},
                           {{0, 0, "&Sound"},
                            {1, 32901, "&Play..."},
                            {1, 32899, "&Loop Play"},
                            {1, 32902, "Play &Again"},
                            {1, 0, ""},
                            {1, 32904, "&Record..."},
                            {1, 32900, "Loo&p Record"},
                            {1, 32905, "Re&cord Again"},
                            {1, 0, ""},
                            {1, kIdStop, "&Stop Everything\tCtrl+Q"},
                            {0, 0, "&Measure"},
                            {1, 32813, "&Frequency response"},
                            {1, 32816, "&Gated response"},
                            {1, 32821, "&Microphone response"},
                            {1, 32958, "&Impedance"},
                            {1, 32828, "&Time response"},
                            {1, 0, ""},
                            {1, 32809, "&Harmonic distortion..."},
                            {1, 32820, "Intermodulation &distortion..."},
                            {1, 0, ""},
                            {1, 32823, "&Passive component"}},
                           false);
    // The one menu with zoomFit set, and with chart properties off although zoom is on. Insert is
    // a popup, and 32779 returns to depth 1 and so ends it.
    menus[5005] = ViewMenu(false, true, true, {},
                           {{0, 0, "&Network"},
                            {1, 0, "&Insert"},
                            {2, 32843, "&Resistor..."},
                            {2, 32841, "&Capacitor..."},
                            {2, 32842, "&Inductor..."},
                            {2, 0, ""},
                            {2, 32845, "I&mpedance Compensation..."},
                            {2, 32850, "&Stock Crossover..."},
                            {1, 32779, "&Calculate Response..."},
                            {1, 32785, "&Perturb Components..."}},
                           false);
    // With room set, both lists are empty and the zoom flags are off, since the room branch of
    // ViewMenu would not read them.
    menus[5006] = ViewMenu(false, false, false, {}, {}, true);

    // Written out in full because it departs from the shared pieces: Update and Save Copy As
    // replace Save and Save As, Edit has no Redo, and there is no Resource menu. Ctrl+S is shown
    // for kIdFileUpdate, which agrees with accelerator table 5008.
    Items& embedded = menus[5008];
    Add(embedded, {{0, 0, "&File"},
                   {1, kIdFileNew, "&New\tCtrl+N"},
                   {1, kIdFileOpen, "&Open...\tCtrl+O"},
                   {1, kIdFileClose, "&Close"},
                   {1, kIdFileUpdate, "&Update\tCtrl+S"},
                   {1, kIdFileSaveCopyAs, "Save Copy &As..."},
                   {1, 0, ""},
                   {1, kIdFilePrint, "&Print...\tCtrl+P"},
                   {1, kIdFilePrintPreview, "Print Pre&view"},
                   {1, kIdFilePrintSetup, "P&rint Setup..."},
                   {1, 0, ""},
                   {1, kIdFileMru1, "Recent File"},
                   {1, 0, ""},
                   {1, kIdAppExit, "E&xit"},
                   {0, 0, "&Edit"},
                   {1, kIdEditUndo, "&Undo\tCtrl+Z"},
                   {1, 0, ""},
                   {1, kIdEditCut, "Cu&t\tCtrl+X"},
                   {1, kIdEditCopy, "&Copy\tCtrl+C"},
                   {1, kIdEditPaste, "&Paste\tCtrl+V"},
                   {0, 0, "&View"},
                   {1, kIdViewToolbar, "&Toolbar"},
                   {1, kIdViewStatusBar, "&Status Bar"},
                   {0, 0, "&Window"},
                   {1, kIdWindowNew, "&New Window"},
                   {1, kIdWindowCascade, "&Cascade"},
                   {1, kIdWindowTile, "&Tile"},
                   {1, kIdWindowArrange, "&Arrange Icons"},
                   {1, kIdWindowSplit, "S&plit"},
                   {0, 0, "&Help"},
                   {1, kIdHelpIndex, "&Index"},
                   {1, kIdHelpUsing, "&Using Help"},
                   {1, 0, ""},
                   {1, kIdAppAbout, "&About Calvenor..."}});
    // Carries only Edit, View and Help. The accelerator table and the tool bar with the same id
    // 5009 belong to the same small set of commands.
    Items& inplace = menus[5009];
    Add(inplace, {{0, 0, "&Edit"},
                  {1, kIdEditUndo, "&Undo\tCtrl+Z"},
                  {1, 0, ""},
                  {1, kIdEditCut, "Cu&t\tCtrl+X"},
                  {1, kIdEditCopy, "&Copy\tCtrl+C"},
                  {1, kIdEditPaste, "&Paste\tCtrl+V"},
                  {0, 0, "&View"},
                  {1, kIdViewToolbar, "&Toolbar"},
                  {0, 0, "&Help"},
                  {1, kIdHelpIndex, "&Index"},
                  {1, kIdHelpUsing, "&Using Help"},
                  {1, 0, ""},
                  {1, kIdAppAbout, "&About Calvenor..."}});

    // Context menus: the first submenu is the one that pops up.
    menus[5021] = {{0, 0, "Chart"},
                   {1, kIdEditUndo, "&Undo\tCtrl+Z"},
                   {1, kIdEditRedo, "&Redo\tCtrl+Y"},
                   {1, 0, ""},
                   {1, kIdDelete, "&Delete\tDel"},
                   {1, kIdAddDataSet, "&Add...\tIns"},
                   {1, 0, ""},
                   {1, kIdZoomIn, "Zoom &in"},
                   {1, kIdZoomOut, "Zoom &out"},
                   {1, 0, ""},
                   {1, kIdProperties, "&Properties..."},
                   {1, kIdChartProperties, "C&hart Properties...\tF4"}};
    // The depth 0 line is needed even though it is just a heading: without it the depth 1 lines
    // would have no parent.
    menus[5022] = {{0, 0, "Context"},
                   {1, kIdEditUndo, "&Undo\tCtrl+Z"},
                   {1, kIdEditRedo, "&Redo\tCtrl+Y"},
                   {1, 0, ""},
                   {1, kIdProperties, "&Properties..."}};
    // The Insert popup holds just the three components here, while 32850 and 32845 stand directly
    // in the menu; in 5005 all five are under Insert. 32844 appears in no other menu, so
    // CommandText takes its name from this line.
    menus[5020] = {{0, 0, "Network"},
                   {1, kIdEditUndo, "&Undo\tCtrl+Z"},
                   {1, kIdEditRedo, "&Redo\tCtrl+E"},
                   {1, 0, ""},
                   {1, kIdEditCut, "Cu&t\tCtrl+X"},
                   {1, kIdEditCopy, "&Copy\tCtrl+C"},
                   {1, kIdEditPaste, "&Paste\tCtrl+V"},
                   {1, kIdDelete, "&Delete\tDel"},
                   {1, 0, ""},
                   {1, 0, "&Insert"},
                   {2, 32843, "&Resistor..."},
                   {2, 32841, "&Capacitor..."},
                   {2, 32842, "&Inductor..."},
                   {1, 32850, "&Stock Crossover..."},
                   {1, 32845, "I&mpedance Compensation..."},
                   {1, 0, ""},
                   {1, 32779, "&Calculate Response..."},
                   {1, 0, ""},
                   {1, 32844, "&Object Properties..."},
                   {1, kIdProperties, "&Properties...\tCtrl+R"}};
    // Repeats the commands of the Resource menu next to undo, delete and properties. The list
    // under New matches what ResourceMenu builds without room.
    menus[5023] = {{0, 0, "Tree"},
                   {1, kIdEditUndo, "&Undo\tCtrl+Z"},
                   {1, kIdEditRedo, "&Redo\tCtrl+Y"},
                   {1, 0, ""},
                   {1, kIdDelete, "&Delete"},
                   {1, kIdOpenResource, "&Open\tF2"},
                   {1, kIdRename, "&Rename..."},
                   {1, 0, ""},
                   {1, 0, "&New"},
                   {2, kIdNewFolder, "&Folder"},
                   {2, 0, ""},
                   {2, kIdNewChart, "&Chart"},
                   {2, kIdNewDriver, "&Driver"},
                   {2, kIdNewEnclosure, "&Enclosure"},
                   {2, kIdNewNetwork, "&Network"},
                   {2, kIdNewSignal, "&Signal"},
                   {1, 0, ""},
                   {1, kIdImport, "&Import..."},
                   {1, kIdExport, "&Export..."},
                   {1, 0, ""},
                   {1, kIdProperties, "&Properties...\tCtrl+E"}};
    return menus;
}

// The static is filled on the first call, and later calls return the same map. The lists therefore
// never move, and references handed out by GetMenu remain good.
const std::map<uint32_t, Items>& Menus() {
    static const std::map<uint32_t, Items> menus = BuildMenus();
    return menus;
}

// The tables are complete in themselves and do not add to one another: 5008 repeats the common
// keys and binds Ctrl+S to kIdFileUpdate, where 128 binds it to kIdFileSave. A command may have
// several keys, such as Ctrl+Z and Alt+Backspace for undo, but within a table each key may stand
// for just one command. The key names are string literals, so the stored pointers stay valid.
const std::map<uint32_t, std::vector<Accelerator>>& Accels() {
    static const std::map<uint32_t, std::vector<Accelerator>> tables = {
        {128,
         {{kIdFileNew, "Ctrl+N"}, {kIdFileOpen, "Ctrl+O"}, {kIdFileSave, "Ctrl+S"},
          {kIdFilePrint, "Ctrl+P"}, {kIdEditUndo, "Ctrl+Z"}, {kIdEditUndo, "Alt+Backspace"},
          {kIdEditRedo, "Ctrl+Y"}, {kIdEditCut, "Ctrl+X"}, {kIdEditCut, "Shift+Del"},
          {kIdEditCopy, "Ctrl+C"}, {kIdEditCopy, "Ctrl+Ins"}, {kIdEditPaste, "Ctrl+V"},
          {kIdEditPaste, "Shift+Ins"}, {kIdDelete, "Del"}, {kIdProperties, "Ctrl+E"},
          {kIdStop, "Ctrl+Q"}, {kIdAddDataSet, "Ins"}, {kIdHelp, "F1"},
          {kIdContextHelp, "Shift+F1"}, {kIdOpenResource, "F2"}, {kIdChartProperties, "F4"},
          {kIdNextPane, "F6"}, {kIdPrevPane, "Shift+F6"}}},
        {5008,
         {{kIdFileNew, "Ctrl+N"}, {kIdFileOpen, "Ctrl+O"}, {kIdFileUpdate, "Ctrl+S"},
          {kIdFilePrint, "Ctrl+P"}, {kIdEditUndo, "Ctrl+Z"}, {kIdEditUndo, "Alt+Backspace"},
          {kIdEditCut, "Ctrl+X"}, {kIdEditCut, "Shift+Del"}, {kIdEditCopy, "Ctrl+C"},
          {kIdEditCopy, "Ctrl+Ins"}, {kIdEditPaste, "Ctrl+V"}, {kIdEditPaste, "Shift+Ins"},
          {kIdNextPane, "F6"}, {kIdPrevPane, "Shift+F6"}, {kIdContextHelp, "Shift+F1"},
          {kIdHelp, "F1"}}},
        {5009,
         {{kIdEditUndo, "Ctrl+Z"}, {kIdEditUndo, "Alt+Backspace"}, {kIdEditCut, "Ctrl+X"},
          {kIdEditCut, "Shift+Del"}, {kIdEditCopy, "Ctrl+C"}, {kIdEditCopy, "Ctrl+Ins"},
          {kIdEditPaste, "Ctrl+V"}, {kIdEditPaste, "Shift+Ins"}, {kIdContextHelp, "Shift+F1"},
          {kIdHelp, "F1"}, {kIdEscapeInPlace, "Esc"}}},
    };
    return tables;
}

// The position in a list is the position on the bar. Bar 128 mixes general commands with ones for
// the open resource, while the 61xx bars are those that ResourceToolbarForType chooses between.
const std::map<uint32_t, std::vector<uint32_t>>& Toolbars() {
    static const std::map<uint32_t, std::vector<uint32_t>> bars = {
        {128,
         {kIdViewResourceBar, 0, kIdFileNew, kIdFileOpen, kIdFileSave, 0, kIdEditCut, kIdEditCopy,
          kIdEditPaste, 0, kIdEditUndo, kIdEditRedo, 0, kIdOpenResource, kIdProperties,
          kIdChartProperties, 0, kIdZoomIn, kIdZoomOut, 0, kIdFilePrint, kIdAppAbout,
          kIdContextHelp}},
        {6129, {32901, 32902, 32899, 0, 32904, 32905, 32900, 0, kIdStop}},
        {6135, {32795, 32796}},
        {6133, {32843, 32841, 32842, 0, kIdDelete}},
        {6131, {32840, 32817, 0, 32812, 32825, 0, 32810, 32822}},
        {6119, {kIdAddDataSetMenu, kIdDelete, 0, kIdZoomIn, kIdZoomOut}},
        {5009, {kIdEditCut, kIdEditCopy, kIdEditPaste, 0, kIdAppAbout, kIdContextHelp}},
    };
    return bars;
}
}  // namespace

const std::vector<MenuItem>& GetMenu(uint32_t menuId) {
    // A static empty list is needed because the function returns a reference; a temporary would be
    // gone before the caller could read it.
    static const std::vector<MenuItem> empty;
    auto it = Menus().find(menuId);
    return it == Menus().end() ? empty : it->second;
}

// Gives the same answer as testing GetMenu for an empty list, since each menu built above has at
// least one line, but states the question directly.
bool HasMenu(uint32_t menuId) { return Menus().count(menuId) != 0; }

const std::vector<Accelerator>& GetAccelerators(uint32_t tableId) {
    static const std::vector<Accelerator> empty;
    // Not every menu id has a table of its own: 5000, for example, finds nothing here and yields
    // the empty list.
    auto it = Accels().find(tableId);
    return it == Accels().end() ? empty : it->second;
}

const std::vector<uint32_t>& GetToolbar(uint32_t toolbarId) {
    static const std::vector<uint32_t> empty;
    auto it = Toolbars().find(toolbarId);
    return it == Toolbars().end() ? empty : it->second;
}

// The numbers are the same types that MenuForType takes, so the two switches have to be kept in
// step. Types 1, 2 and 5 and any unknown value share bar 6119. An id returned here must also exist
// in Toolbars(), because GetToolbar answers an unknown one with an empty list and no error.
uint32_t ResourceToolbarForType(int type) {
    switch (type) {
        case 0: return 6129;
        case 3: return 6135;
        case 4: return 6133;
        case 6: return 6131;
        default: return 6119;
    }
}

// Types 0 to 6 each have their own menu, and anything else, negative values included, gets the
// folder menu 5010. The ids do not follow the order of the types: 0 gives 5004 and 2 gives 5000.
uint32_t MenuForType(int type) {
    switch (type) {
        case 0: return 5004;
        case 1: return 5001;
        case 2: return 5000;
        case 3: return 5003;
        case 4: return 5005;
        case 5: return 5006;
        case 6: return 5002;
        default: return 5010;
    }
}

std::string CommandText(uint32_t command) {
    // The index is built on the first call and kept, so later calls cost one lookup instead of a
    // walk through all the menus.
    static const std::map<uint32_t, std::string> texts = [] {
        std::map<uint32_t, std::string> t;
        for (const auto& [id, items] : Menus()) {
            for (const MenuItem& item : items) {
                // Separators and popups have id 0 and name no command. An id already seen is
                // skipped, so the lowest menu id wins: kIdCheckSoundCard gets "Check Sound Card"
                // from menu 128, and the version with dots in the later menus is ignored.
                if (item.id == 0 || t.count(item.id)) continue;
                // Without a tab, find gives npos and substr then takes the whole text. "&Stop
                // Everything\tCtrl+Q" is cut to "&Stop Everything" here and becomes "Stop
                // Everything" below.
                std::string s = item.text.substr(0, item.text.find('\t'));
                std::string clean;
                // Drops each ampersand, so a doubled one meant to show a real & would vanish too.
                // The dots at the end are kept.
                for (char c : s) if (c != '&') clean += c;
                t[item.id] = clean;
            }
        }
        return t;
    }();
    auto it = texts.find(command);
    // A command that is in no menu, such as kIdNextPane, which has only a key, gives an empty
    // string.
    return it == texts.end() ? std::string() : it->second;
}
