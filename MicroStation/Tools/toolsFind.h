// toolsFind: the scan-border finder: stepping through the scan-border elements of the attached
// border sheets in dialog 82 (first, previous, next, last), each shown with its feature, its
// place "n of count" and the element's description; the dialog expanded or collapsed.
//
// The find tool (03 11 05..07 00) steps through the elements of the features selected in a
// feature list box or the report viewer.
//
// The border search, the display of one border and the element search are the Conform tool's,
// handed over through toolsFind_setServices; without them nothing is found.
#pragma once

#include <cstdint>
#include <string>

#include "MicroStation/Features/tree/feature.h"
#include "host/dgn/DgnTypes.h"
#include "host/dialogmgr/DialogMgr.h"

enum {
  TOOLSFIND_DialogId = 82,
  TOOLSFIND_DescriptionId = 40420,
  TOOLSFIND_StepButtonsId = 42102,  // four push buttons: first, previous, next, last
  TOOLSFIND_ExpandId = 34400,
  TOOLSFIND_CollapseId = 34401,
  TOOLSFIND_Width = 330,
  TOOLSFIND_ExpandedHeight = 264,
  TOOLSFIND_CollapsedHeight = 108,
};

namespace toolsFindTexts {
inline constexpr char kOf[] = "of";
inline constexpr char kDisplay[] = "%d %s %d";
inline constexpr char16_t kModel[] = u"Model:";
inline constexpr char16_t kElementId[] = u"Element ID: %llu";
inline constexpr char16_t kFoundLine[] = u"%s %s%s %s";
inline constexpr char16_t kFound[] = u"Found";
inline constexpr char16_t kInvisible[] = u"invisible ";
inline constexpr char16_t kComponentOf[] = u"component of %s";
}  // namespace toolsFindTexts

// One scan border: its element and the scan-border feature it matched (borrowed).
typedef struct ToolsBorder {
  uint64_t elementId;
  UInt32 filePos;  // position of the element's outermost parent
  DgnModelRefP model;
  QVLIB_SYMBOLOGYFEATURE* feature;
} ToolsBorder;

extern "C" {

typedef struct ToolsFindServices {
  // The scan borders of the configured scan-border features as a new array (malloc) of *count
  // entries; 0 when borders were found.
  int (*findBorders)(ToolsBorder** borders, int* count);
  // Shows the border element with the Conform display settings.
  void (*showBorder)(ToolsBorder const* border);
  // The Conform search for the elements of the features selected in a feature list box or the
  // report viewer, from the beginning or after the element found last, with the find settings.
  // 0 when an element was found.
  int (*search)(bool fromStart);
} ToolsFindServices;
QV_EXPORT void toolsFind_setServices(ToolsFindServices const* services);

// 03 11 05 00: the find tool: the single-click help once; with a feature list box or the report
// viewer open a primitive command whose reset stops the Conform display and starts the default
// command, otherwise the display stopped and the default command at once.
QV_EXPORT void toolsFind_initialise(WCharCP unparsed);
// 03 11 06 00: the search from the beginning (the report viewer's conforming elements hidden
// unless that prompt is disabled); 03 11 07 00: after the element found last.
QV_EXPORT void toolsFind_first(WCharCP unparsed);
QV_EXPORT void toolsFind_next(WCharCP unparsed);
// The find tool's reset step.
QV_EXPORT void toolsFind_reset(void);

// Key-ins 03 11 1e 01..04 and 03 11 16 00 / 03 11 17 00.
QV_EXPORT void toolsFind_firstBorder(WCharCP unparsed);
QV_EXPORT void toolsFind_nextBorder(WCharCP unparsed);
QV_EXPORT void toolsFind_previousBorder(WCharCP unparsed);
QV_EXPORT void toolsFind_lastBorder(WCharCP unparsed);
QV_EXPORT void toolsFind_expandBorderDialog(WCharCP unparsed);
QV_EXPORT void toolsFind_collapseBorderDialog(WCharCP unparsed);

// Shows the border at index of the list: the settings' texts and counts, the element's
// description, the display; the dialog updated. 32768 for an index outside the list.
QV_EXPORT int toolsFind_showBorder(ToolsBorder const* borders, int count, int index);
// Enabled step buttons, size and expand / collapse button of dialog 82.
QV_EXPORT int toolsFind_updateBorderDialog(MSDialogP db);

}  // extern "C"

namespace toolsFind {

// The description of a border element: model, id, the "Found" line (invisible, the element's
// type, for a component "component of" the whole element's type and a cell's name), then the
// feature's description lines.
QV_EXPORT std::u16string describe(std::u16string const& model, uint64_t id, bool invisible, std::u16string const& type,
                                  std::u16string const& wholeType, std::u16string const& cellName,
                                  std::u16string const& featureText);

}  // namespace toolsFind
