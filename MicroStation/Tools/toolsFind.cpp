// The scan-border finder (see toolsFind.h).
#include "MicroStation/Tools/toolsFind.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/descriptions/featureDesc.h"
#include "MicroStation/Tools/toolsLocate.h"
#include "MicroStation/Tools/toolsServices.h"
#include "MicroStation/Tools/toolsText.h"
#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/MSElement.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlReference.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/input/CommandState.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"

namespace {

namespace T = toolsFindTexts;
using qv::kError;
using toolsText::copyCut;
using toolsText::wide;

// Steps through the scan borders in dialog 82, shows the texts of the current one, and starts or
// continues the Conform search for the find tool. The find settings returned here hold the current
// index, the count and the texts that the dialog shows. A step key-in moves the index, fetches a
// fresh border array from the handed-over services and passes it to toolsFind_showBorder, which
// fills the settings before toolsFind_updateBorderDialog brings the buttons and the size in line.
// The services start out empty, so their entries are tested for null before a call.
auto& find() { return gSettings.dialog.feature.find; }

void stopConformClearing() {
  // Both the Conform services and their stop entry may be absent; then there is no display to stop
  // and the caller simply goes on.
  if (ToolsConformServices const* conform = toolsServices_conform(); conform && conform->stop) conform->stop(true);
}

ToolsFindServices& services() {
  static ToolsFindServices s{};
  return s;
}

MSDialogP borderDialog() { return mdlDialog_find(TOOLSFIND_DialogId, nullptr); }

// The dialog in front: the last of the open dialogs.
bool hasFocus(MSDialogP db) {
  // The walk ends at the first index without a dialog. With no dialog open last stays null, and
  // the test of db keeps a null db from matching it.
  MSDialogP last = nullptr;
  for (int i = 0; MSDialogP d = dialogMgr_openDialogAt(i); ++i) last = d;
  return db && last == db;
}

// The feature's path without its last element, cut at a "." with "..." to 255 characters.
std::string groupsOf(QVLIB_SYMBOLOGYFEATURE const* feature) {
  char path[FEATURE_FULLNAME_MAX + 1] = {};
  feature_buildFullPathNameAN(path, feature, true, false, sizeof path);
  std::string p = path;
  // "Roads.Borders.north" becomes "Roads.Borders"; a feature without a parent has no dot in its
  // path and gets an empty text.
  const size_t last = p.rfind('.');
  p = last == std::string::npos ? std::string() : p.substr(0, last);
  if (p.size() > 255) {
    // Searching back from position 252 leaves room for the three dots: at most 252 characters plus
    // "..." make 255. A path without a dot in that stretch is cut hard at 252.
    const size_t cut = p.rfind('.', 252);
    p = p.substr(0, cut == std::string::npos ? 252 : cut) + "...";
  }
  return p;
}

MSElementDescrP componentWithId(MSElementDescrP d, uint64_t id) {
  // Depth first: the element itself, then its components, then the next sibling. The result points
  // into the caller's descriptor and is valid only until that is freed.
  for (; d; d = d->h.next) {
    if (mdlElement_getID(&d->el) == id) return d;
    if (MSElementDescrP found = componentWithId(d->h.firstElem, id)) return found;
  }
  return nullptr;
}

std::u16string typeName(MSElementCP el) {
  DgnElementTypeInfo const* info = dgnElementType_getInfo(mdlElement_getType(el));
  return info && info->name ? info->name : u"";
}

std::u16string description(ToolsBorder const& border) {
  MSElementDescrP whole = nullptr;
  // Zero from mdlElmdscr_read means that nothing was read, while the feature and text calls in
  // this file return zero on success.
  if (!border.model || mdlElmdscr_read(&whole, border.filePos, border.model, false, nullptr) == 0 || !whole) return {};
  std::u16string out;
  if (MSElementDescrP component = componentWithId(whole, border.elementId)) {
    WChar model[512] = {};
    mdlModelRef_getDisplayName(border.model, model, 511, u",");
    const bool invisible = (component->el.hdr.dhdr.props & MSELM_PROP_INVISIBLE) != 0;
    std::u16string wholeType, cellName;
    // When the border is itself the outermost element, wholeType and cellName stay empty and
    // describe leaves out the "component of" part. Only a cell (type 2) supplies a name.
    if (component != whole) {
      wholeType = feature_getFeatureTypeName(
          feature_getFeatureTypeByElm(whole, border.filePos, border.model));
      if (mdlElement_getType(&whole->el) == 2) {
        WChar name[128] = {};
        mdlCell_extractName(name, 127, &whole->el);
        cellName = name;
      }
    }
    std::u16string featureText;
    WCharP text = nullptr;
    if (border.feature &&
        featureText_getFullDescription(&text, &border.feature->options, u"\n", 0, false, false, 0, false, false,
                                       false) == 0 &&
        text) {
      // The text belongs to this function once the call succeeds, so it is copied before it is
      // freed.
      featureText = text;
      qvStringDynamic_free(&text);
    }
    out = toolsFind::describe(model, border.elementId, invisible, typeName(&component->el), wholeType, cellName,
                              featureText);
  }
  // component points into this descriptor, so it may be freed only after describe has used the
  // element.
  mdlElmdscr_freeAll(&whole);
  return out;
}

// Steps to the border the command asks for (step: 0 first, -1 previous, 1 next, 2 last).
void step(int how) {
  auto& f = find();
  gSettings.dialog.feature.iMoveDirection = -1;
  // First and previous need no count and are settled before the search; next and last depend on
  // the count and have to wait for it.
  if (how == 0) f.iCurrentFeatureCount = 0;
  if (how == -1 && f.iCurrentFeatureCount > 0) --f.iCurrentFeatureCount;
  ToolsBorder* borders = nullptr;
  int count = 0;
  if (!services().findBorders || services().findBorders(&borders, &count) != 0 || !borders || count < 1) {
    // An array may have been handed back even when the call failed or the count is zero; freeing
    // null is harmless.
    std::free(borders);
    return;
  }
  if (how == 2) f.iCurrentFeatureCount = std::max(count - 1, 0);
  // Next holds at the end: with three borders, index 1 goes to 2, and index 2 stays at min(3, 2) =
  // 2.
  if (how == 1) f.iCurrentFeatureCount = std::min(f.iCurrentFeatureCount + 1, count - 1);
  toolsFind_showBorder(borders, count, f.iCurrentFeatureCount);
  std::free(borders);
}

void setExpanded(bool on) {
  MSDialogP db = borderDialog();
  // The key-in can arrive while another dialog is in front; then neither the setting nor the
  // window changes.
  if (!db || !hasFocus(db)) return;
  find().biExpanded = on;
  toolsFind_updateBorderDialog(db);
}

}  // namespace

