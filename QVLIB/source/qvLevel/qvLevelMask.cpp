// qvLevel masks and texts: level masks, range texts, level name lists, the level list model of
// the pickers, the check of a level list text and the summary of a level selection.
//
// Two mask numberings are never mixed: a level-id mask has bit i for level id i + 1, a level-code
// mask bit i for level code i. Range texts list the set bits in ascending order, runs of two or
// more written a-b; "<ALL>" and "<NONE>" stand for every level and for none. Everything rests on
// the single-level lookups of qvLevel.cpp; failed lookups count as "not found" and are skipped.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlModelRef.h"
#include "qvLevel/qvLevel.h"
#include "qvLevel/qvLevelInternal.h"
#include "qvListObject/qvListObject.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringFixed.h"
#include "qvString/qvStringToken.h"
#include "qvString/qvStringTruncate.h"
#include "qvTChar/qvTChar.h"

using namespace qvLevelDetail;

namespace {

using qv::kError;
constexpr WCharCP kAll = u"<ALL>";
constexpr WCharCP kNone = u"<NONE>";
constexpr WCharCP kBlanks = u" \t";
constexpr int kDefaultIdBit = LEVEL_DEFAULT_ID - 1;
constexpr int kUsedFontIndex = 3;
constexpr Int32 kUsedIconId = -77;

bool isText(WCharCP text, WCharCP word) { return text && qvTChar_strcmp(text, word) == 0; }

// How the members of a list text are read: blanks either dropped everywhere or only trimmed at
// the ends, at most `limit` characters a member (0: no limit), and whether an empty member ends
// the reading or is skipped.
struct MemberRule {
  bool dropBlanks;
  size_t limit;
  bool emptyStops;
};
constexpr MemberRule kDropBlanks{true, 0, true};
constexpr MemberRule kTrimSkipEmpty{false, 0, false};

// Calls visit(member) for each ","-separated member until it returns false or nothing more is
// consumed.
template <typename Visit>
void forEachMember(WCharCP text, MemberRule rule, Visit&& visit) {
  if (!text) return;
  std::u16string member(qvTChar_strlen(text) + 1, u'\0');
  for (WCharCP at = text;;) {
    size_t used = qvStringToken_getTTokenExtN(member.data(), at, kBlanks, kBlanks, rule.dropBlanks ? kBlanks : nullptr,
                                              u",", nullptr, nullptr, rule.limit);
    if (used == 0) return;
    at += used;
    if (!member[0]) {
      if (rule.emptyStops) return;
      continue;
    }
    if (!visit(member.c_str())) return;
  }
}

// A member "a-b": both ends read as decimal numbers (blanks trimmed). False without a "-".
bool splitRange(WCharCP member, int* a, int* b) {
  WCharCP dash = qvTChar_strchr(member, u'-');
  if (!dash) return false;
  std::u16string low(member, dash - member);
  *a = qvTChar_atoi(low.c_str());
  *b = qvTChar_atoi(dash + 1);
  return true;
}

// Every level id of a model in the host iterator's order (library levels with lib), until visit
// returns false or an id is no longer valid in the model.
template <typename Visit>
void forEachLevel(DgnModelRefP model, bool lib, Visit&& visit) {
  LevelIteratorP it = mdlLevelIterator_create(model);
  if (!it) return;
  mdlLevelIterator_setIncludeLibraryLevels(it, lib);
  mdlLevelIterator_setIterateType(it, LEVEL_ITERATE_TYPE_AllLevels);
  for (LevelId id = mdlLevelIterator_getFirst(it); id != 0 && id != LevelId(-1) && mdlLevel_isValid(model, id);
       id = mdlLevelIterator_getNext(it))
    if (!visit(id)) break;
  mdlLevelIterator_free(&it);
}

// The larger of the level table's highest value and the highest value elements use, over the
// model and (with includeRefs) its references.
template <typename Highest>
UInt32 highestOver(DgnModelRefP model, bool includeRefs, Highest&& highest) {
  UInt32 top = highest(resolve(model));
  if (includeRefs)
    forEachReference(model, [&](DgnModelRefP ref) {
      top = std::max(top, highest(ref));
      return false;
    });
  return top;
}

UInt32 highestId(DgnModelRefP model) {
  LevelId table = 0;
  mdlLevelTable_getHighestLevelId(&table, model);
  return std::max<UInt32>(table, mdlLevelCache_getHighestUsedLevelId(mdlModelRef_getLevelCache(model)));
}

UInt32 highestCode(DgnModelRefP model) {
  LevelCode table = 0;
  mdlLevelTable_getHighestLevelCode(&table, model);
  return std::max<UInt32>(table, mdlLevelCache_getHighestUsedLevelCode(mdlModelRef_getLevelCache(model)));
}

BitMaskP createMask(DgnModelRefP model, bool allSet, UInt32 highest) {
  BitMaskP mask = nullptr;
  if (mdlLevelTable_getDisplayMask(&mask, resolve(model)) != 0 || !mask) return nullptr;
  mdlBitMask_setNumValidBits(mask, highest + 1);
  allSet ? mdlBitMask_setAll(mask) : mdlBitMask_clearAll(mask);
  return mask;
}

// The range text of a mask with "<ALL>" when it equals the model's full mask, cut to maxLength.
int buildLevelRangeString(WCharP* out, BitMaskCP mask, int offset, bool allNone, int maxLength, BitMaskP full) {
  *out = nullptr;
  if (qvLevel_buildRangeStringFromMask(out, mask, offset) != 0) {
    qvLevel_destroyLevelMask(&full);
    return kError;
  }
  if (allNone && full) {
    WCharP fullText = nullptr;
    if (qvLevel_buildRangeStringFromMask(&fullText, full, offset) == 0 && qvTChar_strcmp(fullText, *out) == 0) {
      qvStringDynamic_free(out);
      qvStringDynamic_add(out, kAll);
    }
    qvStringDynamic_free(&fullText);
  }
  qvLevel_destroyLevelMask(&full);
  if (maxLength > 0 && qvTChar_strlen(*out) > size_t(maxLength)) qvStringTruncate_atRightSeparator(*out, u',', maxLength);
  return 0;
}

// How the id and code forms of the name functions differ.
struct Numbering {
  bool ids;
  // Bit of a level, given its id and the model that holds it; -1 when it has none.
  int bitOf(LevelId id, DgnModelRefP holder) const {
    if (ids) return int(id) - 1;
    LevelCode code = 0;
    return mdlLevel_getCode(&code, holder, id) == 0 ? int(code) : -1;
  }
  // Bit of a level name (lib and refs set); -1 when it names no level.
  int bitOfName(WCharCP name, DgnModelRefP model) const {
    if (ids) {
      LevelId id = 0;
      return qvLevel_getIdFromNameExt(&id, name, model, nullptr, true, true) == 0 ? int(id) - 1 : -1;
    }
    LevelCode code = 0;
    return qvLevel_getLevelCodeFromName(&code, name, model, true, true) == 0 ? int(code) : -1;
  }
  // Bit of a number that is a valid level id (code) of the model; -1 otherwise.
  int bitOfNumber(UInt32 number, DgnModelRefP model) const {
    if (ids) return number > 0 && mdlLevel_isValid(resolve(model), number) ? int(number) - 1 : -1;
    return qvLevel_isValidLevelCode(number, model, true, true) ? int(number) : -1;
  }
};

int setBitsFromWildcardName(BitMaskP mask, WCharCP text, DgnModelRefP model, bool lib, bool refs,
                            QVSTRING_WILDCARD_Level level, Numbering numbering) {
  if (!mask || !text) return kError;
  int status = kError;
  bool pattern = qvStringMatch_findFirstWildCard(text, level) != nullptr || (numbering.ids && qvTChar_strchr(text, u'['));
  if (pattern) {
    // Names are read from the model with library levels and references whatever the flags say
    // for ids; codes follow the flags.
    bool nameLib = numbering.ids ? true : lib, nameRefs = numbering.ids ? true : refs;
    forEachLevel(resolve(model), lib, [&](LevelId id) {
      WChar name[QVLEVEL_NAME_SIZE];
      if (qvLevel_getNameFromId(name, id, model, nameLib, nameRefs) != 0) return true;
      bool matched = false;
      if (qvStringMatch_withWildcards(&matched, text, name, level, false) != 0 || !matched) return true;
      int bit = numbering.bitOf(id, resolve(model));
      status = bit < 0 ? kError : qvLevel_setLevelMask(bit, mask, QVLEVEL_MASK_SetBit);
      return status == 0;
    });
    return status;
  }
  LevelId id = 0;
  DgnModelRefP holder = nullptr;
  bool nameLib = numbering.ids ? true : lib, nameRefs = numbering.ids ? true : refs;
  if (qvLevel_getIdFromNameExt(&id, text, model, &holder, nameLib, nameRefs) == 0) {
    int bit = numbering.bitOf(id, holder);
    return bit < 0 ? kError : qvLevel_setLevelMask(bit, mask, QVLEVEL_MASK_SetBit);
  }
  if (qvLevel_isDefaultName(text))
    return qvLevel_setLevelMask(numbering.ids ? kDefaultIdBit : int(LEVEL_DEFAULT_CODE), mask, QVLEVEL_MASK_SetBit);
  return status;
}

// Fills a mask from a level list text: each member a pattern (its matching levels), a level
// name, or a number naming a level; others are skipped. The status of the last member's operation.
int buildMaskFromNames(WCharCP text, BitMaskP mask, DgnModelRefP model, QVSTRING_WILDCARD_Level level,
                       Numbering numbering) {
  if (!text || !mask) return kError;
  if (isText(text, kAll)) return qvLevel_setLevelMask(0, mask, QVLEVEL_MASK_SetAll);
  if (isText(text, kNone)) return qvLevel_setLevelMask(0, mask, QVLEVEL_MASK_ClearAll);
  mdlBitMask_clearAll(mask);
  int status = kError;
  auto fromPattern = [&](WCharCP member) {
    return setBitsFromWildcardName(mask, member, model, true, true, level, numbering);
  };
  // Id members are read with at most 511 characters; code members as long as they are.
  MemberRule rule = numbering.ids ? MemberRule{false, QVLEVEL_NAME_SIZE - 1, false} : kTrimSkipEmpty;
  forEachMember(text, rule, [&](WCharCP member) {
    int bit = -1;
    if (qvStringMatch_findFirstWildCard(member, level)) {
      status = fromPattern(member);
    } else if ((bit = numbering.bitOfName(member, model)) >= 0) {
      status = qvLevel_setLevelMask(bit, mask, QVLEVEL_MASK_SetBit);
    } else if ((status = fromPattern(member)) != 0 && qvStringMatch_isNumeric(member, true, false, false) &&
               (bit = numbering.bitOfNumber(qvTChar_strtoul(member, nullptr, 10), model)) >= 0) {
      status = qvLevel_setLevelMask(bit, mask, QVLEVEL_MASK_SetBit);
    }
    return true;
  });
  return status;
}

int buildNamesFromMask(WCharP* out, BitMaskCP mask, DgnModelRefP model, bool numbersForUnknown, bool ids) {
  if (!out) return kError;
  *out = nullptr;
  if (!mask) return 0;
  UInt32 bits = mdlBitMask_getNumValidBits(mask);
  for (UInt32 i = 0; i <= bits; i++) {
    if (!mdlBitMask_testBit(mask, i)) continue;
    WChar name[QVLEVEL_NAME_SIZE];
    int status = ids ? qvLevel_getNameFromId(name, i + 1, model, true, true)
                     : qvLevel_getNameFromLevelCode(name, i, model, true, true);
    if (status == 0 || numbersForUnknown) qvStringDynamic_listAppendExtV(out, u",", nullptr, false, u"%s", name);
  }
  return 0;
}

}  // namespace

