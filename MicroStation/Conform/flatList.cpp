// flatList: the candidate list of a located element and its scores (see flatList.h).
//
// Design notes. The list is a toolkit list whose members own small QVLIB_FLATFEATURE entries
// that borrow their feature's options block from the tree (a stop builds a list of every
// feature, so copying the blocks would cost more than the whole scan); new entries go in right
// after the head, so the list holds the candidates in the reverse of the tree's walk order.
// The live lists are known here: when the tree frees a record, the entries that borrow its block
// get a copy of their own first (feature_setFreeListener). Range texts are tested through the
// matcher's per-feature parsed forms (comSymbMatch::rangesOf), not parsed at every score. The standard score counts agreements (M) and disagreements (X) of the
// properties the entry switches on, each test adding 1, or w + 1 under a configured weight w;
// the advanced score is the symbology engine's full comparison with all tests run.
#include "MicroStation/Conform/flatList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "MicroStation/Conform/conformDialog.h"
#include "MicroStation/Conform/conformDialogLink.h"
#include "MicroStation/Conform/conformFunc.h"
#include "MicroStation/Conform/conformGlobal.h"
#include "MicroStation/Conform/conformPreview.h"
#include "MicroStation/Conform/conformTexts.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/match/comSymbRange.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsDrawingScale.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvListObject/qvListBox.h"
#include "qvStatus/qvStatus.h"
#include "qvTChar/qvTChar.h"

using qv::kError;

