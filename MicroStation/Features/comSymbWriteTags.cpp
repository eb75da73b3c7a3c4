// comSymbWriteTags: the attribute linkage and tags of a feature written to an element at its
// file position (see the header).
//
// State: the answer of the "Tag Options" question, remembered from the first interactive
// answer until the plug-in unloads (comSymbWrite_resetAnswers) and used by writes that may not
// ask.
#include "MicroStation/Features/comSymbWriteTags.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Features/comSymbTag.h"
#include "MicroStation/Features/comSymbWriteInternal.h"
#include "MicroStation/Features/feature.h"
#include "MicroStation/Features/featurePrompt.h"
#include "MicroStation/Features/qvSymbInternal.h"
#include "MicroStation/Features/symbMessages.h"
#include "MicroStation/Main/mainSettings.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dialog/MessageBox.h"
#include "host/tag/mdlTag.h"
#include "platform/rt_guard.h"
#include "qvCell/qvCell.h"
#include "qvInput/qvInput.h"
#include "qvMath/qvMath.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringDynamic.h"
#include "qvTChar/qvMSWChar.h"

using qv::kError;
using namespace qvSymb;

// Works in two separate paths that take an options block and an element's file position and hand
// back the position to go on with. The linkage path reads the element, swaps the feature's
// attribute linkage in the header and rewrites the descriptor, or does only the swap when the
// caller already holds a descriptor. The tag path either compares tag counts, sets and names and
// reports the first shortfall as text, or settles which tags a replaced cell keeps. Callers must
// carry on with the returned position, because a rewrite supplies a new one and gives 0 when it
// fails. The remembered answers are the state that outlives a call.
#define QV_EXPORT __attribute__((visibility("default")))

