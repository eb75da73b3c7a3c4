// conformFunc: the match list's rows and the per-cell routines (see conformFunc.h).
#include "MicroStation/Conform/conformFunc.h"

#include <cstring>
#include <string>

#include "MicroStation/Features/match/comSymbScore.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/tools.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlSelect.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvElm/qvElm.h"
#include "qvFile/qvFileColour.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringMatch.h"
#include "qvTChar/qvTChar.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using toolsTexts::kAttachRef;
using toolsTexts::kModel;


// Builds the rows of a match list and acts on single elements found by a cell walk. Candidate
// features pass type, filter and visibility tests before they get a name, a score and an icon;
// members of configured lists become rows through callbacks that share one context pointer. Scores
// for such lists are computed beforehand into an array indexed by member position, so the same
// list order and separators must be used for scoring and for adding rows. The cell routines share
// a counter owned by the caller, which decides on which visit they act and when they end the walk.
std::u16string unquoted(WCharCP member) {
  std::u16string m = member ? member : u"";
  if (m.size() >= 2 && m.front() == u'"' && m.back() == u'"') m = m.substr(1, m.size() - 2);
  return m;
}

// The string filter of the Conform dialog against one candidate; true when it is shown.
bool passesFilter(QVLIB_FLATFEATURE const& e) {
  auto const& d = gSettings.dialog.conform;
  int mode = d.stringFilter.iFilterMode;
  // An unset switch, a zero mode or an empty filter text shows every candidate. The options
  // pointer is read below without a test, so the caller must have checked it, as
  // conformFunc_copyMatchesToListModel does.
  if (!d.filter.biOn || mode == 0 || !d.stringFilter.cStringFilterA[0]) return true;
  std::u16string filter = rt::fromUtf8(d.stringFilter.cStringFilterA);
  struct Field {
    int bit;
    const char* text;
  };
  // The mode is a bit mask and one hit in a chosen field is enough: mode 5 searches the name and
  // the level name (1 + 4). A null text, such as that of a feature without a parent, is passed
  // over.
  const Field fields[] = {{1, e.options->name},
                          {2, e.options->description},
                          {4, e.options->symbology.levelName},
                          {16, e.parentOptions ? e.parentOptions->name : nullptr}};
  for (Field const& f : fields)
    if ((mode & f.bit) && f.text && qvStringMatch_findTStringI(rt::fromUtf8(f.text).c_str(), filter.c_str())) return true;
  return false;
}

// A row of two cells: text (and info) in cell 0, the score text in cell 1.
int addRow(ListModelP model, WCharCP text, WCharCP scoreText, int32_t const* info) {
  if (!model || !text) return -1;
  ListRowP row = mdlListRow_create(model);
  if (!row) return -1;
  mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), text, false);
  mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, 0), text);
  // The info value is copied out here, so the caller's variable need not outlive the call.
  if (info) mdlListCell_setInfoField(mdlListRow_getCellAtIndex(row, 0), 0, *info);
  // The score is written only when the row has a second cell, so a model with one column takes the
  // same call.
  if (scoreText && scoreText[0] && mdlListRow_getCellCount(row) > 1)
    mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, 1), scoreText);
  // A row that the model refused still belongs to this function and is destroyed here; after
  // success it must not be touched.
  if (mdlListModel_addRow(model, row) != 0) {
    mdlListRow_destroy(row);
    return -1;
  }
  return 0;
}

// Takes the single pointer from the walk's arguments. The caller must not read its own va_list
// after this call, since its state is then undefined.
CONFORMFUNC_ROWS* rowsOf(va_list args) { return va_arg(args, CONFORMFUNC_ROWS*); }

// True when the rows carry a filter text that the row text does not hold (ignoring case).
bool filteredOut(CONFORMFUNC_ROWS const* c, std::u16string const& text) {
  return c->filter && !qvStringMatch_findTStringI(text.c_str(), c->filter);
}

// The buffer must hold at least 16 characters. Without scores the text stays empty and addRow
// leaves the score cell alone; a score of 5 reads "05%".
void scoreText(WChar* out, CONFORMFUNC_ROWS const* c, int index) {
  out[0] = 0;
  if (c->scores) qvTChar_snprintf(out, 15, u"%02d%%", int(c->scores[index]));
}

// Counts one routine call into the counter; the element's top-level position in the model.
UInt32 topPosition(MSElementDescrP element, uint64_t id, DgnModelRefP model) {
  // The position looked up by ID wins; the one stored in the descriptor serves only when the
  // lookup fails. 0 means no position, and conformFunc_actOnElementAt then changes nothing.
  UInt32 pos = 0;
  if (qvElm_getFilePosFromElmIDAndModel(&pos, id, model) == 0) return pos;
  return element ? element->h.filePos : 0;
}

