// draftChooseCell: see draftChooseCell.h.
#include "MicroStation/Draft/draftChooseCell.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/cellcache/comSymbCellCache.h"
#include "host/image/mdlImage.h"
#include "host/xml/XmlDom.h"
#include "platform/rt_convert.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

namespace fs = std::filesystem;

// These names are shared by the writer and the reader of the settings file. Changing one makes
// files already saved lose that value on reading, since a missing attribute is skipped.
constexpr WChar kRoot[] = u"Cell_Selector_Settings";
constexpr WChar kCellLibrary[] = u"CellLibrary";
constexpr WChar kCellName[] = u"CellName";
// The reader recognises the two window sizes by the address of these arrays, not by their text, so
// the table below must use the constants and not equal literals.
constexpr WChar kLastWindowWidth[] = u"LastWindowWidth";
constexpr WChar kLastWindowHeight[] = u"LastWindowHeight";

// Host paths may use either separator.
fs::path pathOf(WCharCP text) { return fs::path(rt::osPath(text ? text : u"")); }

// Gives the live global record, so whatever is stored through it takes effect at once.
auto& record() { return gSettings.dialog.draft.chooseCell; }

// The integer attributes after the two texts, in their order, with their fields; the window size
// is read only while the dialog is not docked.
struct IntAttribute {
  WCharCP name;
  // A function and not a pointer, so the table can be a compile-time constant while the field is
  // looked up in the record at each use.
  int* (*field)();
};
int* applyDrawingScale() { return &record().iApplyDrawingScale; }
int* lastWinWidth() { return &record().iLastWinWidth; }
int* lastWinHeight() { return &record().iLastWinHeight; }
int* sashLastX() { return &record().iSashLastX; }
int* previewMode() { return &record().iCellSelectorMode; }
int* scrollBarYPos() { return &record().iScrollBarYPos; }
int* cellSize() { return &record().iUserCellSize; }
int* gapSize() { return &record().iUserGapSize; }
int* showFilter() { return &record().iShowFilter; }
int* showCellLib() { return &record().iShowCellLib; }
int* showCellName() { return &record().iShowCellName; }

// The writer adds the attributes in this order, and the reader looks each up by name. A new
// integer setting needs an accessor and one row here to be both saved and restored.
constexpr IntAttribute kIntAttributes[] = {
    {u"ApplyDrawingScale", applyDrawingScale}, {kLastWindowWidth, lastWinWidth},
    {kLastWindowHeight, lastWinHeight},        {u"LastSashX", sashLastX},
    {u"CellSelectorPreviewMode", previewMode}, {u"ScrollBarYPos", scrollBarYPos},
    {u"CellPixelSize", cellSize},              {u"GapPixelSize", gapSize},
    {u"ShowStringFilter", showFilter},         {u"ShowCellLib", showCellLib},
    {u"ShowCellName", showCellName},
};

}  // namespace