namespace {


// Longer text is cut to COMSYMBWRITE_MESSAGE_SIZE - 1 characters so the terminator still fits; the
// caller's buffer must therefore hold the full COMSYMBWRITE_MESSAGE_SIZE. A null message means the
// caller wants no text.
void say(WCharP message, std::u16string const& text) {
  if (!message) return;
  size_t n = std::min(text.size(), size_t(COMSYMBWRITE_MESSAGE_SIZE - 1));
  std::memcpy(message, text.data(), n * sizeof(WChar));
  message[n] = 0;
}

// The arguments are passed on unchecked, so their number, order and types must fit the
// placeholders of the text behind id.
template <typename... A>
std::u16string format(int id, A... args) {
  WChar buffer[COMSYMBWRITE_MESSAGE_SIZE];
  qvMSWChar_swprintf(buffer, COMSYMBWRITE_MESSAGE_SIZE, symbText(id), args...);
  return buffer;
}

bool isCell(int type) { return type == 2 || type == 35; }

// Deletes every linkage with the feature's id from el and appends the feature's data.
int replaceLinkage(QVLIB_SYMBOLOGYDIALOG const& o, MSElementP el) {
  QVLIB_ELEMENTSYMBOLOGY const& f = o.symbology;
  int length = std::clamp(int(f.attributeLength), 0, int(sizeof f.attributeData));
  // The data is padded to whole 16-bit words plus one spare word, all zero: 5 data bytes take 6,
  // and with the spare word 8 follow the header.
  std::vector<uint8_t> linkage(sizeof(LinkageHeader) + size_t(length + 1) / 2 * 2 + 2, 0);
  auto* header = reinterpret_cast<LinkageHeader*>(linkage.data());
  qvLinkage_setHeader(header, UInt16(f.attributeId), length);
  std::memcpy(linkage.data() + sizeof(LinkageHeader), f.attributeData, size_t(length));
  // The size to append comes from the header just filled in, so qvLinkage_setHeader has to run
  // first. The resize can only enlarge the buffer, which keeps the append from reading past its
  // end.
  size_t bytes = size_t(mdlLinkage_getWords(header)) * 2;
  linkage.resize(std::max(bytes, linkage.size()));
  mdlLinkage_deleteFromElement(el, UInt16(f.attributeId), 0, -1, nullptr, nullptr);
  return mdlElement_appendAttributes(el, int(bytes), linkage.data());
}

// The tags of the element (a chain), null for none.
MSElementDescrP tagsOf(MSElementCP el, DgnModelRefP model) {
  MSElementDescrP tags = nullptr;
  if (mdlTag_getElementTags(&tags, mdlElement_getID(el), model) != 0) tags = nullptr;
  return tags;
}

// The tag-set count, required sets and required tags of the element against the feature; an
// empty text when they pass.
std::u16string checkTags(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& e, DgnModelRefP model) {
  QVLIB_SYMBOLOGYSWITCHES const& sw = o.switches;
  QVLIB_ELEMENTSYMBOLOGY const& f = o.symbology;
  std::u16string manual = symbText(SYMBTEXT_WriteTagsManually);
  if (sw.tagCountOn & 0xFF) {
    // Counts are stored as floating point and rounded to the nearest whole number before the
    // comparison, so 1.9999 counts as 2.
    double ec = std::round(e.tagSetCount), fc = std::round(f.tagSetCount);
    if (!qvMath_matchIntByOperator(int(ec), f.tagSetCountOperator, int(fc))) {
      WChar op[16] = {};
      if (f.tagSetCountOperator != QVMATH_LOGIC_Equal) tagValue_getOperatorText(op, f.tagSetCountOperator);
      return format(SYMBTEXT_WriteTagCount, op, fc, ec) + manual;
    }
  }
  if (sw.tagSetsOn & 0xFF) {
    if (!qvStringAsList_matchA(e.tagSetNames, f.tagSetNames, ",", " ", true, true)) {
      WChar* missing = nullptr;
      std::u16string want = widen(f.tagSetNames), have = widen(e.tagSetNames);
      // Only the feature's sets that the element lacks are reported. When the lists differ but
      // nothing is missing, the count is 0 and the tag test below still runs.
      int count = qvStringAsList_subtractLists(&missing, want.c_str(), have.c_str(), u",", u"\"", u" ", true, true);
      std::u16string list = missing ? missing : u"";
      qvStringDynamic_free(&missing);
      if (count > 0) return format(SYMBTEXT_WriteTagSetsMissing, list.c_str()) + manual;
    }
  }
  if (sw.tagsOn & 0xFF) {
    comSymbTag::TagSetDefinitions const& defs = comSymbTag::hostDefinitions(model);
    std::vector<std::pair<std::string, std::string>> wanted;
    // "<ALL>" expands to each tag defined for the feature's sets, and a set without a definition
    // adds nothing. "<NONE>" asks for no tag.
    if (std::strcmp(f.tagNames, "<ALL>") == 0) {
      for (std::string const& set : comSymbTag::listMembers(f.tagSetNames)) {
        std::vector<comSymbTag::TagDefinition> tags;
        if (defs.get(set, &tags))
          for (auto const& t : tags) wanted.emplace_back(set, t.name);
      }
    } else if (std::strcmp(f.tagNames, "<NONE>") != 0) {
      // The list alternates set and tag: A, x, B, y gives (A, x) and (B, y). A set left over at
      // the end without a partner is ignored, as is a pair with an empty tag name.
      std::vector<std::string> pairs = comSymbTag::listMembers(f.tagNames);
      for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (!pairs[i + 1].empty()) wanted.emplace_back(pairs[i], pairs[i + 1]);
    }
    std::u16string lines;
    for (auto const& [set, tag] : wanted) {
      if (comSymbTag::findTagIndex(set.c_str(), tag.c_str(), e.tagNames, e.tagSetNames, defs) >= 0) continue;
      std::u16string line = format(SYMBTEXT_WriteTagMissingLine, symbText(SYMBTEXT_WriteTagSet),
                                   widen(set.c_str()).c_str(), symbText(SYMBTEXT_WriteTag), widen(tag.c_str()).c_str());
      // The 1 stands for the line break. With 200 characters collected, a line of 55 still fits
      // (256), while one of 56 ends the list.
      if (lines.size() + line.size() + 1 > 256) break;  // cut at a line end
      if (!lines.empty()) lines += u"\n";
      lines += line;
    }
    if (!lines.empty()) return format(SYMBTEXT_WriteTagsMissing, lines.c_str()) + manual;
  }
  return {};
}

// Deletes the tag elements of the chain (undoable).
void deleteTags(MSElementDescrP tags) {
  for (MSElementDescrP t = tags; t; t = t->h.next) mdlElement_undoableDelete(&t->el, t->h.filePos, false);
}

// The cell-tag mode of a replaced cell: the feature's, the question's answer (remembered), or
// the remembered answer when the write may not ask; -1 when the question was cancelled.
int cellTagMode(QVLIB_SYMBOLOGYDIALOG const& o, bool library, bool instance, bool interactive) {
  // With the cell-tag switch on and tags not required, the tags go whatever mode the flags hold,
  // and no question is asked.
  if ((o.switches.cellTagsOn & 0xFF) && !(o.switches.cellTagsRequired & 0xFF)) return COMSYMBWRITE_CELLTAGS_Delete;
  // The mode sits in bits 6 and 7 of cellFlags: 0x80 >> 6 gives mode 2.
  int mode = int((o.symbology.cellFlags >> 6) & 0x3);
  if (mode != COMSYMBWRITE_CELLTAGS_Ask) return mode;
  // With no tags on either side there is nothing to choose. The caller matches Ask against neither
  // Library nor Delete, so it leaves the cell alone.
  if (!library && !instance) return COMSYMBWRITE_CELLTAGS_Ask;
  // A remembered answer serves only silent writes; an interactive write puts the question again
  // each time.
  if (!interactive) return comSymbWrite::answers().tagOptions < 0 ? COMSYMBWRITE_CELLTAGS_Ask : comSymbWrite::answers().tagOptions;
  std::vector<int> modes;
  int question = SYMBTEXT_WriteTagInstanceOnly;
  if (library) modes.push_back(COMSYMBWRITE_CELLTAGS_Library), question = SYMBTEXT_WriteTagLibraryOnly;
  if (instance) modes.push_back(COMSYMBWRITE_CELLTAGS_Instance);
  if (library && instance) question = SYMBTEXT_WriteTagBoth;
  modes.push_back(COMSYMBWRITE_CELLTAGS_Delete);
  // Indexed by mode value, so the order must follow the COMSYMBWRITE_CELLTAGS_ constants; the
  // leading 0 is a filler.
  static constexpr int kLabels[] = {0, SYMBTEXT_WriteTagRetainLibrary, SYMBTEXT_WriteTagRetainInstance,
                                    SYMBTEXT_WriteTagDelete};
  std::vector<WCharCP> choices;
  for (int m : modes) choices.push_back(symbText(kLabels[m]));
  int choice = 0;
  int answer = featurePrompt_radio(DIALOGID_MsgBoxOKCancel, symbText(SYMBTEXT_WriteTagOptionsTitle),
                                   symbText(question), choices.data(), int(choices.size()), nullptr, &choice, nullptr);
  // Cancelling leaves an earlier remembered answer as it was.
  if (answer != ACTIONBUTTON_OK) return -1;
  // The choice is a position in modes, not a mode. With instance tags only, modes is {Instance,
  // Delete}, so choice 1 means Delete.
  comSymbWrite::answers().tagOptions = modes[size_t(choice)];
  return comSymbWrite::answers().tagOptions;
}

// Returns pos when nothing was rewritten, otherwise what the rewrite returned, which is 0 on
// failure.
UInt32 applyCellTags(UInt32 pos, DgnModelRefP model, QVLIB_SYMBOLOGYDIALOG const& o, bool interactive,
                     uint8_t* cancelled, WCharP message) {
  if (o.featureType != FEATURE_TYPE_Cell) return pos;
  MSElementDescrP d = nullptr;
  if (mdlElmdscr_read(&d, pos, model, 0, nullptr) == 0 || !d) return pos;
  UInt32 result = pos;
  MSElementDescrP instance = nullptr, library = nullptr, cell = nullptr;
  if (isCell(d->el.GetType())) {
    WChar name[512] = {};
    qvCell_extractName(name, &d->el);
    instance = tagsOf(&d->el, model);
    DPoint3d origin{0, 0, 0};
    qvCell_extract(&origin, nullptr, nullptr, nullptr, nullptr, 0, &d->el);
    // A cell without a name has nothing to look up, so library stays null and only the instance
    // tags count.
    if (name[0])
      qvCell_getElmDscrWithTags(&cell, &library, name, &origin, nullptr, nullptr, 0, 0, false,
                                qvCell_getActiveTrueScaleLock(), model, false);
    int mode = cellTagMode(o, library != nullptr, instance != nullptr, interactive);
    if (mode < 0) {
      if (cancelled) *cancelled = 1;
      say(message, symbText(SYMBTEXT_WriteTagCancelled));
    } else if (instance && (mode == COMSYMBWRITE_CELLTAGS_Library || mode == COMSYMBWRITE_CELLTAGS_Delete)) {
      deleteTags(instance);
      // The header is rewritten after its tags are deleted, and library tags are added only if
      // that succeeded. Each one gets the cell's element ID as target before it enters the model.
      result = mdlElement_rewriteInModel(&d->el, pos, model);
      if (mode == COMSYMBWRITE_CELLTAGS_Library && library && result) {
        ElementId id = mdlElement_getID(&d->el);
        for (MSElementDescrP t = library; t; t = t->h.next) {
          mdlTag_setTarget(&t->el, id);
          mdlElement_addToModel(&t->el, model);
        }
      }
    } else if (!instance && mode == COMSYMBWRITE_CELLTAGS_Library && library) {
      ElementId id = mdlElement_getID(&d->el);
      for (MSElementDescrP t = library; t; t = t->h.next) {
        mdlTag_setTarget(&t->el, id);
        mdlElement_addToModel(&t->el, model);
      }
    }
  }
  // All branches above run down to here, so a new branch must not return early or the four
  // descriptors leak.
  mdlElmdscr_freeAll(&instance);
  mdlElmdscr_freeAll(&library);
  mdlElmdscr_freeAll(&cell);
  mdlElmdscr_freeAll(&d);
  return result;
}

}  // namespace