namespace {

struct Insert {
  QVLIB_LINKEDLISTNODE* list;
  int featureType;
};

bool shapesAsLinear() { return gSettings.config.bCheckShapesaslinear != 0; }
bool allowRanges() { return gSettings.dialog.conform.scanType.iAllowRanges != 0; }

double drawingScale() { return toolsDrawingScale_getEffective(); }

// One agree/disagree tally.
struct Tally {
  int32_t m = 0, x = 0;
  void test(bool agrees, int weight = 0) { (agrees ? m : x) += weight + 1; }
  // Equal, or else a disagreement that agrees as well when close.
  void near(bool equal, bool close) {
    if (equal) ++m;
    else {
      ++x;
      if (close) ++m;
    }
  }
};

bool inRange(int32_t rangeOn, const char* range) { return allowRanges() && rangeOn && range && range[0]; }

// The range tests on the feature's parsed range texts (the answers of comSymb_match*InRangeString).
template <typename Test>
bool rangeTest(Test test) {
  return rt::guarded(false, test);
}
bool levelInRange(QVLIB_SYMBOLOGYDIALOG const& f, const char* levelName, DgnModelRefP model) {
  return rangeTest([&] {
    comSymbRange::RangeString const& r = comSymbMatch::rangesOf(f).level;
    return !r.empty() && r.matchValue(comSymbRange::levelText(r, levelName, model).c_str());
  });
}
bool colourInRange(QVLIB_SYMBOLOGYDIALOG const& f, int32_t colour) {
  return rangeTest([&] { return comSymbMatch::rangesOf(f).colour.matchValue(comSymbRange::colourText(colour).c_str()); });
}
bool weightInRange(QVLIB_SYMBOLOGYDIALOG const& f, int32_t weight) {
  return rangeTest([&] { return comSymbMatch::rangesOf(f).weight.matchValue(comSymbRange::weightText(weight).c_str()); });
}
bool styleInRange(QVLIB_SYMBOLOGYDIALOG const& f, const char* style) {
  return rangeTest([&] { return comSymbMatch::rangesOf(f).style.matchValue(comSymbRange::styleText(style).c_str()); });
}

// The live lists and the blocks their entries took over from freed records.
struct Borrowers {
  std::unordered_map<QVLIB_LINKEDLISTNODE*, std::vector<std::unique_ptr<QVLIB_SYMBOLOGYDIALOG>>> lists;
};
Borrowers& borrowers() {
  static Borrowers* b = new Borrowers;  // kept to the end of the process: trees may be freed after statics go
  return *b;
}

void takeOverBlocks(QVLIB_SYMBOLOGYFEATURE const* record) {
  QVLIB_SYMBOLOGYDIALOG const* block = &record->options;
  for (auto& [list, kept] : borrowers().lists) {
    QVLIB_SYMBOLOGYDIALOG* copy = nullptr;
    for (QVLIB_LINKEDLISTNODE* n = list->next; n; n = n->next) {
      auto* entry = static_cast<QVLIB_FLATFEATURE*>(n->data);
      if (!entry || (entry->options != block && entry->parentOptions != block)) continue;
      if (!copy) {
        kept.push_back(std::make_unique<QVLIB_SYMBOLOGYDIALOG>(*block));
        copy = kept.back().get();
      }
      if (entry->options == block) entry->options = copy;
      if (entry->parentOptions == block) entry->parentOptions = copy;
    }
  }
}

// The candidates a stop noted but nobody has asked for yet.
struct Deferred {
  bool active = false;
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
  int featureType = -1;
  // The stop's record, shared with whoever keeps it beside the list (the stop's message); a
  // record still shared when the next stop is noted stays as it is, and that stop gets its own.
  std::shared_ptr<QVLIB_ELEMENTSYMBOLOGY> symbology;
};
Deferred& deferred() {
  static Deferred* d = new Deferred;  // kept to the end of the process, as the borrowers are
  return *d;
}

void makeDeferred() {
  Deferred& d = deferred();
  if (!d.active) return;
  d.active = false;
  QVLIB_LINKEDLISTNODE*& list = gSettings.conform.candidateList;
  list = flatList_createList(d.tree, d.featureType);
  flatList_scoreAll(list, d.symbology.get());
}

void recordFreed(QVLIB_SYMBOLOGYFEATURE const* record) {
  makeDeferred();
  takeOverBlocks(record);
}

void listenToTree() {
  feature_setFreeListener(recordFreed);
  feature_setChangeListener(makeDeferred);
}

void commonTests(Tally& t, QVLIB_SYMBOLOGYDIALOG const& f, QVLIB_ELEMENTSYMBOLOGY const& e, DgnModelRefP model) {
  auto const& sw = f.switches;
  auto const& fs = f.symbology;
  auto const& cfg = gSettings.config;
  if (sw.colourOn)
    t.test(fs.colour == e.colour || (inRange(sw.colourRangeOn, f.colourRange) && colourInRange(f, e.colour)),
           cfg.byWeightingColour);
  if (sw.weightOn)
    t.test(fs.weight == e.weight || (inRange(sw.weightRangeOn, f.weightRange) && weightInRange(f, e.weight)),
           cfg.byWeightingWeight);
  if (sw.styleOn) {
    t.test(comSymbMatch_matchStyles(fs.lineStyle, e.lineStyle) ||
               (inRange(sw.styleRangeOn, f.styleRange) && styleInRange(f, e.lineStyle)),
           cfg.byWeightingStyle);
    if (sw.lineStyleScaleOn && qvSymb_isCustomLineStyle(rt::fromUtf8(e.lineStyle).c_str())) {
      // The feature's scale follows the drawing scale (with the multi-scale list) when its mode says so.
      bool byDrawScale = fs.lineStyleScaleMode != 0;
      std::u16string multi = byDrawScale ? rt::fromUtf8(gSettings.tools.ToolsDrawingScale.MultiScales) : u"";
      double es = e.lineStyleScale, fsScale = fs.lineStyleScale;
      t.test(comSymb_matchTwoDoublesInRangeWithMultiScale(es, fsScale, nullptr, byDrawScale ? drawingScale() : 1,
                                                          multi.c_str(), cfg.dMaxErrorUors,
                                                          tools_getErrorScale(model), nullptr, false, nullptr,
                                                          model) ||
             (es == 1 && fsScale == 0) || (es == 0 && fsScale == 1));
    }
  }
  if (sw.levelOn)
    t.test(!rt_stricmp(fs.levelName, e.levelName) ||
               (inRange(sw.levelRangeOn, f.levelRange) && levelInRange(f, e.levelName, model)),
           cfg.byWeightingLevelName);
  if (sw.modelNameOn)
    t.test(qvDgnFile_isFileNameModelNameInList(rt::fromUtf8(e.fileModelName).c_str(),
                                               rt::fromUtf8(fs.fileModelName).c_str(), QVSTRING_WILDCARD_Level(3)));
  if (sw.graphicGroupOn) t.test(fs.graphicGroup == e.graphicGroup);
  if (sw.attributeOn) {
    t.test(fs.attributeId == e.attributeId);
    if (sw.attributeDataOn)
      t.test(comSymb_matchUserDataContents(fs.attributeData, fs.attributeLength, e.attributeData, e.attributeLength,
                                           fs.attributeMatchMode, nullptr));
  }
}

// A type matcher's score record (all its tests run) added to the tally.
void add(Tally& t, QVLIB_MATCHSCORE const& s) {
  t.m += s.matchWeight;
  t.x += s.mismatchWeight;
}

double angleDifference(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

void cellTests(Tally& t, QVLIB_SYMBOLOGYDIALOG const& f, QVLIB_ELEMENTSYMBOLOGY const& e) {
  auto const& sw = f.switches;
  auto const& fs = f.symbology;
  if (sw.cellNameOn) t.test(!std::strcmp(fs.cellName, e.cellName), gSettings.config.byWeightingCellName);
  double s = drawingScale();
  double const fsScale[3] = {fs.scale.x * s, fs.scale.y * s, fs.scale.z * s};
  double const esScale[3] = {e.scale.x, e.scale.y, e.scale.z};
  int32_t const on[3] = {sw.scaleXOn, sw.scaleYOn, sw.scaleZOn};
  for (int i = 0; i < 3; ++i)
    if (on[i]) t.near(fsScale[i] == esScale[i], std::fabs(fsScale[i] - esScale[i]) < 0.1);
  if (sw.cellKindOn) t.test(((fs.cellFlags ^ e.cellFlags) & QVSYMB_CELL_SHARED) == 0);
  // The library definition's properties: looked up through the cell-library cache; without the
  // cache only a component-count test counts, on both sides.
  if (gSettings.config.bCellCaching) {
    QVLIB_MATCHSCORE library{};
    if (comSymbMatch_cellLibrary(&f, &e, &library, mdlModelRef_getActive())) add(t, library);
  } else if (sw.dataFieldCountOn) {
    ++t.m;
    ++t.x;
  }
}

void textTests(Tally& t, QVLIB_SYMBOLOGYDIALOG const& f, QVLIB_ELEMENTSYMBOLOGY const& e) {
  auto const& sw = f.switches;
  auto const& fs = f.symbology;
  if (sw.textStyleOn) t.test(!rt_stricmp(fs.textStyleName, e.textStyleName), gSettings.config.byWeightingTextstyle);
  if (sw.textJustOn) t.test(fs.textJustification == e.textJustification);
  if (sw.fontOn) t.test(!rt_stricmp(fs.fontName, e.fontName));
  double s = drawingScale();
  auto size = [&](int32_t on, double feature, double element, int weight) {
    if (!on) return;
    feature *= s;
    if (feature == element) {
      t.m += weight + 1;
      return;
    }
    t.x += weight + 1;
    if (element != 0 && std::fabs(feature - element) / std::fabs(element) < 0.05) t.m += weight + 1;
  };
  size(sw.textHeightOn, fs.textHeight, e.textHeight, gSettings.config.byWeightingTextheight);
  size(sw.textWidthOn, fs.textWidth, e.textWidth, 0);
  if (sw.lineSpacingOn) {
    double rel = e.lineSpacing > 0 ? std::fabs(fs.lineSpacing - e.lineSpacing) / e.lineSpacing : 1;
    t.near(e.lineSpacing > 0 && rel == 0, e.lineSpacing > 0 && rel < 0.25);
  }
  if (sw.slantOn) t.test(std::fabs(fs.slant - e.slant) < 0.1);
}

void angleTests(Tally& t, QVLIB_SYMBOLOGYDIALOG const& f, QVLIB_ELEMENTSYMBOLOGY const& e) {
  auto const& sw = f.switches;
  auto const& fs = f.symbology;
  if (sw.angleXOn) t.near(fs.xAngle == e.xAngle, angleDifference(fs.xAngle, e.xAngle) < 0.25);
  if (sw.angleYOn) t.near(fs.yAngle == e.yAngle, angleDifference(fs.yAngle, e.yAngle) < 0.25);
  if (sw.angleZOn) t.test(angleDifference(fs.zAngle, e.zAngle) < 0.25);
}

bool isCellType(int type) { return type == FEATURE_TYPE_Cell; }

}  // namespace

extern "C" {

QV_EXPORT int flatList_insertFeature(QVLIB_SYMBOLOGYFEATURE* feature, void* context) {
  auto* c = static_cast<Insert*>(context);
  if (!feature || !c || !c->list) return kError;
  if (feature->flags & (FEATURE_FLAG_Group | FEATURE_FLAG_Flagged)) return 0;
  int type = feature->options.featureType;
  if (type == FEATURE_TYPE_Unknown || type == FEATURE_TYPE_Separator) return 0;
  if (c->featureType != -1 && !feature_typesAreCompatible(c->featureType, type, shapesAsLinear())) return 0;
  if (qvList_insertAfterMemberIndex(c->list, 0, 1, nullptr) != 0) return kError;
  QVLIB_LINKEDLISTNODE* node = c->list->next;
  auto* entry = static_cast<QVLIB_FLATFEATURE*>(dlmSystem_mdlMalloc(sizeof(QVLIB_FLATFEATURE)));
  if (!entry) {
    qvList_deleteNode(node, nullptr);
    return kError;
  }
  entry->options = &feature->options;
  entry->flags = int32_t(feature->flags);
  entry->score = QVLIB_MATCHSCORE{};
  entry->featureId = feature->id;
  QVLIB_SYMBOLOGYFEATURE* parent = feature->parent;
  entry->parentOptions = parent && parent->parent ? &parent->options : nullptr;  // none under a table root
  node->data = entry;
  return 0;
}

QV_EXPORT QVLIB_LINKEDLISTNODE* flatList_createList(QVLIB_SYMBOLOGYFEATURE* featureTree, int featureType) {
  return rt::guarded<QVLIB_LINKEDLISTNODE*>(nullptr, [&]() -> QVLIB_LINKEDLISTNODE* {
    QVLIB_LINKEDLISTNODE* list = qvList_create(sizeof(QVLIB_FLATFEATURE), 0, 0, 0);
    if (!list) return nullptr;
    listenToTree();
    borrowers().lists[list];
    Insert c{list, featureType};
    if (featureTree) featureTable_modifyFeatureList(featureTree, flatList_insertFeature, &c);
    return list;
  });
}

QV_EXPORT void flatList_destroyList(QVLIB_LINKEDLISTNODE** list) {
  if (!list || !*list) return;
  borrowers().lists.erase(*list);
  qvList_destroy(list);
}

QV_EXPORT QVLIB_LINKEDLISTNODE* flatList_candidates(void) {
  makeDeferred();
  return gSettings.conform.candidateList;
}

QV_EXPORT void flatList_deferCandidates(QVLIB_SYMBOLOGYFEATURE* featureTree, int featureType,
                              QVLIB_ELEMENTSYMBOLOGY const* symbology) {
  flatList_replaceCandidates(nullptr);
  Deferred& d = deferred();
  d.tree = featureTree;
  d.featureType = featureType;
  if (!symbology) d.symbology.reset();
  else if (d.symbology && d.symbology.use_count() == 1) *d.symbology = *symbology;
  else d.symbology = std::make_shared<QVLIB_ELEMENTSYMBOLOGY>(*symbology);
  d.active = symbology != nullptr;
  listenToTree();
}

QV_EXPORT void flatList_replaceCandidates(QVLIB_LINKEDLISTNODE* list) {
  deferred().active = false;
  QVLIB_LINKEDLISTNODE*& current = gSettings.conform.candidateList;
  if (current != list) flatList_destroyList(&current);
  current = list;
}

QV_EXPORT bool flatListFunc_matchId(QVLIB_FLATFEATURE const* entry, int featureId) { return entry && entry->featureId == featureId; }

QV_EXPORT QVLIB_FLATFEATURE* flatList_getMemberById(QVLIB_LINKEDLISTNODE* list, int featureId) {
  for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next)
    if (flatListFunc_matchId(static_cast<QVLIB_FLATFEATURE*>(n->data), featureId))
      return static_cast<QVLIB_FLATFEATURE*>(n->data);
  return nullptr;
}

QV_EXPORT int flatListFunc_countMatches(void* entryArg, void* context) {
  auto* entry = static_cast<QVLIB_FLATFEATURE*>(entryArg);
  auto* c = static_cast<FLATLIST_COUNT*>(context);
  if (!entry || !entry->options || !c) return 0;
  if (feature_typesAreCompatible(c->featureType, entry->options->featureType, shapesAsLinear()) &&
      (c->flagMask == 0 || (uint32_t(entry->flags) & c->flagMask)))
    ++c->count;
  return 0;
}

QV_EXPORT int flatListFunc_getMatchScore(void* entryArg, void* symbologyArg) {
  auto* entry = static_cast<QVLIB_FLATFEATURE*>(entryArg);
  auto const* e = static_cast<QVLIB_ELEMENTSYMBOLOGY const*>(symbologyArg);
  if (!entry || !e) return 0;
  entry->score = QVLIB_MATCHSCORE{};
  if (!entry->options) return 0;
  QVLIB_SYMBOLOGYDIALOG const& f = *entry->options;
  int elementType = feature_getFeatureTypeBySym(e);
  if ((entry->flags & FEATURE_FLAG_Group) || !feature_typesAreCompatible(f.featureType, elementType, shapesAsLinear()))
    return 0;
  Tally t;
  int hostType = e->elementType;
  t.test(hostType >= 0 && hostType < QVSYMB_ALLOWED_TYPES && f.switches.allowedElementTypes[hostType] != 0);
  DgnModelRefP model = mdlModelRef_getActive();
  commonTests(t, f, *e, model);
  int ft = f.featureType;
  bool any = ft == FEATURE_TYPE_Any;
  bool elementIsCell = elementType == FEATURE_TYPE_Cell, elementIsText = elementType == FEATURE_TYPE_Text;
  if (ft == FEATURE_TYPE_Cell || ft == FEATURE_TYPE_Text || (any && (elementIsCell || elementIsText)))
    angleTests(t, f, *e);
  if (isCellType(ft) || (any && elementIsCell)) cellTests(t, f, *e);
  if (ft == FEATURE_TYPE_Text || (any && elementIsText)) textTests(t, f, *e);
  if (ft == FEATURE_TYPE_Linear || ft == FEATURE_TYPE_Shape || any) {
    if (f.switches.fillOn) t.test(f.symbology.filled == e->filled);
    if (f.switches.fillColourOn) t.test(f.symbology.fillColour == e->fillColour);
  }
  // Hatches and dimensions: every property the feature switches on, through the type matcher with
  // all tests run (the dimension matcher weighs its two style names as configured).
  bool hatch = ft == FEATURE_TYPE_Hatch || (any && elementType == FEATURE_TYPE_Hatch);
  bool dim = ft == FEATURE_TYPE_Dimension || (any && elementType == FEATURE_TYPE_Dimension);
  double tol = gSettings.config.dMaxErrorUors, errScale = hatch || dim ? tools_getErrorScale(model) : 1;
  std::u16string multi = hatch || dim ? rt::fromUtf8(gSettings.tools.ToolsDrawingScale.MultiScales) : u"";
  if (hatch) {
    QVLIB_MATCHSCORE s{};
    comSymbMatch_hatch(&f, e, drawingScale(), tol, errScale, multi.c_str(), nullptr, allowRanges(), nullptr, false, &s,
                       model, 0, 0, 0, 0, "", "");
    add(t, s);
  }
  if (dim) {
    QVLIB_MATCHSCORE s{};
    comSymbMatch_dim(&f, e, drawingScale(), tol, errScale, multi.c_str(), nullptr, allowRanges(), nullptr, false, &s,
                     model, 0, 0, "", "");
    add(t, s);
  }
  entry->score.matchWeight = t.m;
  entry->score.mismatchWeight = t.x;
  entry->score.scoreSum = 0;
  return 0;
}

QV_EXPORT int flatListFunc_getAdvancedMatchScore(void* entryArg, void* symbologyArg) {
  auto* entry = static_cast<QVLIB_FLATFEATURE*>(entryArg);
  auto const* e = static_cast<QVLIB_ELEMENTSYMBOLOGY const*>(symbologyArg);
  if (!entry || !e || (entry->flags & FEATURE_FLAG_Group)) return 0;
  entry->score = QVLIB_MATCHSCORE{};
  if (!entry->options) return 0;
  if (!feature_typesAreCompatible(entry->options->featureType, feature_getFeatureTypeBySym(e), shapesAsLinear()))
    return 0;
  return rt::guarded<int>(0, [&] {
    DgnModelRefP model = mdlModelRef_getActive();
    auto const& ds = gSettings.tools.ToolsDrawingScale;
    std::u16string multi = rt::fromUtf8(ds.MultiScales);
    comSymb_match(entry->options, e, drawingScale(), gSettings.config.dMaxErrorUors, tools_getErrorScale(model),
                  multi.c_str(), nullptr, allowRanges(), nullptr, false, &entry->score, model);
    return 0;
  });
}

QV_EXPORT int flatList_scoreAll(QVLIB_LINKEDLISTNODE* list, QVLIB_ELEMENTSYMBOLOGY const* symbology) {
  if (!list || !symbology) return kError;
  bool advanced = gSettings.dialog.conform.display.iScoreMethod == CONFORM_SCORE_Advanced;
  for (QVLIB_LINKEDLISTNODE* n = list->next; n; n = n->next) {
    if (advanced) flatListFunc_getAdvancedMatchScore(n->data, const_cast<QVLIB_ELEMENTSYMBOLOGY*>(symbology));
    else flatListFunc_getMatchScore(n->data, const_cast<QVLIB_ELEMENTSYMBOLOGY*>(symbology));
  }
  return 0;
}

QV_EXPORT void flatListFunc_getOrSetScale(uint8_t* useScale, uint8_t* flag, double* scale, bool set) {
  static uint8_t sUse = 0, sFlag = 0;
  static double sScale = 0;
  if (set) {
    if (useScale) sUse = *useScale;
    if (flag) sFlag = *flag;
    if (scale) sScale = *scale;
    return;
  }
  if (useScale) *useScale = sUse;
  if (flag) *flag = sFlag;
  if (scale) *scale = sScale;
}

QV_EXPORT void flatList_sortLinear(void) {}

}  // extern "C"

