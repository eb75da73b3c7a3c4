// draft: the drafting engine (see draft.h).
//
// A script is cut at each ';' into sentences. Each sentence passes the rewriting steps in order
// (drawing scale, colour, dimension and note text, then the placement words); a step that marks
// the sentence handled has sent what it stands for, every other sentence is sent as written (a
// level name first offered for creation). The trailing key-in collected from "string=" and the
// forced text colour goes last, after the placement command the script started.
#include "MicroStation/Draft/draft.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Draft/draftByRanges.h"
#include "MicroStation/Draft/draftDialog.h"
#include "MicroStation/Draft/draftEngine.h"
#include "MicroStation/Draft/draftLinks.h"
#include "MicroStation/Draft/draftSettings.h"
#include "MicroStation/Draft/draftTexts.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/featureApply.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "qvLevel/qvLevel.h"
#include "qvParams/qvParams.h"
#include "qvText/qvText.h"
#include "qvView/qvView.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialog/MessageBox.h"
#include "host/input/CommandState.h"
#include "host/input/InputQueue.h"
#include "host/params/ActiveParams.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"
#include "platform/rt_trim.h"

namespace {

using qv::kError;
constexpr uint32_t kCmdDraftById = 0x030a0000u;
constexpr int kNameSelectionChange = 3, kPromptSelectionChange = 100;
constexpr int kBoxWarning = -119, kBoxError = -97, kIconStop = 3;
constexpr size_t kKeyinMax = 1023, kTrailingMax = 511, kStyleNameMax = 511;

DraftConformLink gConform{};

QVLIB_SYMBOLOGYFEATURE* loadedTree() { return featureModel_getSettings()->loadedTree; }

std::u16string format(WCharCP fmt, ...) {
  WChar buf[kKeyinMax + 1] = {};
  va_list args;
  va_start(args, fmt);
  rt_vsnwprintf(buf, kKeyinMax + 1, fmt, args);
  va_end(args);
  return buf;
}

}  // namespace

namespace draftEngine {

bool startsWith(std::u16string const& text, WCharCP word) {
  const size_t n = std::char_traits<char16_t>::length(word);
  return text.size() >= n && rt_wcsnicmp(text.c_str(), word, n) == 0;
}

std::u16string trimmed(std::u16string const& text) { return std::u16string(rt::trimmed(text, u" \t\r\n")); }

void send(std::u16string const& keyin, bool literal) {
  const std::u16string cut = keyin.substr(0, kKeyinMax);
  mdlInput_sendSynchronizedKeyinFrom(cut.c_str(), literal ? 1 : 0, INPUTQ_END, nullptr,
                                     literal ? DRAFT_SOURCE_Literal : DRAFT_SOURCE_Normal);
}

std::u16string withoutQuotes(std::u16string const& text) {
  // CSV rules: quotes open and close a field; a doubled quote inside a quoted field is one quote.
  std::u16string out;
  char16_t open = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (open) {
      if (c == open && i + 1 < text.size() && text[i + 1] == open) {
        out += c;
        ++i;
      } else if (c == open) {
        open = 0;
      } else {
        out += c;
      }
    } else if (c == u'"' || c == u'\'') {
      open = c;
    } else {
      out += c;
    }
  }
  return out;
}

int lineSpacingType(std::u16string const& name) {
  const std::u16string n = trimmed(name);
  for (int i = 0; i < 4; ++i)
    if (!rt_wcsicmp(n.c_str(), draftText::kLineSpacingTypes[i])) return i;
  return 0;
}

bool isNumericName(std::u16string const& name) {
  if (name.empty()) return false;
  size_t i = name[0] == u'-' ? 1 : 0;
  if (i == name.size()) return false;
  for (; i < name.size(); ++i)
    if (!(name[i] >= u'0' && name[i] <= u'9') && name[i] != u'.') return false;
  return true;
}

}  // namespace draftEngine

