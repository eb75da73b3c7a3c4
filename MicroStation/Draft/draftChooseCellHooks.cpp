// draftChooseCellHooks: the cell selector dialog 100 (see draftChooseCell.h): opening for a
// feature, the cell list and its filter, the selection, the layout, the preview grid with its
// picture cache, cell placement, the selector's key-ins 0x031d0a01..09 and its hooks (41071
// dialog, 41050 items, 41051 previews and scroll bar, 41072 filter-clear icon, 41250 sash).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Draft/draftChooseCell.h"
#include "MicroStation/Draft/draft.h"
#include "MicroStation/Draft/draftDialog.h"
#include "MicroStation/Draft/draftEngine.h"
#include "MicroStation/Draft/draftTexts.h"
#include "MicroStation/Features/cellcache/comSymbCellCache.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "host/cell/mdlCell.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/FileDialog.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/image/mdlImage.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/params/ActiveParams.h"
#include "host/resource/ResourceFile.h"
#include "host/text/HostAlloc.h"
#include "host/ui/CompletionBar.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_string.h"
#include "host/text/HostStrings.h"
#include "qvCell/qvCell.h"
#include "qvColour/qvColourCombo.h"
#include "qvDialog/qvDialogItem.h"
#include "qvParams/qvParams.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringMatch.h"
#include "qvStringList/qvStringList.h"
#include "qvView/qvView.h"

using qv::kError;
namespace T = draftText;
namespace fs = std::filesystem;