namespace {

// The match list's selection and top row, kept across a refill of its rows.
struct MatchSelection {
  std::u16string text;  // the selected row's text ("" when none was selected)
  int row = -1;         // the selected row, -1 when none
  int top = 0;
};

MatchSelection rememberSelection(MSDialogP dialog, RawItemHdr* listBox) {
  MatchSelection m;
  WCharCP text = nullptr;
  m.row = qvListBox_getSelection(dialog, CONFORMDLG_MatchList, &text, nullptr, 0);
  if (m.row >= 0 && text) m.text = text;
  int last = 0;
  if (mdlDialog_listBoxGetDisplayRange(&m.top, &last, listBox) != 0) m.top = 0;
  return m;
}

// The rows changed: the top row comes back (capped to the last row) and so does the selection:
// the row that still holds the remembered text, else the remembered row (capped), else the first
// row when nothing was selected and it is enabled, so that Change and Change All are ready at the
// first stop without a click.
void restoreSelection(MSDialogP dialog, RawItemHdr* listBox, ListModelP model, MatchSelection const& before) {
  uint8_t& suppress = gSettings.conform.bSuppressDialogRefresh;
  const uint8_t saved = suppress;
  suppress = 1;
  mdlDialog_listBoxNRowsChanged(listBox);
  const int rows = mdlListModel_getRowCount(model);
  if (rows > 0) mdlDialog_listBoxSetTopRow(listBox, std::min(before.top, rows - 1));
  mdlDialog_listBoxSelectCells(listBox, 0, -1, 0, -1, false, false);
  int select = -1;
  for (int i = 0; i < rows && select < 0 && !before.text.empty(); ++i) {
    ListCellP cell = mdlListModel_getCellAtIndexes(model, i, 0);
    WCharCP text = nullptr;
    if (mdlListCell_getStringValue(cell, &text) != 0 || !text) mdlListCell_getDisplayText(cell, &text);
    if (text && before.text == text) select = i;
  }
  if (select < 0 && before.row >= 0 && rows > 0) select = std::min(before.row, rows - 1);
  if (select < 0 && before.row < 0 && rows > 0 &&
      !(mdlListCell_getStatus(mdlListModel_getCellAtIndexes(model, 0, 0)) & LISTSTATUS_Disabled))
    select = 0;
  if (select >= 0) mdlDialog_listBoxSelectCells(listBox, select, select, 0, -1, true, true);
  suppress = saved;
  mdlDialog_itemsSynch(dialog);
  // The selection was set here, not by a click, so no state change draws the previews of the
  // element and its selected candidate: draw them now.
  conformPreview_redrawPictures();
}

// The candidates' rows. With iRestrictSort on they come best score first (ties in the list's
// order), at most iSortMatches of them (0: all), so the row selected at the first stop is the best
// candidate; with it off, every candidate in the list's order.
void addCandidateRows(QVLIB_LINKEDLISTNODE* candidates, ListModelP model) {
  std::vector<QVLIB_FLATFEATURE*> entries;
  for (QVLIB_LINKEDLISTNODE* n = candidates ? candidates->next : nullptr; n; n = n->next)
    entries.push_back(static_cast<QVLIB_FLATFEATURE*>(n->data));
  auto const& options = gSettings.dialog.conform;
  int most = -1;
  if (options.iRestrictSort) {
    const int method = options.display.iScoreMethod;
    std::stable_sort(entries.begin(), entries.end(), [method](QVLIB_FLATFEATURE* a, QVLIB_FLATFEATURE* b) {
      const double sa = a ? conformFunc_scoreValue(&a->score, method) : 0;
      const double sb = b ? conformFunc_scoreValue(&b->score, method) : 0;
      return sa > sb;
    });
    if (options.iSortMatches > 0) most = options.iSortMatches;
  }
  for (QVLIB_FLATFEATURE* e : entries) {
    if (most >= 0 && mdlListModel_getRowCount(model) >= most) break;
    conformFunc_copyMatchesToListModel(e, model);
  }
}

}  // namespace

