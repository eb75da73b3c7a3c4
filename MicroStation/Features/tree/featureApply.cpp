// featureApply: features against and onto elements (see featureApply.h).
//
// Relies on the symbology engine (comSymb_match, qvSymb_readFromElement), the element tools
// (toolsSet), the host's element descriptors, selection set, abort request and message centre,
// cell libraries (qvCell) and design-file names (qvDgnFile). The attribute and tag steps of a
// selection rewrite are the symbology writer's; they run when the plug-in has them.
#include "MicroStation/Features/tree/featureApply.h"
#include "MicroStation/Features/tree/featureServices.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/tree/featureInternal.h"
#include "MicroStation/Features/tree/featureTexts.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialog/MessageBox.h"
#include "host/dimstyle/DimensionStyle.h"
#include "host/dimstyle/mdlDim.h"
#include "host/output/MessageCenter.h"
#include "host/stringlist/StringList.h"
#include "host/system/SystemServices.h"
#include "MicroStation/Features/write/comSymbWriteTags.h"
#include "host/textelm/TextElm.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvCell/qvCell.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvStatus/qvStatus.h"

namespace {

using featureModel::format;
using featureModel::widen;
namespace T = featureText;
using qv::kError;
constexpr int kMessageFieldSize = 1024;  // the writer's message buffers

// Host dimension types of the previews.
constexpr int kDimTypeLinear = 1;
constexpr int kDimTypeNote = 53;

// A record that fails this test has nothing to compare with an element: groups only hold other
// records, and types 4 and 5 never match. The record is dereferenced at once, so both match
// functions check for null first.
bool isUntestable(const QVLIB_SYMBOLOGYFEATURE* r) {
  int t = r->options.featureType;
  return feature_isGroup(r) || t == FEATURE_TYPE_Unknown || t == FEATURE_TYPE_Separator;
}

// Gives an empty text both when the multi-scale option is off and when the list is null. The match
// functions turn an empty text into a null list, so the matcher sees one form of "no list". They
// keep the returned string in a local because the matcher is handed a pointer into it.
std::u16string multiScales(bool use, WCharCP list) { return use && list ? std::u16string(list) : std::u16string(); }

// A descriptor of one element; null when it cannot be made.
MSElementDescrP single(MSElement const& el) {
  MSElementDescrP d = nullptr;
  return mdlElmdscr_new(&d, nullptr, &el) == 0 ? d : nullptr;
}

struct TextSetup {
  TextSizeParam size{};
  TextParamWide params{};
};

// The host's dimensions take their text height from a style: the file's defaults with the
// preview's height (in UORs) over them.
DimensionStyle previewDimStyle(double height, DgnModelRefP model) {
  DimensionStyle style;
  style.SetDistanceProp(height, DimStyleProp::Text_Height_DISTANCE, mdlModelRef_getDgnModel(model));
  return style;
}

// All sizes are in UORs and scale with u, the UORs per master unit. With u = 1000 the characters
// are 2500 wide and high, and the line spacing is 0.75 * 2500 = 1875.
TextSetup previewText(double u) {
  TextSetup t;
  t.size.mode = 1;
  t.size.width = t.size.height = 2.5 * u;
  t.size.aspectRatio = 1.0;
  t.params.font = 3;
  t.params.just = 7;
  t.params.lineSpacing = 0.75 * 2.5 * u;
  return t;
}

// A text element, or a text node when the text has several lines.
MSElementDescrP makeText(std::u16string const& text, DPoint3d const& origin, double u, DgnModelRefP model) {
  TextSetup t = previewText(u);
  std::vector<std::u16string> lines;
  // Splits at each line feed and keeps empty lines: "A\nB" gives two lines, "A\n" gives "A" and an
  // empty one, and an empty text gives one empty line. The list therefore has at least one entry,
  // and the single-line branch also covers the empty text.
  for (size_t start = 0;;) {
    size_t lf = text.find(u'\n', start);
    lines.push_back(text.substr(start, lf == std::u16string::npos ? std::u16string::npos : lf - start));
    if (lf == std::u16string::npos) break;
    start = lf + 1;
  }
  if (lines.size() == 1) {
    MSElement el{};
    if (mdlText_createWithParams(&el, nullptr, text.c_str(), &origin, nullptr, &t.size, &t.params, nullptr, model))
      return nullptr;
    return single(el);
  }
  // Several lines need a text node, which the host builds from a string list. The list belongs to
  // this function and is destroyed before the status is looked at, so success and failure both
  // release it.
  StringListP list = mdlStringList_create(int(lines.size()), 0);
  if (!list) return nullptr;
  for (size_t i = 0; i < lines.size(); ++i) mdlStringList_setMember(list, int(i), lines[i].c_str(), nullptr);
  MSElementDescrP d = nullptr;
  int status = mdlTextNode_createFromStrings(&d, nullptr, list, &origin, nullptr, &t.size, &t.params, nullptr, model);
  mdlStringList_destroy(list);
  return status ? nullptr : d;
}

// The text a preview shows (see the preview rules: given text, text value, name, or the name
// with the description).
std::u16string previewTextOf(const QVLIB_SYMBOLOGYDIALOG& o, WCharCP given) {
  // The first source that fits wins: the caller's text, then a text value of at least 7
  // characters, then a name of at least 7. "Roadway" (7) is shown as it stands, while "Wall" (4)
  // gets a labelled text, with the description added if there is one. The result is cut to 511
  // characters whatever its source.
  constexpr size_t kMax = 511;
  std::u16string text;
  std::u16string value = widen(o.symbology.textString), name = widen(o.name);
  if (given && *given) text = given;
  else if (value.size() >= 7) text = value;
  else if (name.size() >= 7) text = name;
  else {
    text = format(T::kPreviewName, T::kPreviewNameWord, name.c_str());
    if (o.description[0])
      text += format(T::kPreviewDescription, u'\n', T::kPreviewDescriptionWord, widen(o.description).c_str());
  }
  if (text.size() > kMax) text.resize(kMax);
  return text;
}

// The cell of a cell feature, or null.
MSElementDescrP previewCell(const QVLIB_SYMBOLOGYDIALOG& o, WCharCP library, DgnModelRefP model) {
  auto const& sw = o.switches;
  std::u16string name = widen(o.symbology.cellName);
  auto level = QVSTRING_WILDCARD_Level(o.selectCellRegex);
  WChar found[512] = {};
  bool search = false;
  // There are two ways to a search. With the library switch on, the feature's own library is
  // attached if it is named, and the search still needs the cell-name switch. With only the
  // cell-name switch on, the caller's library is attached if one is given and its file name can be
  // split off; the search runs even without it, over what is already attached.
  if (sw.cellLibraryOn) {
    std::u16string lib = widen(o.symbology.cellLibrary);
    if (!lib.empty()) qvCell_attachLibrary(nullptr, lib.c_str(), nullptr, false, false);
    search = sw.cellNameOn != 0;
  } else if (sw.cellNameOn) {
    WChar file[1024] = {}, cellModel[512] = {};
    if (library && *library && qvDgnFile_splitFileNameModelName(library, file, cellModel) == 0 && file[0])
      qvCell_attachLibrary(nullptr, file, nullptr, false, false);
    search = true;
  }
  if (!search || name.empty()) return nullptr;
  DgnFileP lib = nullptr;
  // The feature's cell name may be a pattern, so the name actually found is returned in a buffer
  // of its own, and that name, not the pattern, is used to fetch the cell below.
  if (qvCell_findCellWithWildcards(found, nullptr, name.c_str(), &lib, nullptr, true, true, level) != 0 || !found[0])
    return nullptr;
  MSElementDescrP cell = nullptr, tags = nullptr;
  DPoint3d origin{0, 0, 0};
  if (qvCell_getElmDscrWithTags(&cell, &tags, found, &origin, nullptr, nullptr, 0, 0, false, true, model, false) ||
      !cell) {
    // Tags come back as a separate descriptor, so they have to be freed here when there is no cell
    // to hang them on.
    if (tags) mdlElmdscr_freeAll(&tags);
    return nullptr;
  }
  // Once chained to the cell, the tags are part of the descriptor returned, and the caller has a
  // single chain to free.
  if (tags) mdlElmdscr_addToChain(&cell, tags);
  return cell;
}

// Builds the text shown in place of a missing cell. A cell name of up to 6 characters uses the
// short layout with one line feed; a longer one uses the long layout with two, which puts the name
// between them. The whole text is then put into upper case in place, the cell name included.
std::u16string notFoundText(const QVLIB_SYMBOLOGYDIALOG& o) {
  std::u16string name = widen(o.symbology.cellName);
  std::u16string text = name.size() <= 6 ? format(T::kPreviewCellShort, T::kPreviewCell, name.c_str(), u'\n',
                                                  T::kPreviewNotFound)
                                         : format(T::kPreviewCellLong, T::kPreviewCell, u'\n', name.c_str(), u'\n',
                                                  T::kPreviewNotFound);
  rt_wcsupr(text.data());
  return text;
}

}  // namespace