namespace {

// Command numbers of the selector's key-ins.
enum : uint32_t {
  // Handled by cmd_0x031d0a01, which lays the dialog out at its present size. Docked windows get
  // this command queued instead of a direct call to draftChooseCellHooks_resize.
  kCmdLayout = 0x031d0a01,
  kCmdFocus = 0x031d0a03,
  kCmdBrowse = 0x031d0a04,
  kCmdClearFilter = 0x031d0a05,
  // The two "on" commands place the items before showing them; the two "off" commands hide them
  // first and then lay out the rest.
  kCmdLibraryRowOn = 0x031d0a06,
  kCmdLibraryRowOff = 0x031d0a07,
  kCmdFilterRowOff = 0x031d0a08,
  kCmdFilterRowOn = 0x031d0a09,
  kCmdClearCache = 0x031d0a0a,
};

// Conform's cell selector, whose filter the filter-clear key-in also empties.
constexpr int kConformCellSelector = 49, kConformCellList = 36919;

constexpr UInt32 kCreateInterests = 0x478248;
constexpr int kRowHeight = 14;           // dialog units of a list row
constexpr int kScrollBarWidth = 10;      // dialog units of the host's scroll bar
// The sash keeps at least 60 units on its left. In a window 400 units wide,
// draftChooseCellHooks_resize records a range from 60 to 400 - 96 = 304.
constexpr int kSashMin = 60, kSashRightGap = 96;
// Goes with the 255-byte name and description buffers: 254 bytes of text leave one for the
// terminating zero. The limit applies to the UTF-8 form, so a name with letters outside ASCII
// reaches it with fewer characters.
constexpr size_t kNameLimit = 254;

auto& rec() { return gSettings.dialog.draft.chooseCell; }

// Module state beside the record.
struct State {
  // The library whose settings and list the open dialog last took over.
  // draftChooseCell_libraryChanged saves the old settings under this name before loading the new
  // ones, and draftChooseCell_openDialog compares against it to notice a change.
  std::u16string previousLibrary;
  bool drawing = false;                  // the grid drawing guards itself against re-entry
  // Indexed by list row, not by place on the screen; a null entry means the picture has not been
  // made yet. The grid drawing compares only the row count and the picture side, so code that
  // changes what the rows contain has to call draftChooseCell_freeAllImages: 12 rows replaced by
  // 12 others would otherwise keep the old pictures.
  std::vector<UInt8*> images;            // one picture per list row (host heap), imageSide square
  int imageSide = 0;
  // The previews stand at consecutive dialog indexes, firstPreview to firstPreview + previewCount
  // - 1. With none loaded the pair is -1 and 0.
  int firstPreview = -1, previewCount = 0;   // dialog indexes of the loaded grid previews
  int scrollBar = -1;                    // dialog index of the loaded scroll bar
  // Not owned, and it can outlive the item it names. It is cleared whenever previews are freed or
  // the grid is redrawn, and bevelPreview looks it up among the live items before drawing.
  RawItemHdr* selectedPreview = nullptr;
};
State& state() {
  static State s;
  return s;
}

std::u16string wide(const char* s) { return rt::fromUtf8(s ? s : ""); }
// Converts to UTF-8 first, because the record's fields are narrow while the dialog code works with
// wide strings.
void put(char* field, size_t size, std::u16string const& text, size_t limit) {
  const std::string narrow = rt::toUtf8(text);
  draftEngine::copyBounded(field, size, narrow.c_str(), limit);
}
// Takes the field size from the array type, so it works only on true arrays; a plain char pointer
// needs the overload with an explicit size.
template <size_t N>
void put(char (&field)[N], std::u16string const& text, size_t limit = N - 1) {
  put(field, N, text, limit);
}

// True when the feature prescribes no cell name. The cell name in the record is then only a
// preselection compared without case; otherwise it is a pattern that decides which cells are
// enabled.
bool anyCell() { return rec().presets.iAllowAnyCell != 0; }
// Mode 1 is the grid. Any other value counts as the list view here, so callers test this function
// instead of comparing with 0.
bool gridMode() { return rec().iCellSelectorMode == 1; }
// Puts the command in the input queue, so it runs after the current dialog message has been
// handled and not inside it.
void queue(uint32_t command) { mdlDialog_cmdNumberQueue(false, mainCommandNumber(command), nullptr, true); }

DialogItem* find(MSDialogP db, UInt32 type, int id) { return db ? mdlDialog_itemGetByTypeAndId(db, type, id, 0) : nullptr; }
RawItemHdr* rawOf(MSDialogP db, UInt32 type, int id) {
  DialogItem* it = find(db, type, id);
  return it ? it->rawItemP : nullptr;
}
RawItemHdr* listItem(MSDialogP db) { return rawOf(db, RTYPE_ListBox, CHOOSECELL_List); }
StringListP listOf(MSDialogP db) {
  RawItemHdr* l = listItem(db);
  return l ? mdlDialog_listBoxGetStrListP(l) : nullptr;
}

// Returns an empty string, never null, for a missing list, an index out of range or an empty
// member. The text belongs to the list, so a caller that changes the list afterwards must copy it
// first.
WCharCP member(StringListP list, int index) {
  WCharCP text = nullptr;
  if (!list || mdlStringList_getMember(&text, nullptr, list, index) != 0 || !text) return u"";
  return text;
}
// Each row takes two members: the name at 2 * row and the description at 2 * row + 1. A list of 24
// members therefore has 12 rows.
int rowsOf(StringListP list) { return list ? mdlStringList_size(list) / 2 : 0; }

std::u16string activeLibrary() {
  WChar path[MAXFILELENGTH] = {};
  return mdlCell_getAttachedLibrary(path, MAXFILELENGTH) ? std::u16string(path) : std::u16string();
}

// Null when no feature is active (a negative id) or no feature tree is loaded; callers treat that
// as no restriction on the cell.
QVLIB_SYMBOLOGYFEATURE* activeFeature() {
  const int id = gSettings.dialog.draft.iActiveFeatureID;
  QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
  return id >= 0 && tree ? feature_getById(tree, id) : nullptr;
}

// An empty pattern allows every cell. If the matcher leaves its result untouched, the cell counts
// as not matching.
bool matchesPattern(WCharCP name) {
  const std::u16string pattern = wide(rec().cCellNameA);
  if (pattern.empty()) return true;
  bool matched = false;
  qvStringMatch_withWildcards(&matched, pattern.c_str(), name,
                              QVSTRING_WILDCARD_Level(rec().presets.iWildcardLevel), false);
  return matched;
}

// Moves the item as well as sizing it. A negative width or height keeps the present one, and an
// item the dialog does not have is skipped, so callers need not test for it.
void setWidth(MSDialogP db, UInt32 type, int id, int x, int y, int width, int height = -1) {
  RawItemHdr* r = rawOf(db, type, id);
  if (!r) return;
  Sextent e = r->itemRect;
  e.x = Int16(x);
  e.y = Int16(y);
  if (width >= 0) e.width = Int16(width);
  if (height >= 0) e.height = Int16(height);
  mdlDialog_rItemExtentSet(r, &e, true);
}
void show(MSDialogP db, UInt32 type, int id, bool on) { qvDialog_itemVisible(db, id, type, on); }
void enable(MSDialogP db, UInt32 type, int id, bool on) { qvDialog_itemEnable(db, id, type, on); }

// The window size in dialog units.
void unitsOf(MSDialogP db, int* w, int* h) {
  int pw = 0, ph = 0;
  mdlWindow_extentGet(&pw, &ph, db);
  *w = mdlDialog_toDCoord(db, pw);
  *h = mdlDialog_toDCoord(db, ph);
}

// Whether the item at a dialog index is the loaded one of that type and id; a dialog the host
// closed without its messages leaves indexes that name other items.
bool loadedAt(MSDialogP db, int index, UInt32 type, int id) {
  DialogItem* it = index >= 0 ? mdlDialog_itemGetByIndex(db, index) : nullptr;
  return it && it->type == type && it->id == id;
}

// Freeing works from an index to the end of the item list, so the bar has to be the last loaded
// item when this runs. The grid drawing therefore frees it before loading previews and loads it
// again after them. The index is forgotten even when it no longer names the bar.
void freeScrollBar(MSDialogP db) {
  State& s = state();
  if (loadedAt(db, s.scrollBar, RTYPE_ScrollBar, CHOOSECELL_ScrollBar)) dialogMgr_itemsFree(db, s.scrollBar);
  s.scrollBar = -1;
}
// Frees the grid previews from ordinal k on (and the scroll bar, loaded after them).
void freePreviews(MSDialogP db, int k) {
  State& s = state();
  // The stored indexes no longer point at our previews, so freeing by them would remove other
  // items. They are only forgotten.
  if (!loadedAt(db, s.firstPreview, RTYPE_Generic, CHOOSECELL_GridPreview)) {
    s.firstPreview = -1;
    s.previewCount = 0;
    return;
  }
  dialogMgr_itemsFree(db, s.firstPreview + k);
  s.scrollBar = -1;
  // With 10 previews and k = 3, the first three stay and the count becomes 3. With k = 0 none
  // stay, and the first index goes back to -1.
  s.previewCount = std::min(s.previewCount, k);
  if (s.previewCount == 0) s.firstPreview = -1;
  // The chosen preview may be among those freed, so its pointer is dropped in either case.
  s.selectedPreview = nullptr;
}

// The grid-only items are enabled only in grid mode; the name items also want names shown.
void setPreviewItemsEnabled(MSDialogP db) {
  // An item is addressed by type and id together, so each id is tried under several item types.
  for (int id : {int(CHOOSECELL_ClearCache), 35803, int(CHOOSECELL_SettingsPerLibrary), int(CHOOSECELL_PictureSize),
                 int(CHOOSECELL_Scale)})
    for (UInt32 type : {RTYPE_PushButton, RTYPE_ToggleButton, RTYPE_OptionButton, RTYPE_Text})
      enable(db, type, id, gridMode());
  for (int id = CHOOSECELL_NamePlace; id <= CHOOSECELL_NameBelow; ++id)
    for (UInt32 type : {RTYPE_ToggleButton, RTYPE_OptionButton, RTYPE_Text, RTYPE_RadioButton, RTYPE_Label})
      enable(db, type, id, gridMode() && rec().iShowCellName);
  // Only scale mode 2 leaves the choice to the user. For modes 0 and 1 draftChooseCell_openDialog
  // has already fixed the setting.
  enable(db, RTYPE_ToggleButton, CHOOSECELL_ApplyScale, rec().presets.iDrawingScaleMode == 2);
  enable(db, RTYPE_PushButton, CHOOSECELL_Browse, rec().presets.iAllowAnyLib != 0);
}

// Clears the whole selection before choosing a row, so at most one row stays selected. Passing -1
// only clears. A chosen row is also scrolled to the top of the list.
void selectRow(RawItemHdr* list, int row) {
  mdlDialog_listBoxSelectCells(list, 0, -1, 0, -1, false, false);
  if (row < 0) return;
  mdlDialog_listBoxSelectCells(list, row, row, 0, -1, true, true);
  mdlDialog_listBoxSetTopRow(list, row);
}

// Starting the search at -1, -1 finds the first selected cell from the top; -1 comes back when
// nothing is selected.
int selectedRow(RawItemHdr* list) {
  BoolInt found = false;
  int row = -1, col = -1;
  mdlDialog_listBoxGetNextSelection(&found, &row, &col, list);
  return found ? row : -1;
}

// The row whose name is the cell name: without case when any cell is allowed, else as the
// feature's pattern at its level; -1 when none.
int rowMatching(StringListP list, std::u16string const& pattern, bool any, int level) {
  for (int r = 0; r < rowsOf(list); ++r) {
    WCharCP name = member(list, 2 * r);
    // With any cell allowed the name is compared as a whole, so wildcard characters have no
    // special meaning. Otherwise the pattern is applied at the given level. The first matching row
    // wins, which makes the list order matter for patterns that fit several cells.
    bool matched = any && rt_wcsicmp(name, pattern.c_str()) == 0;
    if (!any) qvStringMatch_withWildcards(&matched, pattern.c_str(), name, QVSTRING_WILDCARD_Level(level), false);
    if (matched) return r;
  }
  return -1;
}

// Copies name and description together so the two always describe the same row. A row out of range
// empties both, because member then returns an empty text.
void takeRow(StringListP list, int row) {
  put(rec().cSelectedCellNameA, member(list, 2 * row), kNameLimit);
  put(rec().cCellDescrA, member(list, 2 * row + 1), kNameLimit);
}

// The title shows the library's file name without folder and extension: "cells/signs.cel" gives
// "signs". Without a library name the present title stays.
void setTitle(MSDialogP db) {
  const fs::path p = rt::osPath(wide(rec().cCellLibraryA));
  const std::u16string name = rt::fromUtf8(p.stem().string());
  if (!db || name.empty()) return;
  WChar title[512] = {};
  rt_snwprintf(title, 512, T::kFmtSelectCellTitle, name.c_str());
  mdlWindow_titleSet(db, title);
}

// Every state but floating counts as docked, the collapsed auto-hide state included.
bool docked(MSDialogP db) { return db && mdlWindow_dockStateGet(db) != WINDOW_DOCKSTATE_FLOATING; }

// A floating window is laid out at once at its present size. For a docked one the layout command
// is queued and also redraws the grid.
void layoutAgain(MSDialogP db) {
  if (docked(db)) {
    queue(kCmdLayout);
    return;
  }
  int w = 0, h = 0;
  mdlWindow_extentGet(&w, &h, db);
  draftChooseCellHooks_resize(db, w, h);
}

// The list box is hidden in grid mode, but its rectangle still marks the area in which the
// pictures are drawn. Its position must therefore be up to date before this is called.
void redrawGrid(MSDialogP db) {
  if (!db || !gridMode()) return;
  BSIRect r{};
  if (DialogItem* l = find(db, RTYPE_ListBox, CHOOSECELL_List)) dialogMgr_itemRectPixels(&r, l);
  draftChooseCell_drawMultipleCells(db, &r);
}

void redrawSinglePreview(MSDialogP db) {
  const int index = db ? mdlDialog_itemIndexGet(db, RTYPE_Generic, CHOOSECELL_Preview, 0) : -1;
  if (index >= 0 && !gridMode()) mdlDialog_itemDraw(db, index);
}

// ---- the picture of one cell ----

// The library's cell cache file of the cell (caching on and the cell in the cache), else "".
// The cache names its files after the library's file name: the path goes in the system's form.
std::u16string cacheFileOf(WCharCP library, WCharCP cell) {
  // An empty result covers caching switched off, no library, a failed search and a cell missing
  // from the cache. In all these cases pictureOf renders the cell and stores nothing.
  if (!gSettings.config.bCellCaching || !library || !library[0]) return u"";
  WChar cachePath[1024] = {};
  bool libraryFound = false, cellFound = false;
  if (comSymbMatch_findCellInLibraryCached(rt::fromUtf8(rt::osPath(library)).c_str(), cell, 0, cachePath, &libraryFound, &cellFound, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, false, false, true, false) != 0 ||
      !cellFound)
    return u"";
  return cachePath;
}

// Renders the cell on the hidden drawing dialog and captures its square as RGB (host heap).
UInt8* renderCell(WCharCP name, CompletionBarP* bar) {
  // The bar opens only when a picture really has to be rendered, so a grid filled from the cache
  // shows none. The caller keeps the pointer across all cells and closes the bar at the end.
  if (!*bar) *bar = mdlDialog_completionBarOpen(T::kCreatingImageCache);
  MSDialogP drawing = mdlDialog_find(DRAFTCHOOSECELL_DRAWING_DIALOG_ID, nullptr);
  // An already open drawing dialog is used again for the next cell;
  // draftChooseCell_drawMultipleCells closes it after the last one.
  if (!drawing) drawing = mdlDialog_open(nullptr, DRAFTCHOOSECELL_DRAWING_DIALOG_ID);
  if (!drawing) return nullptr;
  const int side = DRAFTCHOOSECELL_PREVIEW_SIDE;
  mdlWindow_extentSet(drawing, side, side);
  // Rectangle corners are inclusive, so a square of side n runs from 0 to n - 1.
  const BSIRect square{0, 0, side - 1, side - 1};
  // The window's background: elements of colour 0 draw black here and stay visible.
  mdlWindow_rectFill(drawing, &square, mdlWindow_backgroundColorGet(drawing));
  qvElm_drawCellToWindow(nullptr, drawing, &square, name, nullptr, nullptr, nullptr, false, false, rec().iViewNum);
  // Stays null when the capture yields nothing, which pictureOf passes on as "no picture".
  // Otherwise the caller owns the buffer and frees it with dlmSystem_mdlFree.
  UInt8* rgb = nullptr;
  dialogMgr_captureRgb(drawing, &square, &rgb);
  return rgb;
}

// The row's picture: the cached PNG while fresher than the library, else rendered (and cached).
UInt8* pictureOf(WCharCP library, WCharCP name, int cellSide, CompletionBarP* bar) {
  const std::u16string cache = cacheFileOf(library, name);
  UInt8* rgb = nullptr;
  // Any failure to load, a stale file included, falls through to rendering, which then writes the
  // cache file again.
  if (!cache.empty() && draftChooseCell_loadPreview(cache.c_str(), library, name, cellSide, &rgb) == 0) return rgb;
  UInt8* full = renderCell(name, bar);
  if (!full) return nullptr;
  // The cache gets the full-size picture, not the scaled one, so the same file can serve other
  // picture sizes later.
  if (!cache.empty()) draftChooseCell_storePreview(cache.c_str(), name, full, DRAFTCHOOSECELL_PREVIEW_SIDE);
  const Point2d from{DRAFTCHOOSECELL_PREVIEW_SIDE, DRAFTCHOOSECELL_PREVIEW_SIDE}, to{cellSide, cellSide};
  mdlImage_resizeRGB(&rgb, &to, full, &from);
  // Only the scaled copy leaves this function; the caller owns it, and
  // draftChooseCell_drawMultipleCells puts it into the image list.
  dlmSystem_mdlFree(full);
  return rgb;
}

int nameHeight() {
  // Grows with the pictures but never falls below the font height. With a 16-pixel font, a picture
  // of 120 gives 20 and a picture of 60 gives 16.
  return std::max(mdlDialog_fontGetCurHeight(nullptr), rec().iUserCellSize / 6);
}

// ---- browse and filter clearing ----

void browse() {
  FileOpenParams p{};
  p.openMode = FILEOPEN_MODE_Open;
  // Cuts the text to MAXFILELENGTH - 1 characters and adds the terminating zero itself, since
  // copy_n does not.
  auto copy = [](WChar* to, std::u16string const& from) {
    const size_t n = std::min(from.size(), size_t(MAXFILELENGTH - 1));
    std::copy_n(from.begin(), n, to);
    to[n] = 0;
  };
  copy(p.filterString, T::kCellLibraryFilter);
  copy(p.defaultFilter, T::kCellLibraryDefaultFilter);
  copy(p.title, T::kFindCellLibraryTitle);
  // The starting place is chosen in order: the library in the record, the attached library, then
  // the first entry of MS_CELL. The record is tested last and simply overrides the others.
  std::u16string start = activeLibrary();
  if (start.empty()) {
    WString cells;
    if (mdlSystem_getCfgVar(&cells, u"MS_CELL") == 0) {
      std::u16string all = cells.c_str();
      // For "a;b" this gives "a". Without a semicolon find returns npos, and substr then takes the
      // whole text.
      start = all.substr(0, all.find(u';'));
    }
  }
  if (rec().cCellLibraryA[0]) start = wide(rec().cCellLibraryA);
  copy(p.defaultDir, start);
  WChar chosen[MAXFILELENGTH] = {};
  // Cancelling leaves the library in the record as it was. draftChooseCellHooks_updateListBox
  // relies on this to see that still no library was chosen.
  if (mdlDialog_fileOpenExt(chosen, nullptr, &p, 0) != 0 || !chosen[0]) return;
  put(rec().cCellLibraryA, chosen);
  MSDialogP db = draftChooseCellHooks_getDialog(nullptr);
  // Called even when the dialog is not open, because the cached pictures belong to the old library
  // and must go in any case.
  draftChooseCell_libraryChanged(db);
  if (db) mdlDialog_itemsSynch(db);
}

// The filter history is string-list resource 12 of the settings resource file, which the
// product's start-up finds (handed over); with create, a missing file is made for saving.
int (*gSettingsRscLocator)(WCharP path) = nullptr;
constexpr int kHistoryResource = 12, kHistoryWidth = 16;

std::u16string settingsRscFile(bool create) {
  WChar path[512] = {};
  const int found = gSettingsRscLocator ? gSettingsRscLocator(path) : kError;
  // The locator answers 0 when the file exists and 1 when it has only worked out the path. The
  // path is then usable only if the file can be created; otherwise the result is empty.
  if (found == 0 || (found == 1 && create && mdlResource_createFile(path) == 0)) return path;
  return {};
}

// A filter text left behind goes to the top of the history unless it is there already (after
// the blank first entry).
void rememberFilter(MSDialogP db) {
  const std::u16string text = wide(rec().stringFilter.cStringFilterA);
  DialogItem* combo = find(db, RTYPE_ComboBox, CHOOSECELL_History);
  StringListP history = combo ? mdlDialog_comboBoxGetStrListP(combo->rawItemP) : nullptr;
  if (text.empty() || !history) return;
  // The comparison respects case, so "Bolt" and "bolt" are kept as separate entries.
  for (int k = 0, n = mdlStringList_size(history); k < n; ++k)
    if (WCharCP m = member(history, k); m && text == m) return;
  // The blank first entry keeps its place. A history of "", "bolt" becomes "", "nut", "bolt" when
  // "nut" is added.
  const int at = mdlStringList_size(history) > 0 && !member(history, 0)[0] ? 1 : 0;
  int inserted = 0;
  if (mdlStringList_insertMember(&inserted, history, at, 1) == 0)
    mdlStringList_setMember(history, inserted, text.c_str(), nullptr);
}

// The pop-up menu's marks: the rows shown, the names, the view.
void markPopupMenu(MSDialogP db) {
  PulldownMenuP menu = dialogMgr_popupMenuFind(db, CHOOSECELL_PopupMenu);
  auto const& r = rec();
  for (int k = 0, n = dialogMgr_pdmEntryCount(menu); k < n; ++k) {
    DialogMgrMenuEntry e{};
    if (!dialogMgr_pdmEntry(menu, k, &e) || !e.label) continue;
    // Stays -1 for entries that are not switches, and their marks are left alone. For the others,
    // 2 sets the mark and 1 removes it.
    int on = -1;
    switch (e.searchValue) {
      case CHOOSECELL_ShowFilter: on = r.iShowFilter != 0; break;
      case CHOOSECELL_ShowLibrary: on = r.iShowCellLib != 0; break;
      case CHOOSECELL_ShowNames: on = r.iShowCellName != 0; break;
      case CHOOSECELL_POPUP_ListView: on = r.iCellSelectorMode == 0; break;
      case CHOOSECELL_POPUP_GridView: on = r.iCellSelectorMode == 1; break;
      default: break;
    }
    if (on >= 0) mdlDialog_textPDMItemSetMark(menu, k, on ? 2 : 1);
  }
}

// An entry chosen from the pop-up menu: the rows and names switched as their toggles do, the
// view changed, or the picture cache cleared.
void choosePopupEntry(MSDialogP db, int value) {
  auto& r = rec();
  switch (value) {
    case CHOOSECELL_ShowFilter:
      // The menu does not change the setting by itself, so it is flipped here before the command
      // is chosen from the new value. For the toggle items the state-change branch only reads the
      // setting.
      r.iShowFilter = !r.iShowFilter;
      queue(r.iShowFilter ? kCmdFilterRowOn : kCmdFilterRowOff);
      break;
    case CHOOSECELL_ShowLibrary:
      r.iShowCellLib = !r.iShowCellLib;
      queue(r.iShowCellLib ? kCmdLibraryRowOn : kCmdLibraryRowOff);
      break;
    case CHOOSECELL_ShowNames:
    case CHOOSECELL_POPUP_ListView:
    case CHOOSECELL_POPUP_GridView:
      if (value == CHOOSECELL_ShowNames) r.iShowCellName = !r.iShowCellName;
      else r.iCellSelectorMode = value == CHOOSECELL_POPUP_GridView ? 1 : 0;
      // Items are shown or hidden first, then placed, and the grid is drawn last because it uses
      // the list box's new rectangle. When changing to the list view, the first step also frees
      // the previews.
      draftChooseCell_setDisplayedItems(db);
      layoutAgain(db);
      redrawGrid(db);
      break;
    case CHOOSECELL_ClearCache: queue(kCmdClearCache); break;
    // An unknown entry changes nothing, so the items need no synchronising.
    default: return;
  }
  mdlDialog_itemsSynch(db);
}

// The edge of a grid preview that is still shown: raised, or sunken for the chosen one; below the
// name when names stand above the pictures.
void bevelPreview(MSDialogP db, RawItemHdr* preview, bool raised) {
  if (!preview) return;
  // Walks the previews by occurrence until none is left and compares pointers only. A preview that
  // has been freed is thus never dereferenced; nothing is drawn for it.
  for (int k = 0; DialogItem* it = mdlDialog_itemGetByTypeAndId(db, RTYPE_Generic, CHOOSECELL_GridPreview, k); ++k) {
    if (it->rawItemP != preview) continue;
    auto const& r = rec();
    BSIRect rect{};
    dialogMgr_itemRectPixels(&rect, it);
    if (r.iShowCellName && r.iCellNameLocationMode == 0 && !r.biCellNameInside) {
      const int shift = nameHeight() + r.iUserGapSize;
      rect.originY += shift;
      rect.cornerY += shift;
    }
    dialogMgr_drawBevel(db, &rect, raised);
    return;
  }
}
}  // namespace