extern "C" {

QV_EXPORT int conform_showMatches(void) {
  return rt::guarded<int>(qv::kError, [&]() -> int {
    MSDialogP dialog = nullptr;
    DialogItem* listBox = nullptr;
    ListModelP model = nullptr;
    int r = conformDialog_getMatchesPtrs(&dialog, &listBox, &model);
    if (r != 0 || !model) return r;
    auto& c = gSettings.conform;
    const MatchSelection before = rememberSelection(dialog, listBox->rawItemP);
    mdlListModel_empty(model, true);
    bool messageRow = false;
    if (c.locatedFilePos) {
      QVLIB_LINKEDLISTNODE* candidates = flatList_candidates();
      addCandidateRows(candidates, model);
      if (mdlListModel_getRowCount(model) == 0) {
        WChar text[256] = u"", row[300];
        auto const& filter = gSettings.dialog.conform;
        bool filterOff = !filter.filter.biOn || !filter.stringFilter.cStringFilterA[0] ||
                         filter.stringFilter.iFilterMode == 0;
        int type = feature_getFeatureTypeBySym(&c.conformSymbology);
        FLATLIST_COUNT count{0, type, 0};
        qvList_processMembers(candidates, flatListFunc_countMatches, &count);
        WCharCP typeName = feature_getFeatureTypeName(type);
        int mode = filter.stringFilter.iFilterMode;
        if (qvList_getSize(candidates) == 0)
          qvTChar_snprintf(text, 255, u"%s", conformTexts::kNoFeatures);
        else if (filterOff)
          qvTChar_snprintf(text, 255, filter.filter.iShowFeatures || count.count == 0 ? conformTexts::kNoTypeFeatures
                                                                                      : conformTexts::kNoVisibleFeatures,
                           typeName ? typeName : u"");
        else if (mode & 1) qvTChar_snprintf(text, 255, u"%s", conformTexts::kNoNames);
        else if (mode & 4) qvTChar_snprintf(text, 255, u"%s", conformTexts::kNoLevels);
        else if (mode & 2) qvTChar_snprintf(text, 255, u"%s", conformTexts::kNoDescriptions);
        else if (mode & 16) qvTChar_snprintf(text, 255, u"%s", conformTexts::kNoGroups);
        if (text[0]) {
          qvTChar_snprintf(row, 299, conformTexts::kMessageRow, text);
          conformFunc_copyOneStringToListModel(model, row, nullptr, nullptr);
          messageRow = true;
        }
      }
    } else {
      conform_addGlobalCheckRows(model);
    }
    if (messageRow)
      for (int i = 0; i < mdlListModel_getRowCount(model); ++i)
        mdlListCell_setStatus(mdlListModel_getCellAtIndexes(model, i, 0), LISTSTATUS_Disabled);
    restoreSelection(dialog, listBox->rawItemP, model, before);
    return 0;
  });
}

}  // extern "C"

std::shared_ptr<QVLIB_ELEMENTSYMBOLOGY const> flatList_deferredSymbology() { return deferred().symbology; }

