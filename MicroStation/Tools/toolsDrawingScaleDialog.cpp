// toolsDrawingScaleDialog: the drawing-scale panel: finding the open panel, refreshing it from
// the settings, and its items' hook (41200). The panel keeps no state of its own: everything is
// in the drawing-scale settings, bound to its items by access strings (toolsDrawingScale.rsrc);
// the radio buttons and the closing prompt act through queued key-ins that run after the hook.
//
// A refresh synchronises the items, which sends the combo box a synchronise message whose
// answer is a refresh: a refresh under way answers nothing.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/toolsDialogItems.h"
#include "MicroStation/Tools/toolsDrawingScale.h"
#include "MicroStation/Tools/toolsDrawingScaleText.h"
#include "MicroStation/Tools/toolsServices.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"

namespace {

namespace T = toolsDrawingScaleTexts;

// Hands out a reference, not a copy: an assignment through it changes what the bound items show at
// the next synchronise and what the drawing-scale key-ins read.
auto& ds() { return gSettings.tools.ToolsDrawingScale; }

// One flag for the whole process rather than one per panel, so while one panel refreshes, a
// refresh asked for another returns without doing its work too.
bool gRefreshing = false;

// Puts n into the lowest byte of the upper half: n = 1 gives 0x03111c0100000000, n = 11 gives
// 0x03111c0b00000000. It must stay below 256, or the shifted bits run into the 1c above it.
uint64_t scaleCommand(int n) { return 0x03111c0000000000ull | (uint64_t(n) << 32); }

// The dialog manager wants type and id together, while the callers here have just the id, so the
// types are tried in turn and the first match wins. Null is an ordinary result, which enable() and
// show() pass over.
DialogItem* find(MSDialogP db, int id) {
  // An item whose type is missing from this list is not found, and its enabling and showing would
  // then be skipped silently.
  static const UInt32 kTypes[] = {RTYPE_PushButton, RTYPE_ToggleButton, RTYPE_RadioButton, RTYPE_ComboBox,
                                  RTYPE_Text,       RTYPE_GroupBox,     RTYPE_IconPopup,   RTYPE_MultilineText};
  for (UInt32 type : kTypes)
    if (DialogItem* it = mdlDialog_itemGetByTypeAndId(db, type, id, 0)) return it;
  return nullptr;
}

void enable(MSDialogP db, int id, bool on) {
  if (DialogItem* it = find(db, id)) mdlDialog_itemSetEnabledState(db, it->itemIndex, on, false);
}

void show(MSDialogP db, int id, bool on) {
  if (DialogItem* it = find(db, id)) on ? mdlDialog_itemShow(db, it->itemIndex) : mdlDialog_itemHide(db, it->itemIndex);
}

// Both a null pointer and an empty text count as no border sheets; the pointer is tested first
// because the second test reads through it.
bool borderSheetsListed() { return gSettings.config.cBordersheetsP && gSettings.config.cBordersheetsP[0]; }

// The focus help of an item; empty for an item without one.
std::u16string focusHelp(int id) {
  struct Help {
    int id;
    WCharCP text;
  };
  static const Help kHelp[] = {
      {TOOLSDRAWINGSCALE_SaveScaleId, T::kHelpSaveScale},     {TOOLSDRAWINGSCALE_SaveMultiId, T::kHelpSaveMulti},
      {TOOLSDRAWINGSCALE_DeleteScaleId, T::kHelpDeleteScale}, {TOOLSDRAWINGSCALE_DeleteMultiId, T::kHelpDeleteMulti},
      {TOOLSDRAWINGSCALE_MultiScaleId, T::kHelpMultiScale},   {TOOLSDRAWINGSCALE_UseScaleId, T::kHelpUseScale},
      {TOOLSDRAWINGSCALE_MultiTextId, T::kHelpMultiText},     {TOOLSDRAWINGSCALE_ScaleComboId, T::kHelpCombo},
      {TOOLSDRAWINGSCALE_ShrinkId, T::kHelpShrink},           {TOOLSDRAWINGSCALE_ExpandId, T::kHelpExpand},
      {TOOLSDRAWINGSCALE_FromDgnId, T::kHelpFromDgn},         {TOOLSDRAWINGSCALE_FromCellId, T::kHelpFromCell},
  };
  // Handled ahead of the table because this text depends on the settings: it is put together at
  // run time and quotes the configured border sheets when there are some.
  if (id == TOOLSDRAWINGSCALE_FromRefId) {
    std::u16string text = std::u16string(T::kHelpFromRef) + u" ";
    if (borderSheetsListed())
      return text + T::kHelpRefDefined + rt::fromUtf8(gSettings.config.cBordersheetsP) + T::kHelpRefDefinedEnd;
    return text + T::kHelpRefUndefined;
  }
  for (Help const& h : kHelp)
    if (h.id == id) return h.text;
  return u"";
}

// Each source radio re-reads its source through a key-in queued at the front.
int sourceCommand(int id) {
  switch (id) {
    case TOOLSDRAWINGSCALE_FromDgnId: return 5;
    case TOOLSDRAWINGSCALE_FromAnnSId: return 6;
    case TOOLSDRAWINGSCALE_FromRefId: return 7;
    case TOOLSDRAWINGSCALE_FromCellId: return 8;
    case TOOLSDRAWINGSCALE_MultiFromDgnId: return 9;
    case TOOLSDRAWINGSCALE_MultiFromRefId: return 10;
    case TOOLSDRAWINGSCALE_MultiFromCellId: return 11;
    // Zero stands for no key-in and cannot clash with a real one, as the numbers used start at 1;
    // the hook then just refreshes.
    default: return 0;
  }
}

int buttonCommand(int id) {
  switch (id) {
    case TOOLSDRAWINGSCALE_SaveScaleId: return 1;
    case TOOLSDRAWINGSCALE_SaveMultiId: return 3;
    case TOOLSDRAWINGSCALE_DeleteScaleId: return 2;
    case TOOLSDRAWINGSCALE_DeleteMultiId: return 4;
    // An id without a number here makes the hook leave the press alone: nothing is queued and
    // nothing refreshed.
    default: return 0;
  }
}

// Carries the combo's text field over into the numeric active scale that the refresh works from. A
// result of zero or less is dropped, so typing cannot replace a usable scale with one that makes
// no sense as a ratio.
void takeTypedScale() {
  const double typed = rt::parseLeadingDouble(ds().cActiveScale);
  if (typed > 0) ds().ActiveScale = typed;
}

void refresh(MSDialogP db) { toolsDrawingScale_updateDialog(db); }

}  // namespace