extern "C" {

// Has to run before the dialog opens: the filter history is loaded when its combo box is created
// and saved when that is destroyed, and both ask this function for the file.
QV_EXPORT void draftChooseCell_setSettingsRscLocator(int (*locate)(WCharP path)) {
  handOver_record(__func__);
  gSettingsRscLocator = locate;
}

// Returns null while the selector is closed. The list argument is optional and is set to null when
// there is no dialog or no list.
QV_EXPORT MSDialogP draftChooseCellHooks_getDialog(StringListP* list) {
  MSDialogP db = mdlDialog_find(DRAFTCHOOSECELL_DIALOG_ID, nullptr);
  if (list) *list = listOf(db);
  return db;
}

QV_EXPORT int draftChooseCellHooks_buildCells(StringListP list, WCharCP library, WCharCP filterText, int filterMode) {
  // Tested before the list is emptied, so an unreadable library leaves the previous rows in place.
  if (!list || !library || !library[0] || !mdlCell_getLibraryObject(library)) return kError;
  mdlStringList_deleteMember(list, 0, mdlStringList_size(list));
  qvStringList_getCells(list, library, 2, false, true);
  const std::u16string filter = filterText ? filterText : u"";
  // Bit 1 of the mode searches names and bit 2 descriptions. With neither bit set, or an empty
  // filter, all rows stay.
  if (filter.empty() || !(filterMode & 3)) return 0;
  // Runs from the last row to the first, so deleting a row does not shift those still to be
  // tested. With filter "bolt", a cell "H1" described as "Hex bolt" stays in modes 2 and 3 and
  // goes in mode 1.
  for (int r = rowsOf(list) - 1; r >= 0; --r) {
    const bool keep = ((filterMode & 1) && qvStringMatch_findTStringI(member(list, 2 * r), filter.c_str())) ||
                      ((filterMode & 2) && qvStringMatch_findTStringI(member(list, 2 * r + 1), filter.c_str()));
    // Name and description are deleted as a pair; removing only one would shift every later row by
    // half.
    if (!keep) mdlStringList_deleteMember(list, 2 * r, 2);
  }
  return 0;
}

// Resolves a name pattern to a cell of the library in the record and, if the list shows it,
// selects its row. It returns kError, with both outputs untouched, for an empty pattern, an
// unavailable library or no matching cell.
QV_EXPORT int draftChooseCellHooks_getSelection(MSDialogP db, WCharCP pattern, char* selectedName, int wildcardLevel,
                                                char* description, bool anyCellAllowed) {
  if (!pattern || !pattern[0]) return kError;
  DgnFileP library = mdlCell_getLibraryObject(wide(rec().cCellLibraryA).c_str());
  WChar found[512] = {};
  if (!library ||
      qvCell_findCellWithWildcardsByDgnFileObj(found, nullptr, pattern, library, true,
                                               QVSTRING_WILDCARD_Level(wildcardLevel)) != 0 ||
      !found[0])
    return kError;
  // The name is written before the dialog is looked at, so it is resolved even when the list is
  // missing.
  if (selectedName) put(selectedName, 255, found, kNameLimit);
  RawItemHdr* list = listItem(db);
  StringListP rows = list ? mdlDialog_listBoxGetStrListP(list) : nullptr;
  // When any cell is allowed, a row already selected is the user's choice and is kept.
  if (!rows || (anyCellAllowed && selectedRow(list) >= 0)) return 0;
  const int row = rowMatching(rows, pattern, anyCellAllowed, wildcardLevel);
  // The library has the cell but the list does not show it, for instance because of the filter.
  // That still counts as success; only the description is left unchanged.
  if (row < 0) return 0;
  selectRow(list, row);
  if (description) put(description, 255, member(rows, 2 * row + 1), kNameLimit);
  return 0;
}

// The library is attached first and the list is filled only if that worked, so a bad path leaves
// the present list standing.
QV_EXPORT int draftChooseCellHooks_updateCellLib(MSDialogP db, WCharCP library) {
  WChar full[MAXFILELENGTH] = {};
  if (!library || !library[0] || mdlCell_attachLibrary(full, library, nullptr, 1) != 0) return kError;
  return draftChooseCellHooks_updateListBox(db);
}

QV_EXPORT int draftChooseCellHooks_updateListBox(MSDialogP db) {
  // The record's library has priority, then the attached one, and only then is the user asked.
  if (!rec().cCellLibraryA[0]) put(rec().cCellLibraryA, activeLibrary());
  if (!rec().cCellLibraryA[0]) {
    // With the dialog open, browse leads through draftChooseCell_libraryChanged back into this
    // function. The record holds the chosen library by then, so the nested call does not ask
    // again.
    browse();
    if (!rec().cCellLibraryA[0]) return kError;
  }
  RawItemHdr* list = listItem(db);
  if (!list) return kError;
  StringListP rows = mdlDialog_listBoxGetStrListP(list);
  // The list box is bound to a two-column string list, name and description, which is the layout
  // rowsOf and member depend on.
  if (!rows) {
    rows = mdlStringList_create(0, 0);
    mdlDialog_listBoxSetStrListP(list, rows, 2);
  }
  const std::u16string filter = wide(rec().stringFilter.cStringFilterA);
  const int status = draftChooseCellHooks_buildCells(rows, wide(rec().cCellLibraryA).c_str(), filter.c_str(),
                                                     rec().stringFilter.iFilterMode);
  // With any cell allowed the first row serves as the default, and a row matching the cell name
  // replaces it further down. Under a feature's pattern nothing is preselected this way, since the
  // first cell might not be allowed.
  if (anyCell() && rowsOf(rows) > 0) takeRow(rows, 0);
  // The list box must learn the new row count before rows are selected or scrolled to.
  mdlDialog_listBoxNRowsChanged(list);
  mdlDialog_listBoxSetTopRow(list, 0);
  selectRow(list, -1);
  const int row = rowMatching(rows, wide(rec().cCellNameA), anyCell(), rec().presets.iWildcardLevel);
  if (row >= 0) {
    selectRow(list, row);
    takeRow(rows, row);
  }
  // The result of filling the list is returned only after the list box has been refreshed, so the
  // display is brought up to date on failure as well.
  return status;
}

QV_EXPORT int draftChooseCellHooks_updateDialog(MSDialogP db) {
  if (!db) return kError;
  draftChooseCell_setDisplayedItems(db);
  setPreviewItemsEnabled(db);
  mdlDialog_itemsSynch(db);
  return 0;
}

QV_EXPORT int draftChooseCell_setDisplayedItems(MSDialogP db) {
  if (!db) return kError;
  int w = 0, h = 0;
  unitsOf(db, &w, &h);
  auto& r = rec();
  // The layout is computed from the present window width, so a narrow window can lose the browse
  // button, the label or the filter icons even while their row is switched on.
  const DRAFT_CHOOSECELL_LAYOUT l = draftChooseCell_layout(w, r.iShowCellLib, r.iShowFilter);
  show(db, RTYPE_ComboBox, CHOOSECELL_Library, r.iShowCellLib);
  show(db, RTYPE_IconPopup, CHOOSECELL_LibraryPopup, r.iShowCellLib);
  show(db, RTYPE_PushButton, CHOOSECELL_Browse, l.browseButton);
  const int combo = db ? mdlDialog_itemIndexGet(db, RTYPE_ComboBox, CHOOSECELL_Library, 0) : -1;
  if (combo >= 0) mdlDialog_itemSetLabel(db, combo, l.libraryLabel ? T::kCellLibraryLabel : u"");
  show(db, RTYPE_Text, CHOOSECELL_Filter, r.iShowFilter);
  show(db, RTYPE_ToggleButton, CHOOSECELL_ApplyScale, r.iShowFilter);
  show(db, RTYPE_IconPopup, CHOOSECELL_FilterPopup, l.filterPopup);
  show(db, RTYPE_ComboBox, CHOOSECELL_History, l.filterPopup);
  show(db, RTYPE_PushButton, CHOOSECELL_ClearFilter, l.clearIcon);
  const bool grid = gridMode();
  if (!grid) {
    // Freeing the previews takes the scroll bar with them, as it was loaded after them. The second
    // call matters only when a bar is loaded without previews.
    freePreviews(db, 0);
    freeScrollBar(db);
  }
  show(db, RTYPE_ListBox, CHOOSECELL_List, !grid);
  show(db, RTYPE_Sash, CHOOSECELL_Sash, !grid);
  show(db, RTYPE_GroupBox, CHOOSECELL_GroupBox, !grid);
  show(db, RTYPE_Generic, CHOOSECELL_Preview, !grid);
  show(db, RTYPE_Text, CHOOSECELL_CellName, !grid);
  show(db, RTYPE_Text, CHOOSECELL_CellDescr, !grid);
  enable(db, RTYPE_OptionButton, CHOOSECELL_Scale, grid);
  return 0;
}

// Takes the window size in pixels and places all items from it; the window itself is not resized
// here. The grid is not redrawn either, so callers do that afterwards with the moved list
// rectangle.
QV_EXPORT int draftChooseCellHooks_resize(MSDialogP db, int widthPixels, int heightPixels) {
  if (!db) return kError;
  auto& r = rec();
  const int W = mdlDialog_toDCoord(db, widthPixels), H = mdlDialog_toDCoord(db, heightPixels);
  RawItemHdr* sash = rawOf(db, RTYPE_Sash, CHOOSECELL_Sash);
  // The remembered position comes first, then the sash item's own, and the middle of the window
  // last.
  const int sashX = r.iSashLastX > 0 ? r.iSashLastX : (sash ? sash->itemRect.x : W / 2);
  const bool grid = gridMode();
  const DRAFT_CHOOSECELL_PLACES p = draftChooseCell_places(W, H, sashX, grid, r.iShowCellLib, r.iShowFilter);
  if (!grid) {
    r.iSashMinX = kSashMin;
    r.iSashMaxX = W - kSashRightGap;
    // Stores the position that draftChooseCell_places returned, so the next layout starts from the
    // value actually used.
    r.iSashLastX = p.sashX;
    // Starts 6 units down and is 12 shorter than the window, leaving the same margin at top and
    // bottom.
    setWidth(db, RTYPE_Sash, CHOOSECELL_Sash, p.sashX, 6, -1, std::max(H - 12, 1));
  }
  const int libraryY = 6;
  setWidth(db, RTYPE_ComboBox, CHOOSECELL_Library, p.comboX, libraryY, p.comboWidth);
  setWidth(db, RTYPE_PushButton, CHOOSECELL_Browse, p.buttonX, libraryY, -1);
  setWidth(db, RTYPE_IconPopup, CHOOSECELL_LibraryPopup, p.buttonX + 30, libraryY, -1);
  setWidth(db, RTYPE_ToggleButton, CHOOSECELL_ApplyScale, p.buttonX + 30, p.filterRowY, -1);
  setWidth(db, RTYPE_PushButton, CHOOSECELL_ClearFilter, p.buttonX, p.filterRowY, -1);
  setWidth(db, RTYPE_IconPopup, CHOOSECELL_FilterPopup, p.filterPopupX, p.filterRowY + 1, -1);
  setWidth(db, RTYPE_ComboBox, CHOOSECELL_History, p.filterPopupX + 18, p.filterRowY + 1, kHistoryWidth);
  setWidth(db, RTYPE_Text, CHOOSECELL_Filter, p.filterTextX, p.filterRowY + 2, p.filterTextWidth);
  // At least one row is kept however low the window is. Twenty visible rows take 20 * 14 = 280
  // units.
  const int listHeight = std::max(p.visibleListRows, 1) * kRowHeight;
  setWidth(db, RTYPE_ListBox, CHOOSECELL_List, 6, p.listY, std::max(p.listWidth, 1), listHeight);
  if (RawItemHdr* list = listItem(db)) {
    // The row count must agree with the height set just above, as both come from visibleListRows.
    mdlDialog_listBoxSetVisibleRows(list, std::max(p.visibleListRows, 1));
    mdlDialog_listBoxSetColInfo(list, 0, p.column1, nullptr, 255);
    mdlDialog_listBoxSetColInfo(list, 1, std::max(p.column2, 1), nullptr, 255);
  }
  if (!grid) {
    // In a window of 400 by 300 units with a list 150 wide, the group box is 190 by 216. The
    // preview lies one unit inside it on each side.
    const int groupWidth = std::max(W - p.listWidth - 60, 1), groupHeight = std::max(H - 84, 1);
    setWidth(db, RTYPE_GroupBox, CHOOSECELL_GroupBox, p.sashX + 12, 6, groupWidth, groupHeight);
    setWidth(db, RTYPE_Generic, CHOOSECELL_Preview, p.sashX + 13, 7, std::max(groupWidth - 2, 1),
             std::max(groupHeight - 2, 1));
    const int textX = groupWidth / 8 + p.sashX + 54, textWidth = std::max(groupWidth - 60, 1);
    setWidth(db, RTYPE_Text, CHOOSECELL_CellName, textX, H - 66, textWidth);
    setWidth(db, RTYPE_Text, CHOOSECELL_CellDescr, textX, H - 48, textWidth);
  } else if (state().scrollBar >= 0) {
    // The filter row moves the bar up by 6 units and shortens it by 30. With H = 300 and
    // filterRowY = 24, the length is 222 with the filter row and 252 without.
    const int y = p.listY - (r.iShowFilter ? 6 : 0);
    const int length = H - p.filterRowY - 24 - (r.iShowFilter ? 30 : 0);
    Sextent e{Int16(W - kScrollBarWidth - 6), Int16(y), Int16(kScrollBarWidth), Int16(std::max(length, 1))};
    if (DialogItem* bar = mdlDialog_itemGetByIndex(db, state().scrollBar)) mdlDialog_rItemExtentSet(bar->rawItemP, &e, true);
  }
  redrawSinglePreview(db);
  return 0;
}

QV_EXPORT void draftChooseCell_freeAllImages(void) {
  State& s = state();
  for (UInt8*& p : s.images) dlmSystem_mdlFree(p);
  s.images.clear();
  // With the cell count at 0, draftChooseCell_redrawSingleCellIcon rejects every row until the
  // grid is drawn again, so no preview is drawn against an emptied image list.
  rec().iNumCells = 0;
}

QV_EXPORT int draftChooseCell_previewCount(void) { return state().previewCount; }
// The picture stays owned by the module and is valid only until the images are next freed. Null
// means the row is out of range or has no picture yet.
QV_EXPORT UInt8 const* draftChooseCell_rowPicture(int row) {
  State& s = state();
  return row >= 0 && size_t(row) < s.images.size() ? s.images[size_t(row)] : nullptr;
}

QV_EXPORT int draftChooseCell_cellBalloonText(std::u16string* out, WCharCP name, WCharCP description, bool enabled) {
  if (!out || !name) return kError;
  *out = std::u16string(T::kBalloonCellName) + u" " + name + u"\n" + T::kBalloonDescription + u" " +
         (description ? description : u"");
  QVLIB_SYMBOLOGYFEATURE* feature = anyCell() ? nullptr : activeFeature();
  // The text ends here when no reason for refusal applies: any cell is allowed, there is no active
  // feature, or the name fits. Otherwise the feature's path and the pattern are added, telling the
  // user why the cell is disabled.
  if (!feature || (!rec().cCellNameA[0] && !enabled) || matchesPattern(name)) return 0;
  WChar path[512] = {};
  feature_buildFullPathNameN(path, feature, true, false, 511);
  WChar line[1024] = {};
  rt_snwprintf(line, 1024, T::kFmtCellNotAllowed, path);
  *out += u"\n";
  *out += line;
  const std::u16string pattern = wide(rec().cCellNameA);
  rt_snwprintf(line, 1024, T::kFmtCellPatternMismatch, name, pattern.c_str());
  *out += u"\n";
  *out += line;
  return 0;
}

// Fills the list rectangle with previews for the visible part of the list. Items from the last
// drawing are used again where they still fit, and only missing pictures are made, so scrolling
// mostly changes the row number each item carries.
QV_EXPORT int draftChooseCell_drawMultipleCells(MSDialogP db, BSIRect const* listBoxRect) {
  State& s = state();
  // A nested call returns at once, since it would load and free items under the loop that is still
  // running. The flag is set only after the argument checks, so a rejected call does not leave it
  // on.
  if (s.drawing) return 0;
  if (!db || !listBoxRect) return kError;
  s.drawing = true;
  auto& r = rec();
  s.selectedPreview = nullptr;
  StringListP list = listOf(db);
  r.iNumCells = rowsOf(list);
  const int pictureSide = std::max(r.iUserCellSize, 1);
  // A changed row count or picture size makes every picture unusable, and the list is refilled
  // with null entries. Changed contents with the same count are not noticed here.
  if (s.images.size() != size_t(r.iNumCells) || s.imageSide != pictureSide) {
    for (UInt8*& p : s.images) dlmSystem_mdlFree(p);
    s.images.assign(size_t(r.iNumCells), nullptr);
    s.imageSide = pictureSide;
  }
  // Must come before any preview is loaded: freeing the bar later would also remove the previews
  // that follow it.
  freeScrollBar(db);
  if (!loadedAt(db, s.firstPreview, RTYPE_Generic, CHOOSECELL_GridPreview)) s.firstPreview = -1, s.previewCount = 0;
  const int side = std::max(r.iUserCellSize, 1), gap = std::max(r.iUserGapSize, 0);
  const bool names = r.iShowCellName != 0;
  // Extra height per row is reserved only when names stand above or below the picture. Names
  // inside the picture or across its middle need none.
  const int nameSpace = names && !r.biCellNameInside && r.iCellNameLocationMode != 1 ? nameHeight() : 0;
  const DRAFT_CHOOSECELL_GRID g =
      draftChooseCell_gridGeometry(listBoxRect->cornerX - listBoxRect->originX, listBoxRect->cornerY - listBoxRect->originY,
                                   r.iNumCells, side, gap, nameSpace, r.iScrollBarYPos);
  // The geometry may correct the scroll position, for example when the list has become shorter, so
  // the corrected value is stored back.
  r.iScrollBarYPos = g.position;
  r.cellPixSizeS.x = r.cellPixSizeS.y = side;
  const std::u16string library = wide(r.cCellLibraryA);
  CompletionBarP bar = nullptr;
  // The ordinal counts places on the screen and the cell counts list rows. If the first visible
  // cell is 8, ordinal 0 shows row 8.
  int ordinal = 0, cell = g.firstCell;
  const int places = g.visibleRows * g.columns;
  for (int row = 0; row < g.visibleRows && cell < r.iNumCells; ++row) {
    for (int col = 0; col < g.columns && cell < r.iNumCells; ++col, ++cell, ++ordinal) {
      // With side 100 and gap 10, column 2 starts 220 pixels right of the rectangle's origin. The
      // values are then converted to dialog units, in which item rectangles are kept.
      const Sextent place{Int16(mdlDialog_toDCoord(db, listBoxRect->originX + col * (side + gap))),
                          Int16(mdlDialog_toDCoord(db, listBoxRect->originY + row * g.rowPitch)),
                          Int16(mdlDialog_toDCoord(db, side)), Int16(mdlDialog_toDCoord(db, side))};
      DialogItem* item = ordinal < s.previewCount ? mdlDialog_itemGetByIndex(db, s.firstPreview + ordinal) : nullptr;
      // An item at another position or size means the grid has changed from here on, so this
      // preview and all later ones are freed and loaded again.
      if (item && std::memcmp(&item->rawItemP->itemRect, &place, sizeof place) != 0) {
        freePreviews(db, ordinal);
        item = nullptr;
      }
      if (!item) {
        int index = -1;
        if (mdlDialog_itemsLoad(db, CHOOSECELL_PreviewItemList, 0, 0, &index) != 0) break;
        if (s.firstPreview < 0) s.firstPreview = index;
        s.previewCount = ordinal + 1;
        item = mdlDialog_itemGetByIndex(db, index);
        if (!item) break;
        mdlDialog_rItemExtentSet(item->rawItemP, &place, false);
      }
      ValueDescr v{};
      v.formatType = VALUEFORMAT_Long;
      // The item's value is its list row. Drawing and clicking read it back from there, so it has
      // to be set before the icon is drawn.
      v.value.sLong = cell;
      mdlDialog_rItemValueSet(item->rawItemP, &v, false);
      WCharCP name = member(list, 2 * cell);
      std::u16string balloon;
      draftChooseCell_cellBalloonText(&balloon, name, member(list, 2 * cell + 1), true);
      mdlDialog_rItemBalloonTextSet(item->rawItemP, balloon.c_str(), true);
      // Pictures are made only for cells that come into view and are then kept until the images
      // are freed. A failed one stays null and is tried again at the next drawing.
      if (!s.images[size_t(cell)]) s.images[size_t(cell)] = pictureOf(library.c_str(), name, side, &bar);
      mdlDialog_rItemSetEnabledState(item->rawItemP, anyCell() || matchesPattern(name), false);
      draftChooseCell_redrawSingleCellIcon(db, item->rawItemP);
      // The share counts places, not rendered cells: the fifth of 20 places shows 100 * 5 / 20 =
      // 25 per cent.
      if (bar) mdlDialog_completionBarUpdate(bar, T::kCreatingImageCache, 100 * (ordinal + 1) / std::max(places, 1));
    }
  }
  if (MSDialogP drawing = mdlDialog_find(DRAFTCHOOSECELL_DRAWING_DIALOG_ID, nullptr)) mdlDialog_closeDialog(drawing);
  if (bar) mdlDialog_completionBarClose(bar);
  // The last page may fill fewer places than the one before, so the surplus previews go. The
  // scroll bar is not loaded at this moment.
  if (ordinal < s.previewCount) freePreviews(db, ordinal);
  if (g.scrollBar) {
    r.iScrollBarPage = g.visibleRows;
    r.iScrollBarMax = g.scrollMax;
    int index = -1;
    // Loaded last on purpose: freeing previews from any ordinal on then removes the bar too, as
    // freePreviews expects.
    if (mdlDialog_itemsLoad(db, CHOOSECELL_ScrollBarItemList, 0, 0, &index) == 0) {
      s.scrollBar = index;
      if (DialogItem* sb = mdlDialog_itemGetByIndex(db, index)) {
        int W = 0, H = 0;
        unitsOf(db, &W, &H);
        const int top = mdlDialog_toDCoord(db, listBoxRect->originY);
        const int length = std::max(mdlDialog_toDCoord(db, listBoxRect->cornerY - listBoxRect->originY) - 12, 1);
        const Sextent e{Int16(W - kScrollBarWidth - 6), Int16(top), Int16(kScrollBarWidth), Int16(length)};
        mdlDialog_rItemExtentSet(sb->rawItemP, &e, false);
        mdlDialog_scrollBarSetInfo(sb->rawItemP, 0, g.scrollMax, g.visibleRows);
        ValueDescr v{};
        v.formatType = VALUEFORMAT_Long;
        v.value.sLong = r.iScrollBarYPos;
        mdlDialog_rItemValueSet(sb->rawItemP, &v, false);
      }
    }
  }
  s.drawing = false;
  return 0;
}

QV_EXPORT int draftChooseCell_redrawSingleCellIcon(MSDialogP db, RawItemHdr* previewItem) {
  if (!db || !previewItem) return kError;
  ValueDescr v{};
  // The value holds the list row stored by the grid drawing. It can be out of date once the list
  // or the images have changed, hence the range test below.
  mdlDialog_rItemValueGet(previewItem, &v);
  const int row = int(v.value.sLong);
  auto& r = rec();
  if (row < 0 || row >= r.iNumCells) return kError;
  BSIRect item{};
  // The rectangle function wants a dialog item, but only the raw item is at hand, so a temporary
  // one is filled with its pointer, type and id.
  DialogItem di{};
  di.rawItemP = previewItem;
  di.type = previewItem->type;
  di.id = previewItem->id;
  dialogMgr_itemRectPixels(&item, &di);
  StringListP list = listOf(db);
  WCharCP name = member(list, 2 * row);
  // A picture of another size than the one drawn now is not drawn.
  UInt8 const* picture = state().imageSide == r.cellPixSizeS.x ? draftChooseCell_rowPicture(row) : nullptr;
  const bool names = r.iShowCellName != 0, inside = r.biCellNameInside != 0;
  const int mode = r.iCellNameLocationMode, nh = nameHeight(), side = r.cellPixSizeS.x;
  if (!(inside && mode == 1)) mdlWindow_rectFill(db, &item, mdlWindow_backgroundColorGet(db));
  if (!picture) {
    // No picture yet: an allowed cell is drawn live, either way the place gets a raised edge.
    const int status = anyCell() || matchesPattern(name)
                           ? qvElm_drawCellToWindow(nullptr, db, &item, name, nullptr, nullptr, nullptr, true, false,
                                                    r.iViewNum)
                           : kError;
    dialogMgr_drawBevel(db, &item, true);
    return status;
  }
  BSIRect pic{item.originX, item.originY, item.originX + side - 1, item.originY + side - 1};
  // A name above the picture pushes the picture down by the name's height.
  if (names && mode == 0 && !inside) pic.originY += nh, pic.cornerY += nh;
  const bool colour = anyCell() || matchesPattern(name);
  if (colour) {
    mdlWindow_rgbDataDraw(db, &pic, picture, side, nullptr);
  } else {
    // Grey: each pixel's grey value in all three planes.
    const Point2d size{side, side};
    std::vector<UInt8> grey(size_t(side) * side), planar(size_t(3) * side * side);
    mdlImage_rgbToGreyScale(grey.data(), picture, &size);
    for (int y = 0; y < side; ++y)
      for (int k = 0; k < 3; ++k) std::copy_n(&grey[size_t(y) * side], side, &planar[(size_t(y) * 3 + k) * side]);
    mdlWindow_rgbDataDraw(db, &pic, planar.data(), side, nullptr);
  }
  if (names) {
    const int width = mdlDialog_stringWidth(db, 2, name);
    // Centres the name on the item but never starts left of it. For an item from 0 to 99, a name
    // 40 wide starts at 29 and one 140 wide at 0.
    const int x = std::max(item.originX, (item.originX + item.cornerX) / 2 - width / 2);
    int y = item.cornerY;
    if (mode == 0) y = item.originY + nh;
    else if (mode == 1) y = (item.originY + item.cornerY) / 2 - nh / 4;
    else if (!inside) y = pic.cornerY + nh;
    mdlWindow_textDraw(db, name, x, y, colour ? 0 : 10);
  }
  return 0;
}

QV_EXPORT int draftChooseCell_getSettingsFileName(WCharCP library, WCharCP cell, int wildcardLevel, std::u16string* file) {
  if (!library || !library[0] || !file) return kError;
  WChar cachePath[1024] = {};
  bool cellFound = false;
  // Without a cell name the search uses "*" at level 1, so any cell of the library can supply the
  // cache path. The settings file then lies in the preview folder belonging to that path.
  if (comSymbMatch_findCellInLibraryCached(rt::fromUtf8(rt::osPath(library)).c_str(), cell && cell[0] ? cell : u"*", cell && cell[0] ? wildcardLevel : 1,
                                           cachePath, nullptr, &cellFound, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           false, false, true, false) != 0 ||
      !cachePath[0])
    return kError;
  std::u16string folder;
  if (!draftChooseCell_previewFolder(cachePath, &folder)) return kError;
  *file = rt::fromUtf8((fs::path(rt::osPath(folder)) / "settings.xml").string());
  return 0;
}

QV_EXPORT int draftChooseCell_saveSettings(WCharCP library, WCharCP selectedCell, int wildcardLevel) {
  std::u16string file;
  if (draftChooseCell_getSettingsFileName(library, selectedCell, wildcardLevel, &file) != 0) return kError;
  std::error_code e;
  // A failure to create the folder is not reported here; the result of writing the file decides
  // what the caller sees.
  fs::create_directories(fs::path(rt::osPath(file)).parent_path(), e);
  return draftChooseCell_writeSettingsFile(file.c_str(), selectedCell);
}

QV_EXPORT int draftChooseCell_loadSettings(WCharCP library, WCharCP selectedCell, int wildcardLevel) {
  std::u16string file;
  if (draftChooseCell_getSettingsFileName(library, selectedCell, wildcardLevel, &file) != 0) return kError;
  WChar cell[256] = {};
  const int status =
      draftChooseCell_readSettingsFile(file.c_str(), docked(draftChooseCellHooks_getDialog(nullptr)), cell);
  // A file without a cell name leaves the selected cell as it is.
  if (status == 0 && cell[0]) put(rec().cSelectedCellNameA, cell, kNameLimit);
  return status;
}

// Brings everything that depends on the library in the record into line: pictures, settings, list,
// window size, placement, grid and title. The record must already hold the new library when this
// is called.
QV_EXPORT int draftChooseCell_libraryChanged(MSDialogP db) {
  draftChooseCell_freeAllImages();
  if (!db) return 0;
  State& s = state();
  auto& r = rec();
  const std::u16string library = wide(r.cCellLibraryA);
  if (r.iSaveSettingsUnique) {
    // The old library's settings are written before the new library is loaded, because loading
    // overwrites the same record.
    if (!s.previousLibrary.empty())
      draftChooseCell_saveSettings(s.previousLibrary.c_str(), wide(r.cSelectedCellNameA).c_str(), 0);
    draftChooseCellHooks_updateCellLib(db, library.c_str());
    // Loading the settings may replace the stored window size. For a docked window the size from
    // before is put back, less one pixel, so a size saved with the library does not apply there.
    const int w = r.iLastWinWidth, h = r.iLastWinHeight;
    draftChooseCell_loadSettings(library.c_str(), wide(r.cSelectedCellNameA).c_str(), 0);
    if (docked(db)) r.iLastWinWidth = w - 1, r.iLastWinHeight = h - 1;
  } else {
    draftChooseCellHooks_updateCellLib(db, library.c_str());
  }
  draftChooseCell_setDisplayedItems(db);
  if (docked(db)) {
    queue(kCmdLayout);
  } else {
    // Both the stored and the default size are one less than the size asked for, so the 1 is added
    // back in the resize call.
    const int w = r.iLastWinWidth > 0 ? r.iLastWinWidth : mdlDialog_toPixels(db, CHOOSECELL_DEFAULT_WIDTH) - 1;
    const int h = r.iLastWinHeight > 0 ? r.iLastWinHeight : mdlDialog_toPixels(db, CHOOSECELL_DEFAULT_HEIGHT) - 1;
    dialogMgr_resize(db, 0, w + 1, h + 1);
  }
  draftChooseCellHooks_startCellPlacement(gSettings.dialog.draft.iActiveFeatureID);
  // Only now does the new library count as taken over; updating it earlier would save the old
  // settings under the new name.
  s.previousLibrary = library;
  redrawGrid(db);
  setTitle(db);
  return 0;
}

// Makes the selected cell active and starts its placement with the feature's scale and placement
// type. Without a feature the plain placement is started and the active scale stays as it is.
QV_EXPORT int draftChooseCellHooks_startCellPlacement(int featureId) {
  auto& r = rec();
  QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
  QVLIB_SYMBOLOGYFEATURE* feature = featureId >= 0 && tree ? feature_getById(tree, featureId) : nullptr;
  int type = 0, kind = 0;
  bool rotated = false;
  if (feature) {
    QVLIB_SYMBOLOGYDIALOG const& o = feature->options;
    // One axis switched on is enough to set all three scales. A feature scale of 2 with an active
    // drawing scale of 50 becomes 100 when the drawing scale applies.
    if (o.switches.scaleXOn || o.switches.scaleYOn || o.switches.scaleZOn) {
      DPoint3d scale = o.symbology.scale;
      double drawing = 1.0;
      if (r.iApplyDrawingScale) comSymb_getActiveScale(&drawing, nullptr);
      scale.x *= drawing, scale.y *= drawing, scale.z *= drawing;
      qvParams_setActiveDPoint3d(&scale, ACTIVEPARAM_SCALE);
    }
    // Only turning about the x or y axis counts here; an angle about z does not make the cell
    // rotated in this sense.
    rotated = (o.switches.angleXOn && o.symbology.xAngle != 0) || (o.switches.angleYOn && o.symbology.yAngle != 0);
    type = o.cellPlacement;
    // Takes bits 4 and 5 as a number from 0 to 3: 0x30 gives 3 and 0x25 gives 2.
    kind = (o.placeCellOrigin >> 4) & 3;
  }
  WChar keyin[1024] = {};
  const std::u16string cell = wide(r.cSelectedCellNameA);
  // The active cell is set before the placement key-in is sent, so that placement starts with the
  // chosen cell.
  if (featureKeyin_getActiveCellKeyin(keyin, type, kind, cell.c_str()) == 0 && keyin[0])
    draftEngine::send(keyin, false);
  // The buffer is used twice; clearing it keeps the first key-in from being sent again if the
  // second call writes nothing.
  keyin[0] = 0;
  featureKeyin_getPlaceCellKeyin(keyin, type, kind, rotated, false);
  if (keyin[0]) draftEngine::send(keyin, false);
  // Queued after the key-ins, so the selector comes to the front once placement has been started.
  queue(kCmdFocus);
  return kError;
}

QV_EXPORT int draftChooseCell_openDialog(QVLIB_SYMBOLOGYFEATURE* feature) {
  auto& r = rec();
  auto& pre = r.presets;
  const std::u16string before = wide(r.cCellLibraryA);
  bool libraryChanged = false;
  // Without a cell feature the user may choose any library, cell and scale, and the library row is
  // shown so that the choice can be made.
  if (!feature || feature->options.featureType != FEATURE_TYPE_Cell) {
    pre.iAllowAnyLib = pre.iAllowAnyCell = 1;
    pre.iDrawingScaleMode = 2;
    r.iShowCellLib = 1;
    r.cCellNameA[0] = 0;
    const std::u16string active = activeLibrary();
    if (!active.empty()) put(r.cCellLibraryA, active);
    if (active.empty() && !r.cCellLibraryA[0]) browse();
  } else {
    QVLIB_SYMBOLOGYDIALOG const& o = feature->options;
    pre.iDrawingScaleMode = o.symbology.cellScaleMode;
    // Mode 0 forces the drawing scale on and mode 1 forces it off. Another mode keeps what the
    // user last chose.
    if (pre.iDrawingScaleMode == 0) r.iApplyDrawingScale = 1;
    else if (pre.iDrawingScaleMode == 1) r.iApplyDrawingScale = 0;
    if (o.switches.cellLibraryOn && o.symbology.cellLibrary[0]) {
      pre.iAllowAnyLib = 0;
      WChar full[MAXFILELENGTH] = {};
      // If the prescribed library cannot be attached, the record keeps the one it had.
      if (mdlCell_attachLibrary(full, wide(o.symbology.cellLibrary).c_str(), nullptr, 1) == 0)
        put(r.cCellLibraryA, full);
    } else {
      pre.iAllowAnyLib = 1;
      const std::u16string active = activeLibrary();
      if (!active.empty()) put(r.cCellLibraryA, active);
      else browse();
    }
    if (o.switches.cellNameOn && o.symbology.cellName[0]) {
      pre.iAllowAnyCell = 0;
      pre.iWildcardLevel = o.selectCellRegex;
      draftEngine::copyBounded(r.cCellNameA, sizeof r.cCellNameA, o.symbology.cellName, kNameLimit);
      // At level 0 the feature's text is a plain cell name and can be selected directly. At other
      // levels it is a pattern, so the selection is cleared and draftChooseCellHooks_getSelection
      // resolves it to a real cell below.
      if (pre.iWildcardLevel == 0)
        draftEngine::copyBounded(r.cSelectedCellNameA, sizeof r.cSelectedCellNameA, o.symbology.cellName, kNameLimit);
      else
        r.cSelectedCellNameA[0] = 0;
    } else {
      pre.iAllowAnyCell = 1;
    }
  }
  // Two comparisons are needed: the library may have changed in this call, or earlier while the
  // dialog was closed.
  libraryChanged = wide(r.cCellLibraryA) != before || wide(r.cCellLibraryA) != state().previousLibrary;
  MSDialogP db = draftChooseCellHooks_getDialog(nullptr);
  if (db) {
    mdlDialog_itemsSynch(db);
    if (libraryChanged) draftChooseCell_libraryChanged(db);
  } else {
    // With no dialog this only drops the pictures. The list and settings are loaded by the create
    // and init messages when the dialog opens.
    if (libraryChanged) draftChooseCell_libraryChanged(nullptr);
    db = mdlDialog_open(nullptr, DRAFTCHOOSECELL_DIALOG_ID);
    if (!db) return kError;
  }
  if (r.cCellNameA[0])
    draftChooseCellHooks_getSelection(db, wide(r.cCellNameA).c_str(), r.cSelectedCellNameA, pre.iWildcardLevel,
                                      r.cCellDescrA, anyCell());
  // Without a feature, placement waits until the user picks a cell.
  if (feature) draftChooseCellHooks_startCellPlacement(feature->id);
  setPreviewItemsEnabled(db);
  redrawGrid(db);
  return 0;
}

QV_EXPORT int draftChooseCell_drawCellDetail(MSDialogP window, BSIRect const* rect, WCharCP cellName, bool fourViews,
                                             bool fillBackground) {
  if (!window || !rect || !cellName || !cellName[0]) return kError;
  if (fillBackground) mdlWindow_rectFill(window, rect, mdlWindow_backgroundColorGet(window));
  // Two pixels are left free on every side, so the drawing keeps clear of the rectangle's edge.
  auto inset = [](BSIRect r) { return BSIRect{r.originX + 2, r.originY + 2, r.cornerX - 2, r.cornerY - 2}; };
  if (!fourViews) {
    const BSIRect r = inset(*rect);
    return qvElm_drawCellToWindow(nullptr, window, &r, cellName, nullptr, nullptr, nullptr, false, false, 0);
  }
  // Top, isometric, front and right views in the four quadrants, each edged.
  // Rows: the view's x, y and z axes in the cell's coordinates.
  const double s = std::sqrt(0.5), t = std::sqrt(1.0 / 3.0), v = std::sqrt(1.0 / 6.0);
  // The rows of each matrix have length 1 and are perpendicular. In the isometric view the second
  // row gives 1/6 + 1/6 + 4/6 = 1, and the third is the cross product of the first two; changed
  // numbers must keep this, or the cell appears distorted or mirrored.
  const RotMatrix views[4] = {
      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},               // top
      {{{s, s, 0}, {-v, v, 2 * v}, {t, -t, t}}},          // isometric, seen from (1, -1, 1)
      {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}},              // front
      {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},               // right
  };
  const int midX = (rect->originX + rect->cornerX) / 2, midY = (rect->originY + rect->cornerY) / 2;
  // The right and lower quadrants start one pixel after the middle, so none overlap. For x from 0
  // to 199 the middle is 99, and the right half runs from 100 to 199.
  const BSIRect quadrants[4] = {{rect->originX, rect->originY, midX, midY},
                                {midX + 1, rect->originY, rect->cornerX, midY},
                                {rect->originX, midY + 1, midX, rect->cornerY},
                                {midX + 1, midY + 1, rect->cornerX, rect->cornerY}};
  int status = 0;
  for (int k = 0; k < 4; ++k) {
    const BSIRect r = inset(quadrants[k]);
    const int drawn = qvElm_drawCellToWindow(nullptr, window, &r, cellName, nullptr, &views[k], nullptr, true, true, 0);
    // All four views are drawn even if one fails; the first failure is what the caller gets.
    if (drawn != 0 && status == 0) status = drawn;
  }
  return status;
}

