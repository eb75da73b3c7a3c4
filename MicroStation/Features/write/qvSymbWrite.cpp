// qvSymbWrite: the element-modify function that writes a feature's symbology to an element: the
// guards, the comparison that decides what to write, the type writers and the common
// properties (colour, weight, line style, class, graphic group, size limit, level).
#include "MicroStation/Features/write/qvSymbWrite.h"
#include "MicroStation/Features/tree/featureServices.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/write/comSymbWrite.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/symbology/qvSymbInternal.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Features/symbology/symbMessages.h"
#include "host/dgn/mdlElement.h"
#include "host/dialog/MessageBox.h"
#include "qvColour/qvColourCombo.h"
#include "qvElm/qvElm.h"
#include "qvElm/qvElmdscr.h"
#include "qvColour/qvColourCombo.h"
#include "qvLevel/qvLevel.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvTChar/qvMSWChar.h"
#include "qvStatus/qvStatus.h"

namespace {

// The style branch of the write hands these two numbers to the host in place of a line-style
// number when the feature's style is by level or by cell. They are the two highest Int32 values,
// so a style number must stay below them.
constexpr Int32 kStyleByLevel = 0x7FFFFFFF;
constexpr Int32 kStyleByCell = 0x7FFFFFFE;

// Which properties the write sets.
struct Decisions {
  // The defaults stand when no comparison is made and also when it finds no difference, so in both
  // cases the write sets every property its switches allow. Cell geometry is the exception: it is
  // rewritten only when a comparison flags the library checksum.
  bool colour = true, weight = true, style = true, level = true;
  bool cellScale = true, cellReplace = true, cellGeometry = false;
  bool textWidth = true, textHeight = true;
};

// Outside interactive mode nothing is shown and warned stays as it was, so a batch caller learns
// of a refusal from written and the returned status.
void warn(QVLIB_SYMBOLOGYWRITE* c, int boxId, int icon, WCharCP text) {
  if (!c->interactive) return;
  c->warned = 1;
  mdlDialog_openMessageBox(boxId, text, icon);
}

// Only the low byte of a switch counts: 1 reads as on, 0x100 reads as off.
bool on(int32_t sw) { return (sw & 0xFF) != 0; }

// Whether a property is ranged: ranges drafting on, the feature drawn by ranges and the
// property's range switch on.
bool rangedOf(QVLIB_SYMBOLOGYDIALOG const& o, int32_t rangeSwitch) {
  return gSettings.config.bDraftByRanges && gSettings.dialog.conform.scanType.iAllowRanges &&
         on(o.switches.draftByRangesOn) && on(rangeSwitch);
}

// The decisions of a comparison that failed (flags), taken over those of one that passed.
void decideFromFlags(Decisions& d, QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_MISMATCHFLAGS const& flags, int fixMode) {
  // In fix mode 1 a common or text property is written when the comparison flagged it or when it
  // is drawn by ranges. In other modes those six decisions keep the values they came in with, and
  // only the cell decisions below are narrowed.
  QVLIB_SYMBOLOGYSWITCHES const& sw = o.switches;
  bool note = o.featureType == FEATURE_TYPE_Note;
  if (fixMode == 1) {
    // A note whose own text colour switch is on gets its colour written even when no colour
    // difference was flagged; the weight does the same with the dimension text weight switch.
    d.colour = on(flags.colourOn) || rangedOf(o, sw.colourRangeOn) || (note && on(sw.textColourOn));
    d.weight = on(flags.weightOn) || rangedOf(o, sw.weightRangeOn) || (note && on(sw.dimTextWeightOn));
    // Style and line style scale share one decision, so a difference in scale alone is enough to
    // write the style.
    d.style = on(flags.styleOn) || on(flags.lineStyleScaleOn) || rangedOf(o, sw.styleRangeOn);
    d.level = on(flags.levelOn) || rangedOf(o, sw.levelRangeOn);
    d.textWidth = on(flags.textWidthOn) || rangedOf(o, sw.textWidthRangeOn);
    d.textHeight = on(flags.textHeightOn) || rangedOf(o, sw.textHeightRangeOn);
  }
  // This applies in every fix mode, but only to a feature whose own type is Cell. A feature of
  // type Any that later resolves to a cell keeps the default cell decisions. A difference in one
  // axis decides the scale as a whole.
  if (o.featureType == FEATURE_TYPE_Cell) {
    d.cellScale = on(flags.scaleXOn) || on(flags.scaleYOn) || on(flags.scaleZOn) || rangedOf(o, sw.scaleXRangeOn) ||
                  rangedOf(o, sw.scaleYRangeOn) || rangedOf(o, sw.scaleZRangeOn);
    d.cellReplace = on(flags.cellNameOn) || on(flags.cellLibraryOn);
    d.cellGeometry = on(flags.libraryChecksumOn);
  }
}

// Compares the element with the feature; false when every test passed.
bool compare(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& sym, DgnModelRefP model,
             QVLIB_MISMATCHFLAGS* flags) {
  *flags = QVLIB_MISMATCHFLAGS{};
  // The drawing scale is applied in place, so the comparison works on a copy and the caller's
  // symbology keeps its sizes.
  auto copy = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>(sym);
  // With the drawing scale in use the element's sizes are compared at that scale.
  const char* multiScales = nullptr;
  // multiScales stays null unless the call supplies a list of scales; the null is passed on to the
  // match instead of an empty list.
  double scale = comSymb_getActiveScale(nullptr, &multiScales);
  if (gSettings.tools.ToolsDrawingScale.UseScale) qvSymb_applyDrawingScale(copy.get(), scale, true, true, false);
  std::u16string multi = multiScales ? qvSymb::widen(multiScales) : std::u16string();
  // The match reports success, so its result is inverted here: true means a difference was found,
  // with the details in flags.
  return !comSymb_match(&o, copy.get(), scale, comSymb_getGlobalErrorUors(), featureServices_errorScale(model),
                        multiScales ? multi.c_str() : nullptr, nullptr, true, flags, false, nullptr, model);
}

Decisions decide(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& sym, int fixMode,
                 DgnModelRefP model, QVLIB_MISMATCHFLAGS* flags) {
  Decisions d;
  int type = o.featureType;
  // Feature types outside this list, such as Linear, Shape or Hatch, are compared only in fix mode
  // 1. Otherwise they skip the comparison, flags stays as the caller set it and the defaults
  // apply.
  bool compared = type == FEATURE_TYPE_Cell || type == FEATURE_TYPE_Text || type == FEATURE_TYPE_Dimension ||
                  type == FEATURE_TYPE_Note || type == FEATURE_TYPE_Any || fixMode == 1;
  if (compared && compare(o, sym, model, flags)) decideFromFlags(d, o, *flags, fixMode);
  return d;
}

// The element a write rewrites: the element, the write's request, its model, its descriptor and
// where the rewritten descriptor goes.
struct WriteTarget {
  // These are plain pointers borrowed for the length of one write; nothing here is released by
  // this struct.
  MSElementP el;
  QVLIB_SYMBOLOGYWRITE* c;
  DgnModelRefP model;
  MSElementDescrP descr;
  MSElementDescrH newDescr;
};

// The rewrite of the feature's type.
int typeWrite(int type, WriteTarget const& t, Decisions const& d, QVLIB_MISMATCHFLAGS const* flags,
              uint8_t* colourSet) {
  // The returned status steers the caller: NOCHANGE and ERROR end the write before the common
  // properties, anything else lets them follow. The feature type picks the writer, while the
  // element's own type is passed along as a further argument.
  MSElementP const el = t.el;
  QVLIB_SYMBOLOGYWRITE* const c = t.c;
  DgnModelRefP const model = t.model;
  MSElementDescrP const descr = t.descr;
  MSElementDescrH const newDescr = t.newDescr;
  QVLIB_SYMBOLOGYDIALOG* o = c->featureOptions;
  int elementType = el->GetType();
  uint8_t replaced = 0;
  switch (type) {
    case FEATURE_TYPE_Cell:
      return comSymb_writeCell(el, descr, newDescr, &replaced, o, model, c, d.level, d.cellScale, d.cellReplace,
                               d.cellGeometry);
    case FEATURE_TYPE_Linear:
    case FEATURE_TYPE_Shape:
      return comSymb_writeLinear(newDescr, descr, &replaced, elementType);
    case FEATURE_TYPE_Text:
      // The text and note writers can report through colourSet that they have dealt with the
      // colour, and the common colour step is then skipped.
      return comSymb_writeText(el, descr, newDescr, &replaced, o, model, c, d.textWidth, d.textHeight, d.colour,
                               colourSet, elementType, flags, false);
    case FEATURE_TYPE_Dimension: return comSymb_writeDimension(el, descr, newDescr, &replaced, o, model, c, false);
    case FEATURE_TYPE_Note:
      return comSymb_writeNote(el, descr, newDescr, &replaced, o, model, c, d.textWidth, d.textHeight, d.colour,
                               colourSet, elementType);
    case FEATURE_TYPE_Hatch: return comSymb_writeHatch(newDescr, descr, &replaced, elementType, o, model, c);
    // A 3D object has no type-specific rewrite, so REPLACE is returned directly to let the common
    // properties be applied.
    case FEATURE_TYPE_3DObject: return MODIFY_STATUS_REPLACE;
    default: return MODIFY_STATUS_NOCHANGE;
  }
}

}  // namespace

