// comSymbWriteCell: a cell written to a Cell feature is replaced by a fresh copy of the library
// cell (or, without one, by a transformed copy of itself) at the old origin, with the chosen
// scale, rotation, base level and annotation state, keeping the old cell's enter-data texts.
// Relies on the toolkit's cell search and fetch (qvCell), the host's copy context (a library cell
// brought over with its levels, styles and definitions) and level-fixing of cell components, and
// the feature prompts; the cell selector dialog belongs to Conform.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Features/write/comSymbWrite.h"
#include "MicroStation/Features/write/comSymbWriteInternal.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featurePrompt.h"
#include "MicroStation/Features/symbology/qvSymbInternal.h"
#include "MicroStation/Features/symbology/symbMessages.h"
#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/cell/mdlCell.h"
#include "host/cell/mdlCopyContext.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_guard.h"
#include "qvCell/qvCell.h"
#include "qvElm/qvElm.h"
#include "qvLevel/qvLevel.h"
#include "qvParams/qvParams.h"
#include "host/input/InputQueue.h"
#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringMatch.h"
#include "qvTChar/qvMSWChar.h"

using qv::kError;
using namespace qvSymb;
using namespace comSymbWrite;

namespace {

// Turns the feature's switches into a name, scale, rotation and base level, builds the replacement
// cell and reports the outcome as a modify status. comSymb_writeCell decides whether the user must
// be asked and calls comSymb_replaceCell, which saves the old enter-data fields first, makes the
// new descriptor, fixes its levels and fills in the fields last. Choices made in the cell selector
// stay in the global settings, and the write context carries the written, cancelled and prompt
// answers, so one element's outcome can affect the next.
constexpr UInt32 kAnnotationCell = 0x1000;  // bit 12 of the cell flags
constexpr int kCellSelectorDialog = 49;     // Conform's cell selector


// In the element itself the annotation mark is bit 0 of the 16-bit word at byte 110, not the
// 0x1000 bit used in the symbology's cell flags. Copying through a local word changes that bit
// alone and needs no aligned access.
void setAnnotationBit(MSElementP cell, bool annotation) {
  UInt16 word = 0;
  std::memcpy(&word, reinterpret_cast<uint8_t*>(cell) + 110, 2);
  word = annotation ? UInt16(word | 1u) : UInt16(word & ~1u);
  std::memcpy(reinterpret_cast<uint8_t*>(cell) + 110, &word, 2);
}

// Blank or fill characters only.
bool isBlank(std::u16string_view s) {
  // An empty piece of text has nothing to fail on and therefore counts as blank.
  for (char16_t c : s)
    if (c != u' ' && c != mdlText_getEDFillChar()) return false;
  return true;
}

// Drops trailing blanks and fill characters but keeps leading and inner ones, so a field holding
// nothing else becomes empty.
std::u16string trimEnd(std::u16string s) {
  while (!s.empty() && (s.back() == u' ' || s.back() == mdlText_getEDFillChar())) s.pop_back();
  return s;
}

// Field starts count from 1, and a 0 is read as the beginning. In "No 12A" a field with start 4
// and length 3 gives "12A". A start past the end gives empty text, and a length reaching past it
// is cut.
std::u16string fieldText(QVLIB_DATAFIELDRECORD const& r, int i) {
  std::u16string s = r.text ? r.text : u"";
  size_t start = r.fields[i].start ? r.fields[i].start - 1u : 0;
  return start < s.size() ? s.substr(start, r.fields[i].len) : std::u16string();
}

// Gathers the records during the walk. Their text pointers are host heap memory that passes to the
// finished list, so the vector does not free them.
struct Collect {
  std::vector<QVLIB_DATAFIELDRECORD> records;
};

// Returns 0 on each path, so the walk goes on and the element stays as it is. Elements that are
// not text, cannot be read or have no fields add no record.
int collectStep(MSElementP el, void* context, DgnModelRefP, MSElementDescrP) {
  if (el->GetType() != MSELM_TYPE_Text) return 0;
  auto& c = *static_cast<Collect*>(context);
  WChar text[512] = {};
  TextEDParam ed{};
  if (mdlText_extractW(text, 512, nullptr, nullptr, nullptr, nullptr, nullptr, &ed, el) != 0) return 0;
  if (ed.numEDFields > 0) {
    // The element's whole string with every field at its true start, so a copy puts each
    // field's text back where it was.
    QVLIB_DATAFIELDRECORD r{};
    size_t units = rt_wcslen(text) + 1;
    r.text = static_cast<WChar*>(dlmSystem_mdlMalloc(units * sizeof(WChar)));
    // If the allocation failed, the text stays null and fieldText reads it as empty.
    if (r.text) std::memcpy(r.text, text, units * sizeof(WChar));
    // The record has 20 slots; further fields of the element are left out and also missing from
    // the counts compared later.
    r.fieldCount = std::min(ed.numEDFields, 20);
    for (int i = 0; i < r.fieldCount; i++) r.fields[i] = ed.edField[i];
    c.records.push_back(r);
  }
  // The extraction allocates the field array, so it is released here whether or not a record was
  // made; the record holds its own copies.
  if (ed.edField) dlmSystem_mdlFree(ed.edField);
  return 0;
}

// Walks the text elements of one cell (not its chain neighbours); the callback gets the walk's
// own pointer, so a descriptor it replaces (which may move) is followed.
template <typename F>
void eachText(MSElementDescrP cell, F&& f) {
  // Starting at the first component keeps the cell's own chain neighbours out. Nested complex
  // elements are entered where they stand, so texts come in storage order. A false from the
  // callback ends the list being walked.
  for (MSElementDescrP d = cell ? cell->h.firstElem : nullptr; d; d = d->h.next) {
    if (d->el.GetType() == MSELM_TYPE_Text) {
      if (!f(d)) return;
    } else if (d->h.firstElem) {
      eachText(d, f);
    }
  }
}

// The net transform of re-placing a cell: out of its old frame (rotation and scale) into the new
// one, about the old origin.
Transform replaceTransform(DPoint3d const& origin, RotMatrix const& oldRot, DPoint3d const& oldScale,
                           DPoint3d const& newScale, RotMatrix const& newRot) {
  // A zero old scale is divided by as 1, so an axis that was never filled in does not give an
  // infinite factor.
  double s[3] = {newScale.x / (oldScale.x ? oldScale.x : 1), newScale.y / (oldScale.y ? oldScale.y : 1),
                 newScale.z / (oldScale.z ? oldScale.z : 1)};
  double m[3][3];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      double v = 0;
      // This is new rotation times scale ratio times the transpose of the old rotation. The
      // transpose of a rotation is its inverse, so the old frame is undone before the new one is
      // applied.
      for (int k = 0; k < 3; k++) v += newRot.form3d[i][k] * s[k] * oldRot.form3d[j][k];
      m[i][j] = v;
    }
  Transform t{};
  double o[3] = {origin.x, origin.y, origin.z};
  for (int i = 0; i < 3; i++) {
    // The translation is the origin minus the matrix applied to it, which keeps the origin fixed.
    // With no rotation, a ratio of 2 and origin x 10, the shift is 10 - 20 = -10: x 10 stays at 10
    // and x 12 goes to 14.
    double shift = o[i];
    for (int j = 0; j < 3; j++) t.form3d[i][j] = m[i][j], shift -= m[i][j] * o[j];
    t.form3d[i][3] = shift;
  }
  return t;
}