// ---- key-ins ----

QV_EXPORT void cmd_0x031d0a01(WCharCP) {
  MSDialogP db = draftChooseCellHooks_getDialog(nullptr);
  if (!db) return;
  int w = 0, h = 0;
  mdlWindow_extentGet(&w, &h, db);
  draftChooseCellHooks_resize(db, w, h);
  redrawGrid(db);
  draftChooseCell_setDisplayedItems(db);
}
QV_EXPORT void cmd_0x031d0a06(WCharCP u) { cmd_0x031d0a01(u); }
QV_EXPORT void cmd_0x031d0a09(WCharCP u) { cmd_0x031d0a01(u); }

// The row that was switched off is hidden before the others are laid out over its space.
QV_EXPORT void cmd_0x031d0a07(WCharCP) {
  MSDialogP db = draftChooseCellHooks_getDialog(nullptr);
  if (!db) return;
  draftChooseCell_setDisplayedItems(db);
  int w = 0, h = 0;
  mdlWindow_extentGet(&w, &h, db);
  draftChooseCellHooks_resize(db, w, h);
  redrawGrid(db);
}
QV_EXPORT void cmd_0x031d0a08(WCharCP u) { cmd_0x031d0a07(u); }

// Opens the selector. Without an argument no feature is active and any cell may be chosen; a
// number makes that feature active, and -1 only clears the active feature without opening the
// dialog.
QV_EXPORT void cmd_0x031d0a02(WCharCP unparsed) {
  const std::u16string arg = draftEngine::trimmed(unparsed ? unparsed : u"");
  if (arg.empty()) {
    gSettings.dialog.draft.iActiveFeatureID = -1;
    draftDialog_get(true);
    draftChooseCell_openDialog(nullptr);
    return;
  }
  // Text that is not a number becomes 0 here and is then looked up as feature 0.
  const int id = std::atoi(rt::toUtf8(arg).c_str());
  gSettings.dialog.draft.iActiveFeatureID = id;
  if (id == -1) return;
  QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
  // With no feature tree loaded the selector opens as it does for no feature, with any library and
  // cell allowed.
  draftChooseCell_openDialog(tree ? feature_getById(tree, id) : nullptr);
}