// Differing names always need a write, with a null name counting as empty. For equal names the
// scale matters only when scaleOn is set and the gap reaches 0.01: 1.0 against 1.005 is left
// alone, 1.0 against 1.02 is written.
extern "C" QV_EXPORT bool qvSymbWrite_customStyleNeedsWrite(const char* elementStyle, const char* featureStyle, bool scaleOn,
                                                  double elementScale, double featureScale) {
  if (std::strcmp(elementStyle ? elementStyle : "", featureStyle ? featureStyle : "") != 0) return true;
  return scaleOn && std::fabs(elementScale - featureScale) >= 0.01;
}

// Runs in a fixed order: guards, decisions, the type's own rewrite, then the common properties on
// whatever that rewrite produced. Colour, weight, style and level are gathered first and set in
// one call at the end, so a refusal on the way returns before any of those four is applied by that
// call.
extern "C" QV_EXPORT int qvSymb_writeToElement(MSElementP el, QVLIB_SYMBOLOGYWRITE* c, DgnModelRefP model,
                                     MSElementDescrP descr, MSElementDescrH newDescr) {
  if (!el || !c || !descr || !newDescr || !c->featureOptions || !c->elementSymbology) return MODIFY_STATUS_NOCHANGE;
  // With componentOnly set, just the element whose ID was asked for is written; others pass
  // through unchanged.
  if (c->componentOnly && mdlElement_getID(el) != c->elementId) return MODIFY_STATUS_NOCHANGE;
  *newDescr = nullptr;
  // The write counts as done from here on, and each refusal below resets this to 0. The guards
  // above return without touching it.
  c->written = 1;
  QVLIB_SYMBOLOGYDIALOG& o = *c->featureOptions;
  QVLIB_ELEMENTSYMBOLOGY const& want = o.symbology;
  QVLIB_MISMATCHFLAGS flags{};
  Decisions d = decide(o, *c->elementSymbology, c->fixMode, model, &flags);

  int type = o.featureType;
  // Only the local type is resolved from the element; o.featureType remains Any, and the later
  // tests rely on that difference.
  if (type == FEATURE_TYPE_Any) type = feature_getFeatureTypeBySym(c->elementSymbology);
  uint8_t colourSet = 0;
  bool textFix = c->fixMode == 1 && (type == FEATURE_TYPE_Text || type == FEATURE_TYPE_Note);
  int result = typeWrite(type, {el, c, model, descr, newDescr}, d, textFix ? &flags : nullptr, &colourSet);
  if ((type == FEATURE_TYPE_Dimension || type == FEATURE_TYPE_Note) && el->GetType() == MSELM_TYPE_Dimension && c->fixMode == 1 &&
      *newDescr) {
    // The rebuilt dimension is compared again: its colour, weight, style and level decide anew.
    auto again = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    QVLIB_MISMATCHFLAGS second{};
    // If the rebuilt element can't be read, the first decisions stand. If it now matches, fresh
    // keeps its defaults and all four properties are written.
    if (qvSymb_readFromElement(*newDescr, &(*newDescr)->el, c->filePos, model, again.get()) == 0) {
      Decisions fresh;
      if (compare(o, *again, model, &second)) decideFromFlags(fresh, o, second, 1);
      d.colour = fresh.colour, d.weight = fresh.weight, d.style = fresh.style, d.level = fresh.level;
    }
  }
  // For type Any the common properties must still be applied when the type's writer had nothing to
  // change, so NOCHANGE is raised to REPLACE before the early return.
  if (o.featureType == FEATURE_TYPE_Any && result == MODIFY_STATUS_NOCHANGE) result = MODIFY_STATUS_REPLACE;
  if (result == MODIFY_STATUS_NOCHANGE || result == MODIFY_STATUS_ERROR) return result;
  // From here on the rebuilt descriptor takes precedence; the original element is used only when
  // no new one was made.
  MSElementP target = *newDescr ? &(*newDescr)->el : el;

  UInt32 colour = 0, weight = 0;
  Int32 style = 0;
  bool setColour = false, setWeight = false, setStyle = false;
  if (o.switches.colourOn && d.colour && !colourSet) {
    int32_t fc = want.colour;
    // Values up to 255 and the negative ones are passed on as they are: 3 stays 3 and -1 becomes
    // 0xFFFFFFFF. A higher value means the colour comes from the stored RGB, converted for this
    // model; if that fails, the colour is left out and the rest is still written.
    if (fc > 255 && fc != -1 && fc != -2) {
      RgbColorDef rgb{want.rgb[0], want.rgb[1], want.rgb[2]};
      setColour = qvColour_getElementColorFromRGB(&colour, &rgb, model) == 0;
    } else {
      colour = UInt32(fc);
      setColour = true;
    }
  }
  // For a note feature, elements read as text or text nodes don't take the feature's weight.
  bool noteText = o.featureType == FEATURE_TYPE_Note && (c->elementSymbology->elementType == MSELM_TYPE_Text ||
                                                          c->elementSymbology->elementType == MSELM_TYPE_TextNode);
  if (d.weight) {
    if (o.switches.weightOn && !noteText) {
      weight = UInt32(want.weight);
      setWeight = true;
    }
  }
  if (o.switches.styleOn && d.style) {
    std::u16string text = qvSymb::widen(want.lineStyle);
    // The order matters: the by-level and by-cell words are tested first, then anything not custom
    // is read as a number, so "3" gives style 3. What remains is a custom style name, and if
    // neither its name nor its scale calls for a write, the element keeps its style.
    if (comSymb_isByLevel(text.c_str())) {
      style = kStyleByLevel;
      setStyle = true;
    } else if (comSymb_isByCell(text.c_str())) {
      style = kStyleByCell;
      setStyle = true;
    } else if (!qvSymb_isCustomLineStyle(text.c_str())) {
      style = Int32(std::atoi(want.lineStyle));
      setStyle = true;
    } else if (qvSymbWrite_customStyleNeedsWrite(c->elementSymbology->lineStyle, want.lineStyle,
                                                 o.switches.lineStyleScaleOn != 0,
                                                 c->elementSymbology->lineStyleScale, want.lineStyleScale)) {
      // The host keeps no line-style parameters on elements: the style is set by its number.
      style = qvLineStyle_getNumberFromName(text.c_str(), model, true);
      if (style == -1) {
        c->written = 0;
        WChar msg[512];
        qvMSWChar_swprintf(msg, 512, symbText::kWriteCustomStyle, text.c_str());
        warn(c, DIALOGID_MsgBoxLarge, MessageBoxIconType_Information, msg);
        return MODIFY_STATUS_ERROR;
      }
      setStyle = true;
    }
  }
  // A feature bound to design/model templates is never written into another model.
  if (on(o.switches.modelNameOn)) {
    WChar display[1024] = {};
    const std::u16string templates = qvSymb::widen(want.fileModelName);
    // The check is skipped when the model's display name can't be had or is empty; otherwise the
    // name must match an entry of the template list, wildcards included.
    if (qvDgnFile_getDisplayName(display, model, false, false) == 0 && display[0] &&
        !qvDgnFile_isFileNameModelNameInList(display, templates.c_str(), QVSTRING_WILDCARD_Level(3))) {
      c->written = 0;
      WChar msg[1024];
      qvMSWChar_swprintf(msg, 1024, symbText::kWriteDesignModel, templates.c_str());
      warn(c, DIALOGID_MsgBox, MessageBoxIconType_Warning, msg);
      return MODIFY_STATUS_ERROR;
    }
  }
  // Class and graphic group depend on their switches alone, not on the comparison. A null pointer
  // stands for the one that is switched off.
  UInt32 cls = UInt32(want.elementClass), group = want.graphicGroup;
  if (o.switches.classOn || o.switches.graphicGroupOn) {
    UInt32 const* pc = o.switches.classOn ? &cls : nullptr;
    UInt32 const* pg = o.switches.graphicGroupOn ? &group : nullptr;
    if (*newDescr)
      qvElmdscr_setProperties(newDescr, nullptr, pg, pc, nullptr, nullptr, nullptr, nullptr, nullptr);
    else
      mdlElement_setProperties(el, nullptr, pg, pc, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  if (o.switches.sizeOn) {
    bool kb = o.switches.sizeIsMemory != 0;
    double allowed = kb ? want.sizeKB : double(want.componentCount);
    // The size is measured on the rebuilt descriptor if there is one. With a limit of 10 KB, 10240
    // bytes give 10.0 and pass, while 10752 give 10.5 and are refused.
    double found = kb ? double(mdlElmdscr_size(*newDescr ? *newDescr : descr)) / 1024.0
                      : double(mdlElmdscr_countElements(*newDescr ? *newDescr : descr));
    if (found > allowed) {
      c->written = 0;
      result = MODIFY_STATUS_ERROR;
      WChar text[512];
      qvMSWChar_swprintf(text, 512, (kb ? symbText::kWriteTooBigKB : symbText::kWriteTooBigComponents), allowed,
                         found);
      warn(c, DIALOGID_MsgBox, MessageBoxIconType_Information, text);
      return result;
    }
  }
  LevelId level = 0;
  bool setLevel = false;
  // Cells are left out because their writer was already given the level decision. An empty level
  // name sets no level.
  if (type != FEATURE_TYPE_Cell && o.switches.levelOn && d.level && want.levelName[0]) {
    std::u16string name = qvSymb::widen(want.levelName);
    DgnModelRefP holder = nullptr;
    if (qvLevel_nameExists(name.c_str(), model, &holder)) {
      // The ID is looked up in the model where the name was found, falling back to the element's
      // model when none was reported.
      setLevel = qvLevel_getIdFromName(&level, name.c_str(), holder ? holder : model, true, true) == 0;
    } else if (!c->silent) {
      bool doNotAsk = c->levelPromptAnswer != 0;
      if (comConfig_promptCreateLevel(name.c_str(), c->interactive != 0, &doNotAsk) != 0) {
        c->written = 0;
        return MODIFY_STATUS_ERROR;
      }
      // The answer is kept in the request, so later elements written with the same request start
      // from it.
      c->levelPromptAnswer = doNotAsk;
      setLevel = qvLevel_getIdFromName(&level, name.c_str(), model, true, true) == 0;
    }
  }
  // Exactly one of the descriptor and the element is passed, and a null property pointer marks a
  // property that was not decided on above.
  qvElm_setSymbology(*newDescr ? newDescr : nullptr, *newDescr ? nullptr : target, setColour ? &colour : nullptr,
                     setWeight ? &weight : nullptr, setStyle ? &style : nullptr, setLevel ? &level : nullptr, nullptr,
                     nullptr);
  return result;
}