namespace toolsFind {

QV_EXPORT std::u16string describe(std::u16string const& model, uint64_t id, bool invisible, std::u16string const& type,
                                  std::u16string const& wholeType, std::u16string const& cellName,
                                  std::u16string const& featureText) {
  // For a shape inside a cell named BORDER the third line reads "Found Shape component of Cell
  // 'BORDER' ". The blank after the type comes from the format, so a border that is no component
  // ends in "Found Shape ".
  std::u16string out = std::u16string(T::kModel) + u" " + model + u"\n";
  WString line;
  line.Sprintf(T::kElementId, static_cast<unsigned long long>(id));
  out += line.str() + u"\n";
  std::u16string component;
  if (!wholeType.empty()) {
    WString c;
    c.Sprintf(T::kComponentOf, wholeType.c_str());
    component = c.str();
    if (!cellName.empty()) component += u" '" + cellName + u"'";
    component += u" ";
  }
  WString found;
  found.Sprintf(T::kFoundLine, T::kFound, invisible ? T::kInvisible : u"", type.c_str(), component.c_str());
  out += found.str() + u"\n" + featureText;
  return out;
}

}  // namespace toolsFind

extern "C" {

QV_EXPORT void toolsFind_setServices(ToolsFindServices const* s) {
  handOver_record(__func__);
  // The table is copied, so the caller's struct may go out of scope afterwards; null empties all
  // the entries again.
  services() = s ? *s : ToolsFindServices{};
}

QV_EXPORT void toolsFind_reset(void) {
  rt::guarded([] {
    stopConformClearing();
    mdlState_startDefaultCommand();
  });
}

QV_EXPORT void toolsFind_initialise(WCharCP) {
  rt::guarded([] {
    toolsLocate_showSingleClickHelp();
    if (toolsServices_featureListBoxOpen() || toolsLocate_reportViewerOpen()) {
      // The primitive command keeps the find tool alive while there is a feature selection to
      // search with; its reset runs toolsFind_reset, which does what the other branch does at
      // once.
      mdlState_startPrimitive(&toolsFind_reset, nullptr, 0, 0);
    } else {
      stopConformClearing();
      mdlState_startDefaultCommand();
    }
  });
}

QV_EXPORT void toolsFind_first(WCharCP) {
  rt::guarded([] {
    // The three resume positions are cleared before the search, so nothing is left of an earlier
    // one; toolsFind_next leaves them as they are and passes false.
    gSettings.conform.scanFilePos = 0;
    gSettings.conform.skipElementId = 0;
    gSettings.conform.resumeComponentOffset = 0;
    if (!gSettings.dialog.prompts.disabled.iDisplayConformingElms) gSettings.dialog.viewReport.biDontShowConformingElms = 1;
    stopConformClearing();
    if (services().search) services().search(true);
  });
}

QV_EXPORT void toolsFind_next(WCharCP) {
  rt::guarded([] {
    if (services().search) services().search(false);
  });
}

QV_EXPORT int toolsFind_showBorder(ToolsBorder const* borders, int count, int index) {
  MSDialogP db = borderDialog();
  // An index equal to count is already outside. The dialog is still updated, from the settings as
  // they stand, which is a no-op with an error code when db is null.
  if (!borders || count < 1 || index < 0 || index >= count) {
    toolsFind_updateBorderDialog(db);
    return kError;
  }
  return rt::guarded<int>(kError, [&] {
    auto& f = find();
    // Index and count are stored before the dialog update at the end, because the button states
    // are computed from them.
    f.iCurrentFeatureCount = index;
    f.iTotalFeatureCount = count;
    ToolsBorder const& border = borders[index];
    if (border.feature) {
      copyCut(f.cFeatureNameA, border.feature->options.name, sizeof f.cFeatureNameA);
      copyCut(f.cFeatureDescriptionA, border.feature->options.description, sizeof f.cFeatureDescriptionA);
      copyCut(f.cFeatureGroupsA, groupsOf(border.feature), sizeof f.cFeatureGroupsA);
      char display[64] = {};
      // The index counts from 0 and the text from 1: index 1 of three borders gives "2 of 3".
      std::snprintf(display, sizeof display, T::kDisplay, index + 1, T::kOf, count);
      copyCut(f.cDisplayStringA, display, sizeof f.cDisplayStringA);
    }
    const std::u16string text = description(border);
    if (!text.empty() && db)
      if (DialogItem* it = mdlDialog_itemGetByTypeAndId(db, RTYPE_MultilineText, TOOLSFIND_DescriptionId, 0))
        mdlDialog_itemSetStringValue(db, it->itemIndex, text.c_str());
    if (services().showBorder) services().showBorder(&border);
    toolsFind_updateBorderDialog(db);
    return 0;
  });
}

QV_EXPORT int toolsFind_updateBorderDialog(MSDialogP db) {
  if (!db) return kError;
  auto const& f = find();
  // Buttons 0 and 1 (first, previous) need a border before the current one, 2 and 3 (next, last)
  // one after it. With three borders, index 0 enables only the last two, index 1 all four, index 2
  // only the first two.
  for (int i = 0; i < 4; ++i)
    if (DialogItem* it = mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, TOOLSFIND_StepButtonsId, i))
      mdlDialog_itemSetEnabledState(
          db, it->itemIndex, i < 2 ? f.iCurrentFeatureCount > 0 : f.iCurrentFeatureCount < f.iTotalFeatureCount - 1,
          true);
  const bool expanded = f.biExpanded != 0;
  mdlWindow_extentSet(db, mdlDialog_toPixels(db, TOOLSFIND_Width),
                      mdlDialog_toPixels(db, expanded ? TOOLSFIND_ExpandedHeight : TOOLSFIND_CollapsedHeight));
  // Expand and collapse exclude each other: the button that would change nothing is hidden.
  if (DialogItem* it = mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, TOOLSFIND_CollapseId, 0))
    expanded ? mdlDialog_itemShow(db, it->itemIndex) : mdlDialog_itemHide(db, it->itemIndex);
  if (DialogItem* it = mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, TOOLSFIND_ExpandId, 0))
    expanded ? mdlDialog_itemHide(db, it->itemIndex) : mdlDialog_itemShow(db, it->itemIndex);
  mdlDialog_itemsSynch(db);
  return 0;
}

// The argument is the code that step acts on: 0 first, -1 previous, 1 next, 2 last.
QV_EXPORT void toolsFind_firstBorder(WCharCP) { rt::guarded([] { step(0); }); }
QV_EXPORT void toolsFind_previousBorder(WCharCP) { rt::guarded([] { step(-1); }); }
QV_EXPORT void toolsFind_nextBorder(WCharCP) { rt::guarded([] { step(1); }); }
QV_EXPORT void toolsFind_lastBorder(WCharCP) { rt::guarded([] { step(2); }); }
QV_EXPORT void toolsFind_expandBorderDialog(WCharCP) { rt::guarded([] { setExpanded(true); }); }
QV_EXPORT void toolsFind_collapseBorderDialog(WCharCP) { rt::guarded([] { setExpanded(false); }); }

}  // extern "C"
