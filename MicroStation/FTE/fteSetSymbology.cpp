// fteSetSymbology: the set-symbology dialog (55) over the edit buffer and its application to
// the selected features.
#include "MicroStation/FTE/fteSetSymbology.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <map>
#include <memory>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteItems.h"
#include "MicroStation/FTE/fteLinks.h"
#include "MicroStation/FTE/fteOptions.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Reports/reportDialog.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Edits the symbology of several features at once through one modal dialog.
// fteSet_multiSetSymbology flags the selected rows, loads the first ordinary one into the shared
// edit buffer, records which values differ and, after OK, writes back what the request marks as
// changed. While the dialog runs its state is gRequest: fteSet_getSymbology copies the caller's
// request in before opening and out again after OK. The report editor takes the same route,
// borrowing the edit buffer and restoring it afterwards.
FTE_SET_REQUEST gRequest{};
std::map<int, int> gColours;  // item id -> palette colour

// The coloured items of the dialog with their differs and changed flags.
struct Coloured {
  // differs and changed are indexes into FTE_SET_REQUEST::flags, not flag values.
  int item, differs, changed;
};
// The indexes must agree with the FTESET_ enum. Hidden and Dropdown share differs flag 16 but have
// separate changed flags, so one difference colours both until each is marked changed.
constexpr Coloured kColoured[] = {
    {FTEITEM_LevelOn, 12, 24}, {FTEITEM_ColourOn, 13, 25}, {FTEITEM_WeightOn, 14, 26}, {FTEITEM_StyleOn, 15, 27},
    {FTEITEM_Hidden, 16, 28},  {FTEITEM_Dropdown, 16, 30}, {FTEITEM_Level, 19, 31},    {FTEITEM_Colour, 20, 32},
    {FTEITEM_Weight, 21, 33},  {FTEITEM_Style, 22, 34},    {FTEITEM_HiddenMode, 23, 35},
};

// Any mode other than 0 and 1 falls through to HiddenByUser.
int hiddenFlagOfMode(int mode) {
  return mode == 0 ? FEATURE_FLAG_HiddenAlt : mode == 1 ? FEATURE_FLAG_Hidden : FEATURE_FLAG_HiddenByUser;
}

// Walks the features of the tree that carry the working flag.
template <typename F>
void forEachFlagged(QVLIB_SYMBOLOGYFEATURE* f, F&& visit) {
  // A parent is visited before its children, and children are searched even when the parent is not
  // flagged. f->next and f->firstChild are read after the visit, so a visitor must not unlink or
  // free f.
  for (; f; f = f->next) {
    if (f->flags & FEATURE_FLAG_Selected) visit(f);
    forEachFlagged(f->firstChild, visit);
  }
}

// Groups and separators take no symbology from the dialog; their hidden state is handled
// separately.
bool plainFeature(QVLIB_SYMBOLOGYFEATURE const* f) {
  return !(f->flags & FEATURE_FLAG_Group) && f->options.featureType != FEATURE_TYPE_Separator;
}

}  // namespace