extern "C" {

QV_EXPORT MSDialogP toolsDrawingScale_getDialog(void) {
  // The stand-alone dialog comes before the embedding ones, so with both open the key-ins refresh
  // the stand-alone panel.
  if (MSDialogP db = mdlDialog_find(TOOLSDRAWINGSCALE_DialogId, nullptr)) return db;
  MSDialogP host = nullptr;
  // The first open dialog in this order becomes the host: conform, report, editor. Once one is
  // found the later ids are not looked up, and the drafting dialog is asked for when none of them
  // is open.
  for (int id : {int(TOOLSDRAWINGSCALE_ConformDialogId), int(TOOLSDRAWINGSCALE_ReportDialogId),
                 int(TOOLSDRAWINGSCALE_EditorDialogId)})
    if (!host) host = mdlDialog_find(id, nullptr);
  if (!host) host = toolsServices_draftingDialog(true);
  if (!host) return nullptr;
  // A dialog that embeds the panel holds it in its container; one without the container is the panel.
  DialogItem* container = mdlDialog_itemGetByTypeAndId(host, RTYPE_Container, TOOLSDRAWINGSCALE_ContainerId, 0);
  MSDialogP panel = container ? mdlDialog_containerGetPanel(container->rawItemP) : nullptr;
  // A container that yields no panel also falls back to the host, so null comes back just when no
  // host was found.
  return panel ? panel : host;
}

// Puts the container at the bottom of the host and returns the height left above it for the host's
// own items. With a height of TOOLSDRAWINGSCALE_EmbeddedHeight + 100 the result is 100; without a
// container the whole height is returned.
QV_EXPORT int toolsDrawingScale_placeContainer(MSDialogP host, int widthUnits, int heightUnits) {
  DialogItem* container =
      host ? mdlDialog_itemGetByTypeAndId(host, RTYPE_Container, TOOLSDRAWINGSCALE_ContainerId, 0) : nullptr;
  if (!container) return heightUnits;
  // A host lower than the panel gets top 0. The container keeps its full height even then, so it
  // reaches past the bottom edge instead of being squeezed.
  const int top = std::max(0, heightUnits - TOOLSDRAWINGSCALE_EmbeddedHeight);
  Sextent e{};
  e.x = 0;
  // The extent fields are 16 bits wide, so the sizes passed in must stay within 32767.
  e.y = static_cast<Int16>(top);
  e.width = static_cast<Int16>(std::max(0, widthUnits));
  e.height = static_cast<Int16>(TOOLSDRAWINGSCALE_EmbeddedHeight);
  mdlDialog_itemSetExtent(host, container->itemIndex, &e, false);
  return top;
}

// Works in a fixed order: the settings are first brought in line with the chosen sources, the item
// states are then derived from them, and the items are synchronised last, so that they show the
// final values.
QV_EXPORT int toolsDrawingScale_updateDialog(MSDialogP db) {
  auto& d = ds();
  // Key-ins get here with null when no panel is open. The settings are then left as they are: the
  // active scale is not taken from its source until a panel is refreshed.
  if (!db) return d.MultiScale;
  if (gRefreshing) return 0;
  gRefreshing = true;
  const int status = rt::guarded<int>(0, [&] {
    // Taken before step 4 can copy a stored text in. With MultiScales empty and "50, 100" stored
    // this is false now and true at the next refresh, which is when the stand-alone panel opens
    // out.
    const bool multiOnEntry = d.MultiScale && d.MultiScales[0];
    // 1. The selected scale source, without the scale command.
    switch (d.DrawingScaleSource) {
      case 1: toolsDrawingScale_setScale(d.ScaleFromAnnS, false); break;
      case 2: toolsDrawingScale_setScale(d.ScaleFromRef, false); break;
      // Source 3 has no value to fetch here, so the active scale stays as it is.
      case 3: break;
      // A stored scale wins over the active one: stored 100 with active 50 gives 100. With nothing
      // stored the active scale is set again to its own value.
      default: toolsDrawingScale_setScale(d.ScaleFromDgn > 0 ? d.ScaleFromDgn : d.ActiveScale, false); break;
    }
    // Zero means that the design file holds no scale. Saving needs this to be false and deleting
    // needs it to be true, so the two buttons are not enabled together.
    const bool stored = d.ScaleFromDgn != 0;
    const bool fromDgn = d.DrawingScaleSource == 0 && d.UseScale;
    // 2. The scale buttons.
    enable(db, TOOLSDRAWINGSCALE_SaveScaleId, fromDgn && d.ActiveScale > 0 && !stored);
    enable(db, TOOLSDRAWINGSCALE_DeleteScaleId, fromDgn && stored);
    // 3. Typed scales only with free entry into an unstored design scale.
    if (DialogItem* combo = find(db, TOOLSDRAWINGSCALE_ScaleComboId))
      mdlDialog_comboBoxSetInfo(combo->rawItemP,
                                gSettings.config.bDrawingscaleFreeEntry && fromDgn && !stored
                                    ? TOOLSDRAWINGSCALE_ComboTypedValues
                                    : 0,
                                false);
    // 4. The multi-scale part.
    bool saveMulti = false, deleteMulti = false;
    const bool multiStored = d.MultiScalesFromDgn[0] != 0;
    // Saving is offered for a text that is not stored yet, deleting once one is stored. Under the
    // other sources both flags stay false.
    if (d.MultiScaleSource == 0) {
      if (d.MultiScale && d.MultiScales[0] && !multiStored)
        saveMulti = true;
      else
        deleteMulti = d.MultiScale && multiStored;
      // Runs even with multi-scales switched off, and overwrites a typed text with the stored one.
      if (multiStored) toolsDrawingScaleText::set(d.MultiScales, d.MultiScalesFromDgn);
    } else if (d.MultiScaleSource == 2 && d.MultiScalesFromRef[0]) {
      toolsDrawingScaleText::set(d.MultiScales, d.MultiScalesFromRef);
    }
    enable(db, TOOLSDRAWINGSCALE_SaveMultiId, saveMulti);
    enable(db, TOOLSDRAWINGSCALE_DeleteMultiId, deleteMulti);
    // 5. The multi-scale text.
    enable(db, TOOLSDRAWINGSCALE_MultiTextId, d.MultiScale != 0);
    // 6. The source radios.
    const bool refScale = d.ScaleFromRef > 0 && borderSheetsListed();
    // A stored scale takes precedence, so the other sources are disabled until it is deleted.
    // Reference scale 25 with sheets listed enables this radio; storing 100 disables it again.
    enable(db, TOOLSDRAWINGSCALE_FromRefId, refScale && d.UseScale && !stored);
    enable(db, TOOLSDRAWINGSCALE_FromDgnId, d.UseScale != 0);
    enable(db, TOOLSDRAWINGSCALE_FromAnnSId, d.UseScale && d.ScaleFromAnnS > 0 && !stored);
    // Tests the reference's single scale, not its multi-scale text: the matching key-in writes
    // that one scale as the text when the reference has no list.
    enable(db, TOOLSDRAWINGSCALE_MultiFromRefId, refScale && d.MultiScale && !multiStored);
    enable(db, TOOLSDRAWINGSCALE_MultiFromDgnId, d.MultiScale != 0);
    // 7. The multi-scale text in its one form.
    toolsDrawingScale_formatMultiscales(d.MultiScales, d.ActiveScale, 0, d.MultiScale != 0,
                                        toolsDrawingScaleText::allowedValues().c_str());
    // 8. Expanded or not.
    const bool standAlone = mdlDialog_getId(db) == TOOLSDRAWINGSCALE_DialogId && !mdlDialog_panelGetParent(db);
    // An embedded panel has no shrunk form. ExpandedMenu decides just for a stand-alone panel
    // without multi-scales in use.
    const bool expanded = !standAlone || multiOnEntry || d.ExpandedMenu;
    show(db, TOOLSDRAWINGSCALE_ExpandId, !expanded);
    // Looks at the present text, not at multiOnEntry, so a stored text copied in by step 4
    // disables shrinking at once, one refresh before the panel opens out.
    enable(db, TOOLSDRAWINGSCALE_ShrinkId, !(d.MultiScale && d.MultiScales[0]));
    for (int id : {int(TOOLSDRAWINGSCALE_MultiGroupId), int(TOOLSDRAWINGSCALE_MultiScaleId),
                   int(TOOLSDRAWINGSCALE_SaveMultiId), int(TOOLSDRAWINGSCALE_MultiFromRefId),
                   int(TOOLSDRAWINGSCALE_MultiFromDgnId), int(TOOLSDRAWINGSCALE_DeleteMultiId)})
      show(db, id, expanded);
    show(db, TOOLSDRAWINGSCALE_MultiTextId, expanded && d.MultiScale);
    show(db, TOOLSDRAWINGSCALE_ScaleComboId, d.UseScale != 0);
    // 9. The stand-alone dialog's size.
    if (standAlone)
      mdlWindow_extentSet(db, mdlDialog_toPixels(db, TOOLSDRAWINGSCALE_Width),
                          mdlDialog_toPixels(db, expanded ? TOOLSDRAWINGSCALE_ExpandedHeight
                                                          : TOOLSDRAWINGSCALE_ShrunkHeight));
    // 10. Every item from the settings.
    return mdlDialog_itemsSynch(db);
  });
  // Must be reached however the body ends: with the flag left set, later refreshes would return at
  // the test above and the panel would stop following its settings.
  gRefreshing = false;
  return status;
}

QV_EXPORT void toolsDrawingScaleHooks_item(DialogItemMessage* dim) {
  if (!dim || !dim->dialogItemP) return;
  // Set first and taken back in the default case alone, so a message that a case below ignores for
  // items other than the combo still counts as understood.
  dim->msgUnderstood = true;
  rt::guarded([&] {
    const int id = dim->dialogItemP->id;
    RawItemHdr* raw = dim->dialogItemP->rawItemP;
    const bool combo = id == TOOLSDRAWINGSCALE_ScaleComboId;
    switch (dim->messageType) {
      case DITEM_MESSAGE_CREATE:
        if (!combo) break;
        // A first setting from the configuration alone; step 3 of the refresh narrows it by source
        // and stored scale.
        mdlDialog_comboBoxSetInfo(raw, gSettings.config.bDrawingscaleFreeEntry ? TOOLSDRAWINGSCALE_ComboTypedValues : 0,
                                  false);
        mdlDialog_comboBoxSetListModelP(raw, toolsDrawingScale_buildScaleListModel());
        toolsDrawingScale_setScale(ds().ActiveScale, false);
        break;
      case DITEM_MESSAGE_DESTROY:
        // Just one item answers, so the closing prompt comes once for the panel and not once for
        // each of its items.
        if (!combo) break;
        toolsDialogItems::dropComboList(raw);
        toolsDrawingScale_confirmChanges();
        break;
      case DITEM_MESSAGE_BUTTON:
        // Acts on the release, so one click queues one key-in rather than one for the press and
        // another for the release.
        if (dim->u.button.buttonTrans == BUTTONTRANS_UP && buttonCommand(id)) {
          mdlDialog_cmdNumberQueue(0, scaleCommand(buttonCommand(id)), nullptr, 1);
          // The key-in has not run yet, so this refresh still works on the settings from before
          // it.
          refresh(dim->db);
        }
        break;
      case DITEM_MESSAGE_FOCUSIN: {
        // Kept in a local so that the text outlives the call that is handed its c_str().
        const std::u16string help = focusHelp(id);
        if (!help.empty() && toolsServices_dialogs()->displayFocusHelp)
          toolsServices_dialogs()->displayFocusHelp(dim->db, help.c_str());
        break;
      }
      case DITEM_MESSAGE_STATECHANGED:
        // Without a real change the typed text is taken over but no refresh follows.
        if (!dim->u.stateChanged.reallyChanged) {
          takeTypedScale();
        } else if (id == TOOLSDRAWINGSCALE_UseScaleId || id == TOOLSDRAWINGSCALE_MultiScaleId ||
                   id == TOOLSDRAWINGSCALE_MultiTextId) {
          // Refreshed on both sides of the optional initialise call: the second pass takes in
          // whatever that call changed in the settings.
          refresh(dim->db);
          if (toolsServices_conform()->initialise) toolsServices_conform()->initialise(nullptr);
          refresh(dim->db);
        } else if (combo) {
          // Must come before the refresh, which sets the scale from ActiveScale and synchronises
          // the items. With nothing stored, typing 20 keeps 20; with 100 stored, the refresh puts
          // 100 back.
          takeTypedScale();
          refresh(dim->db);
        } else {
          // The source is read later, when the key-in runs; the refresh below shows the values
          // known so far, and the key-in's handler refreshes again afterwards.
          if (int n = sourceCommand(id)) mdlDialog_cmdNumberQueue(1, scaleCommand(n), nullptr, 1);
          refresh(dim->db);
        }
        break;
      case DITEM_MESSAGE_SYNCHRONIZE:
        // Within a refresh this returns at once through gRefreshing; a synchronise from elsewhere
        // gets a full refresh.
        if (combo) refresh(dim->db);
        break;
      default:
        dim->msgUnderstood = false;
        break;
    }
    return 0;
  });
}

}  // extern "C"
