// comSymbWriteTags: the attribute linkage and tags of a feature written to an element at its
// file position (see the header).
//
// State: the answer of the "Tag Options" question, remembered from the first interactive
// answer until the plug-in unloads (comSymbWrite_resetAnswers) and used by writes that may not
// ask.
#include "MicroStation/Features/write/comSymbWriteTags.h"
#include "MicroStation/Features/tree/featureServices.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/match/comSymbTag.h"
#include "MicroStation/Features/write/comSymbWriteInternal.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featurePrompt.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbInternal.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Features/write/qvSymbWrite.h"
#include "MicroStation/Features/symbology/symbMessages.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/listmodel/ListModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dialog/MessageBox.h"
#include "host/tag/mdlTag.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "platform/rt_string.h"
#include "qvCell/qvCell.h"
#include "qvInput/qvInput.h"
#include "qvMath/qvMath.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringDynamic.h"
#include "qvTChar/qvMSWChar.h"

using qv::kError;
using namespace qvSymb;
using namespace comSymbWrite;

namespace {


// Hands a refusal to the caller's buffer. A null buffer means the caller wants no text; otherwise
// the buffer must hold COMSYMBWRITE_MESSAGE_SIZE characters, since up to 1023 are copied and a
// terminator follows. A longer text is cut, and an empty one leaves an empty message.
void say(WCharP message, std::u16string const& text) {
  if (!message) return;
  size_t n = std::min(text.size(), size_t(COMSYMBWRITE_MESSAGE_SIZE - 1));
  std::memcpy(message, text.data(), n * sizeof(WChar));
  message[n] = 0;
}


// Both kinds count as cells, so applyCellTags handles a shared cell in the same way as a normal
// cell header.
bool isCell(int type) { return type == MSELM_TYPE_CellHeader || type == MSELM_TYPE_SharedCell; }


// Deletes every linkage with the feature's id from el and appends the feature's data.
int replaceLinkage(QVLIB_SYMBOLOGYDIALOG const& o, MSElementP el) {
  QVLIB_ELEMENTSYMBOLOGY const& f = o.symbology;
  // The length comes from the feature, so it is clamped to the data array before it sizes the
  // buffer and the copy; a negative length becomes 0.
  int length = std::clamp(int(f.attributeLength), 0, int(sizeof f.attributeData));
  // The data is rounded up to whole 16-bit words with one spare word, all zeroed. A length of 5
  // gives (5 + 1) / 2 * 2 + 2 = 8 bytes after the header, so the pad byte is zero.
  std::vector<uint8_t> linkage(sizeof(LinkageHeader) + size_t(length + 1) / 2 * 2 + 2, 0);
  auto* header = reinterpret_cast<LinkageHeader*>(linkage.data());
  qvLinkage_setHeader(header, UInt16(f.attributeId), length);
  std::memcpy(linkage.data() + sizeof(LinkageHeader), f.attributeData, size_t(length));
  // The header states the linkage's size in words, and that size is what gets appended. It is read
  // before the resize, which may move the storage that header points into; the resize makes sure
  // the append does not read past the buffer.
  size_t bytes = size_t(mdlLinkage_getWords(header)) * 2;
  linkage.resize(std::max(bytes, linkage.size()));
  // The old linkages go first, because a delete by id after the append would take the new one too.
  // If the append then fails, el has already lost them, so callers must not write el back on a
  // nonzero status.
  mdlLinkage_deleteFromElement(el, UInt16(f.attributeId), 0, -1, nullptr, nullptr);
  return mdlElement_appendAttributes(el, int(bytes), linkage.data());
}

// The tags of the element (a chain), null for none.
MSElementDescrP tagsOf(MSElementCP el, DgnModelRefP model) {
  // The caller owns the chain and frees it with mdlElmdscr_freeAll. A failed lookup is reported as
  // no tags, so callers need to test for null only.
  MSElementDescrP tags = nullptr;
  if (mdlTag_getElementTags(&tags, mdlElement_getID(el), model) != 0) tags = nullptr;
  return tags;
}

// The tag-set count, required sets and required tags of the element against the feature; an
// empty text when they pass.
std::u16string checkTags(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& e, DgnModelRefP model) {
  QVLIB_SYMBOLOGYSWITCHES const& sw = o.switches;
  QVLIB_ELEMENTSYMBOLOGY const& f = o.symbology;
  std::u16string manual = symbText::kWriteTagsManually;
  if (sw.tagCountOn & 0xFF) {
    // The counts are held as floating-point numbers, so both are rounded before the integer
    // comparison: 1.9999 counts as 2. The element's count is the left operand and the feature's
    // count the right one.
    double ec = std::round(e.tagSetCount), fc = std::round(f.tagSetCount);
    if (!qvMath_matchIntByOperator(int(ec), f.tagSetCountOperator, int(fc))) {
      WChar op[16] = {};
      // For plain equality the operator text stays empty, so the message shows just the required
      // and the actual count.
      if (f.tagSetCountOperator != QVMATH_LOGIC_Equal) tagValue_getOperatorText(op, f.tagSetCountOperator);
      return format(symbText::kWriteTagCount, op, fc, ec) + manual;
    }
  }
  if (sw.tagSetsOn & 0xFF) {
    // The match decides whether to look closer; the subtraction then names the sets that the
    // feature wants and the element lacks. When it finds none, the check goes on to the tags.
    if (!qvStringAsList_matchA(e.tagSetNames, f.tagSetNames, ",", " ", true, true)) {
      WChar* missing = nullptr;
      std::u16string want = widen(f.tagSetNames), have = widen(e.tagSetNames);
      int count = qvStringAsList_subtractLists(&missing, want.c_str(), have.c_str(), u",", u"\"", u" ", true, true);
      // The list is copied into a string of its own because the buffer it came from is freed on
      // the next line.
      std::u16string list = missing ? missing : u"";
      qvStringDynamic_free(&missing);
      if (count > 0) return format(symbText::kWriteTagSetsMissing, list.c_str()) + manual;
    }
  }
  if (sw.tagsOn & 0xFF) {
    comSymbTag::TagSetDefinitions const& defs = comSymbTag::hostDefinitions(model);
    std::vector<std::pair<std::string, std::string>> wanted;
    // With <ALL> the wanted tags are all those defined in each of the feature's tag sets, and a
    // set without a definition adds nothing. With <NONE> the wanted list stays empty and nothing
    // can be missing.
    if (std::strcmp(f.tagNames, "<ALL>") == 0) {
      for (std::string const& set : comSymbTag::listMembers(f.tagSetNames)) {
        std::vector<comSymbTag::TagDefinition> tags;
        if (defs.get(set, &tags))
          for (auto const& t : tags) wanted.emplace_back(set, t.name);
      }
    } else if (std::strcmp(f.tagNames, "<NONE>") != 0) {
      // The names form a flat list of alternating set and tag: members A, x, B, y give the pairs
      // (A, x) and (B, y). A pair with an empty tag name is skipped, as is a last set without a
      // tag.
      std::vector<std::string> pairs = comSymbTag::listMembers(f.tagNames);
      for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (!pairs[i + 1].empty()) wanted.emplace_back(pairs[i], pairs[i + 1]);
    }
    std::u16string lines;
    for (auto const& [set, tag] : wanted) {
      // A negative index means that the element has no such tag in that set.
      if (comSymbTag::findTagIndex(set.c_str(), tag.c_str(), e.tagNames, e.tagSetNames, defs) >= 0) continue;
      std::u16string line = format(symbText::kWriteTagMissingLine, symbText::kWriteTagSet,
                                   widen(set.c_str()).c_str(), symbText::kWriteTag, widen(tag.c_str()).c_str());
      if (lines.size() + line.size() + 1 > 256) break;  // cut at a line end
      if (!lines.empty()) lines += u"\n";
      lines += line;
    }
    if (!lines.empty()) return format(symbText::kWriteTagsMissing, lines.c_str()) + manual;
  }
  return {};
}

// Deletes the tag elements of the chain (undoable).
void deleteTags(MSElementDescrP tags) {
  // Only the elements in the file are deleted. The chain in memory stays whole, so rewriteTags can
  // still use it as a pattern for the new tags, and the caller still has to free it.
  for (MSElementDescrP t = tags; t; t = t->h.next) mdlElement_undoableDelete(&t->el, t->h.filePos, false);
}

// Tag symbology: every tag of the element that fails the text feature is written to it (through
// the symbology writer, as the element tools set an element by a feature). An empty text when
// every tag conforms.
std::u16string conformTagSymbology(QVLIB_SYMBOLOGYDIALOG const& o, MSElementCP el, DgnModelRefP model) {
  MSElementDescrP tags = tagsOf(el, model);
  // An element without tags has nothing to conform, so the text feature is not even looked up.
  if (!tags) return {};
  std::u16string refusal;
  std::u16string name = widen(o.symbology.tagSymbology);
  QVLIB_SYMBOLOGYFEATURE* text = feature_getByFullName(featureModel_getSettings()->loadedTree, name.c_str(), true, false);
  if (!text) {
    refusal = format(symbText::kWriteTagSymbology, widen(o.name).c_str()) + symbText::kWriteTagFeatureNotFound;
  } else {
    // The matcher and the writer work on a copy, so nothing they do to the options reaches the
    // feature in the loaded tree.
    auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>(text->options);
    auto sym = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    // The loop ends at the first refusal. Tags written before it keep their new symbology, so a
    // refusal does not mean that nothing was changed.
    for (MSElementDescrP t = tags; t && refusal.empty(); t = t->h.next) {
      // A tag whose symbology cannot be read is passed over and does not cause a refusal.
      if (qvSymb_readFromElement(t, &t->el, t->h.filePos, model, sym.get()) != 0) continue;
      if (comSymb_match(options.get(), sym.get(), 1.0, comSymb_getGlobalErrorUors(), featureServices_errorScale(model),
                        nullptr, nullptr, gSettings.dialog.conform.scanType.iAllowRanges != 0, nullptr, true, nullptr,
                        model))
        continue;
      // The write context starts zeroed, so interactive is off and warn() opens no box for these
      // writes. It lives on the stack, which is enough because it is used and read back within
      // this round.
      QVLIB_SYMBOLOGYWRITE c{};
      c.featureOptions = options.get();
      c.elementSymbology = sym.get();
      c.filePos = t->h.filePos;
      c.fixMode = gSettings.dialog.conform.scanType.iAllowRanges ? gSettings.dialog.conform.scanType.iFixRangesMode : 2;
      c.silent = 1;
      int status = mdlModify_elementSingle(model, t->h.filePos, reinterpret_cast<MdlModifyFunc>(&qvSymb_writeToElement),
                                           &c, nullptr);
      // The host's status alone is not enough: if the writer did not set written, the tag was not
      // brought to the feature and the write counts as refused.
      if (status == MODIFY_STATUS_ERROR || !c.written)
        refusal = format(symbText::kWriteTagSymbology, widen(text->options.name).c_str());
    }
  }
  mdlElmdscr_freeAll(&tags);
  return refusal;
}

// The required and actual texts of a failing field, and their labels.
struct Mismatch {
  // Filled by matchTagValues through the pointers in TagOutcome. The row indexes the feature's tag
  // value rows; the column is 0 for type, 1 for value and 2 for display. Both stay -1 until a
  // failure is reported.
  int row = -1, column = -1;
  std::string set, tag, actual;
};

// Anything other than "1" or "0", an empty field included, reads as a display state that is not
// checked.
std::u16string displayText(std::string const& field) {
  if (field == "1") return symbText::kOn;
  if (field == "0") return symbText::kOff;
  return symbText::kDontCheck;
}

// The tag-values loop: compares, fixes automatically, and lets the user edit the values until
// they conform. 0 when they do, 1 cancelled, 2 refused (reason in *refusal).
int editTagValues(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY* e, DgnModelRefP model,
                  bool repeatRun, bool interactive, std::u16string* refusal) {
  comSymbTag::HostDefinitions defs = comSymbTag::hostDefinitions(model);
  QVLIB_ELEMENTSYMBOLOGY const& f = o.symbology;
  // The requirements are built once before the loop because the feature does not change; between
  // rounds just e->tagValues does.
  const comSymbTag::TagRequirements req = comSymbTag::requirementsOf(o);
  // The values text of the last round, kept to notice a round that changed nothing.
  std::string previous;
  for (;;) {
    Mismatch m;
    comSymbTag::TagOutcome out;
    out.failingIndex = &m.row, out.failureKind = &m.column, out.set = &m.set, out.tag = &m.tag, out.value = &m.actual;
    // This is the one way out with 0. Edited or fixed values are thus compared again before the
    // caller may write them.
    if (comSymbTag::matchTagValues(req, *e, nullptr, nullptr, true, defs, out)) return 0;
    // Each round builds its own list model, and every path that leaves the round after this point
    // must destroy it first.
    ListModelP list = mdlListModel_create(5);
    if (!list) {
      *refusal = format(symbText::kWriteInternal, symbText::kWriteListModelCreate, 655);
      return 2;
    }
    std::vector<comSymbTag::TagRow> rows = comSymbTag::parseRows(f.tagValues);
    // The reported position is checked before it indexes the rows and the label table, because a
    // mismatch may come back without a usable row or column.
    if (m.row < 0 || size_t(m.row) >= rows.size() || m.column < 0 || m.column > 2) {
      tagValue_destroyListModel(list);
      WChar cause[128];
      qvMSWChar_swprintf(cause, 128, symbText::kWriteTagRowMissing, m.row, m.column);
      *refusal = format(symbText::kWriteInternal, cause, 603);
      return 2;
    }
    comSymbTag::TagRow const& row = rows[size_t(m.row)];
    std::u16string required, actual;
    // The required and actual labels of the type, value and display columns.
    static constexpr WCharCP kLabels[3][2] = {{symbText::kWriteRequiredType, symbText::kWriteActualType},
                                              {symbText::kWriteRequiredValue, symbText::kWriteActualValue},
                                              {symbText::kWriteRequiredDisplay, symbText::kWriteActualDisplay}};
    WCharCP requiredLabel = kLabels[m.column][0], actualLabel = kLabels[m.column][1];
    if (m.column == 0) {
      required = tagValue_getTypeName(std::atoi(row.type.c_str()));
      actual = tagValue_getTypeName(std::atoi(m.actual.c_str()));
    } else if (m.column == 1) {
      required = widen(row.value.c_str()), actual = widen(m.actual.c_str());
    } else {
      required = displayText(row.display), actual = displayText(m.actual);
    }
    // The list is filled with the element's values and set against the feature's. With the
    // auto-fix setting on, the corrections go into the list model, and reach the element's values
    // through the definition string built from it below.
    comSymbTag::TagAgainst against{f.tagSetNames, f.tagNames, f.tagValues};
    int fixed = 0, marked = 0;
    comSymbTag::fillListModel(list, {e->tagSetNames, e->tagNames, e->tagValues}, against, &fixed, &marked, defs,
                              f.tagRegex, gSettings.dialog.conform.iAutoFixTagValues != 0);
    // The question is skipped only on a repeat run with nothing left marked. On a first run the
    // user is asked even when marked is 0, and a write that may not ask is refused there.
    bool accept = marked == 0 && repeatRun;
    if (!accept) {
      if (!interactive) {
        tagValue_destroyListModel(list);
        *refusal = symbText::kWriteTagAborted;
        return 2;
      }
      std::u16string text = std::u16string(symbText::kWriteTagValuesIntro) + u"\n\n" +
                            symbText::kWriteTagFirstError;
      WChar lines[1024];
      qvMSWChar_swprintf(lines, 1024, symbText::kWriteTagErrorLines, symbText::kWriteTagColumnSet,
                         widen(m.set.c_str()).c_str(), symbText::kWriteTagColumnTag, widen(m.tag.c_str()).c_str(),
                         requiredLabel, required.c_str(), actualLabel, actual.c_str());
      // The message is cut to 1023 characters, the same limit as the engine's other formatted
      // texts.
      text = (text + lines).substr(0, 1023);
      // The list dialog's least form: the host's OK/Cancel box with the text; the rows are the
      // list model as filled (and fixed) above.
      if (mdlDialog_openMessageBox(DIALOGID_MsgBoxOKCancel, text.c_str(), MessageBoxIconType_Question) !=
          ACTIONBUTTON_OK) {
        tagValue_destroyListModel(list);
        // On a first run the reason stays empty, so the caller reports a cancel without a text; a
        // repeat run also gets the aborted message.
        if (repeatRun) *refusal = symbText::kWriteTagAborted;
        return 1;
      }
    }
    WChar* definition = nullptr;
    int built = tagValue_buildDefinitionString(list, &definition);
    tagValue_destroyListModel(list);
    // A failed build gives an empty text, which the tests below handle. The definition is
    // converted before it is freed on the next line.
    std::string values = built == 0 && definition ? narrow(definition) : std::string();
    qvStringDynamic_free(&definition);
    // Texts over 511 characters are cut after the last complete row. With 600 characters and the
    // last semicolon up to index 510 at index 498, the first 499 characters stay, semicolon
    // included.
    size_t cut = values.size() > 511 ? values.rfind(';', 510) : std::string::npos;
    if (cut != std::string::npos) values.resize(cut + 1);
    // Accepted without asking, a round that changes nothing cannot conform: refused rather
    // than asked for ever. (Asked, the dialog comes again until the user cancels.)
    if (accept && (values.empty() || values == previous)) {
      *refusal = symbText::kWriteTagAborted;
      return 2;
    }
    if (values.empty()) continue;  // the dialog comes again
    previous = values;
    // The new values go into the caller's symbology, so the next round compares them, and after
    // success rewriteTags makes the tags from this same text.
    put(e->tagValues, values);
  }
}

// The type of tag tagName in the definition of set setName (0 when the file does not define it).
UInt16 definitionType(WCharCP setName, WCharCP tagName, DgnModelRefP model) {
  DgnTagSpec* specs = nullptr;
  int count = 0;
  UInt16 type = 0;
  // Set and tag must both be found for a type to come back. Tag names are compared without regard
  // to case, and the search stops at the first tag that yields a nonzero type.
  if (mdlTag_getSetDef(&specs, &count, setName, model) == 0)
    for (int k = 0; k < count && !type; k++)
      if (rt_wcsicmp(specs[k].tagName, tagName) == 0) type = specs[k].defaultValue.type;
  mdlTag_freeSetDef(specs);
  return type;
}

// The value of a tag values row in the type its definition must have: an integer row keeps a
// short or long definition (else long), a real row is double, a text row characters. *retype is
// set when the definition's type is not that type.
DgnTagValue rowValue(comSymbTag::TagRow const& r, UInt16 defined, bool* retype) {
  // Zeroing the value first also terminates the characters copied below, which stop one short of
  // TAG_MAX_STRING.
  DgnTagValue value{};
  // Row type 0 is text, 1 is integer and any other number is real. An empty type field converts to
  // 0 and so counts as text.
  int type = std::atoi(r.type.c_str());
  if (type == 0) {
    value.type = MSELM_TAG_CHARACTER;
    std::u16string text = widen(r.value.c_str());
    size_t n = std::min(text.size(), size_t(TAG_MAX_STRING - 1));
    std::memcpy(value.stringValue, text.data(), n * sizeof(WChar));
  } else if (type == 1) {
    // An integer row fits a short or a long definition without changing it. Against a character
    // definition the value becomes long, the types differ and *retype tells the caller to rewrite
    // the definition.
    value.type = defined == MSELM_TAG_SHORT || defined == MSELM_TAG_LONG ? defined : UInt16(MSELM_TAG_LONG);
    value.longValue = Int32(std::atol(r.value.c_str()));
  } else {
    value.type = MSELM_TAG_DOUBLE;
    value.doubleValue = rt::parseLeadingDouble(r.value);
  }
  *retype = defined != 0 && value.type != defined;
  return value;
}

// The tags deleted and made again from the tag values text; the header's new position. A row
// whose type differs from its tag's definition rewrites the definition first (the row's value as
// its default), so the new tag and its set agree.
UInt32 rewriteTags(UInt32 pos, DgnModelRefP model, QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& e) {
  MSElementDescrP d = nullptr;
  // A zero return means that nothing was read; the old position is returned and no tag has been
  // touched yet.
  if (mdlElmdscr_read(&d, pos, model, 0, nullptr) == 0 || !d) return pos;
  MSElementDescrP tags = tagsOf(&d->el, model);
  if (!tags) {
    mdlElmdscr_freeAll(&d);
    return pos;
  }
  // The old tags leave the file before the header is rewritten and the new ones are added, so the
  // element does not carry both sets. The chain in memory now serves as the pattern.
  deleteTags(tags);
  // The rewrite can move the element, so the result replaces pos. A result of 0 means it failed,
  // and the loop below then makes no tags.
  UInt32 result = mdlElement_rewriteInModel(&d->el, pos, model);
  std::vector<comSymbTag::TagRow> rows = comSymbTag::parseRows(e.tagValues);
  // Tags are tied to the element by its id and not by its file position, so the id is what the new
  // tags are given.
  ElementId id = mdlElement_getID(&d->el);
  size_t i = 0;
  // Row i belongs to tag i, so the rows must be in the order of the host's tag chain. The index
  // also advances when a tag is skipped, which keeps the later tags on their own rows.
  for (MSElementDescrP t = tags; t && result; t = t->h.next, i++) {
    WChar set[TAG_MAX_NAME], tag[TAG_MAX_NAME];
    DgnTagValue value{};
    BoolInt displayed = 1;
    if (mdlTag_extract(set, TAG_MAX_NAME, tag, TAG_MAX_NAME, &value, &displayed, nullptr, nullptr, nullptr, nullptr,
                       &t->el) != 0)
      continue;
    // A tag beyond the last row is made again with the value and display state extracted from it.
    if (i < rows.size()) {
      comSymbTag::TagRow const& r = rows[i];
      bool retype = false;
      // When the set's definition does not name the tag, the type of the old tag's own value
      // stands in for it.
      UInt16 defined = definitionType(set, tag, model);
      value = rowValue(r, defined ? defined : value.type, &retype);
      if (retype) mdlTag_setDefValue(set, tag, &value, model);
      // Other display texts leave the state that was extracted from the old tag.
      if (r.display == "1") displayed = 1;
      if (r.display == "0") displayed = 0;
    }
    MSElement made{};
    // The old tag is the pattern for the new one; the target id, value and display state are
    // replaced.
    if (mdlTag_createFromTag(&made, &t->el, id, &value, displayed, nullptr, nullptr, nullptr) == 0)
      mdlElement_addToModel(&made, model);
  }
  // The new tags take the text feature's symbology as the checked ones did.
  if (result && on(o.switches.tagSymbologyOn)) conformTagSymbology(o, &d->el, model);
  mdlElmdscr_freeAll(&tags);
  mdlElmdscr_freeAll(&d);
  return result ? result : pos;
}


// The cell-tag mode of a replaced cell: the feature's, the question's answer (remembered), or
// the remembered answer when the write may not ask; -1 when the question was cancelled.
int cellTagMode(QVLIB_SYMBOLOGYDIALOG const& o, bool library, bool instance, bool interactive) {
  // A feature that checks cell tags but does not require them means that the cell should have
  // none, so this case is settled before the mode bits or any question.
  if ((o.switches.cellTagsOn & 0xFF) && !(o.switches.cellTagsRequired & 0xFF)) return COMSYMBWRITE_CELLTAGS_Delete;
  // Bits 6 and 7 hold the mode: flags of 0x80 give (0x80 >> 6) & 3 = 2, which keeps the instance's
  // tags.
  int mode = int((o.symbology.cellFlags >> 6) & 0x3);
  if (mode != COMSYMBWRITE_CELLTAGS_Ask) return mode;
  // With no tags on either side there is nothing to choose. applyCellTags has no branch for Ask,
  // so returning it leaves the cell as it is.
  if (!library && !instance) return COMSYMBWRITE_CELLTAGS_Ask;
  if (!interactive) return comSymbWrite::answers().tagOptions < 0 ? COMSYMBWRITE_CELLTAGS_Ask : comSymbWrite::answers().tagOptions;
  // The modes run parallel to the choices shown, so the index of the chosen button leads back to a
  // mode. With library tags only, the modes are {1, 3}, and choice 1 means Delete.
  std::vector<int> modes;
  WCharCP question = symbText::kWriteTagInstanceOnly;
  if (library) modes.push_back(COMSYMBWRITE_CELLTAGS_Library), question = symbText::kWriteTagLibraryOnly;
  if (instance) modes.push_back(COMSYMBWRITE_CELLTAGS_Instance);
  if (library && instance) question = symbText::kWriteTagBoth;
  modes.push_back(COMSYMBWRITE_CELLTAGS_Delete);
  // Indexed by mode value, so the order must follow the COMSYMBWRITE_CELLTAGS numbers. The null
  // entry stands for Ask, which is not offered as a choice.
  static constexpr WCharCP kLabels[] = {nullptr, symbText::kWriteTagRetainLibrary, symbText::kWriteTagRetainInstance,
                                    symbText::kWriteTagDelete};
  std::vector<WCharCP> choices;
  for (int m : modes) choices.push_back(kLabels[m]);
  int choice = 0;
  int answer = featurePrompt_radio(DIALOGID_MsgBoxOKCancel, symbText::kWriteTagOptionsTitle,
                                   question, choices.data(), int(choices.size()), nullptr, &choice, nullptr);
  if (answer != ACTIONBUTTON_OK) return -1;
  // Stored after OK only, so a cancelled question leaves the earlier answer in place for writes
  // that may not ask.
  comSymbWrite::answers().tagOptions = modes[size_t(choice)];
  return comSymbWrite::answers().tagOptions;
}

UInt32 applyCellTags(UInt32 pos, DgnModelRefP model, QVLIB_SYMBOLOGYDIALOG const& o, bool interactive,
                     uint8_t* cancelled, WCharP message) {
  // The cell-tag mode has a meaning for Cell features only; other features leave the tags alone.
  if (o.featureType != FEATURE_TYPE_Cell) return pos;
  MSElementDescrP d = nullptr;
  if (mdlElmdscr_read(&d, pos, model, 0, nullptr) == 0 || !d) return pos;
  UInt32 result = pos;
  // All three start null so that the common clean-up at the end also serves elements that are not
  // cells and lookups that find nothing.
  MSElementDescrP instance = nullptr, library = nullptr, cell = nullptr;
  if (isCell(d->el.GetType())) {
    WChar name[512] = {};
    qvCell_extractName(name, &d->el);
    instance = tagsOf(&d->el, model);
    DPoint3d origin{0, 0, 0};
    qvCell_extract(&origin, nullptr, nullptr, nullptr, nullptr, 0, &d->el);
    // A cell without a name cannot be looked up, so it counts as having no library tags.
    if (name[0])
      qvCell_getElmDscrWithTags(&cell, &library, name, &origin, nullptr, nullptr, 0, 0, false,
                                qvCell_getActiveTrueScaleLock(), model, false);
    // Which chains were found decides which choices the question may offer. The modes Ask and
    // Instance match no branch below and leave the tags untouched.
    int mode = cellTagMode(o, library != nullptr, instance != nullptr, interactive);
    if (mode < 0) {
      if (cancelled) *cancelled = 1;
      say(message, symbText::kWriteTagCancelled);
    } else if (instance && (mode == COMSYMBWRITE_CELLTAGS_Library || mode == COMSYMBWRITE_CELLTAGS_Delete)) {
      deleteTags(instance);
      // The header is rewritten once its tags are gone and before library tags are added; the
      // position it returns is the one the caller must use from then on.
      result = mdlElement_rewriteInModel(&d->el, pos, model);
      if (mode == COMSYMBWRITE_CELLTAGS_Library && library && result) {
        ElementId id = mdlElement_getID(&d->el);
        for (MSElementDescrP t = library; t; t = t->h.next) {
          // The library's tags must be pointed at this cell before they are added, or they would
          // not belong to it.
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
  mdlElmdscr_freeAll(&instance);
  mdlElmdscr_freeAll(&library);
  mdlElmdscr_freeAll(&cell);
  mdlElmdscr_freeAll(&d);
  return result;
}

}  // namespace

comSymbWrite::RememberedAnswers& comSymbWrite::answers() {
  // Created at the first call and shared by the writers, which get a reference and so change the
  // one remembered set.
  static RememberedAnswers remembered;
  return remembered;
}

extern "C" {

QV_EXPORT UInt32 comSymb_writeApplyAttribsToHeader(UInt32 filePos, DgnModelRefP model,
                                                   QVLIB_SYMBOLOGYDIALOG const* o, uint8_t* changed,
                                                   WCharP message) {
  return rt::guarded(filePos, [&]() -> UInt32 {
    // Cleared first, so an empty message afterwards means that no reason was given.
    if (message) message[0] = 0;
    if (!o || !filePos || !(o->switches.attributeOn & 0xFF)) return filePos;
    if (!(o->switches.attributeDataOn & 0xFF)) {
      say(message, symbText::kWriteLinkageNoData);
      return filePos;
    }
    // Mode 0 is the one mode whose data is written; any other is refused here, before the element
    // is read.
    if (o->symbology.attributeMatchMode != 0) {
      say(message, symbText::kWriteLinkagePartial);
      return filePos;
    }
    MSElementDescrP d = nullptr;
    if (mdlElmdscr_read(&d, filePos, model, 0, nullptr) == 0 || !d) return filePos;
    UInt32 result = filePos;
    // The replacement happens on the copy in memory. When it fails, the rewrite is skipped and the
    // element in the file keeps its old linkages.
    int status = replaceLinkage(*o, &d->el);
    if (status == 0) {
      // The whole descriptor is rewritten, not its header alone, and *changed is set only when
      // this yields a position.
      result = mdlElmdscr_rewriteInModel(d, filePos, model);
      if (result && changed) *changed = 1;
      if (!result) say(message, symbText::kWriteNotRewritten);
    } else {
      say(message, format(symbText::kWriteLinkageFailed, int(kError)));
    }
    mdlElmdscr_freeAll(&d);
    return result;
  });
}

QV_EXPORT int comSymb_writeAttribsToElmDSP(QVLIB_SYMBOLOGYDIALOG const* o, MSElementDescrP descr, bool) {
  return rt::guarded(kError, [&]() -> int {
    if (!o || !descr) return kError;
    // Works on the first element of the descriptor only. Storing the result is up to the caller,
    // who should do so only after a zero status.
    return replaceLinkage(*o, &descr->el);
  });
}

QV_EXPORT UInt32 comSymbWrite_applyTagsToHeader(UInt32 filePos, DgnModelRefP model, ...) {
  va_list args;
  va_start(args, model);
  // The arguments carry no type check, so callers must pass exactly these six in this order. The
  // two flags are read as int, which is what a bool becomes in a variadic call; a null pointer
  // must be passed as a typed pointer.
  auto* o = va_arg(args, QVLIB_SYMBOLOGYDIALOG*);
  auto* e = va_arg(args, QVLIB_ELEMENTSYMBOLOGY*);
  auto* cancelled = va_arg(args, uint8_t*);
  int repeatRun = va_arg(args, int);
  int interactive = va_arg(args, int);
  WCharP message = va_arg(args, WCharP);
  va_end(args);
  return rt::guarded(filePos, [&]() -> UInt32 {
    if (message) message[0] = 0;
    if (!o || !e || !filePos) return filePos;
    QVLIB_SYMBOLOGYSWITCHES const& sw = o->switches;
    // The switches are combined before the low byte is tested, so one that is on is enough, and
    // bits above the low byte do not count.
    bool tagSwitches = (sw.tagCountOn | sw.tagSetsOn | sw.tagsOn | sw.tagSymbologyOn | sw.tagValuesOn) & 0xFF;
    // The two ways exclude each other: the cell-tag mode applies only when attached tags are not
    // checked at all, either by the setting or for want of a switch.
    if (!gSettings.config.bCheckAttachedTags || !tagSwitches)
      return applyCellTags(filePos, model, *o, interactive != 0, cancelled, message);
    MSElement el{};
    if (mdlElement_read(&el, model, filePos) != 0) return filePos;
    std::u16string refusal = checkTags(*o, *e, model);
    // Tag symbology comes after the count, set and name checks because it writes to the tags; an
    // element refused by those checks is left untouched.
    if (refusal.empty() && on(sw.tagSymbologyOn)) refusal = conformTagSymbology(*o, &el, model);
    if (!refusal.empty()) {
      say(message, refusal);
      return filePos;
    }
    // Without the value switch the header itself was not rewritten, so the old position still
    // holds.
    if (!on(sw.tagValuesOn)) return filePos;
    switch (editTagValues(*o, e, model, repeatRun != 0, interactive != 0, &refusal)) {
      case 1:
        if (cancelled) *cancelled = 1;
        say(message, refusal);
        return filePos;
      case 2:
        say(message, refusal);
        return filePos;
      default:
        break;
    }
    // Reached only when the values conform. By now e holds the values as fixed or edited, and the
    // tags are made again from them even if the first comparison passed.
    return rewriteTags(filePos, model, *o, *e);
  });
}

QV_EXPORT int comSymbWrite_getTagOptionsAnswer(void) { return comSymbWrite::answers().tagOptions; }
// Puts back the defaults of the whole struct: the tag mode returns to -1, and the dimension scale
// toggle and scale return to off and 1.0 with it.
QV_EXPORT void comSymbWrite_resetAnswers(void) { comSymbWrite::answers() = {}; }

}  // extern "C"