extern "C" {

// There are two steps: from 162 units the button and the clear icon fit, from 210 the label and
// the filter pop-up too. At 180, only the first pair shows. draftChooseCell_places changes its
// positions at the same widths, so the two must be changed together.
QV_EXPORT DRAFT_CHOOSECELL_LAYOUT draftChooseCell_layout(int width, bool showCellLib, bool showFilter) {
  DRAFT_CHOOSECELL_LAYOUT l{};
  l.libraryLabel = showCellLib && width >= 210;
  l.browseButton = showCellLib && width > 161;
  l.filterPopup = showFilter && width >= 210;
  l.clearIcon = showFilter && width > 161;
  return l;
}

// Example: 420 x 240 pixels, 20 cells of side 64, gap 6, names 14 high. The area is 426 x 252 and
// the step 70, giving 6 columns and 4 rows; the pitch is 84, so 3 rows are visible. 20 cells
// against 18 places turn the scroll bar on.
QV_EXPORT DRAFT_CHOOSECELL_GRID draftChooseCell_gridGeometry(int rectWidth, int rectHeight, int numCells, int cellSide,
                                                             int gap, int nameHeight, int wanted) {
  DRAFT_CHOOSECELL_GRID g{};
  const int areaWidth = rectWidth + 6, areaHeight = rectHeight + 12;
  // At least 1, as the step divides the width below and a zero side and gap would otherwise divide
  // by zero.
  const int step = std::max(cellSide + gap, 1);
  g.columns = std::max(areaWidth / step, 1);
  // Rounds up, so a partly filled last row counts; an empty library still has one row.
  g.rows = std::max((numCells + g.columns - 1) / g.columns, 1);
  g.rowPitch = step + std::max(nameHeight, 0);
  g.visibleRows = std::max(areaHeight / g.rowPitch, 1);
  g.scrollMax = std::max(g.rows - g.visibleRows, 1);
  g.scrollBar = numCells >= g.visibleRows * g.columns;
  // The wanted position may be out of range, for instance after the list got shorter; without a
  // scroll bar the grid starts at the first cell.
  g.position = g.scrollBar ? std::clamp(wanted, 0, g.rows - 1) : 0;
  g.firstCell = g.columns * g.position;
  return g;
}

// Turning away from the user (positive delta) moves up. The division comes first and drops
// fractions: from 5, a delta of -240 with increment 1 gives 7, while a delta of 60 moves nothing.
// A negative max counts as 0, keeping the clamp's bounds in order.
QV_EXPORT int draftChooseCell_wheel(int position, int wheelDelta, int increment, int max) {
  return std::clamp(position - wheelDelta / 120 * increment, 0, std::max(max, 0));
}

QV_EXPORT DRAFT_CHOOSECELL_PLACES draftChooseCell_places(int w, int h, int sashX, bool gridMode, bool showCellLib,
                                                         bool showFilter) {
  DRAFT_CHOOSECELL_PLACES p{};
  // In grid mode the list area takes the whole width. Otherwise the sash stays between 60 and w -
  // 96; the inner max keeps the upper bound from falling below 60 in a narrow window, which
  // std::clamp does not allow.
  p.sashX = gridMode ? w : std::clamp(sashX, 60, std::max(w - 96, 60));
  const int s = p.sashX;
  p.listWidth = s - 30;
  p.filterRowY = showCellLib ? 33 : 6;
  if (w >= 210) {
    p.comboX = 78;
    p.comboWidth = std::max(p.listWidth - 132, 12);
    p.buttonX = p.comboWidth + 84;
    p.filterPopupX = 6;  // the popup and the history before the filter's label, clear of it
    p.filterTextX = 78;
    p.filterTextWidth = p.comboWidth;
  } else {
    // From 162 units the browse button is shown, so the combo box gives up 84 units instead of 36
    // to leave room for it.
    const bool mid = w >= 162;
    p.comboX = 6;
    p.comboWidth = s - (mid ? 84 : 36);
    p.buttonX = s - (mid ? 72 : 54);
    p.filterPopupX = 12;
    p.filterTextX = 6;
    p.filterTextWidth = p.comboWidth;
  }
  const int filterTextY = p.filterRowY + 2;
  p.listY = filterTextY + (showFilter ? 36 : 12);
  const int shownRows = (showCellLib ? 1 : 0) + (showFilter ? 1 : 0);
  // Rows are 14 units high, after taking off the space used by the shown rows above: at h = 240,
  // both rows leave (240 - 70) / 14 = 12, one leaves 14, none leaves 16.
  p.visibleListRows = (h - (shownRows == 2 ? 70 : shownRows == 1 ? 42 : 14)) / 14;
  // The name column gets a third of the list but at least 60: a list width of 170 gives 60 for
  // names and 170 - 60 - 24 = 86 for descriptions.
  p.column1 = std::max(p.listWidth / 3, 60);
  p.column2 = p.listWidth - p.column1 - 24;
  return p;
}

QV_EXPORT bool draftChooseCell_previewFolder(WCharCP cacheFile, std::u16string* folder) {
  if (!cacheFile || !cacheFile[0] || !folder) return false;
  fs::path p = pathOf(cacheFile);
  // Drops only the last extension, so dots earlier in the file name stay part of the folder's
  // name.
  p.replace_extension();
  *folder = rt::fromUtf8(p.string());
  return true;
}

QV_EXPORT bool draftChooseCell_previewIsFresh(WCharCP pngFile, WCharCP libraryFile) {
  if (!pngFile || !libraryFile) return false;
  // With error codes a missing file makes the answer false instead of throwing. Equal times count
  // as stale, because the library may have changed within the same clock tick.
  std::error_code e1, e2;
  const auto png = fs::last_write_time(pathOf(pngFile), e1);
  const auto library = fs::last_write_time(pathOf(libraryFile), e2);
  return !e1 && !e2 && png > library;
}

// The ".png" is appended to the name and does not replace an extension, so cells "A.1" and "A.2"
// keep separate pictures.
QV_EXPORT bool draftChooseCell_previewFile(WCharCP cacheFile, WCharCP cellName, std::u16string* file) {
  std::u16string folder;
  if (!cellName || !cellName[0] || !file || !draftChooseCell_previewFolder(cacheFile, &folder)) return false;
  *file = rt::fromUtf8((pathOf(folder.c_str()) / (rt::toUtf8(cellName) + ".png")).string());
  return true;
}

QV_EXPORT int draftChooseCell_storePreview(WCharCP cacheFile, WCharCP cellName, UInt8 const* rgb, int side) {
  std::u16string folder, file;
  if (!rgb || side <= 0 || !draftChooseCell_previewFolder(cacheFile, &folder) ||
      !draftChooseCell_previewFile(cacheFile, cellName, &file))
    return kError;
  std::error_code e;
  // The error is not looked at here: if the folder cannot be made, writing the picture into it
  // fails and that status is returned.
  fs::create_directories(pathOf(folder.c_str()), e);
  const Point2d size{side, side};
  return mdlImage_writePngFromRGB(file.c_str(), rgb, &size) == 0 ? 0 : kError;
}

QV_EXPORT int draftChooseCell_loadPreview(WCharCP cacheFile, WCharCP libraryFile, WCharCP cellName, int side,
                                          UInt8** rgb) {
  std::u16string file;
  if (!rgb || !draftChooseCell_previewFile(cacheFile, cellName, &file) ||
      !draftChooseCell_previewIsFresh(file.c_str(), libraryFile))
    return kError;
  const Point2d wanted{side, side};
  Point2d size{};
  return mdlImage_readFileToRGB(rgb, &size, file.c_str(), IMAGEFILE_PNG, &wanted) == 0 ? 0 : kError;
}

QV_EXPORT int draftChooseCell_writeSettingsFile(WCharCP settingsFile, WCharCP selectedCell) {
  if (!settingsFile || !settingsFile[0]) return kError;
  XmlDomRef dom = nullptr;
  if (mdlXMLDom_create(&dom) != 0) return kError;
  XmlNodeRef root = nullptr;
  int status = mdlXMLDom_createElement(&root, dom, kRoot);
  if (status == 0) {
    // The record keeps the library as narrow text; it is brought to the platform's path form
    // before it is written as wide text.
    const std::u16string library = rt::fromUtf8(rt::osPath(rt::fromUtf8(record().cCellLibraryA)));
    mdlXMLDomElement_addAttribute(root, kCellLibrary, XMLVALUE_WideString, library.c_str());
    mdlXMLDomElement_addAttribute(root, kCellName, XMLVALUE_WideString, selectedCell ? selectedCell : u"");
    for (IntAttribute const& a : kIntAttributes) {
      const int32_t v = *a.field();
      mdlXMLDomElement_addAttribute(root, a.name, XMLVALUE_Int32, &v);
    }
    status = mdlXMLDom_setRootElement(dom, root);
  }
  // Saved only when the root was created and attached; the frees below run either way, the node
  // reference before its document.
  if (status == 0) status = mdlXMLDom_save(dom, XMLDOM_TARGET_File, settingsFile, nullptr, nullptr, u"UTF-8", false, false, true);
  if (root) mdlXMLDomNode_free(root);
  mdlXMLDom_free(dom);
  return status == 0 ? 0 : kError;
}

QV_EXPORT int draftChooseCell_readSettingsFile(WCharCP settingsFile, bool docked, WCharP selectedCell) {
  if (!settingsFile || !settingsFile[0]) return kError;
  XmlDomRef dom = nullptr;
  if (mdlXMLDom_create(&dom) != 0) return kError;
  XmlNodeRef root = nullptr;
  int status = mdlXMLDom_load(dom, XMLDOM_SOURCE_File, settingsFile);
  if (status == 0) status = mdlXMLDom_getRootNode(&root, dom);
  if (status == 0) {
    auto& presets = record().presets;
    WChar text[256] = {};
    // When the presets do not allow any library, the one in the record stays, whatever the file
    // says.
    if (presets.iAllowAnyLib &&
        mdlXMLDomElement_getAttributeExt(root, kCellLibrary, XMLVALUE_WideString, text, 256, true) == 0) {
      // Cut to leave room for the terminator, which the copy below includes through its extra
      // byte.
      std::string narrow = rt::toUtf8(text).substr(0, sizeof record().cCellLibraryA - 1);
      std::memcpy(record().cCellLibraryA, narrow.c_str(), narrow.size() + 1);
    }
    if (presets.iAllowAnyCell && selectedCell)
      mdlXMLDomElement_getAttributeExt(root, kCellName, XMLVALUE_WideString, selectedCell, 255, true);
    for (IntAttribute const& a : kIntAttributes) {
      const bool size = a.name == kLastWindowWidth || a.name == kLastWindowHeight;
      // A docked window's size is not the user's own choice of size, so the values already in the
      // record are kept.
      if (size && docked) continue;
      // Read into a local first, so that a missing or unreadable attribute leaves the field as it
      // was.
      int32_t v = 0;
      int bytes = sizeof v;
      if (mdlXMLDomElement_getAttribute(root, a.name, XMLVALUE_Int32, &v, &bytes) != 0) continue;
      *a.field() = v;
    }
  }
  if (root) mdlXMLDomNode_free(root);
  mdlXMLDom_free(dom);
  return status == 0 ? 0 : kError;
}

QV_EXPORT int draftChooseCell_clearPictureCache(WCharCP cacheFile) {
  std::u16string folder;
  // Must come before any deletion: a null or empty path ends here, with nothing removed.
  if (!draftChooseCell_previewFolder(cacheFile, &folder)) return kError;
  std::error_code e;
  // A cache file or folder that is already gone is no error for these calls, so clearing twice
  // succeeds.
  fs::remove(pathOf(cacheFile), e);
  // Only the folder that belongs to this cache file: a folder of another library whose name
  // begins the same way is left alone.
  fs::remove_all(pathOf(folder.c_str()), e);
  return e ? kError : 0;
}

// Clears the picture cache of the selector's library (its cell cache file names the folder); a
// selector without a library, or a library without a cache, clears nothing.
QV_EXPORT void cmd_0x031d0a0a(WCharCP) {
  if (!record().cCellLibraryA[0]) return;
  const std::u16string library = rt::fromUtf8(rt::osPath(rt::fromUtf8(record().cCellLibraryA)));
  WChar cachePath[1024] = {};
  // The pattern matches any cell, as only the path of the library's cache file is wanted; the
  // other results are declined with null.
  if (comSymbMatch_findCellInLibraryCached(library.c_str(), u"*", 0, cachePath, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, false, false, false, false) != 0 ||
      !cachePath[0])
    return;
  draftChooseCell_clearPictureCache(cachePath);
  // Called after the deletion, so that the selector's refresh does not find the old pictures on
  // disk.
  draftChooseCell_libraryChanged(draftChooseCellHooks_getDialog(nullptr));
}

}  // extern "C"