namespace {

using draftEngine::send;
using draftEngine::startsWith;
using draftEngine::trimmed;

// One script run: the settings read once at its start.
struct Run {
  QVLIB_SYMBOLOGYFEATURE const* feature = nullptr;
  bool useScale = false;
  double scale = 1.0;
  double annotation = 1.0;
  bool annotationOn = false;
  int lineSpacing = 0;
  bool trailingUsed = false;
  std::u16string trailing;

  bool isNote() const { return feature && feature->options.featureType == FEATURE_TYPE_Note; }
  void appendTrailing(std::u16string const& text) {
    trailing += text;
    if (trailing.size() > kTrailingMax) trailing.resize(kTrailingMax);
  }
};

double numberAfter(std::u16string const& sentence, size_t prefix) {
  return rt::parseLeadingDouble(std::u16string_view(sentence).substr(std::min(prefix, sentence.size())));
}

// Step 3: the drawing-scale words (only with the drawing scale in use and not 1).
bool rewriteForScale(Run& r, std::u16string const& s) {
  if (!r.useScale) return false;
  for (WCharCP word : draftText::kScaleWords) {
    if (!startsWith(s, word)) continue;
    std::u16string rest = s.substr(3);
    const size_t end = rest.find_first_of(u",;\n");
    double value = rt::parseLeadingDouble(rest.substr(0, end));
    if (value == 0.0) value = 1.0;
    if (r.feature && comSymb_draftScaleCellByDrawingScale(&r.feature->options.symbology,
                                                          gSettings.dialog.draft.chooseCell.iApplyDrawingScale != 0))
      value *= r.scale;
    send(format(draftText::kFmtScale, s.substr(0, 3).c_str(), value), false);
    return true;
  }
  for (WCharCP word : draftText::kTextSizeWords) {
    if (!startsWith(s, word)) continue;
    send(format(draftText::kFmtTextSize, s.substr(0, 3).c_str(), numberAfter(s, 3) * r.scale), false);
    return true;
  }
  if (startsWith(s, draftText::kLineSpacing)) {
    r.lineSpacing = draftEngine::lineSpacingType(s.substr(std::char_traits<char16_t>::length(draftText::kLineSpacing)));
    send(s, false);
    return true;
  }
  for (WCharCP word : {draftText::kLineSpace, draftText::kActiveLineSpace}) {
    if (!startsWith(s, word)) continue;
    double value = numberAfter(s, std::char_traits<char16_t>::length(word));
    if (r.lineSpacing != 3) value *= r.scale;
    send(format(draftText::kFmtLineSpace, value), false);
    return true;
  }
  if (startsWith(s, draftText::kLineStyleScale)) {
    double value = numberAfter(s, std::char_traits<char16_t>::length(draftText::kLineStyleScale));
    if (r.feature && r.feature->options.switches.lineStyleScaleOn) value *= r.scale;
    send(format(draftText::kFmtLineStyleScale, value), false);
    return true;
  }
  return false;
}

// Step 4: a colour sentence also sends the colour in the host's own form (never handled).
void rewriteColour(std::u16string const& s) {
  for (WCharCP word : {draftText::kColour, draftText::kActiveColour}) {
    if (!startsWith(s, word)) continue;
    const std::u16string text = trimmed(s.substr(std::char_traits<char16_t>::length(word)));
    int32_t colour = 0;
    RgbColorDef rgb{};
    WChar formatted[256] = {};
    if (qvSymb_getColourFromString(&colour, &rgb, text.c_str()) == 0 &&
        qvSymb_getColourAsStringExt(formatted, colour, &rgb, false, mdlModelRef_getActive(), 0) == 0)
      send(format(draftText::kFmtActiveColour, formatted), false);
    return;
  }
}

// Step 5: dimension text sizes (annotation factor; the note's own text size at the scale),
// colour and weight.
bool rewriteDimensionText(Run& r, std::u16string const& s) {
  struct Size {
    WCharCP word, dimForm, noteForm;
  };
  for (Size const& z : {Size{draftText::kDimTextHeight, draftText::kFmtDimTextHeight, draftText::kFmtTh},
                        Size{draftText::kDimTextWidth, draftText::kFmtDimTextWidth, draftText::kFmtTw}}) {
    if (!startsWith(s, z.word)) continue;
    const double value = numberAfter(s, std::char_traits<char16_t>::length(z.word));
    if (r.annotationOn && r.annotation > 1.0)
      send(format(z.dimForm, value / r.annotation), false);
    else
      send(s, false);
    if (r.useScale && r.isNote() && value * r.scale > 0) send(format(z.noteForm, value * r.scale), false);
    return true;
  }
  struct Plain {
    WCharCP word, noteForm;
  };
  for (Plain const& p : {Plain{draftText::kDimTextColour, draftText::kFmtTextStyleColour},
                         Plain{draftText::kDimTextWeight, draftText::kFmtWeight}}) {
    if (!startsWith(s, p.word)) continue;
    send(s, false);
    const std::u16string text = trimmed(s.substr(std::char_traits<char16_t>::length(p.word)));
    if (r.isNote() && !text.empty()) send(format(p.noteForm, text.c_str()), false);
    return true;
  }
  return false;
}

// The feature's colour as a forced text-style colour, for text placed through the text dialogs.
void forceTextColour(Run& r) {
  if (!r.feature || !gSettings.config.bTextForcecolouroverridematch) return;
  QVLIB_SYMBOLOGYDIALOG const& o = r.feature->options;
  if (!o.switches.colourOn || o.switches.textColourOn) return;
  LevelId level = 0;
  const std::u16string levelName = rt::fromUtf8(o.symbology.levelName);
  qvLevel_getIdFromName(&level, levelName.c_str(), mdlModelRef_getActive(), false, false);
  RgbColorDef rgb{o.symbology.rgb[0], o.symbology.rgb[1], o.symbology.rgb[2]};
  WChar formatted[256] = {};
  if (qvSymb_getColourAsStringExt(formatted, o.symbology.colour, &rgb, false, mdlModelRef_getActive(), level) != 0)
    return;
  r.trailingUsed = true;
  r.appendTrailing(format(draftText::kFmtTextStyleColour, formatted));
}

// Step 6: the placement words. true when handled.
bool rewritePlacement(Run& r, std::u16string const& s, int featureId) {
  if (startsWith(s, draftText::kString) && r.feature) {
    r.trailingUsed = true;
    const int method = r.feature->options.textPlacement;
    if (method == 0 || method == 4 || method == 7) {
      r.appendTrailing(s);
    } else {
      r.trailing.clear();
      r.appendTrailing(draftEngine::withoutQuotes(s.substr(std::char_traits<char16_t>::length(draftText::kString))));
    }
    return true;
  }
  struct Style {
    WCharCP word, form;
  };
  for (Style const& st : {Style{draftText::kDimStyleActive, draftText::kFmtDimStyleActive},
                          Style{draftText::kTextStyleActive, draftText::kFmtTextStyleActive}}) {
    if (!startsWith(s, st.word)) continue;
    std::u16string name = s.substr(std::char_traits<char16_t>::length(st.word));
    std::erase(name, u'"');
    name = trimmed(name).substr(0, kStyleNameMax);
    if (name.empty()) return false;
    send(format(st.form, name.c_str()), false);
    return true;
  }
  if (startsWith(s, draftText::kPlaceDialogText) || startsWith(s, draftText::kWordProcessor)) {
    forceTextColour(r);
    return false;
  }
  if (startsWith(s, draftText::kPlaceText)) {
    send(s, true);  // the literal form first; step 7 sends it again as a key-in
    return false;
  }
  if (startsWith(s, draftText::kPlaceNote)) {
    send(draftText::kPlaceNote, false);
    return true;
  }
  const bool angleX = startsWith(s, draftText::kAngleX);
  if (angleX || startsWith(s, draftText::kAngleY)) {
    const double angle = numberAfter(s, 4);
    UInt32 word = 0;
    ActiveParams::GetValue(word, ACTIVEPARAM_TOOLSETTINGSWORD);
    const UInt32 mode = word & TOOLWORD_ANGLEMODE;
    const bool zero = std::fabs(angle) <= 0.25, flip = std::fabs(angle - 180.0) <= 0.25;
    if (angleX && zero && (word & TOOLWORD_ANGLEFLIP) && (mode == 0x800 || mode == 0x1000)) word &= ~TOOLWORD_ANGLEFLIP;
    if (angleX && flip) word |= TOOLWORD_ANGLEFLIP | 0x800;
    if (!angleX && zero && (word & TOOLWORD_ANGLEFLIP) && mode == 0) word &= ~TOOLWORD_ANGLEFLIP;
    if (!angleX && flip) word |= TOOLWORD_ANGLEFLIP;
    ActiveParams::SetValue(word, ACTIVEPARAM_TOOLSETTINGSWORD);
    qvDialog_syncToolSettings();
    return true;
  }
  if (startsWith(s, draftText::kSelectCell) && r.feature) {
    send(format(draftText::kFmtSelectCell, featureId), false);
    return true;
  }
  return false;
}

// Step 7: a sentence sent as written; a level is offered for creation and quoted when the host
// would read it as a number or cut it at a blank.
void sendUnhandled(std::u16string const& s) {
  if (!startsWith(s, draftText::kLevel)) {
    send(s, false);
    return;
  }
  const std::u16string name = trimmed(s.substr(3));
  bool doNotAsk = false;
  comConfig_promptCreateLevel(name.c_str(), true, &doNotAsk);
  if (name.find(u' ') != std::u16string::npos || draftEngine::isNumericName(name))
    send(format(draftText::kFmtLevel, name.c_str()), false);
  else
    send(s, false);
}

void setTitle(MSDialogP window, WCharCP form, WCharCP name) {
  if (!window) return;
  mdlWindow_titleSet(window, format(form, name ? name : u"").c_str());
}

bool allowed(QVLIB_SYMBOLOGYFEATURE const* feature) {
  WChar message[FEATUREAPPLY_MESSAGE_SIZE] = {};
  if (feature_isAllowedInModel(feature, mdlModelRef_getActive(), message)) return true;
  mdlDialog_openMessageBox(kBoxWarning, message, kIconStop);
  return false;
}

}  // namespace