extern "C" {

QV_EXPORT int qvLevel_setLevelMask(int bit, BitMaskP mask, int operation) {
  if (!mask) return kError;
  bool bitOperation = operation >= QVLEVEL_MASK_SetBit && operation <= QVLEVEL_MASK_TestBit;
  if (bitOperation) {
    // A negative bit names no level; growing a mask to it would take the whole address range.
    if (bit < 0) return kError;
    if (UInt32(bit) >= mdlBitMask_getNumValidBits(mask)) mdlBitMask_ensureCapacity(mask, UInt32(bit) + 1);
  }
  switch (operation) {
    case QVLEVEL_MASK_SetAll: return mdlBitMask_setAll(mask);
    case QVLEVEL_MASK_ClearAll: mdlBitMask_clearAll(mask); return 0;
    case QVLEVEL_MASK_SetBit: mdlBitMask_setBit(mask, bit, true); return 0;
    case QVLEVEL_MASK_ClearBit: mdlBitMask_setBit(mask, bit, false); return 0;
    case QVLEVEL_MASK_InvertBit: mdlBitMask_invertBit(mask, bit); return 0;
    case QVLEVEL_MASK_TestBit: return mdlBitMask_testBit(mask, bit) ? 0 : kError;
    case QVLEVEL_MASK_InvertAll: mdlBitMask_invertAll(mask); return 0;
    case QVLEVEL_MASK_TestAny: return mdlBitMask_anyBitSet(mask) ? 0 : kError;
    default: return 0;
  }
}

QV_EXPORT BitMaskP qvLevel_createLevelIDMask(DgnModelRefP model, bool allSet, bool, bool includeRefs) {
  return createMask(model, allSet, highestOver(model, includeRefs, highestId));
}

QV_EXPORT BitMaskP qvLevel_createLevelCodeMask(DgnModelRefP model, bool allSet, bool, bool includeRefs) {
  return createMask(model, allSet, highestOver(model, includeRefs, highestCode));
}

QV_EXPORT int qvLevel_destroyLevelMask(BitMaskP* mask) {
  if (!mask) return kError;
  int status = mdlBitMask_free(mask);
  *mask = nullptr;
  return status;
}

QV_EXPORT int qvLevel_buildRangeStringFromMask(WCharP* out, BitMaskCP mask, int offset) {
  if (!out) return kError;
  *out = nullptr;
  if (!mask) return kError;
  int status = kError;
  bool any = false, run = false;
  UInt32 previous = 0, bits = mdlBitMask_getNumValidBits(mask);
  for (UInt32 i = 0; i <= bits; i++) {
    if (!mdlBitMask_testBit(mask, i)) continue;
    if (!any) {
      status = qvStringDynamic_addV(out, u"%d", int(i) + offset);
      any = true;
    } else if (i == previous + 1) {
      if (!run) status = qvStringDynamic_add(out, u"-");
      run = true;
    } else {
      if (run) status = qvStringDynamic_addV(out, u"%d", int(previous) + offset);
      run = false;
      status = qvStringDynamic_addV(out, u",%d", int(i) + offset);
    }
    previous = i;
  }
  if (run) status = qvStringDynamic_addV(out, u"%d", int(previous) + offset);
  return status;
}

QV_EXPORT int qvLevel_buildMaskFromRangeString(WCharCP text, BitMaskP mask, int offset) {
  if (!text || !mask) return kError;
  if (isText(text, kAll)) return qvLevel_setLevelMask(0, mask, QVLEVEL_MASK_SetAll);
  if (isText(text, kNone)) return qvLevel_setLevelMask(0, mask, QVLEVEL_MASK_ClearAll);
  mdlBitMask_clearAll(mask);
  forEachMember(text, kDropBlanks, [&](WCharCP member) {
    int a = 0, b = 0;
    if (qvStringMatch_isNumeric(member, true, false, false) || !splitRange(member, &a, &b)) {
      int bit = qvTChar_atoi(member) - offset;
      if (bit >= 0) qvLevel_setLevelMask(bit, mask, QVLEVEL_MASK_SetBit);
      return true;
    }
    // Ranges with equal or reversed ends set nothing; bits below 0 name no level.
    for (int bit = std::max(a - offset, 0), last = b - offset; a - offset < last && bit <= last; bit++)
      qvLevel_setLevelMask(bit, mask, QVLEVEL_MASK_SetBit);
    return true;
  });
  return 0;
}

QV_EXPORT int qvLevel_buildLevelIDRangeString(WCharP* out, DgnModelRefP model, BitMaskCP mask, bool allNone, int maxLength) {
  if (!out) return kError;
  BitMaskP full = allNone ? qvLevel_createLevelIDMask(model, true, false, true) : nullptr;
  return buildLevelRangeString(out, mask, 1, allNone, maxLength, full);
}

QV_EXPORT int qvLevel_buildLevelCodeRangeString(WCharP* out, DgnModelRefP model, BitMaskCP mask, bool allNone, int maxLength,
                                      bool, bool includeRefs) {
  if (!out) return kError;
  BitMaskP full = allNone ? qvLevel_createLevelCodeMask(model, true, false, includeRefs) : nullptr;
  return buildLevelRangeString(out, mask, 0, allNone, maxLength, full);
}

QV_EXPORT int qvLevel_buildNamesFromIDMask(WCharP* out, BitMaskCP mask, DgnModelRefP model, bool numbersForUnknown) {
  return buildNamesFromMask(out, mask, model, numbersForUnknown, true);
}

QV_EXPORT int qvLevel_buildNamesFromCodeMask(WCharP* out, BitMaskCP mask, DgnModelRefP model, bool numbersForUnknown) {
  return buildNamesFromMask(out, mask, model, numbersForUnknown, false);
}

QV_EXPORT int qvLevel_buildCodeMaskFromNames(WCharCP text, BitMaskP mask, DgnModelRefP model, QVSTRING_WILDCARD_Level level) {
  return buildMaskFromNames(text, mask, model, level, Numbering{false});
}

QV_EXPORT int qvLevel_buildIDMaskFromNames(WCharCP text, BitMaskP mask, DgnModelRefP model, QVSTRING_WILDCARD_Level level) {
  return buildMaskFromNames(text, mask, model, level, Numbering{true});
}

QV_EXPORT int qvLevel_setLevelIdsFromWildcardName(BitMaskP mask, WCharCP name, DgnModelRefP model, bool lib, bool refs,
                                        QVSTRING_WILDCARD_Level level) {
  return setBitsFromWildcardName(mask, name, model, lib, refs, level, Numbering{true});
}

QV_EXPORT int qvLevel_setLevelCodesFromWildcardName(BitMaskP mask, WCharCP name, DgnModelRefP model, bool lib, bool refs,
                                          QVSTRING_WILDCARD_Level level) {
  return setBitsFromWildcardName(mask, name, model, lib, refs, level, Numbering{false});
}

QV_EXPORT int qvLevel_convertCodeToIDString(WCharP* out, WCharCP text, DgnModelRefP model, QVSTRING_WILDCARD_Level,
                                  bool toIds) {
  if (!out) return kError;
  if (!text) return 0;
  *out = nullptr;
  if (isText(text, kAll) || isText(text, kNone)) {
    qvStringDynamic_add(out, text);
    return 0;
  }
  // A number whose conversion fails is left out; it never repeats the previous member's value.
  auto convert = [&](UInt32 number) {
    UInt32 converted = 0;
    int status = toIds ? qvLevel_getIdFromCode(&converted, model, number, true, true)
                       : qvLevel_getCodeFromId(&converted, model, number);
    if (status == 0) qvStringDynamic_listAppendV(out, u"%d", int32_t(converted));
  };
  forEachMember(text, kDropBlanks, [&](WCharCP member) {
    int a = 0, b = 0;
    if (qvStringMatch_isNumeric(member, true, false, false))
      convert(qvTChar_strtoul(member, nullptr, 10));
    else if (splitRange(member, &a, &b) && a >= 0 && a < b)
      for (int n = a; n <= b; n++) convert(UInt32(n));
    return true;
  });
  if (*out) qvStringFixed_listFormatNumericRange(*out, 0, 0);
  return 0;
}

QV_EXPORT ListModelP qvLevel_createLevelList(DgnModelRefP model, int columns, bool lib, bool includeRefs, bool markUsed,
                                   int* rowCount) {
  if (rowCount) *rowCount = 0;
  ListModelP list = mdlListModel_create(columns);
  if (!list) return nullptr;
  int codeColumn = columns >= 3 ? 1 : -1;
  int descriptionColumn = columns == 2 ? 1 : columns >= 3 ? 2 : -1;
  int usedColumn = columns >= 4 ? 3 : -1;
  int inserted = 0;

  auto markUsedCells = [&](ListRowP row, int filled) {
    for (int c = 0; c < filled; c++) mdlListCell_setFontIndex(mdlListRow_getCellAtIndex(row, c), kUsedFontIndex);
    if (usedColumn >= 0) {
      ListCellP cell = mdlListRow_getCellAtIndex(row, usedColumn);
      mdlListCell_setIcon(cell, kUsedIconId, RTYPE_Icon, nullptr);
      mdlListCell_setDisplayText(cell, u" ");
    }
  };

  auto addLevels = [&](DgnModelRefP walked) {
    forEachLevel(walked, lib, [&](LevelId id) {
      ListRowP row = mdlListRow_create(list);
      if (!row) return false;
      WChar name[QVLEVEL_NAME_SIZE];
      qvLevel_getNameFromId(name, id, walked, true, true);
      int found = qvListObject_searchForString(list, name, 0, 0, 0, true);
      ListCellP nameCell = mdlListRow_getCellAtIndex(row, 0);
      mdlListCell_setStringValue(nameCell, name, false);
      mdlListCell_setDisplayText(nameCell, name);
      if (codeColumn >= 0) {
        LevelCode code = 0;
        mdlLevel_getCode(&code, walked, id);
        ListCellP cell = mdlListRow_getCellAtIndex(row, codeColumn);
        WChar number[16];
        qvTChar_snprintf(number, 15, u"%u", code);
        mdlListCell_setLongValue(cell, Int32(code));
        mdlListCell_setDisplayText(cell, number);
      }
      if (descriptionColumn >= 0) {
        WChar description[QVLEVEL_NAME_SIZE] = u"";
        mdlLevel_getDescription(description, QVLEVEL_NAME_SIZE, walked, id);
        ListCellP cell = mdlListRow_getCellAtIndex(row, descriptionColumn);
        mdlListCell_setStringValue(cell, description, false);
        mdlListCell_setDisplayText(cell, description);
      }
      bool used = markUsed && mdlLevel_isUsedInModel(walked, id);
      if (usedColumn >= 0) mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, usedColumn), u"");
      if (used) markUsedCells(row, usedColumn >= 0 ? usedColumn : columns);
      if (found < 0 || found >= mdlListModel_getRowCount(list)) {
        if (mdlListModel_addRow(list, row) == 0)
          inserted++;
        else
          mdlListRow_destroy(row);
        return true;
      }
      mdlListRow_destroy(row);
      // A level used in any walked model shows as used.
      if (used && columns == 4) markUsedCells(mdlListModel_getRowAtIndex(list, found), columns);
      return true;
    });
  };

  addLevels(resolve(model));
  if (includeRefs)
    forEachReference(model, [&](DgnModelRefP ref) {
      addLevels(ref);
      return false;
    });
  if (rowCount) *rowCount = inserted;
  return list;
}