extern "C" {

QV_EXPORT MSDialogP fteSet_getDialog(void) { return mdlDialog_find(FTESET_DialogId, nullptr); }
QV_EXPORT bool fteSet_isDialog(MSDialogP dialog) { return dialog && mdlDialog_getId(dialog) == FTESET_DialogId; }
QV_EXPORT FTE_SET_REQUEST* fteSet_request(void) { return &gRequest; }

QV_EXPORT void fteSet_markChanged(int itemId) {
  // An id that is not in the table changes nothing.
  for (Coloured const& c : kColoured)
    if (c.item == itemId) gRequest.flags[c.changed] = 1;
}

QV_EXPORT int fteSet_itemColour(int itemId) {
  auto it = gColours.find(itemId);
  // The map is filled by fteSet_updateItems, so before its first run the answer is -1 for coloured
  // items too.
  return it == gColours.end() ? -1 : it->second;
}

QV_EXPORT int fteSet_updateItems(MSDialogP dialog, QVLIB_SYMBOLOGYDIALOG* options, FTE_SET_REQUEST* request) {
  if (!dialog || !options || !request) return kError;
  return rt::guarded(int(kError), [&] {
    gColours.clear();
    // Drawn in the product palette's colours 0 and 4; without them nothing is coloured.
    FEATURELISTBOX_PALETTE const* palette = featureListBox_getPalette();
    // A negative result means no usable colour; the items then keep their text colour, while
    // gColours still records 0 or 4.
    const int plain = featureListBox_paletteMenuColour(palette, 0), differs = featureListBox_paletteMenuColour(palette, 4);
    for (Coloured const& c : kColoured) {
      // A user's change overrides the difference mark: with flags[13] set and flags[25] clear
      // ColourOn gets 4, and once flags[25] is set the next update gives it 0.
      const int colour = request->flags[c.differs] && !request->flags[c.changed] ? 4 : 0;
      gColours[c.item] = colour;
      DialogItem* item = fteItem_find(dialog, c.item);
      if (item && plain >= 0 && differs >= 0) dialogMgr_rItemSetTextColor(item->rawItemP, colour == 4 ? differs : plain);
    }
    uint8_t const* show = request->flags;
    QVLIB_SYMBOLOGYSWITCHES const& s = options->switches;
    struct Pair {
      int toggle, value, flag;
      int32_t on;
    } const pairs[] = {{FTEITEM_LevelOn, FTEITEM_Level, 0, s.levelOn},
                       {FTEITEM_ColourOn, FTEITEM_Colour, 1, s.colourOn},
                       {FTEITEM_WeightOn, FTEITEM_Weight, 2, s.weightOn},
                       {FTEITEM_StyleOn, FTEITEM_Style, 3, s.styleOn}};
    for (Pair const& p : pairs) {
      fteItem_show(dialog, p.toggle, show[p.flag] != 0);
      // The value appears only when the request shows its row and its match switch is on, so
      // turning the switch off hides the value but leaves the toggle.
      fteItem_show(dialog, p.value, show[p.flag] && p.on);
    }
    // The box surrounds two independent items, so either one is enough to show it.
    fteItem_show(dialog, FTEITEM_HiddenBox, show[4] || show[5]);
    fteItem_show(dialog, FTEITEM_Hidden, show[4] != 0);
    fteItem_show(dialog, FTEITEM_HiddenMode, show[5] != 0);
    fteItem_enable(dialog, FTEITEM_HiddenMode, gSettings.dialog.fte.draft.iHide != 0);
    return 0;
  });
}

QV_EXPORT int fteSet_getSymbology(QVLIB_SYMBOLOGYDIALOG* options, FTE_SET_REQUEST* request) {
  if (!options || !request) return kError;
  return rt::guarded(int(kError), [&] {
    // The open dialog reaches the request through fteSet_request, so the copy must be in place
    // before the modal call.
    gRequest = *request;
    int action = 0;
    if (mdlDialog_openModal(&action, nullptr, FTESET_DialogId) != 0 || action != ACTIONBUTTON_OK_CODE)
      return int(kError);
    QVLIB_SYMBOLOGYDIALOG* buffer = fteDialog_getSymbologyDialog();
    // fteSet_multiSetSymbology passes the edit buffer itself, which already holds the result.
    if (options != buffer) *options = *buffer;
    *request = gRequest;
    return 0;
  });
}

namespace {

// The report dialog's search or replace symbology, edited in dialog 55 with the level, colour,
// weight and style shown; the editor's own buffer is kept as it was.
int editReportSymbology(QVLIB_SYMBOLOGYDIALOG* options) {
  QVLIB_SYMBOLOGYDIALOG* buffer = fteDialog_getSymbologyDialog();
  if (!options || !buffer) return kError;
  // The dialog works on the one shared buffer, so its contents are saved here and put back whether
  // the user confirms or cancels.
  auto kept = std::make_unique<QVLIB_SYMBOLOGYDIALOG>(*buffer);
  auto edited = std::make_unique<QVLIB_SYMBOLOGYDIALOG>(*options);
  *buffer = *options;
  FTE_SET_REQUEST request{};
  // Sets flags 0 to 3; flags 4 and 5 stay 0, which keeps the hidden-state items out of sight.
  for (int i = 0; i < 4; ++i) request.flags[FTESET_ShowLevel + i] = 1;
  const int status = fteSet_getSymbology(edited.get(), &request);
  *buffer = *kept;
  // Written after the buffer is restored, so the result survives even if options points at that
  // buffer.
  if (status == 0) *options = *edited;
  return status;
}

}  // namespace

QV_EXPORT int fteSet_multiSetSymbology(QVLIB_SYMBOLOGYFEATURE* tree, FTE_SET_REQUEST* request) {
  if (!request) return kError;
  return rt::guarded(int(kError), [&] {
    RawItemHdr* list = fteDialog_getListBoxP();
    // Without a list box, a tree or a selected feature nothing is opened or changed.
    if (!list || !tree || !featureListBox_getSelectedFeature(list, tree)) return int(kError);
    // The selected rows carry the working flag.
    featureListBox_getSelections(tree, list, true, false);
    QVLIB_SYMBOLOGYDIALOG* buffer = fteDialog_getSymbologyDialog();
    QVLIB_SYMBOLOGYFEATURE* model = nullptr;
    // The first flagged feature in tree order that is neither a group nor a separator becomes the
    // model.
    forEachFlagged(tree, [&](QVLIB_SYMBOLOGYFEATURE* f) {
      if (!model && plainFeature(f)) model = f;
    });
    // With only groups or separators selected there is no model; the buffer stays as it was and
    // just the hidden state is compared.
    if (model) {
      *buffer = model->options;
      MSDialogP editor = fteDialog_getDBP();
      // The level field of the buffer is adapted to the editor's level list, so it may no longer
      // equal the stored name. The comparison below therefore uses the model's own level name.
      if (DialogItem* level = editor ? fteItem_find(editor, FTEITEM_Level) : nullptr)
        comSymb_setDisplayNameFromLevelName(mdlDialog_comboBoxGetListModelP(level->rawItemP),
                                            buffer->symbology.levelName, model->options.symbology.levelName);
    }
    auto& draft = gSettings.dialog.fte.draft;
    uint8_t* r = request->flags;
    QVLIB_SYMBOLOGYSWITCHES const& b = buffer->switches;
    QVLIB_ELEMENTSYMBOLOGY const& y = buffer->symbology;
    // Differs flags are only ever set here, not cleared, so marks already in the caller's request
    // remain.
    forEachFlagged(tree, [&](QVLIB_SYMBOLOGYFEATURE* f) {
      const uint32_t hidden = f->flags & FEATURE_FLAG_AnyHidden;
      // The hidden state is not part of the edit buffer; each feature is measured against the
      // draft settings instead of the model.
      if ((hidden != 0) != (draft.iHide != 0)) r[FTESET_DiffersHidden] = 1;
      if (hidden != uint32_t(hiddenFlagOfMode(draft.iHiddenMode))) r[FTESET_DiffersHiddenMode] = 1;
      if (!plainFeature(f) || !model) return;
      QVLIB_SYMBOLOGYSWITCHES const& s = f->options.switches;
      QVLIB_ELEMENTSYMBOLOGY const& v = f->options.symbology;
      if (s.levelOn != b.levelOn) r[12] = 1;
      if (s.colourOn != b.colourOn) r[13] = 1;
      if (s.weightOn != b.weightOn) r[14] = 1;
      if (s.styleOn != b.styleOn) r[15] = 1;
      if (std::strcmp(v.levelName, model->options.symbology.levelName) != 0) r[19] = 1;
      if (v.colour != y.colour) r[20] = 1;
      if (v.weight != y.weight) r[21] = 1;
      if (!comSymbMatch_matchStyles(v.lineStyle, y.lineStyle)) r[22] = 1;
    });
    // b and y refer to the buffer and r to the request, so after OK they read the user's entries
    // and changed marks without being fetched again.
    const int answer = fteSet_getSymbology(buffer, request);
    if (answer == 0) {
      forEachFlagged(tree, [&](QVLIB_SYMBOLOGYFEATURE* f) {
        // Comes before the plainFeature test because groups and separators can be hidden too.
        if (r[FTESET_ChangedHidden]) featureTable_setHidden(f, draft.iHide != 0, draft.iHiddenMode, true);
        if (!plainFeature(f)) return;
        QVLIB_SYMBOLOGYSWITCHES& s = f->options.switches;
        QVLIB_ELEMENTSYMBOLOGY& v = f->options.symbology;
        // A changed switch carries its value with it.
        if (r[24]) s.levelOn = b.levelOn;
        if (r[25]) s.colourOn = b.colourOn;
        if (r[26]) s.weightOn = b.weightOn;
        if (r[27]) s.styleOn = b.styleOn;
        // A changed value does not turn its switch on: r[32] alone writes the colour and leaves
        // colourOn, while r[25] alone writes both.
        if (r[24] || r[31]) std::memcpy(v.levelName, y.levelName, sizeof v.levelName);
        if (r[25] || r[32]) v.colour = y.colour;
        if (r[26] || r[33]) v.weight = y.weight;
        if (r[27] || r[34]) std::memcpy(v.lineStyle, y.lineStyle, sizeof v.lineStyle);
        // Must follow the assignments above, since the key-in text is derived from the updated
        // options.
        featureKeyin_getKeyinFromDialog(&f->options, f->options.keyinScript);
        // An automatic name is derived from the options as well, so it is renewed here; names
        // without this flag are kept.
        if (f->flags & FEATURE_FLAG_AutoName) {
          char16_t name[255] = {};
          featureSym_getDefaultName(&f->options, name, false, 254);
          std::string narrow = rt::toUtf8(name);
          std::snprintf(f->options.name, sizeof f->options.name, "%s", narrow.c_str());
        }
      });
      FEATURE_MODEL_SETTINGS* fm = featureModel_getSettings();
      // Each flagged feature marks its table as modified after OK, even if no changed flag was
      // set.
      forEachFlagged(tree, [&](QVLIB_SYMBOLOGYFEATURE* f) { featureTable_setModifiedByFeature(fm->loadedTables, f, true); });
      feature_optionsChanged();  // the flagged rows' options changed in place
    }
    // Runs after cancel as well, because the selection was moved into working flags; the rows are
    // selected again from those flags.
    dialog_refreshAllFeatureListBoxes();
    featureListBox_setSelections(tree, list, true);
    if (featureListBox_getSelectedFeature(list, tree)) fteDialog_updateItems(fteDialog_getDBP(), true);
    return answer == 0 ? 0 : int(kError);
  });
}

}  // extern "C"

// What this file hands over when the plug-in loads (fteLinks.h).
ReportSymbologyEditor fteSetSymbology_reportEditor() { return &editReportSymbology; }