QV_EXPORT void cmd_0x031d0a03(WCharCP) {
  MSDialogP db = draftChooseCellHooks_getDialog(nullptr);
  if (!db) return;
  mdlWindow_toFront(db);
  const int list = mdlDialog_itemIndexGet(db, RTYPE_ListBox, CHOOSECELL_List, 0);
  if (list >= 0) mdlDialog_focusItemIndexSet(db, list, true);
}

QV_EXPORT void cmd_0x031d0a04(WCharCP) { browse(); }

QV_EXPORT void cmd_0x031d0a05(WCharCP) {
  auto& r = rec();
  // The last filter dialog was recorded by draftChooseCellHooks_icon when the icon was used. It
  // tells which of the two selectors' filters this one command has to empty.
  if (r.iLastFilterDialogId == kConformCellSelector) {
    // Conform's cell selector: its filter emptied, its list refilled with every cell, the list focused.
    char* filter = gSettings.dialog.conform.chooseCell.stringFilter.cStringFilterA;
    // With an already empty filter there is nothing to do, and the list keeps its rows and
    // selection.
    if (!filter[0]) return;
    filter[0] = 0;
    MSDialogP db = mdlDialog_find(kConformCellSelector, nullptr);
    if (!db) return;
    mdlDialog_itemsSynch(db);
    if (DraftConformLink const* link = draft_getConformLink(); link->fillCellList) link->fillCellList(db);
    const int list = mdlDialog_itemIndexGet(db, RTYPE_ListBox, kConformCellList, 0);
    if (list >= 0) mdlDialog_focusItemIndexSet(db, list, true);
    return;
  }
  if (r.iLastFilterDialogId != DRAFTCHOOSECELL_DIALOG_ID || !r.stringFilter.cStringFilterA[0]) return;
  r.stringFilter.cStringFilterA[0] = 0;
  // Without the filter, rows get other numbers, so pictures stored by row no longer fit.
  draftChooseCell_freeAllImages();
  MSDialogP db = draftChooseCellHooks_getDialog(nullptr);
  if (!db) return;
  draftChooseCellHooks_updateListBox(db);
  mdlDialog_itemsSynch(db);
  redrawGrid(db);
}