extern "C" {

// --- matching ----------------------------------------------------------------------------------------

QV_EXPORT bool feature_matchBySymbology(const QVLIB_SYMBOLOGYFEATURE* record, const QVLIB_ELEMENTSYMBOLOGY* symbology,
                              bool useRanges, bool useDrawingScale, double drawingScale, double tolerance,
                              double errorScale, bool useMultiScale, WCharCP multiScaleList,
                              QVLIB_MISMATCHFLAGS* mismatchFlags, QVLIB_MATCHSCORE* score, DgnModelRefP model) {
  // Null input and untestable records count as no match, and the mismatch flags and score are then
  // left as the caller had them. Callers that reuse these structures should not read them after
  // such a call.
  if (!record || !symbology || isUntestable(record)) return false;
  return rt::guarded<bool>(false, [&] {
    std::u16string scales = multiScales(useMultiScale, multiScaleList);
    // A drawing scale of 1.0 stands for "not used", so drawingScale has no effect while
    // useDrawingScale is false. This form collects flags and a score and passes true for stopping
    // at the first mismatch.
    return comSymb_match(&record->options, symbology, useDrawingScale ? drawingScale : 1.0, tolerance, errorScale,
                         scales.empty() ? nullptr : scales.c_str(), nullptr, useRanges, mismatchFlags, true, score,
                         model);
  });
}

QV_EXPORT bool feature_matchBySymbologyExt(const QVLIB_SYMBOLOGYFEATURE* record, const QVLIB_ELEMENTSYMBOLOGY* symbology,
                                 bool useRanges, bool useDrawingScale, double drawingScale, double tolerance,
                                 double errorScale, bool useMultiScale, WCharCP multiScaleList,
                                 WCharP* mismatchTexts, bool stopAtFirst, DgnModelRefP model) {
  if (!record || !symbology || isUntestable(record)) return false;
  return rt::guarded<bool>(false, [&] {
    std::u16string scales = multiScales(useMultiScale, multiScaleList);
    // Same scale rules as feature_matchBySymbology, but the outcome is reported as texts instead
    // of flags and score, and the caller chooses whether to stop at the first mismatch or gather
    // more of them.
    return comSymb_match(&record->options, symbology, useDrawingScale ? drawingScale : 1.0, tolerance, errorScale,
                         scales.empty() ? nullptr : scales.c_str(), mismatchTexts, useRanges, nullptr, stopAtFirst,
                         nullptr, model);
  });
}

QV_EXPORT int feature_matchBySymbologyVAList(QVLIB_SYMBOLOGYFEATURE* record, va_list args) {
  va_list a;
  // Reading from a copy leaves the caller's argument list where it was, so the same list can be
  // used again for another record.
  va_copy(a, args);
  auto* symbology = va_arg(a, const QVLIB_ELEMENTSYMBOLOGY*);
  // The order and types read here are a contract with whoever builds the list, and the compiler
  // can't check it. Booleans are read as int because variadic arguments are promoted; reading them
  // as bool would be undefined behaviour.
  bool useRanges = va_arg(a, int) != 0;
  bool useDrawingScale = va_arg(a, int) != 0;
  double drawingScale = va_arg(a, double);
  double tolerance = va_arg(a, double);
  double errorScale = va_arg(a, double);
  bool useMultiScale = va_arg(a, int) != 0;
  WCharCP multiScaleList = va_arg(a, WCharCP);
  auto* flags = va_arg(a, QVLIB_MISMATCHFLAGS*);
  auto model = va_arg(a, DgnModelRefP);
  va_end(a);
  return feature_matchBySymbology(record, symbology, useRanges, useDrawingScale, drawingScale, tolerance, errorScale,
                                  useMultiScale, multiScaleList, flags, nullptr, model)
             ? kError
             : 0;
}

// --- rewriting ---------------------------------------------------------------------------------------

QV_EXPORT int feature_writeToElement(QVLIB_SYMBOLOGYDIALOG const* options, UInt32 filePos, uint64_t componentId,
                           DgnModelRefP model, bool switch1, bool switch2, bool switch3, WCharCP text) {
  // Returns 0 when the writer reports success, 1 when it does not but has set its final-report
  // flag, and kError otherwise. feature_setBySelection counts both nonzero values as failures.
  if (!options) return kError;
  return rt::guarded<int>(kError, [&] {
    MSElementDescrP descr = nullptr;
    if (mdlElmdscr_read(&descr, filePos, model, false, nullptr) <= 0 || !descr) return kError;
    // Frees the whole descriptor chain on each way out of the lambda. It holds the address of
    // descr, not of target, because target may point into the middle of that chain and must not be
    // freed by itself.
    struct Free {
      MSElementDescrP* d;
      ~Free() { mdlElmdscr_freeAll(d); }
    } freeDescr{&descr};
    MSElementDescrP target = descr;
    // A component id of 0 means the element as a whole. Otherwise the chain is walked for the
    // component with that id, and if none has it the target stays the header.
    if (componentId)
      for (MSElementDescrP d = descr; d; d = mdlElmdscr_next(d, true))
        if (mdlElement_getID(&d->el) == componentId) {
          target = d;
          break;
        }
    auto symbology = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    qvSymb_readFromElement(target, &target->el, filePos, model, symbology.get());
    int type = feature_getFeatureTypeByElm(target, filePos, model);
    // The type check comes before the writer is called, so an element of an incompatible type is
    // refused unchanged. The shapes-as-linear setting widens what counts as compatible.
    if (!feature_typesAreCompatible(options->featureType, type, gSettings.config.bCheckShapesaslinear != 0))
      return kError;
    auto const& ds = gSettings.tools.ToolsDrawingScale;
    TOOLS_DRAWINGSCALE scale{ds.UseScale, uint8_t(ds.MultiScale != 0), ds.ActiveScale, ds.MultiScales};
    bool outFlag = false, finalReport = false;
    // The writer is reached through a table of function pointers and its entry may be null. The
    // call is then skipped, finalReport stays false and the result is kError.
    auto setElement = featureServices_tools()->setElementByFeature;
    if (setElement && setElement(options, symbology.get(), &scale, nullptr, filePos, componentId, nullptr, nullptr,
                                 switch1, 0, &outFlag, switch2, text, switch3, &finalReport))
      return 0;
    return finalReport ? 1 : kError;
  });
}

QV_EXPORT void feature_setBySelection(QVLIB_SYMBOLOGYDIALOG const* options) {
  if (!options || !mdlSelectionSet_isActive()) return;
  rt::guarded<int>(0, [&] {
    int count = mdlSelect_numSelected();
    // Positions and models are all collected before anything is rewritten, because the loop below
    // takes elements out of the selection set and indexes into it would no longer fit. If one
    // entry can't be read, the function leaves here, before the abort handling is switched on and
    // with no element changed.
    std::vector<UInt32> positions;
    std::vector<DgnModelRefP> models;
    for (int i = 0; i < count; ++i) {
      UInt32 pos = 0;
      DgnModelRefP m = nullptr;
      if (mdlSelect_getElement(&pos, &m, i) != 0) return 0;
      positions.push_back(pos);
      models.push_back(m);
    }
    // Switched off again after the report at the end. The loop therefore ends early with break,
    // not return, so that the closing call is still reached.
    mdlSystem_extendedAbortEnable(1);
    DgnModelRefP active = mdlModelRef_getActive();
    int handled = 0, failures = 0;
    for (int i = 0; i < count; ++i) {
      // Set at the top of each turn, so that after an early break it holds the number of elements
      // reached and not the size of the selection.
      handled = i + 1;
      UInt32 pos = positions[size_t(i)];
      DgnModelRefP m = models[size_t(i)];
      MSElementDescrP descr = nullptr;
      // The descriptor is read only to find out whether the element can be read and is freed
      // straight away; feature_writeToElement reads its own.
      if (m != active || mdlElmdscr_read(&descr, pos, m, false, nullptr) <= 0 || !descr) {
        if (descr) mdlElmdscr_freeAll(&descr);
        continue;
      }
      mdlElmdscr_freeAll(&descr);
      mdlSelect_removeElement(pos, m, false);
      // The first two switches are false for the first element and true for those after it, so the
      // writer can tell the start of a run from its continuation.
      if (feature_writeToElement(options, pos, 0, m, i > 0, i > 0, false, nullptr) != 0) {
        ++failures;
      } else {
        WChar message[kMessageFieldSize] = {};
        // The attribute and tag steps each return a file position, which replaces the one before,
        // and 0 means failure. The tag step has to use the position from the attribute step, and
        // is skipped when that is 0.
        UInt32 newPos = pos;
        if (options->switches.attributeOn)
          newPos = comSymb_writeApplyAttribsToHeader(newPos, m, options, nullptr, message);
        if (newPos) {
          auto symbology = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
          uint8_t cancelled = 0;
          // The message buffer is handed over only while it is still empty, so a message from the
          // attribute step is not overwritten by one from the tag step.
          newPos = comSymbWrite_applyTagsToHeader(newPos, m, options, symbology.get(), &cancelled, 0, 1,
                                                  message[0] ? nullptr : message);
        }
        // A message is shown even if the position is valid. When the position is 0 and no step
        // left a text, the general "not rewritten" text is used. Cancel ends the whole run, any
        // other answer goes on to the next element.
        if (!newPos || message[0]) {
          int answer = mdlDialog_openMessageBox(DIALOGID_MsgBox, message[0] ? message : T::kNotRewritten,
                                                MessageBoxIconType_Warning);
          if (answer == ACTIONBUTTON_CANCEL) break;
        }
      }
      // The question is asked only between elements, so no element is left half done, and not
      // after the last one, where there is nothing left to stop.
      if (i + 1 < count && mdlSystem_extendedAbortRequested() && gSettings.runtime.bGraphicsActive &&
          mdlDialog_openMessageBox(DIALOGID_MsgBoxYesNo, T::kAbortProcessing, MessageBoxIconType_Question) ==
              ACTIONBUTTON_YES)
        break;
    }
    std::u16string name = widen(options->name), report;
    // The order of the tests matters: the all-failed case comes first, so the later branches can
    // take it that not every element failed. It also catches an empty selection, where both counts
    // are 0.
    if (handled == failures) report = handled == 1 ? T::kOneNotChanged : T::kNoneChanged;
    else if (handled > 1 && failures > 0) report = format(T::kSomeChanged, handled - failures, handled, name.c_str());
    else if (handled == 1) report = format(T::kOneChanged, handled, name.c_str());
    else report = format(T::kAllChanged, handled, name.c_str());
    mdlOutput_messageCenter(OUTPUT_MESSAGE_Info, report.c_str(), report.c_str(), OUTPUT_ALERT_None);
    mdlSystem_extendedAbortEnable(0);
    return 0;
  });
}

QV_EXPORT bool feature_isAllowedInModel(const QVLIB_SYMBOLOGYFEATURE* record, DgnModelRefP model, WCharP message) {
  // A null record or one without the model-name switch is not restricted. A model whose display
  // name can't be obtained is allowed as well, so only a definite mismatch with the template list
  // gives false.
  if (!record || !record->options.switches.modelNameOn) return true;
  return rt::guarded<bool>(true, [&] {
    WChar display[1024] = {};
    if (qvDgnFile_getDisplayName(display, model, false, false) != 0) return true;
    std::u16string templates = widen(record->options.symbology.fileModelName);
    if (qvDgnFile_isFileNameModelNameInList(display, templates.c_str(), QVSTRING_WILDCARD_Level(3))) return true;
    // The buffer must hold FEATUREAPPLY_MESSAGE_SIZE characters. It is written only when the
    // answer is false, and the last character is set to 0 separately because a bounded copy of a
    // longer text leaves no terminator.
    if (message) {
      std::u16string text = format(T::kTemplateWarning, templates.c_str(), display);
      rt_wcsncpy(message, text.c_str(), FEATUREAPPLY_MESSAGE_SIZE - 1);
      message[FEATUREAPPLY_MESSAGE_SIZE - 1] = 0;
    }
    return false;
  });
}

// --- previews ----------------------------------------------------------------------------------------

QV_EXPORT MSElementDescrP feature_getPreviewElmDSP(const QVLIB_SYMBOLOGYFEATURE* record, WCharCP cellLibrary, WCharCP text) {
  if (!record) return nullptr;
  return rt::guarded<MSElementDescrP>(nullptr, [&]() -> MSElementDescrP {
    QVLIB_SYMBOLOGYDIALOG const& o = record->options;
    DgnModelRefP model = mdlModelRef_getActive();
    double u = mdlModelRef_getUorPerMaster(model);
    if (u <= 0) u = 1;
    // The base size for dimension and note previews, in UORs. With u = 1000 and a text height of
    // 2, s is 2000: the dimension is 5 * 2000 = 10000 long with text 5000 high. Without a text
    // height s is 3500.
    double s = o.switches.textHeightOn ? u * o.symbology.textHeight : 3.5 * u;
    MSElementDescrP d = nullptr;
    bool ownSymbology = true;
    MSElement el{};
    switch (o.featureType) {
      case FEATURE_TYPE_Linear:
      case FEATURE_TYPE_Any: {
        DPoint3d pts[2] = {{0, 0, 0}, {1000, 500, 0}};
        if (mdlLine_create(&el, nullptr, pts) == 0) d = single(el);
        break;
      }
      case FEATURE_TYPE_Shape:
      case FEATURE_TYPE_Hatch: {
        // The fifth point repeats the first to close the outline.
        DPoint3d pts[5] = {{0, 0, 0}, {1000, 0, 0}, {1000, 500, 0}, {0, 500, 0}, {0, 0, 0}};
        if (mdlShape_create(&el, nullptr, pts, 5, o.symbology.filled) == 0) d = single(el);
        break;
      }
      case FEATURE_TYPE_Dimension: {
        DPoint3d pts[2] = {{0, 0, 0}, {5 * s, 0, 0}};
        DimensionStyle style = previewDimStyle(2.5 * s, model);
        if (mdlDim_create(&el, nullptr, kDimTypeLinear, pts, 2, &style, model) == 0) d = single(el);
        break;
      }
      case FEATURE_TYPE_Note: {
        DPoint3d pts[2] = {{0, 0, 0}, {5 * s, 2 * s, 0}};
        DimensionStyle style = previewDimStyle(2.5 * s, model);
        if (mdlDim_create(&el, nullptr, kDimTypeNote, pts, 2, &style, model) != 0 || !(d = single(el))) break;
        // The text is placed at the second point of the note and joined to its chain, so both are
        // returned and freed together. If no text can be made, the note is returned without it.
        if (MSElementDescrP t = makeText(previewTextOf(o, text), pts[1], u, model)) mdlElmdscr_addToChain(&d, t);
        break;
      }
      case FEATURE_TYPE_Text:
        d = makeText(previewTextOf(o, text), DPoint3d{0, 0, 0}, u, model);
        break;
      case FEATURE_TYPE_3DObject: {
        DPoint3d base{0, 0, 0}, top{0, 0, 0.5 * u};
        if (mdlCone_create(&el, nullptr, 1 * u, 2 * u, &base, &top, nullptr) == 0) d = single(el);
        ownSymbology = false;
        break;
      }
      case FEATURE_TYPE_Cell:
        d = previewCell(o, cellLibrary, model);
        if (!d) {
          // When the cell can't be had, a text saying so takes its place. Each of its elements
          // gets colour, weight and style 0, and ownSymbology is cleared so that the step after
          // the switch does not put the feature's symbology over them.
          d = makeText(notFoundText(o), DPoint3d{0, 0, 0}, u, model);
          UInt32 zero = 0;
          Int32 style = 0;
          for (MSElementDescrP c = d; c; c = mdlElmdscr_next(c, true)) mdlElement_setSymbology(&c->el, &zero, &zero, &style);
          ownSymbology = false;
        }
        break;
      default:
        return nullptr;
    }
    // The new descriptor's symbology is read first because the writer takes it along with the
    // feature's options. File position 0 is passed since the preview has not been written to the
    // design file. The descriptor goes in by address, so d must be read again after the call, as
    // the return does.
    if (d && ownSymbology) {
      auto symbology = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
      qvSymb_readFromElement(d, &d->el, 0, model, symbology.get());
      auto const& ds = gSettings.tools.ToolsDrawingScale;
      TOOLS_DRAWINGSCALE scale{ds.UseScale, uint8_t(ds.MultiScale != 0), ds.ActiveScale, ds.MultiScales};
      bool out = false;
      if (auto setDescr = featureServices_tools()->setElmdscrByFeature)
        setDescr(&d, 0, model, &o, symbology.get(), &scale, 0, 0, &out, 1, 0);
    }
    return d;
  });
}

}  // extern "C"