QV_EXPORT int qvLevel_checkLevelListString(WCharCP text, DgnModelRefP model, int* codeCount, int* idCount, int* nameCount,
                                 bool lib, bool refs, int* examined, int maximum) {
  if (!text || !text[0] || (!codeCount && !idCount && !nameCount && !examined)) return kError;
  int codes = 0, ids = 0, names = 0, seen = 0;
  auto countReferences = [&](auto&& has) {
    int n = 0;
    forEachReference(model, [&](DgnModelRefP ref) {
      if (has(ref)) n++;
      return false;
    });
    return n;
  };
  forEachMember(text, MemberRule{true, 255, true}, [&](WCharCP member) {
    int low = 0, high = 0;
    bool isRange = false;
    if ((codeCount || idCount) && qvStringMatch_isValidNumericRange(member, true, &low, &high, &isRange)) {
      if (low > high) std::swap(low, high);
      if (isRange) {
        for (int j = low; j <= high; j++) {
          bool hasCode = byCode(model, LevelCode(j), lib) != nullptr, hasId = byId(model, LevelId(j), lib) != nullptr;
          codes += hasCode;
          ids += hasId;
          if (refs && !hasCode) codes += countReferences([&](DgnModelRefP r) { return byCode(r, LevelCode(j), false); });
          if (refs && !hasId) ids += countReferences([&](DgnModelRefP r) { return byId(r, LevelId(j), false); });
          seen++;
        }
      } else {
        codes += byCode(model, LevelCode(low), lib) != nullptr;
        ids += byId(model, LevelId(low), lib) != nullptr;
      }
    }
    if (nameCount) {
      if (byName(model, member, lib) || qvLevel_isDefaultName(member))
        names++;
      else if (refs && forEachReference(model, [&](DgnModelRefP r) { return byName(r, member, false) != nullptr; }))
        names++;
    }
    if (!isRange) seen++;
    return maximum == 0 || maximum >= seen;
  });
  if (codeCount) *codeCount = codes;
  if (idCount) *idCount = ids;
  if (nameCount) *nameCount = names;
  if (examined) *examined = seen;
  return 0;
}

QV_EXPORT int qvLevel_getUserSummaryString(char* out, const char* text, size_t size, int selected, int total) {
  if (!out || !text || size == 0) return kError;
  // The summary fits the caller's buffer of `size` bytes, terminator included.
  auto copy = [&](const char* s) { qvString_copyNA(out, s, size - 1); };
  if (!std::strcmp(text, "<ALL>") || !std::strcmp(text, "<NONE>") || !qvStringAsList_isNumericRangeA(text, nullptr))
    copy(text);
  else if (selected == 0)
    copy("<NONE>");
  else if (selected == total)
    copy("<ALL>");
  else
    std::snprintf(out, size, "%d of %d selected levels", selected, total);
  return 0;
}

}  // extern "C"