// ---- hooks ----

QV_EXPORT void draftChooseCellHooks_dialog(DialogMessage* dmP) {
  MSDialogP db = dmP->db;
  auto& r = rec();
  dmP->msgUnderstood = true;
  switch (dmP->messageType) {
    case DIALOG_MESSAGE_CREATE:
      dmP->u.create.interests = kCreateInterests;
      break;
    case DIALOG_MESSAGE_INIT: {
      if (r.iLastWinWidth <= 0 || r.iLastWinHeight <= 0) {
        r.iLastWinWidth = mdlDialog_toPixels(db, CHOOSECELL_DEFAULT_WIDTH);
        r.iLastWinHeight = mdlDialog_toPixels(db, CHOOSECELL_DEFAULT_HEIGHT);
      }
      // A docked window is not sized here; its layout is queued and will use the extent it has by
      // then.
      if (docked(db)) {
        queue(kCmdLayout);
      } else {
        mdlWindow_extentSet(db, r.iLastWinWidth, r.iLastWinHeight);
        draftChooseCell_setDisplayedItems(db);
        draftChooseCellHooks_resize(db, r.iLastWinWidth, r.iLastWinHeight);
      }
      setTitle(db);
      break;
    }
    case DIALOG_MESSAGE_DESTROY:
      freePreviews(db, 0);
      // The bar was loaded after the previews and went with them, so only its index is left to
      // forget.
      state().scrollBar = -1;
      draftChooseCell_freeAllImages();
      break;
    case DIALOG_MESSAGE_DOCKEDEXTENT:
      // For dock positions 1 to 4 the last known window size is proposed to the host.
      if (dmP->u.dockedExtent.dockPosition >= 1 && dmP->u.dockedExtent.dockPosition <= 4) {
        dmP->u.dockedExtent.width = r.iLastWinWidth;
        dmP->u.dockedExtent.height = r.iLastWinHeight;
      }
      break;
    case DIALOG_MESSAGE_RESIZE: {
      auto& m = dmP->u.resize;
      if (m.whichCorners == RESIZE_MOVE_ONLY) break;
      // These two sizes are ignored so they do not replace the stored window size, which is used
      // when the dialog is next opened.
      if ((m.newWidth == 30 && m.newHeight == 30) || (m.newWidth == 0 && m.newHeight == 0)) break;
      // The list view is not used while docked, so the selector changes to the grid and tells the
      // user.
      if (docked(db) && r.iCellSelectorMode == 0) {
        r.iCellSelectorMode = 1;
        mdlOutput_messageCenter(0, T::kChooseCellDocked, T::kChooseCellDocked, 0);
      }
      int minW = 0, minH = 0;
      if (r.iCellSelectorMode == 1) {
        // The grid needs room for at least one whole picture plus a border of 36 dialog units.
        minW = minH = mdlDialog_toPixels(db, 36) + r.iUserCellSize;
      } else if (r.iCellSelectorMode == 0) {
        minW = 500;
        minH = 300;
      } else {
        minW = 120;
        minH = 60;
      }
      m.newWidth = std::max(m.newWidth, minW);
      m.newHeight = std::max(m.newHeight, minH);
      // In the list view the height is cut down to a multiple of 14: 500 becomes 490.
      if (r.iCellSelectorMode == 0) m.newHeight -= m.newHeight % kRowHeight;
      // Below 72 units in either direction both rows are switched off to leave the space to the
      // cells. They stay off when the window grows again, until the user turns them on.
      if (mdlDialog_toDCoord(db, m.newWidth) < 72 || mdlDialog_toDCoord(db, m.newHeight) < 72)
        r.iShowFilter = r.iShowCellLib = 0;
      r.iLastWinWidth = m.newWidth;
      r.iLastWinHeight = m.newHeight;
      mdlWindow_extentSet(db, m.newWidth, m.newHeight);
      draftChooseCell_setDisplayedItems(db);
      draftChooseCellHooks_resize(db, m.newWidth, m.newHeight);
      redrawGrid(db);
      break;
    }
    case DIALOG_MESSAGE_POPUPMENU: {
      // A right press over the list or a preview offers the selector's pop-up menu.
      auto& p = dmP->u.popupMenu;
      // A press outside any item has none to report; 0 then matches none of the ids tested.
      const int item = p.item ? p.item->id : 0;
      if (p.button == DIALOGMGR_POPUP_BUTTON && p.event == DIALOGMGR_POPUP_EVENT &&
          (item == CHOOSECELL_List || item == CHOOSECELL_GridPreview || item == CHOOSECELL_Preview)) {
        // The marks are set each time before the menu appears, since the settings may have been
        // changed through other items.
        markPopupMenu(db);
        p.menuId = CHOOSECELL_PopupMenu;
      }
      break;
    }
    case DIALOG_MESSAGE_DOCKINGSTATE:
      // Docked or folded away: the docked window is laid out again at its new size.
      if (dmP->u.dockingState.state == WINDOW_DOCKSTATE_DOCKED ||
          dmP->u.dockingState.state == WINDOW_DOCKSTATE_AUTOHIDE_COLLAPSED)
        queue(kCmdLayout);
      break;
    case DIALOG_MESSAGE_MOUSEWHEEL: {
      if (!gridMode()) break;
      // The old position is kept so that the grid is redrawn only when the wheel really moved it;
      // at either end of the range nothing happens.
      const int was = r.iScrollBarYPos;
      r.iScrollBarYPos = draftChooseCell_wheel(was, dmP->u.mouseWheel.wheelDelta,
                                               std::max(dmP->u.mouseWheel.scrollIncrement, 1), r.iScrollBarMax);
      if (r.iScrollBarYPos != was) redrawGrid(db);
      break;
    }
    default:
      dmP->msgUnderstood = false;
  }
}