bool matches(WCharCP pattern, std::u16string const& text, int level) {
  bool matched = false;
  // A comparison that fails counts as no match, whatever the flag holds.
  return qvStringMatch_withWildcards(&matched, pattern, text.c_str(), QVSTRING_WILDCARD_Level(level), false) == 0 &&
         matched;
}

// A real rotation has non-zero entries, so a matrix of exact zeros means that no rotation was
// recorded.
bool allZero(RotMatrix const& r) {
  for (auto const& row : r.form3d)
    for (double v : row)
      if (v != 0) return false;
  return true;
}


// A cell fetched from a library is copied from the library's root model, so that its levels,
// line and text styles and shared-cell definitions become the drawing's (a level the drawing
// lacks is copied into its level table). A cell made from the drawing's own definitions is left.
// The copy gives the library's graphic groups new numbers; the old element's group stays. listed is
// the cell-list library the name was found in (or null), for a cell no attached library holds.
int copyFromLibrary(MSElementDescrH cell, std::u16string const& name, DgnModelRefP model, UInt32 group,
                    DgnFileP listed) {
  DgnFileP library = nullptr;
  // The ordinary search comes first and the cell-list library is the fallback. If neither gives a
  // library, the cell came from the drawing's own definitions and there is nothing to bring over.
  if (qvCell_findCell(name.c_str(), &library, true) != 0 || !library) library = listed;
  if (!library) return 0;
  ElementCopyContextP copy = nullptr;
  int status = mdlCopyContext_create(&copy, mdlDgnFile_getDefaultModelRef(library), model);
  if (status != 0) return status;
  mdlCopyContext_setLevelHandling(copy, COPYCONTEXT_LEVELS_CopyByName);
  mdlCopyContext_setNewGraphicGroups(copy, true);
  mdlCopyContext_setNewTextNodeNumbers(copy, true);
  // The source is the descriptor in memory and nothing is written to the model; the caller still
  // changes levels and fields before the cell is finished.
  mdlCopyContext_setSourceFromDescr(copy, true);
  mdlCopyContext_setWriteElements(copy, false);
  status = mdlCopyContext_copyElement(copy, cell, nullptr);
  mdlCopyContext_free(&copy);
  // The context has just given the cell a new graphic group, so the old element's number is put
  // back. A group of 0 means ungrouped and is not applied.
  if (status == 0 && group)
    mdlElmdscr_setProperties(cell, nullptr, &group, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  return status;
}

// The base level as a level of the drawing: a level found in another file (a reference) is the
// drawing's level of that name, or copied from that file into the active model's level table.
int drawingLevel(LevelId* level, WCharCP name, DgnModelRefP model, DgnModelRefP holder) {
  // Level ids belong to one file. With no holder, or a holder in the same file as the model, the
  // id is already usable.
  if (!holder || mdlModelRef_getDgnFile(holder) == mdlModelRef_getDgnFile(model)) return 0;
  DgnModelRefP active = mdlModelRef_getActive();
  if (qvLevel_getIdFromName(level, name, active, true, false) == 0) return 0;
  // The copy goes into a local first, so the caller's level id is not overwritten by a copy that
  // failed. The level table is rewritten after a successful one.
  LevelId copied = 0;
  if (int status = mdlLevel_copy(&copied, active, holder, *level)) return status;
  mdlLevelTable_rewrite(active);
  *level = copied;
  return 0;
}

// Carries the old cell's enter-data fields into the new cell, once its symbology and levels are
// written; 1 when refused.
int carryDataFields(MSElementDescrP newCell, MSElementDescrP oldCell, QVLIB_DATAFIELDLIST* oldFields,
                    QVLIB_SYMBOLOGYWRITE* c, DgnModelRefP model) {
  QVLIB_DATAFIELDLIST* newFields = nullptr;
  comSymb_collectDataFields(newCell, model, &newFields);
  int result = 0;
  QVLIB_SYMBOLOGYDIALOG const& o = *c->featureOptions;
  // The converted string must outlive the copying below, because pat points into it. It is used
  // just when the feature's switch is on and the user may be asked.
  std::u16string patterns = widen(o.symbology.dataFields);
  WCharCP pat = on(o.switches.dataFieldsOn) && c->interactive ? patterns.c_str() : nullptr;
  // Fields are compared, not text elements: one text with three fields and three texts with one
  // field each both count 3. Equal counts are copied without asking.
  int oldCount = 0, newCount = 0;
  for (int i = 0; i < oldFields->count; i++) oldCount += oldFields->records[i].fieldCount;
  for (int i = 0; newFields && i < newFields->count; i++) newCount += newFields->records[i].fieldCount;
  if (oldCount == newCount) {
    if (comSymb_copyDataFields(newCell, oldFields, newFields, pat, 3, c, model) != 0) result = 1;
  } else {
    // Copying is the default, so an uneven count in a run without questions fills as many fields
    // as both sides have.
    enum { kCopy, kDrop, kIgnore } choice = kCopy;
    if (c->interactive) {
      std::vector<WCharCP> labels;
      std::vector<int> kinds;
      std::u16string question;
      if (newCount == 0) {
        question = format(symbText::kWriteDataFieldNone, oldCount);
      } else {
        question = format(symbText::kWriteDataFieldOther, newCount, oldCount);
        labels.push_back(symbText::kWriteDataFieldCopy), kinds.push_back(kCopy);
      }
      labels.push_back(symbText::kWriteDataFieldDrop), kinds.push_back(kDrop);
      labels.push_back(symbText::kWriteDataFieldIgnore), kinds.push_back(kIgnore);
      // The dialog returns a position in the list shown, and the list varies: position 0 is Copy
      // when the new cell has fields and Drop when it has none. The kinds array turns the position
      // back into a choice.
      int picked = 0;
      if (featurePrompt_radio(DIALOGID_MsgBoxOKCancel, symbText::kWriteDataFieldTitle, question.c_str(),
                              labels.data(), int(labels.size()), nullptr, &picked, nullptr) != ACTIONBUTTON_OK) {
        // Cancelling refuses the whole replacement: the caller discards the new cell on a 1.
        comSymb_freeDataFieldList(&newFields);
        return 1;
      }
      choice = decltype(choice)(kinds[size_t(picked)]);
    }
    if (choice == kCopy) {
      if (comSymb_copyDataFields(newCell, oldFields, newFields, pat, 3, c, model) != 0) result = 1;
    } else if (choice == kDrop) {
      // The old field texts stay in the drawing as stand-alone elements, although the new cell
      // does not take them.
      comSymb_addDataFieldTexts(oldCell, model);
      if (newCount > 0 && c->interactive)
        mdlDialog_openMessageBox(DIALOGID_MsgBox, symbText::kWriteDataFieldDropped,
                                 MessageBoxIconType_Information);
      mdlDialog_cmdNumberQueue(false, 0x010B000000000000ULL, nullptr, true);
    }
  }
  comSymb_freeDataFieldList(&newFields);
  return result;
}

}  // namespace