namespace {

// The symbology chosen in the drafting by-ranges dialog, in the form the feature model applies.
FEATURE_BYRANGES chosenByRanges() {
  auto const& r = gSettings.dialog.draft.byRanges;
  FEATURE_BYRANGES b{};
  auto copy = [](char* to, size_t size, const char* from) { draftEngine::copyBounded(to, size, from, size - 1); };
  copy(b.cLevelNameA, sizeof b.cLevelNameA, r.cLevelNameA);
  b.iColour = r.iColour;
  b.iWeight = r.iWeight;
  copy(b.cLineStyleNameA, sizeof b.cLineStyleNameA, r.cLineStyleNameA);
  b.dTextWidth = r.dTextWidthUORs;
  b.dTextHeight = r.dTextHeightUORs;
  b.dCellScale[0] = r.cellScalePtS.x, b.dCellScale[1] = r.cellScalePtS.y, b.dCellScale[2] = r.cellScalePtS.z;
  copy(b.cDimStyleNameA, sizeof b.cDimStyleNameA, r.cDimStyleNameA);
  copy(b.cTextStyleNameA, sizeof b.cTextStyleNameA, r.cTextStyleNameA);
  copy(b.cTextFontNameA, sizeof b.cTextFontNameA, r.cTextFontNameA);
  b.iShowActualSize = r.iShowActualSize;
  b.dCurrentScale = r.dCurrentScale;
  return b;
}

} // namespace