// Serves the list box, the combo boxes, the toggles, the filter text and the pop-up menu, so most
// branches test the item's type or id. The list is filled in its create message; rows are selected
// again at init, when all items exist.
QV_EXPORT void draftChooseCellHooks_comboBox(DialogItemMessage* dimP) {
  MSDialogP db = dimP->db;
  RawItemHdr* raw = dimP->dialogItemP->rawItemP;
  const int id = dimP->dialogItemP->id;
  const UInt32 type = dimP->dialogItemP->type;
  auto& r = rec();
  dimP->msgUnderstood = true;
  switch (dimP->messageType) {
    case DITEM_MESSAGE_CREATE:
      if (type == RTYPE_ListBox) {
        // The filter is not carried over from one opening to the next; each opening starts with
        // the full list.
        r.stringFilter.cStringFilterA[0] = 0;
        draftChooseCell_freeAllImages();
        mdlDialog_listBoxSetStrListP(raw, mdlStringList_create(0, 0), 2);
        // With no name or pattern set, the currently active cell is used, so it appears selected
        // in the new list.
        if (!r.cCellNameA[0]) {
          WString active;
          if (ActiveParams::GetValue(active, ACTIVEPARAM_CELLNAME) == 0) put(r.cCellNameA, active.c_str());
        }
        draftChooseCellHooks_updateListBox(db);
      } else if (type == RTYPE_ComboBox && id == CHOOSECELL_Library) {
        StringListP libs = mdlStringList_create(0, 0);
        WString cellList;
        if (mdlSystem_getCfgVar(&cellList, u"MS_CELLLIST") == 0) {
          std::u16string all = cellList.c_str();
          // Splits the semicolon-separated list, dropping blanks and empty entries: "a.cel;
          // ;b.cel" gives two libraries. At the last entry find returns npos, min turns that into
          // the text's end, and the next start lies beyond it.
          for (size_t start = 0; start <= all.size();) {
            const size_t end = std::min(all.find(u';', start), all.size());
            const std::u16string entry = draftEngine::trimmed(all.substr(start, end - start));
            if (!entry.empty()) {
              int first = 0;
              mdlStringList_insertMember(&first, libs, -1, 1);
              mdlStringList_setMember(libs, first, entry.c_str(), nullptr);
            }
            start = end + 1;
          }
          WString cellDirs;
          mdlSystem_getCfgVar(&cellDirs, u"MS_CELL");
          qvStringList_expandFiles(libs, cellDirs.c_str(), 1, 0, 0, true);
          // Duplicates go: the first of each name stays.
          for (int k = mdlStringList_size(libs) - 1; k > 0; --k)
            for (int j = 0; j < k; ++j)
              if (std::u16string(member(libs, j)) == member(libs, k)) {
                // Only the later of two equal names is removed. Going from the end keeps the
                // remaining indexes valid, and the inner loop must stop because member k is gone.
                mdlStringList_deleteMember(libs, k, 1);
                break;
              }
        }
        mdlDialog_comboBoxSetStrListP(raw, libs, 1);
      } else if (type == RTYPE_ComboBox && id == CHOOSECELL_History) {
        const std::u16string file = settingsRscFile(false);
        qvComboBox_loadStringListFromRscFile(file.empty() ? nullptr : file.c_str(), raw, kHistoryResource);
      }
      break;
    case DITEM_MESSAGE_DESTROY:
      if (type == RTYPE_ComboBox && id == CHOOSECELL_Library && r.iSaveSettingsUnique)
        draftChooseCell_saveSettings(wide(r.cCellLibraryA).c_str(), wide(r.cSelectedCellNameA).c_str(), 0);
      if (type == RTYPE_ComboBox && id == CHOOSECELL_History) {
        // Saving may create the settings file, while loading only uses one that exists.
        const std::u16string file = settingsRscFile(true);
        if (!file.empty()) qvComboBox_saveStringListToRscFile(file.c_str(), raw, kHistoryResource);
      }
      break;
    case DITEM_MESSAGE_FOCUSOUT:
      if (id == CHOOSECELL_Filter) rememberFilter(db);
      break;
    case DITEM_MESSAGE_BUTTON:
      // A double click on a row starts placement again, also when the row was already selected and
      // no state change arrives.
      if (type == RTYPE_ListBox && dimP->u.button.buttonTrans == BUTTONTRANS_UP && dimP->u.button.clickCount == 2)
        draftChooseCellHooks_startCellPlacement(gSettings.dialog.draft.iActiveFeatureID);
      else if (id == CHOOSECELL_ClearCache && dimP->u.button.buttonTrans == BUTTONTRANS_UP)
        queue(kCmdClearCache);
      else if (type == RTYPE_PopupMenu && id == CHOOSECELL_PopupMenu)
        choosePopupEntry(db, dimP->u.button.x);
      break;
    case DITEM_MESSAGE_TYPING:
      // Passes the text on while it is being typed, so the list need not wait until the field is
      // left.
      if (id == CHOOSECELL_Filter) mdlDialog_itemSetState(nullptr, db, dimP->itemIndex);
      break;
    case DITEM_MESSAGE_STATECHANGED: {
      bool redraw = false;
      if (type == RTYPE_ListBox) {
        const int row = selectedRow(raw);
        StringListP rows = mdlDialog_listBoxGetStrListP(raw);
        if (row >= 0 && rows) takeRow(rows, row);
        draftChooseCellHooks_startCellPlacement(gSettings.dialog.draft.iActiveFeatureID);
      } else if (id == CHOOSECELL_Library) {
        draftChooseCell_libraryChanged(db);
      } else if (id == CHOOSECELL_PlaceOptions || id == CHOOSECELL_ApplyScale) {
        draftChooseCellHooks_startCellPlacement(gSettings.dialog.draft.iActiveFeatureID);
      } else if (id == 31010 || id == CHOOSECELL_Scale || id == 31011 || id == 35803 || id == 40160 || id == 40161 ||
                 (id >= 40180 && id <= 40184) || id == 40553) {
        // Items 31010 and the scale discard the pictures; the other settings of this group affect
        // only how existing pictures are arranged, and a new picture size is noticed by the grid
        // drawing.
        if (id == 31010 || id == CHOOSECELL_Scale) draftChooseCell_freeAllImages();
        // A typed picture size stays one the grid can be drawn with.
        if (id == CHOOSECELL_PictureSize)
          r.iUserCellSize = std::clamp(r.iUserCellSize, int(CHOOSECELL_MIN_PICTURE), int(CHOOSECELL_MAX_PICTURE));
        draftChooseCell_setDisplayedItems(db);
        layoutAgain(db);
        redraw = true;
      } else if (id == CHOOSECELL_ShowFilter) {
        queue(r.iShowFilter ? kCmdFilterRowOn : kCmdFilterRowOff);
      } else if (id == CHOOSECELL_ShowLibrary) {
        queue(r.iShowCellLib ? kCmdLibraryRowOn : kCmdLibraryRowOff);
      } else if (id == 35804 || id == 35805) {
        draftChooseCellHooks_updateListBox(db);
      } else if (id == CHOOSECELL_Filter || id == CHOOSECELL_History) {
        if (id == CHOOSECELL_History) mdlDialog_itemsSynch(db);   // the filter text shows the chosen one
        draftChooseCellHooks_updateListBox(db);
        // The pictures are dropped only if the filter text really changed, because their row
        // numbers then belong to other cells.
        if (dimP->u.stateChanged.reallyChanged) {
          draftChooseCell_freeAllImages();
          redraw = true;
        }
      }
      // Runs after every state change, since a change to the view or the names decides which other
      // items can be used.
      setPreviewItemsEnabled(db);
      if (redraw) redrawGrid(db);
      redrawSinglePreview(db);
      mdlDialog_itemsSynch(db);
      break;
    }
    case DITEM_MESSAGE_INIT:
      if (type == RTYPE_ListBox) {
        StringListP rows = mdlDialog_listBoxGetStrListP(raw);
        int row = rowMatching(rows, wide(r.cCellNameA), anyCell(), r.presets.iWildcardLevel);
        // When any cell is allowed and none matches, the first row is selected so that the dialog
        // does not open without a choice. Under a pattern nothing is selected instead.
        if (row < 0 && anyCell() && rowsOf(rows) > 0) row = 0;
        selectRow(raw, row);
        setPreviewItemsEnabled(db);
      } else if (type == RTYPE_ComboBox && id == CHOOSECELL_Library) {
        if (r.iSaveSettingsUnique)
          draftChooseCell_loadSettings(wide(r.cCellLibraryA).c_str(), wide(r.cSelectedCellNameA).c_str(), 0);
        // From here on a change of library can save the settings under the right name.
        // draftChooseCell_libraryChanged does not set this when it ran without a dialog.
        state().previousLibrary = wide(r.cCellLibraryA);
        state().selectedPreview = nullptr;
      }
      break;
    default:
      dimP->msgUnderstood = false;
  }
}