struct CellArgs {
  int flag;
  int32_t* counter;
};

// The three arguments must be read in this order and with these types. The middle pointer is not
// used but has to be consumed to reach the counter.
CellArgs cellArgs(va_list args) {
  CellArgs a{};
  a.flag = va_arg(args, int);
  (void)va_arg(args, void*);
  a.counter = va_arg(args, int32_t*);
  return a;
}

// Acts on visit number onCall and then ends the walk by returning kError; earlier visits only
// count and return 0. With onCall 2 and a counter starting at 0, the first cell makes it 1 and the
// second is acted on, leaving 2. The counter must start at 0 for the numbering to hold.
int act(MSElementDescrP element, uint64_t id, DgnModelRefP model, va_list args, int onCall, bool select) {
  CellArgs a = cellArgs(args);
  if (!a.counter) return kError;
  if (*a.counter + 1 < onCall) {
    ++*a.counter;
    return 0;
  }
  conformFunc_actOnElementAt(topPosition(element, id, model), model, select, a.counter);
  return kError;
}

}  // namespace

extern "C" {

QV_EXPORT int conformFunc_candidateTextColour(uint32_t flags) {
  // The first rule whose flags the candidate carries gives the colour.
  struct Rule {
    uint32_t flags;
    int colour;
  };
  static constexpr Rule kRules[] = {
      {FEATURE_FLAG_HiddenAlt | FEATURE_FLAG_Hidden, CONFORMFUNC_COLOUR_Hidden},
      {FEATURE_FLAG_Flagged | FEATURE_FLAG_Temporary, CONFORMFUNC_COLOUR_Temporary},
  };
  // Order decides when a feature carries flags of both rules: a hidden and temporary feature gets
  // the hidden colour.
  for (Rule const& r : kRules)
    if (flags & r.flags) return r.colour;
  return LISTCELL_COLOR_Default;
}

QV_EXPORT void conformFunc_actOnElementAt(UInt32 filePos, DgnModelRefP model, bool select, int32_t* counter) {
  // Counted before the position test, so an element without a position still raises the counter.
  if (counter) ++*counter;
  if (!filePos) return;
  if (select) {
    mdlSelect_addElement(filePos, model, false);
    return;
  }
  // The descriptor is read only to be handed to the undoable delete, and the copy is freed here
  // whether or not the delete ran.
  MSElementDescrP d = nullptr;
  if (mdlElmdscr_read(&d, filePos, model, false, nullptr) > 0 && d) mdlElmdscr_undoableDelete(d, filePos, false);
  mdlElmdscr_freeAll(&d);
}

QV_EXPORT double conformFunc_scoreValue(QVLIB_MATCHSCORE const* s, int method) {
  if (!s) return 0;
  int total = s->matchWeight + s->mismatchWeight;
  // A total of at least 1 avoids a division by zero when both weights are 0. With weights 3 and 1
  // and a score sum of 250, the methods give 3, 75.0 and 62.
  if (total < 1) total = 1;
  switch (method) {
    case CONFORM_SCORE_Weight: return s->matchWeight;
    case CONFORM_SCORE_Percent: return double(s->matchWeight) / total * 100.0;
    default: return s->scoreSum / total;  // integer division, as the list shows it
  }
}

QV_EXPORT void conformFunc_formatScore(WCharP out, int outChars, QVLIB_MATCHSCORE const* s, int method) {
  if (!out || outChars < 1) return;
  // Emptied first, so a null score leaves an empty text rather than old content.
  out[0] = 0;
  if (!s) return;
  int total = s->matchWeight + s->mismatchWeight;
  if (total < 1) total = 1;
  switch (method) {
    case CONFORM_SCORE_Weight: qvTChar_snprintf(out, size_t(outChars), u"%02d", s->matchWeight); break;
    case CONFORM_SCORE_Percent:
      // Rounded for display only: weights 2 and 1 show "67%", while conformFunc_scoreValue returns
      // 66.66..., so rows with the same text can still sort apart.
      qvTChar_snprintf(out, size_t(outChars), u"%02.0lf%%", double(s->matchWeight) / total * 100.0);
      break;
    default: qvTChar_snprintf(out, size_t(outChars), u"%3d%%", s->scoreSum / total); break;
  }
}

QV_EXPORT int conformFunc_copyMatchesToListModel(void* entryArg, void* listModel) {
  auto* e = static_cast<QVLIB_FLATFEATURE*>(entryArg);
  auto model = static_cast<ListModelP>(listModel);
  if (!e || !e->options || !model) return 0;
  return rt::guarded<int>(0, [&]() -> int {
    bool shapesAsLinear = gSettings.config.bCheckShapesaslinear != 0;
    int type = feature_getFeatureTypeBySym(&gSettings.conform.conformSymbology);
    // Only candidates whose type fits that of the symbology being conformed are listed; the
    // setting lets shapes count as linear in that test.
    if (!feature_typesAreCompatible(e->options->featureType, type, shapesAsLinear)) return 0;
    if (!passesFilter(*e)) return 0;
    uint32_t flags = uint32_t(e->flags);
    // A feature hidden by the user is skipped whatever the dialog says; the other hidden flags
    // give way to the show-features setting.
    if ((flags & FEATURE_FLAG_HiddenByUser) ||
        ((flags & (FEATURE_FLAG_HiddenAlt | FEATURE_FLAG_Hidden)) && !gSettings.dialog.conform.filter.iShowFeatures))
      return 0;
    WChar score[32];
    conformFunc_formatScore(score, 32, &e->score, gSettings.dialog.conform.display.iScoreMethod);
    std::u16string name = rt::fromUtf8(e->options->name);
    int32_t id = e->featureId;
    if (addRow(model, name.c_str(), score, &id) != 0) return -1;
    // addRow returns only a status, so the new cell is fetched again as the first cell of the last
    // row.
    ListCellP cell = mdlListModel_getCellAtIndexes(model, mdlListModel_getRowCount(model) - 1, 0);
    mdlListCell_setTextColor(cell, conformFunc_candidateTextColour(flags));
    mdlListCell_setSelectedTextColor(cell, CONFORMFUNC_COLOUR_Hidden);
    bool filled = e->options->featureType == FEATURE_TYPE_Shape && e->options->symbology.filled != 0;
    // An icon number of 0 leaves the cell without an icon.
    if (int icon = feature_getIconByType(flags, e->options->featureType, filled, false))
      mdlListCell_setIcon(cell, icon, RTYPE_Icon, nullptr);
    return 0;
  });
}

QV_EXPORT int conformFunc_copyOneStringToListModel(ListModelP listModel, WCharCP text, WCharCP scoreText, int32_t const* info) {
  return rt::guarded<int>(-1, [&] { return addRow(listModel, text, scoreText, info); });
}

QV_EXPORT int conformFunc_copyStringToListModel(WCharCP, WCharCP member, int index, va_list args) {
  CONFORMFUNC_ROWS* c = rowsOf(args);
  if (!c || !member) return 0;
  WChar score[16];
  scoreText(score, c, index);
  std::u16string text = unquoted(member);
  // The filter sees the member without its quotes. Returning 0 for skipped and failed rows alike
  // lets the walk go on to the next member.
  if (filteredOut(c, text)) return 0;
  addRow(c->listModel, text.c_str(), score, nullptr);
  return 0;
}

QV_EXPORT int conformFunc_copyFormattedStringToListModel(WCharCP, WCharCP member, int index, va_list args) {
  CONFORMFUNC_ROWS* c = rowsOf(args);
  if (!c || !member || !c->format) return 0;
  WChar score[16];
  scoreText(score, c, index);
  std::u16string text = unquoted(member);
  if (filteredOut(c, text)) return 0;
  // Leaves 512 characters for the format's own text beyond the member: a member of 10 characters
  // gets a buffer of 522. The filter above was applied to the bare member, not to this finished
  // row.
  std::u16string row(text.size() + 512, u'\0');
  qvTChar_snprintf(row.data(), row.size() - 1, c->format, text.c_str());
  addRow(c->listModel, row.c_str(), score, nullptr);
  return 0;
}

QV_EXPORT int conformFunc_copyRefFileToListModel(WCharCP, WCharCP member, int index, va_list args) {
  CONFORMFUNC_ROWS* c = rowsOf(args);
  if (!c || !member) return 0;
  WChar file[QVDGNFILE_NAME_SIZE] = u"", model[QVDGNFILE_NAME_SIZE] = u"";
  qvDgnFile_splitFileNameModelName(unquoted(member).c_str(), file, model);
  if (!file[0]) return 0;
  // The row text is composed before the filter test, so the filter can also match the fixed words
  // and the model name. A member without a file part has already been dropped.
  std::u16string text = std::u16string(kAttachRef) + u" '" + file + u"'";
  if (model[0]) text += u", " + std::u16string(kModel) + u" '" + model + u"'";
  WChar score[16];
  scoreText(score, c, index);
  if (filteredOut(c, text)) return 0;
  addRow(c->listModel, text.c_str(), score, nullptr);
  return 0;
}

QV_EXPORT int conformFunc_scoreStringMember(WCharCP, WCharCP member, int index, va_list args) {
  auto* c = va_arg(args, CONFORMFUNC_SCORE*);
  if (!c || !member || !c->scores) return 0;
  std::string a = rt::toUtf8(unquoted(member)), b = rt::toUtf8(c->text ? c->text : u"");
  // Written at the member's own index, so the array needs room for each member of the list. A null
  // reference text is scored as an empty one.
  c->scores[index] = uint32_t(comSymbMatch_getStringScore(a.c_str(), b.c_str(), c->stringScore));
  return 0;
}

QV_EXPORT int conformFunc_getStringMatchScores(WCharCP list, WCharCP text, WChar separator, uint32_t* scores, bool flag) {
  if (!list || !text || !scores) return kError;
  // The context lives on the stack, which suffices because the walk finishes before this function
  // returns.
  CONFORMFUNC_SCORE c{text, scores, flag};
  WChar separators[2] = {separator, 0};
  qvStringAsList_processMembersExt(conformFunc_scoreStringMember, list, separators, u"\"", 0, &c);
  return 0;
}

QV_EXPORT int conformFunc_getColourTableMatchScores(WCharCP list, uint8_t const* colourTable, WChar separator,
                                          uint32_t* scores) {
  if (!list || !colourTable || !scores) return kError;
  return rt::guarded<int>(kError, [&] {
    WChar separators[2] = {separator, 0};
    int count = qvStringAsList_getCount(list, separators, u"\"", false);
    for (int i = 0; i < count; ++i) {
      WChar path[1024] = u"";
      // Set before the file is looked at, so a table that cannot be extracted or read scores 0 and
      // its row keeps its place.
      scores[i] = 0;
      if (qvStringAsList_getEntryToken(path, list, separators, u"\"", i) != 0) continue;
      RgbColorDef table[256] = {};
      if (qvFile_readColourTableToRGBArray(table, unquoted(path).c_str()) != 0) continue;
      // The share of equal entries 0..254 (entry 255 is never compared).
      int equal = 0;
      // The reference table is read as packed red, green, blue bytes and must hold at least 765 of
      // them (255 entries of 3).
      for (int k = 0; k < 255; ++k)
        equal += table[k].red == colourTable[3 * k] && table[k].green == colourTable[3 * k + 1] &&
                 table[k].blue == colourTable[3 * k + 2];
      // The division rounds down, so 100 means that all 255 compared entries agree; 254 equal
      // entries give 99.
      scores[i] = uint32_t(equal * 100 / 255);
    }
    return 0;
  });
}

QV_EXPORT int conformFunc_checkCellCountIsOne(QVLIB_SYMBOLOGYFEATURE*, MSElementDescrP, uint64_t elementId, DgnModelRefP, int,
                                    va_list args) {
  // Kept between calls to recognise the same cell visited twice in a row. A stale value does no
  // harm at the start of a count, because it is compared only when the counter is 1.
  static uint64_t previous = 0;
  CellArgs a = cellArgs(args);
  if (!a.counter) return kError;
  int result = 0;
  // Without the flag each visit counts. With it, visits A, A, B, C give 1, 1, 2 and then kError at
  // C, so the count never passes 2, which is enough to tell one cell from several.
  if (!a.flag) ++*a.counter;
  else if (*a.counter > 1) result = kError;
  else if (!(*a.counter == 1 && elementId == previous)) ++*a.counter;
  previous = elementId;
  return result;
}

QV_EXPORT int conformFunc_selectFirstElm(QVLIB_SYMBOLOGYFEATURE*, MSElementDescrP element, uint64_t elementId,
                               DgnModelRefP model, int, va_list args) {
  return act(element, elementId, model, args, 1, true);
}

// Passes over the first visited cell and selects the second; if the walk finds only one, nothing
// is selected and the counter ends at 1.
QV_EXPORT int conformFunc_selectNextElm(QVLIB_SYMBOLOGYFEATURE*, MSElementDescrP element, uint64_t elementId, DgnModelRefP model,
                              int, va_list args) {
  return act(element, elementId, model, args, 2, true);
}

QV_EXPORT int conformFunc_deleteFirstElm(QVLIB_SYMBOLOGYFEATURE*, MSElementDescrP element, uint64_t elementId,
                               DgnModelRefP model, int, va_list args) {
  return act(element, elementId, model, args, 1, false);
}

QV_EXPORT int conformFunc_deleteNextElm(QVLIB_SYMBOLOGYFEATURE*, MSElementDescrP element, uint64_t elementId, DgnModelRefP model,
                              int, va_list args) {
  return act(element, elementId, model, args, 2, false);
}

}  // extern "C"