// One instance serves the whole plug-in and is created on the first call, so it does not depend on
// static initialisation order.
comSymbWrite::RememberedAnswers& comSymbWrite::answers() {
  static RememberedAnswers remembered;
  return remembered;
}

extern "C" {

// changed is set to 1 only after a successful rewrite and is never cleared here, so the caller
// must initialise it.
QV_EXPORT UInt32 comSymb_writeApplyAttribsToHeader(UInt32 filePos, DgnModelRefP model,
                                                   QVLIB_SYMBOLOGYDIALOG const* o, uint8_t* changed,
                                                   WCharP message) {
  return rt::guarded(filePos, [&]() -> UInt32 {
    if (message) message[0] = 0;
    if (!o || !filePos || !(o->switches.attributeOn & 0xFF)) return filePos;
    if (!(o->switches.attributeDataOn & 0xFF)) {
      say(message, symbText(SYMBTEXT_WriteLinkageNoData));
      return filePos;
    }
    // Only mode 0 is written; any other mode leaves the element untouched and is answered with a
    // message.
    if (o->symbology.attributeMatchMode != 0) {
      say(message, symbText(SYMBTEXT_WriteLinkagePartial));
      return filePos;
    }
    MSElementDescrP d = nullptr;
    if (mdlElmdscr_read(&d, filePos, model, 0, nullptr) == 0 || !d) return filePos;
    UInt32 result = filePos;
    int status = replaceLinkage(*o, &d->el);
    if (status == 0) {
      result = mdlElmdscr_rewriteInModel(d, filePos, model);
      if (result && changed) *changed = 1;
      if (!result) say(message, symbText(SYMBTEXT_WriteNotRewritten));
    } else {
      say(message, format(SYMBTEXT_WriteLinkageFailed, int(kError)));
    }
    mdlElmdscr_freeAll(&d);
    return result;
  });
}

// Changes the header element of the caller's descriptor and writes nothing to the model; that step
// and the descriptor stay with the caller. Returns 0 on success.
QV_EXPORT int comSymb_writeAttribsToElmDSP(QVLIB_SYMBOLOGYDIALOG const* o, MSElementDescrP descr, bool) {
  return rt::guarded(kError, [&]() -> int {
    if (!o || !descr) return kError;
    return replaceLinkage(*o, &descr->el);
  });
}

// The compiler cannot check the variable arguments: callers must pass o, e, cancelled, repeatRun,
// interactive and message in exactly this order and these types. repeatRun is fetched although
// unused, because skipping it would shift the ones after it. They are read before the lambda,
// since va_start works only in the variadic function itself.
QV_EXPORT UInt32 comSymbWrite_applyTagsToHeader(UInt32 filePos, DgnModelRefP model, ...) {
  va_list args;
  va_start(args, model);
  auto* o = va_arg(args, QVLIB_SYMBOLOGYDIALOG*);
  auto* e = va_arg(args, QVLIB_ELEMENTSYMBOLOGY*);
  auto* cancelled = va_arg(args, uint8_t*);
  int repeatRun = va_arg(args, int);
  int interactive = va_arg(args, int);
  WCharP message = va_arg(args, WCharP);
  va_end(args);
  (void)repeatRun;
  return rt::guarded(filePos, [&]() -> UInt32 {
    if (message) message[0] = 0;
    if (!o || !e || !filePos) return filePos;
    QVLIB_SYMBOLOGYSWITCHES const& sw = o->switches;
    // Only the low byte of the combined switches counts, so a value of 0x100 reads as off.
    bool tagSwitches = (sw.tagCountOn | sw.tagSetsOn | sw.tagsOn | sw.tagSymbologyOn | sw.tagValuesOn) & 0xFF;
    // This decides between acting and checking. With the setting off or no tag switch on, cell
    // tags may be changed; otherwise tags are only compared and a shortfall is reported, with the
    // position returned unchanged.
    if (!gSettings.config.bCheckAttachedTags || !tagSwitches)
      return applyCellTags(filePos, model, *o, interactive != 0, cancelled, message);
    MSElement el{};
    // The read only confirms that an element can be read at this position; the comparison uses the
    // symbology in e.
    if (mdlElement_read(&el, model, filePos) != 0) return filePos;
    std::u16string refusal = checkTags(*o, *e, model);
    if (!refusal.empty()) say(message, refusal);
    return filePos;
  });
}

QV_EXPORT int comSymbWrite_getTagOptionsAnswer(void) { return comSymbWrite::answers().tagOptions; }
// Clears the remembered dimension scale and its toggle as well as the tag option.
QV_EXPORT void comSymbWrite_resetAnswers(void) { comSymbWrite::answers() = {}; }

}  // extern "C"