QV_EXPORT void draftChooseCellHooks_generic(DialogItemMessage* dimP) {
  MSDialogP db = dimP->db;
  RawItemHdr* raw = dimP->dialogItemP->rawItemP;
  auto& r = rec();
  dimP->msgUnderstood = true;
  const bool gridPreview = dimP->dialogItemP->id == CHOOSECELL_GridPreview;
  switch (dimP->messageType) {
    case DITEM_MESSAGE_DRAW:
      if (gridPreview) {
        draftChooseCell_redrawSingleCellIcon(db, raw);
      } else if (dimP->dialogItemP->id == CHOOSECELL_Preview && r.cCellNameA[0]) {
        BSIRect rect{};
        dialogMgr_itemRectPixels(&rect, dimP->dialogItemP);
        // The single preview is drawn live from the cell name in the record and does not use the
        // picture list.
        qvElm_drawCellToWindow(nullptr, db, &rect, wide(r.cCellNameA).c_str(), nullptr, nullptr, nullptr, true, false,
                               r.iViewNum);
      }
      break;
    case DITEM_MESSAGE_BUTTON: {
      // Only the release of the button chooses a cell; the press is ignored.
      if (!gridPreview || dimP->u.button.buttonTrans != BUTTONTRANS_UP) break;
      ValueDescr v{};
      mdlDialog_rItemValueGet(raw, &v);
      StringListP list = listOf(db);
      const int row = int(v.value.sLong);
      // The row number was stored when the grid was last drawn, and the list may have become
      // shorter since.
      if (row < 0 || row >= rowsOf(list)) break;
      put(r.cSelectedCellNameA, member(list, 2 * row), kNameLimit);
      if (anyCell()) {
        // The chosen preview looks pressed in, the one chosen before raised again.
        if (state().selectedPreview != raw) bevelPreview(db, state().selectedPreview, true);
        bevelPreview(db, raw, false);
        state().selectedPreview = raw;
        put(r.cCellDescrA, member(list, 2 * row + 1), kNameLimit);
      }
      draftChooseCellHooks_startCellPlacement(gSettings.dialog.draft.iActiveFeatureID);
      break;
    }
    case DITEM_MESSAGE_HOVER: {
      // Names drawn with the pictures say enough; otherwise the balloon names the cell.
      if (r.iShowCellName) break;
      if (dimP->dialogItemP->id == CHOOSECELL_Preview) {
        StringListP list = listOf(db);
        const int row = rowMatching(list, wide(r.cCellNameA), anyCell(), r.presets.iWildcardLevel);
        if (row < 0) break;
        std::u16string balloon;
        draftChooseCell_cellBalloonText(&balloon, member(list, 2 * row), member(list, 2 * row + 1), true);
        mdlDialog_rItemBalloonTextSet(raw, balloon.c_str(), true);
      }
      // A grid preview already has its text from the grid drawing; only the single preview's text
      // is composed at this moment.
      if (gridPreview || dimP->dialogItemP->id == CHOOSECELL_Preview)
        mdlDialog_balloonShow(raw, dimP->u.hover.x, dimP->u.hover.y);
      break;
    }
    case DITEM_MESSAGE_STATECHANGED:
      if (dimP->dialogItemP->type == RTYPE_ScrollBar) {
        ValueDescr v{};
        mdlDialog_rItemValueGet(raw, &v);
        // The new position is only stored; the grid drawing checks it against the current geometry
        // and loads the scroll bar afresh.
        r.iScrollBarYPos = int(v.value.sLong);
        redrawGrid(db);
      }
      break;
    default:
      dimP->msgUnderstood = false;
  }
}

// Remembers which dialog the filter-clear icon belongs to. The key-in for clearing takes no
// argument and reads this id to pick the filter, so it has to be set before the key-in runs.
QV_EXPORT void draftChooseCellHooks_icon(DialogItemMessage* dimP) {
  dimP->msgUnderstood = true;
  if (dimP->messageType == DITEM_MESSAGE_ACTIVATE || dimP->messageType == DITEM_MESSAGE_BUTTON)
    rec().iLastFilterDialogId = mdlDialog_getId(dimP->db);
  else
    dimP->msgUnderstood = false;
}

QV_EXPORT void draftChooseCellHooks_sash(DialogItemMessage* dimP) {
  MSDialogP db = dimP->db;
  auto& r = rec();
  dimP->msgUnderstood = true;
  if (dimP->messageType != DITEM_MESSAGE_BUTTON) {
    dimP->msgUnderstood = false;
    return;
  }
  int w = 0, h = 0;
  mdlWindow_extentGet(&w, &h, db);
  const int widthUnits = mdlDialog_toDCoord(db, w);
  // The upper limit is itself kept at 60 or more, because clamp needs its lower bound not to
  // exceed the upper one. At 400 units the range is 60 to 305; at 120 units both bounds are 60.
  const int x = std::clamp(mdlDialog_toDCoord(db, dimP->u.button.x), kSashMin, std::max(widthUnits - 95, kSashMin));
  // The layout changes only when the sash is let go, not on the first press.
  if (dimP->u.button.buttonTrans == BUTTONTRANS_DOWN) return;
  if (x == r.iSashLastX) return;
  r.iSashLastX = x;
  // A floating window is resized to the size it already has, which makes the dialog lay out its
  // items around the new sash position.
  if (docked(db)) queue(kCmdLayout);
  else dialogMgr_resize(db, 0, w, h);
}

}  // extern "C"