extern "C" {

QV_EXPORT int comSymb_collectDataFields(MSElementDescrP descr, DgnModelRefP model, QVLIB_DATAFIELDLIST** list) {
  return rt::guarded(kError, [&]() -> int {
    if (!descr || !list) return kError;
    Collect c;
    MSElementDescrP next = descr->h.next;
    // The descriptor is unhooked from its chain for the walk, so neighbouring elements add no
    // fields, and hooked up again straight afterwards.
    descr->h.next = nullptr;
    qvElm_modifyElementDescr(&descr, model, 0, &collectStep, &c);
    descr->h.next = next;
    auto* l = static_cast<QVLIB_DATAFIELDLIST*>(dlmSystem_mdlCalloc(1, sizeof(QVLIB_DATAFIELDLIST)));
    // A list is returned even when no fields were found, with count 0. The count is set only once
    // the record array exists, so it never promises records that are not there.
    if (!l) return kError;
    if (!c.records.empty()) {
      l->records = static_cast<QVLIB_DATAFIELDRECORD*>(
          dlmSystem_mdlCalloc(c.records.size(), sizeof(QVLIB_DATAFIELDRECORD)));
      if (l->records) {
        std::copy(c.records.begin(), c.records.end(), l->records);
        l->count = int(c.records.size());
      }
    }
    *list = l;
    return 0;
  });
}

// Frees from the inside out: texts, then the array, then the list. A null list is accepted and the
// pointer is cleared, so a second call does nothing.
QV_EXPORT void comSymb_freeDataFieldList(QVLIB_DATAFIELDLIST** list) {
  if (!list || !*list) return;
  for (int i = 0; i < (*list)->count; i++)
    if ((*list)->records[i].text) dlmSystem_mdlFree((*list)->records[i].text);
  if ((*list)->records) dlmSystem_mdlFree((*list)->records);
  dlmSystem_mdlFree(*list);
  *list = nullptr;
}

QV_EXPORT int comSymb_formatDataFields(QVLIB_DATAFIELDLIST const* list, WCharP* out) {
  if (!list || !out) return kError;
  int number = 0;
  for (int r = 0; r < list->count; r++)
    for (int i = 0; i < list->records[r].fieldCount; i++) {
      // The number goes up before the blank test, so blank fields keep their place: "A", blank,
      // "C" gives "1=A","3=C".
      number++;
      std::u16string text = trimEnd(fieldText(list->records[r], i));
      if (text.empty()) continue;
      // The comma depends on what the string already holds, so entries can be appended to one that
      // was started earlier.
      std::u16string entry = (*out && (*out)[0] ? u",\"" : u"\"") + widen(std::to_string(number).c_str()) + u"=" +
                             text + u"\"";
      qvStringDynamic_add(out, entry.c_str());
    }
  return kError;  // the result is not used
}

QV_EXPORT int comSymb_getDataFieldEntry(WCharCP list, int number, WCharP out, int size) {
  // Emptied first, so that a failed lookup leaves an empty string and not the caller's old
  // contents.
  if (out && size > 0) out[0] = 0;
  if (!list || !out || size < 1) return kError;
  std::u16string s = list;
  size_t at = 0;
  while (at <= s.size()) {
    size_t end = at;
    bool quoted = false;
    while (end < s.size() && (quoted || s[end] != u',')) quoted ^= s[end] == u'"', end++;
    // The entry ends at the first comma outside quotes, so a comma in a value is kept: from
    // "1=A,B","3=C" number 1 gives A,B. Quotes are then removed, including those inside a value.
    std::u16string entry = s.substr(at, end - at);
    entry.erase(std::remove(entry.begin(), entry.end(), u'"'), entry.end());
    // The first equals sign separates number and text, so the text may contain more of them. An
    // entry without one is skipped.
    size_t eq = entry.find(u'=');
    if (eq != std::u16string::npos && std::atoi(narrow(entry.substr(0, eq)).c_str()) == number) {
      std::u16string value = entry.substr(eq + 1);
      // A value too long for the buffer is cut to size - 1 characters, leaving room for the
      // terminator.
      size_t n = std::min(value.size(), size_t(size - 1));
      std::memcpy(out, value.data(), n * sizeof(WChar));
      out[n] = 0;
      return 0;
    }
    at = end + 1;
  }
  return kError;
}

QV_EXPORT int comSymb_copyDataFields(MSElementDescrP newCell, QVLIB_DATAFIELDLIST const* oldFields,
                                     QVLIB_DATAFIELDLIST const* newFields, WCharCP patterns, int wildcardLevel,
                                     QVLIB_SYMBOLOGYWRITE* c, DgnModelRefP model) {
  return rt::guarded(kError, [&]() -> int {
    if (!newCell || !oldFields) return kError;
    (void)newFields;
    // The index advances once per text element with fields, pairing it with the old record of the
    // same rank. The number runs on across elements, once per field pair, and selects the "n=text"
    // entry of the patterns.
    int index = 0, number = 0, status = 0;
    eachText(newCell, [&](MSElementDescrP& t) {
      WChar text[512] = {};
      DPoint3d origin{}, user{};
      RotMatrix rot{};
      TextSizeParam size{};
      TextParamWide params{};
      TextEDParam ed{};
      if (mdlText_extractW(text, 512, &origin, &user, &rot, &size, &params, &ed, &t->el) != 0) return true;
      // A text without fields uses up no old record, since such texts were not recorded in the old
      // cell either.
      if (ed.numEDFields <= 0) {
        if (ed.edField) dlmSystem_mdlFree(ed.edField);
        return true;
      }
      // No old records are left, so this text and those after it keep the library cell's own
      // contents.
      if (index >= oldFields->count) {
        dlmSystem_mdlFree(ed.edField);
        return false;
      }
      QVLIB_DATAFIELDRECORD const& old = oldFields->records[index++];
      std::u16string s = text;
      for (int i = 0; i < ed.numEDFields && i < old.fieldCount; i++) {
        number++;
        size_t width = ed.edField[i].len, start = ed.edField[i].start ? ed.edField[i].start - 1u : 0;
        // The value is cut to the shorter of the two fields: "ABCDE" going into a width of 3
        // becomes "ABC".
        std::u16string value = trimEnd(fieldText(old, i)).substr(0, std::min<size_t>(width, old.fields[i].len));
        WChar pattern[512] = {};
        if (patterns && comSymb_getDataFieldEntry(patterns, number, pattern, 512) == 0 && pattern[0] && c &&
            c->interactive && !matches(pattern, value, wildcardLevel)) {
          // The dialog toolkit's text prompt is not built: the pattern itself is the answer
          // the user would be offered first.
          value = std::u16string(pattern).substr(0, width);
        }
        // A field may reach past the end of the string, which is lengthened with blanks first.
        // Writing the full width then clears the old contents: "AB" in a field of 4 becomes "AB"
        // and two blanks.
        if (start + width > s.size()) s.resize(start + width, u' ');
        for (size_t k = 0; k < width; k++) s[start + k] = k < value.size() ? value[k] : u' ';
      }
      MSElement rebuilt{};
      // The rebuilt text goes in just when it is no larger than the element it replaces; otherwise
      // the text stays as it was.
      if (mdlText_createWithParams(&rebuilt, &t->el, s.c_str(), &origin, &rot, &size, &params, &ed, model) == 0 &&
          mdlElement_size(&rebuilt) <= mdlElement_size(&t->el)) {
        // The new element does not know that it is part of a cell, so the complex-component flag
        // is taken over from the one it replaces.
        rebuilt.ehdr.flags = UInt16((rebuilt.ehdr.flags & ~MSELM_FLAG_COMPLEX_COMPONENT) | (t->el.ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT));
        mdlElmdscr_replaceElement(&t, &rebuilt);  // same descriptor, same place in the cell
      }
      dlmSystem_mdlFree(ed.edField);
      return status == 0;
    });
    return status;
  });
}

QV_EXPORT int comSymb_addDataFieldTexts(MSElementDescrP oldCell, DgnModelRefP model) {
  int added = 0;
  eachText(oldCell, [&](MSElementDescrP t) {
    WChar text[512] = {};
    TextEDParam ed{};
    if (mdlText_extractW(text, 512, nullptr, nullptr, nullptr, nullptr, nullptr, &ed, &t->el) == 0) {
      std::u16string s = text;
      bool filled = false;
      for (int i = 0; i < ed.numEDFields; i++) {
        size_t start = ed.edField[i].start ? ed.edField[i].start - 1u : 0;
        // One field with real contents is enough to keep the whole text element; a field starting
        // past the end of the string counts as blank.
        if (start < s.size() && !isBlank(std::u16string_view(s).substr(start, ed.edField[i].len))) filled = true;
      }
      if (filled) {
        MSElement copy{};
        // Copies just the bytes the element really occupies. Its component flag is then cleared,
        // because the copy stands alone in the model.
        std::memcpy(&copy, &t->el, size_t(mdlElement_size(&t->el)));
        qvElm_clearComplexFlag(&copy);
        if (mdlElement_addToModel(&copy, model)) added++;
      }
    }
    if (ed.edField) dlmSystem_mdlFree(ed.edField);
    return true;
  });
  return added;
}

QV_EXPORT int comSymb_replaceCell(MSElementDescrH newDescr, MSElementDescrP oldDescr, QVLIB_SYMBOLOGYWRITE* c,
                                  WCharCP cellName, WCharCP baseLevel, QVLIB_ELEMENTSYMBOLOGY const* oldSym,
                                  DPoint3d const* scale, RotMatrix const* rotation, bool sharedOnly,
                                  DgnModelRefP model, bool trueScale, int levelMode, bool levelSwitch,
                                  int dataFieldLevel, int cellNameLevel) {
  return rt::guarded(-1, [&]() -> int {
    if (!newDescr || !oldDescr || !c || !oldSym) return -1;
    (void)levelSwitch;
    (void)dataFieldLevel;
    std::u16string name = cellName ? cellName : u"";
    DgnFileP listed = nullptr;  // the library that holds the name, also one of the cell list's
    if (!name.empty()) {
      WChar found[512] = {};
      // The name may be a wildcard pattern. On a match the real cell name takes its place;
      // otherwise the text is kept as typed and the library is forgotten, so the fallback fetch
      // below is not tried.
      if (qvCell_findCellWithWildcards(found, nullptr, name.c_str(), &listed, nullptr, true, true,
                                       QVSTRING_WILDCARD_Level(cellNameLevel)) == 0 && found[0])
        name = found;
      else
        listed = nullptr;
    }
    QVLIB_DATAFIELDLIST* oldFields = nullptr;
    // Taken before the new cell is built. With the setting off the list stays null, which also
    // skips carrying fields at the end.
    if (gSettings.config.bCopyDataFields) comSymb_collectDataFields(oldDescr, model, &oldFields);
    DPoint3d origin = get(oldSym->origin), oldScale = get(oldSym->scale);
    RotMatrix oldRot = get(oldSym->rotation);
    // A missing rotation becomes the identity. Zeros in the old frame would make the transform
    // below zero too and collapse the cell onto its origin.
    if (allZero(oldRot)) oldRot = RotMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    *newDescr = nullptr;
    if (!name.empty())
      qvCell_getElmDscrWithTags(newDescr, nullptr, name.c_str(), &origin, scale, rotation,
                                int(oldSym->graphicGroup), sharedOnly ? 1 : 0, false, trueScale, model, false);
    // A cell held only by a library of the cell list, which is not attached, comes from that library.
    if (!*newDescr && listed)
      qvCell_getElmDscrFromLibrary(newDescr, nullptr, name.c_str(), listed, &origin, scale, rotation,
                                   int(oldSym->graphicGroup), sharedOnly ? 1 : 0, trueScale, model);
    if (*newDescr) {
      // From here on each early return frees both the new cell and the saved fields, since neither
      // is owned by anything else yet.
      if (int status = copyFromLibrary(newDescr, name, model, oldSym->graphicGroup, listed)) {
        mdlElmdscr_freeAll(newDescr);
        comSymb_freeDataFieldList(&oldFields);
        return status;
      }
    } else {
      // The element's own cell, re-placed in its new frame.
      int status = duplicateAlone(newDescr, oldDescr);
      // With a cell name given, a failed copy is reported as -1, the same as a cell not found;
      // without one the host's own status is passed on.
      if (status != 0 || !*newDescr) {
        comSymb_freeDataFieldList(&oldFields);
        return name.empty() ? status : -1;
      }
      // A null scale or rotation means that the old value stays. With both null the old frame is
      // undone and applied again, and the copy lies where the cell was.
      Transform t = replaceTransform(origin, oldRot, oldScale, scale ? *scale : oldScale, rotation ? *rotation : oldRot);
      mdlElmdscr_transform(newDescr, &t);
    }
    // A shared cell spans its definition as placed, not the point it was made at.
    if ((*newDescr)->el.GetType() == MSELM_TYPE_SharedCell) qvCell_setRange(*newDescr, model);
    int result = 0;
    if (baseLevel && baseLevel[0]) {
      DgnModelRefP holder = nullptr;
      LevelId level = 0;
      if (!qvLevel_nameExists(baseLevel, model, &holder) &&
          qvLevel_getIdFromNameExt(&level, baseLevel, model, &holder, true, true) != 0) {
        // An earlier "do not ask again" is handed in and the new answer stored, so it holds for
        // later elements using the same context. A silent run does not ask and fails at once.
        bool doNotAsk = c->levelPromptAnswer != 0;
        if (c->silent || comConfig_promptCreateLevel(baseLevel, c->interactive != 0, &doNotAsk) != 0) {
          c->written = 0;
          mdlElmdscr_freeAll(newDescr);
          comSymb_freeDataFieldList(&oldFields);
          return MODIFY_STATUS_ERROR;
        }
        c->levelPromptAnswer = doNotAsk;
      }
      // Looked up again because the prompt may just have created the level. If it still cannot be
      // found, the cell keeps the levels it came with.
      if (qvLevel_getIdFromNameExt(&level, baseLevel, model, &holder, true, true) == 0) {
        if (drawingLevel(&level, baseLevel, model, holder) != 0) {
          c->written = 0;
          mdlElmdscr_freeAll(newDescr);
          comSymb_freeDataFieldList(&oldFields);
          return MODIFY_STATUS_ERROR;
        }
        bool relative = levelMode == 2;
        (*newDescr)->el.ehdr.level = level;   // the header stays there when the components cannot follow
        // Mode 2 shifts the components relative to the base level, other modes set them
        // absolutely. A failure gives 1 and drops the cell, unless an interactive user agrees to
        // go on.
        if (mdlCell_fixLevels(*newDescr, model, level, relative) != 0) {
          result = 1;
          if (c->interactive) {
            std::u16string text = format(symbText::kWriteCellLevels, (relative ? symbText::kWriteRelative
                                                                                      : symbText::kWriteAbsolute),
                                         name.c_str(), baseLevel, int(level), symbText::kWriteCellContinue);
            if (mdlDialog_openMessageBox(DIALOGID_MsgBoxConfirm, text.c_str(), MessageBoxIconType_Warning) ==
                ACTIONBUTTON_OK)
              result = 0;
          }
        }
      }
    }
    // Comes last, and just for a cell that is otherwise accepted: a refusal here still discards
    // the cell, and the Drop choice adds elements to the model, which must not happen for a cell
    // already given up.
    if (result == 0 && oldFields && oldFields->count > 0) result = carryDataFields(*newDescr, oldDescr, oldFields, c, model);
    comSymb_freeDataFieldList(&oldFields);
    if (result != 0) mdlElmdscr_freeAll(newDescr);
    return result;
  });
}

QV_EXPORT int comSymb_writeCell(MSElementP el, MSElementDescrP descr, MSElementDescrH newDescr, uint8_t* replaced,
                                QVLIB_SYMBOLOGYDIALOG* o, DgnModelRefP model, QVLIB_SYMBOLOGYWRITE* c,
                                bool writeLevel, bool writeScale, bool replace, bool geometry) {
  return rt::guarded(int(MODIFY_STATUS_ABORT), [&]() -> int {
    if (!el || !descr || !newDescr || !replaced || !o || !c || !c->elementSymbology) return MODIFY_STATUS_ABORT;
    *replaced = 1;
    QVLIB_SYMBOLOGYSWITCHES const& sw = o->switches;
    QVLIB_ELEMENTSYMBOLOGY const& f = o->symbology;
    QVLIB_ELEMENTSYMBOLOGY const& e = *c->elementSymbology;
    // An empty level name tells comSymb_replaceCell to leave the levels alone.
    std::u16string level = on(sw.levelOn) && writeLevel ? widen(f.levelName) : std::u16string();
    bool fromFeature = on(sw.cellNameOn) && f.cellName[0];
    std::u16string name;
    // A reference into the global settings: the name, library and scale chosen for one cell are
    // still there when the next one is written.
    auto& chosen = gSettings.dialog.conform.chooseCell;
    if (fromFeature)
      name = widen(f.cellName);
    else if (replace)
      name = widen(chosen.cCellNameA);
    // The feature's library, attached; its full path is remembered for the cell selector.
    WChar libraryPath[1024] = {};
    // Attached before any placing, so that the cell search can find the feature's library. An
    // empty name or a switch that is off attaches nothing.
    bool libraryAttached = on(sw.cellLibraryOn) && f.cellLibrary[0] &&
                           qvCell_attachLibrary(libraryPath, widen(f.cellLibrary).c_str(), nullptr, false, false) == 0;
    bool ask = false;
    DPoint3d scale = get(e.scale);
    bool anyScaleSwitch = on(sw.scaleXOn) || on(sw.scaleYOn) || on(sw.scaleZOn) || on(sw.scaleLock);
    bool ranged = (on(sw.scaleXRangeOn) || on(sw.scaleYRangeOn) || on(sw.scaleZRangeOn)) && on(sw.draftByRangesOn) &&
                  gSettings.config.bDraftByRanges;
    if (writeScale && anyScaleSwitch) {
      DPoint3d fs = get(f.scale);
      // Axes are taken one by one; an axis whose switch is off keeps the element's scale.
      if (on(sw.scaleXOn)) scale.x = fs.x;
      if (on(sw.scaleYOn)) scale.y = fs.y;
      if (on(sw.scaleZOn)) scale.z = fs.z;
      auto const& ds = gSettings.tools.ToolsDrawingScale;
      // These are the cases where the feature does not settle one scale by itself, so the selector
      // has to decide: ranges, an annotation or drawing scale mode of 2, or a list of several
      // scales.
      ask = ranged || f.annotationScaleOn == 2 || (ds.UseScale && ds.ActiveScale != 1 && f.cellScaleMode == 2) ||
            (ds.UseScale && ds.MultiScale && ds.MultiScales[0]);
      if (!ask && std::strchr(ds.MultiScales, ',')) scale = get(f.scale), ask = true;
    } else {
      // The element's scale, converted between annotation and non-annotation cells.
      bool elementAnnotation = (e.cellFlags & kAnnotationCell) != 0;
      bool featureAnnotation = (f.cellFlags & kAnnotationCell) != 0;
      double annotation = 1;
      if (elementAnnotation != featureAnnotation && mdlModelRef_getEffectiveAnnotationScale(model, &annotation) == 0 &&
          annotation > 0) {
        // With an annotation scale of 50, an annotation cell of scale 50 becomes a plain cell of
        // scale 1, and a plain cell of scale 1 becomes an annotation cell of scale 50, so the size
        // on screen stays the same.
        double k = elementAnnotation ? 1 / annotation : annotation;
        scale = {scale.x * k, scale.y * k, scale.z * k};
      }
    }
    if (gSettings.dialog.conform.display.iPromptCellSettings &&
        (replace || (writeScale && anyScaleSwitch) || on(sw.cellLibraryOn) || on(sw.cellTagsOn) ||
         on(sw.dataFieldCountOn) || on(sw.dataFieldsOn) || on(sw.libraryDateOn)))
      ask = true;
    RotMatrix rotation = get(e.rotation);
    bool useRotation = false;
    if (on(sw.angleXOn) || on(sw.angleYOn) || on(sw.angleZOn)) {
      double x = 0, y = 0, z = 0;
      // The rotation is taken apart into angles, the switched ones are replaced and the matrix is
      // built again, so the other angles keep the element's values.
      anglesOf(rotation, &x, &y, &z);
      if (on(sw.angleXOn)) x = f.xAngle;
      if (on(sw.angleYOn)) y = f.yAngle;
      if (on(sw.angleZOn)) z = f.zAngle;
      rotation = rotationFromAngles(x, y, z);
      useRotation = true;
    } else {
      // Without angle switches the element's rotation is passed on only if one was recorded and
      // the cell comes from the feature's name or library. Otherwise comSymb_replaceCell gets
      // null.
      useRotation = !allZero(rotation) && (fromFeature || on(sw.cellLibraryOn));
    }
    bool shared = !o->switches.allowedElementTypes[MSELM_TYPE_CellHeader];
    // The mode sits in bits 4 and 5 of the cell flags: 0x20 gives 2, the relative mode.
    int levelMode = int((f.cellFlags >> 4) & 0x3);
    int status = -1;
    bool trueScale = qvCell_getActiveTrueScaleLock();
    // Captures by reference, so a scale or true-scale setting changed later by the selector is
    // used by the calls that follow. Empty names and levels are passed as null.
    auto place = [&](std::u16string const& cell) {
      return comSymb_replaceCell(newDescr, descr, c, cell.empty() ? nullptr : cell.c_str(),
                                 level.empty() ? nullptr : level.c_str(), &e, &scale,
                                 useRotation ? &rotation : nullptr, shared, model, trueScale, levelMode,
                                 on(sw.levelOn), 3, o->selectCellRegex);
    };
    int result = MODIFY_STATUS_ABORT;
    bool done = false;
    // First attempt, made without the selector when the feature names the cell and nothing needs
    // asking. A -1 in an interactive run leads to an offer to browse, which sets ask and opens the
    // selector below.
    if (fromFeature && !ask) {
      status = place(name);
      if (status == 0) {
        result = MODIFY_STATUS_REPLACEDSCR_ABORT, c->written = 1, done = true;
      } else if (status == -2) {
        result = MODIFY_STATUS_DELETE, done = true;
      } else if (status == -1 && c->interactive) {
        std::u16string text = format(symbText::kWriteCellNotFoundBrowse, name.c_str());
        if (mdlDialog_openMessageBox(DIALOGID_MsgBoxConfirm, text.c_str(), MessageBoxIconType_Warning) !=
            ACTIONBUTTON_OK)
          c->cancelled = 1;
        else
          ask = true;
      } else if (status == -1 && chosen.cCellLibraryA[0]) {
        // Nobody can be asked here, so the library of the last choice is attached and the same
        // name tried once more.
        WChar path[512] = {};
        qvCell_attachLibrary(path, widen(chosen.cCellLibraryA).c_str(), nullptr, false, false);
        status = place(name);
        if (status == 0) result = MODIFY_STATUS_REPLACEDSCR_ABORT, c->written = 1, done = true;
      } else if (status == MODIFY_STATUS_ERROR || status == 1) {
        c->written = 0;
        return status == 1 ? int(MODIFY_STATUS_ABORT) : int(MODIFY_STATUS_ERROR);
      }
    }
    bool chosenEmpty = chosen.cCellNameA[0] == 0;
    // An interactive run opens the selector when there is a question or no earlier choice; a run
    // that is neither interactive nor silent just when there is no earlier choice. A silent run
    // does not open it.
    if (!done && (!fromFeature || ask) &&
        ((c->interactive && (chosenEmpty || ask)) || (!c->interactive && !c->silent && chosenEmpty))) {
      // The cell selector (dialog 49, Conform's): its presets from the feature first.
      auto& pre = chosen.presets;
      auto const& ds = gSettings.tools.ToolsDrawingScale;
      bool several = std::strchr(ds.MultiScales, ',') != nullptr;
      bool rangedX = ranged && on(sw.scaleXRangeOn), rangedY = ranged && on(sw.scaleYRangeOn),
           rangedZ = ranged && on(sw.scaleZRangeOn);
      pre.iDrawingScaleMode = f.cellScaleMode;
      pre.iAnnotationScaleMode = f.annotationScaleOn;
      // An axis is open to the user when several scales are offered, the feature does not fix it
      // or it has a range. For Z the model must also be 3D.
      pre.iAllowXScale = several || !on(sw.scaleXOn) || rangedX;
      pre.iAllowYScale = several || !on(sw.scaleYOn) || rangedY;
      pre.iAllowZScale = !(!mdlModelRef_is3D(model) || (!several && on(sw.scaleZOn) && !rangedZ));
      // A locked axis gets an empty range, which also clears the text left from an earlier cell.
      put(pre.cXScaleRangeA, pre.iAllowXScale ? std::string(o->scaleXRange) : std::string());
      put(pre.cYScaleRangeA, pre.iAllowYScale ? std::string(o->scaleYRange) : std::string());
      put(pre.cZScaleRangeA, pre.iAllowZScale ? std::string(o->scaleZRange) : std::string());
      pre.defaultScaleS = scale;
      // The drawing scale: applied by the dialog, or taken out of the scale here.
      if (f.cellScaleMode == 1)
        chosen.iApplyDrawingScale = 0;
      else if (f.cellScaleMode == 0)
        chosen.iApplyDrawingScale = 1;
      else if (!c->repeatRun && c->cellChoiceMade)
        chosen.iApplyDrawingScale = ds.UseScale;
      // When the dialog is not to apply the drawing scale, it is divided out here, but just from a
      // scale taken from the element: 100 at an active scale of 50 is offered as 2. The test for a
      // positive scale avoids dividing by zero.
      if (!chosen.iApplyDrawingScale && ds.UseScale) {
        if (!(anyScaleSwitch && writeScale) && ds.ActiveScale > 0)
          scale = {scale.x / ds.ActiveScale, scale.y / ds.ActiveScale, scale.z / ds.ActiveScale};
        ask = true;
      }
      chosen.scaleS = scale;
      // On a first run the element's own cell is offered; a repeat run keeps the name chosen
      // before.
      if (!c->repeatRun) put(chosen.cCellNameA, std::string(e.cellName));
      std::u16string own = widen(e.cellName);
      // Skipped when the element's own cell is in a library and there is nothing to ask; the
      // placing after this block then handles it.
      if (fromFeature || ask || !qvCell_existsInLibrary(own.c_str())) {
        pre.iAllowAnyCell = fromFeature ? 0 : 1;
        if (fromFeature) put(chosen.cCellNameA, narrow(name));
        if (libraryAttached) {
          pre.iAllowAnyLib = 0;
          put(chosen.cCellLibraryA, narrow(libraryPath));
        } else {
          pre.iAllowAnyLib = 1;
          WChar library[256] = {};
          qvCell_findCellInStdLibs(library, widen(chosen.cCellNameA).c_str());
          put(chosen.cCellLibraryA, narrow(library));
        }
        int action = 0;
        if (mdlDialog_openModal(&action, nullptr, kCellSelectorDialog) != 0) {
          c->written = 0;
          return int(MODIFY_STATUS_ABORT);
        }
        // Closing the dialog without OK also sets the cancelled mark, which a failure to open the
        // dialog above does not.
        if (action != ACTIONBUTTON_OK) {
          c->written = 0, c->cancelled = 1;
          return int(MODIFY_STATUS_ABORT);
        }
        // Remembered so that a repeat run takes its scale from this choice and does not fall back
        // to the element's.
        c->cellChoiceMade = 1;
        scale = chosen.scaleS;
        std::u16string picked = fromFeature ? name : widen(chosen.cCellNameA);
        trueScale = chosen.iTrueScale != 0;
        status = place(picked);
        if (status == 0) {
          result = MODIFY_STATUS_REPLACEDSCR_ABORT, done = true;
        } else if (status == -2) {
          result = MODIFY_STATUS_DELETE, done = true;
        } else {
          if (status == -1)
            warn(c, DIALOGID_MsgBox, MessageBoxIconType_Warning, format(symbText::kWriteCellNotFound, name.c_str()));
          c->written = 0;
          return int(MODIFY_STATUS_ABORT);
        }
      }
    }
    if (!done && c->repeatRun && c->cellChoiceMade) scale = chosen.scaleS;
    if (!done) {
      // The name is taken in order from the feature, the earlier choice when replacing, or the
      // element's own cell when geometry is asked for. With none of these it stays empty, and the
      // cell becomes a transformed copy of itself.
      std::u16string cell = fromFeature ? name : replace ? widen(chosen.cCellNameA) : geometry ? widen(e.cellName)
                                                                                           : std::u16string();
      status = place(cell);
      if (status == 0) {
        result = MODIFY_STATUS_REPLACEDSCR_ABORT;
      } else if (status == -2) {
        result = MODIFY_STATUS_DELETE;
      } else {
        c->written = 0;
        // A level that could not be created stays an error; other failures, such as a refused
        // question or a cell not found, stop the write.
        return status == MODIFY_STATUS_ERROR ? int(MODIFY_STATUS_ERROR) : int(MODIFY_STATUS_ABORT);
      }
    }
    // A shared cell is left out: the mark is set on a cell header only. It follows the feature
    // when its switch is on, otherwise the active annotation scale lock.
    if (*newDescr && (*newDescr)->el.GetType() == MSELM_TYPE_CellHeader) {
      bool annotation = on(sw.annotationCellOn) ? (f.cellFlags & kAnnotationCell) != 0 : qvParams_getActiveAnnotationScaleLock();
      setAnnotationBit(&(*newDescr)->el, annotation);
    } else if (!*newDescr && result != MODIFY_STATUS_DELETE) {
      if (c->interactive) warn(c, DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning,
                                  format(symbText::kWriteCellNotFound, name.c_str()));
      *replaced = 0;
      // With no descriptor and no deletion there is nothing to put in the old cell's place, so the
      // replaced mark set at the start is taken back along with the written one.
      c->written = 0;
      return int(MODIFY_STATUS_ERROR);
    }
    return result;
  });
}

}  // extern "C"