extern "C" {

QV_EXPORT void draft_setConformLink(DraftConformLink const* link) {
  handOver_record(__func__);
  gConform = link ? *link : DraftConformLink{};
}
QV_EXPORT DraftConformLink const* draft_getConformLink(void) { return &gConform; }

QV_EXPORT int draft_callFeatureKeyin(WCharCP keyinScript, int featureId) {
  if (!keyinScript || !*keyinScript) return kError;
  return rt::guarded(kError, [&] {
    Run r;
    QVLIB_SYMBOLOGYFEATURE* tree = loadedTree();
    r.feature = tree && featureId > 0 ? feature_getById(tree, featureId) : nullptr;
    auto const& ds = gSettings.tools.ToolsDrawingScale;
    r.scale = ds.ActiveScale;
    r.useScale = ds.UseScale && ds.ActiveScale != 1.0;
    r.lineSpacing = qvText_getActiveLineSpaceType();
    if (qvParams_getActiveAnnotationScaleLock()) {
      double factor = 1.0;
      if (mdlModelRef_getEffectiveAnnotationScale(mdlModelRef_getActive(), &factor) == 0) {
        r.annotation = factor;
        r.annotationOn = true;
      }
    }
    // Scripts hold at most 8191 characters (the feature's key-in field).
    std::u16string buffer = std::u16string(keyinScript).substr(0, 8191);
    while (!buffer.empty()) {
      const size_t cut = buffer.find(u';');
      const std::u16string s = buffer.substr(0, cut);
      bool handled = false;
      if (s.size() >= 2 && s[1] == u',') {
        send(s, false);
      } else {
        handled = rewriteForScale(r, s);
        if (!handled) rewriteColour(s);
        if (!handled) handled = rewriteDimensionText(r, s);
        if (!handled) handled = rewritePlacement(r, s, featureId);
        if (!handled) sendUnhandled(s);
      }
      if (cut == std::u16string::npos) break;
      buffer = buffer.substr(cut + 1);
      std::erase(buffer, u'\r');
      std::erase(buffer, u'\n');
    }
    if (r.trailingUsed && !r.trailing.empty()) send(r.trailing, false);
    return 0;
  });
}

QV_EXPORT int draft_matchConformFeature(QVLIB_SYMBOLOGYFEATURE const* feature) {
  return rt::guarded(kError, [&] {
    if (!gConform.dialog || !gConform.dialog() || !gConform.selectFeatureInMatches) return kError;
    return gConform.selectFeatureInMatches(gSettings.conform.candidateList, feature, &feature->options.symbology,
                                           &gSettings.conform.conformSymbology,
                                           gSettings.config.bCheckShapesaslinear != 0);
  });
}

QV_EXPORT int draft_startWithFeature(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* feature) {
  if (!feature) return kError;
  auto& draft = gSettings.dialog.draft;
  draftEngine::copyBounded(draft.cActiveFeatureNameA, sizeof draft.cActiveFeatureNameA, feature->options.name, 255);
  draftEngine::copyBounded(draft.cActiveKeyinA, sizeof draft.cActiveKeyinA, feature->options.keyinScript, 8191);
  draft.iActiveFeatureID = feature->id;
  const std::u16string display = rt::fromUtf8(feature->options.name);
  const std::u16string script = rt::fromUtf8(feature->options.keyinScript);
  return draft_callByFeature(nullptr, tree, feature, display.c_str(), script.c_str(), feature->id);
}

QV_EXPORT int draft_callByFeature(MSDialogP window, QVLIB_SYMBOLOGYFEATURE* list, QVLIB_SYMBOLOGYFEATURE* feature,
                        WCharCP displayName, WCharCP keyinScript, int featureId) {
  return rt::guarded(kError, [&]() -> int {
    if (feature && feature->options.featureType == FEATURE_TYPE_Separator) return kError;
    auto& draft = gSettings.dialog.draft;
    int result = 0;
    WCharCP title = nullptr;
    const bool conformOpen = gConform.dialog && gConform.dialog();
    bool place = true;
    if (conformOpen && gSettings.conform.locatedFilePos != 0) {
      place = false;
      QVLIB_SYMBOLOGYFEATURE* f = feature ? feature : (list ? feature_getById(list, featureId) : nullptr);
      if (!f) {
        result = kError;
      } else {
        if (!allowed(f)) return kError;
        draft.iActiveCmdType = DRAFT_CMDTYPE_ConformChange;
        title = draftText::kTitleConformChange;
        result = draft_matchConformFeature(f);
      }
    } else if (!conformOpen && mdlSelectionSet_isActive() && feature &&
               feature->options.featureType != FEATURE_TYPE_Unknown) {
      place = false;
      if (!allowed(feature)) return 0;
      draft.iActiveCmdType = DRAFT_CMDTYPE_SelectionChange;
      title = draftText::kTitleSelectionChange;
      mdlState_startPrimitive(&draft_resetFunc, nullptr, kNameSelectionChange, kPromptSelectionChange);
      mdlState_setDataPointFunction(&draft_dataFunc);
    }
    if (place) {
      if (feature && !allowed(feature)) return kError;
      draft.iActiveCmdType = DRAFT_CMDTYPE_Place;
      title = draftText::kTitlePlace;
      if (feature) {
        result = draft_callFeatureKeyin(keyinScript, featureId);
        draft_setNonKeyinSettings(&feature->options);
      } else if (featureId > 0) {
        const std::string id = std::to_string(featureId);
        mdlDialog_cmdNumberQueue(0, mainCommandNumber(kCmdDraftById), id.c_str(), 1);
      } else {
        mdlDialog_openMessageBox(kBoxError, draftText::kUnknownFeature, kIconStop);
        result = kError;
      }
    }
    if (title) setTitle(window, title, displayName);
    draftByRanges_followActiveFeature();
    return result;
  });
}

QV_EXPORT void draft_dataFunc(DPoint3d const*, int) {
  rt::guarded([&] {
    auto& draft = gSettings.dialog.draft;
    auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
    QVLIB_SYMBOLOGYFEATURE* tree = loadedTree();
    QVLIB_SYMBOLOGYFEATURE* feature = tree && draft.iActiveFeatureID > 0 ? feature_getById(tree, draft.iActiveFeatureID) : nullptr;
    if (feature) {
      *options = feature->options;
    } else {
      draftEngine::copyBounded(options->name, sizeof options->name, draft.cActiveFeatureNameA, 254);
      const std::u16string script = rt::fromUtf8(draft.cActiveKeyinA);
      featureKeyin_getDialogFromKeyin(options.get(), script.c_str(), gSettings.config.bCheckShapesaslinear != 0, true,
                                      true, nullptr, nullptr);
    }
    if (gSettings.config.bDraftByRanges && options->switches.draftByRangesOn) {
      const FEATURE_BYRANGES picks = chosenByRanges();
      featureSym_getSymbologyByRanges(&options->symbology, &picks);
    }
    feature_setBySelection(options.get());
    draft_resetFunc();
    mdlSelect_freeAll();
  });
}

QV_EXPORT void draft_resetFunc(void) {
  rt::guarded([&] {
    if (MSDialogP window = draftDialog_get(true)) {
      mdlWindow_titleSet(window, draftText::kTitleMenu);
      if (gConform.stop) gConform.stop(false);
    }
    mdlState_startDefaultCommand();
  });
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* draft_modifyFeatureList(QVLIB_SYMBOLOGYFEATURE* feature, DraftFeatureFunc callback,
                                                void* context) {
  if (!callback) return nullptr;
  return rt::guarded<QVLIB_SYMBOLOGYFEATURE*>(nullptr, [&]() -> QVLIB_SYMBOLOGYFEATURE* {
    const bool alternate = draftDialog_usesAlternateMenuType();
    auto* words = static_cast<uint64_t*>(context);
    for (QVLIB_SYMBOLOGYFEATURE* f = feature; f; f = f->next) {
      const uint64_t kept = words ? words[4] : 0;
      const bool shown = !draftDialog_isFeatureHidden(f, alternate) && !(f->flags & 32u);
      if (shown) {
        if (callback(f, context)) return f;
        if (QVLIB_SYMBOLOGYFEATURE* found = draft_modifyFeatureList(f->firstChild, callback, context)) return found;
      }
      if (words) words[4] = kept;
    }
    return nullptr;
  });
}

}  // extern "C"

ToolsDraftingServices const* draft_toolsServices() {
  static constexpr ToolsDraftingServices kServices{&draftDialog_get, &draft_startWithFeature};
  return &kServices;
}
