// comSymbTag: tag-value and item-type tests, the definition-string and pair-list formats, and
// the compare-operator texts (see comSymbTag.h).
#include "MicroStation/Features/match/comSymbTag.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "MicroStation/Features/match/comSymbRange.h"
#include "MicroStation/Features/symbology/symbMessages.h"
#include "host/dgn/DgnFile.h"
#include "host/listmodel/ListModel.h"
#include "host/tag/mdlTag.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"
#include "platform/rt_trim.h"

using qv::kError;

namespace comSymbTag {

namespace {

// Compares an element's tag rows and item types with what a feature asks for, and turns tag
// definition strings into list-model rows and back. A definition string holds no tag names: a row
// belongs to a tag by its position alone, so the order of the pair list, or of the sets expanded
// through TagSetDefinitions, gives the rows their meaning. matchTagValues and fillListModel build
// that order first and then consume rows one by one, while findTagIndex locates the same tag on
// the other side. The exported functions check pointers, hand rt::guarded a failure value and
// delegate. Rows from fillListModel can own heap text, which must be freed before the model is
// destroyed.
constexpr size_t kNameChars = 32, kRowChars = 511;

std::string trim(std::string const& s) { return std::string(rt::trimmed(s)); }

// Splits at separator outside double quotes; quotes are removed and a doubled quote inside
// quotes stands for one. At most maxFields fields: the last takes the rest as it stands.
std::vector<std::string> splitQuoted(std::string const& text, char separator, size_t maxFields = 0) {
  // The result has at least one field, since even an empty text yields one empty string. With ','
  // as separator, a,"b,c",d gives the three fields a / b,c / d.
  std::vector<std::string> out;
  std::string field;
  bool inQuote = false;
  for (size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    // Once the last permitted field begins, the loop stops looking for separators: with maxFields
    // 4, n,1,0,x,y ends in the field x,y. A text that ends right after the separator never gets
    // here and receives an empty last field.
    if (maxFields && out.size() + 1 == maxFields) {
      std::string rest = text.substr(k);
      if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
        // A remainder wrapped in quotes is unwrapped by a second pass, whose NUL separator is not
        // expected in the text, so the first field is the whole of it.
        field += splitQuoted(rest, '\0').front();
      } else {
        field += rest;
      }
      break;
    }
    if (c == '"') {
      // The second quote of a pair is skipped so that it doesn't close the quoted part. Outside
      // quotes the same two characters merely open and close an empty quoted part and add nothing.
      if (inQuote && k + 1 < text.size() && text[k + 1] == '"') {
        field += '"';
        ++k;
      } else {
        inQuote = !inQuote;
      }
    } else if (c == separator && !inQuote) {
      out.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  out.push_back(field);
  return out;
}

bool isAllOrNone(const char* list) {
  return list && (rt::toUtf8(symbText::kTagListAll) == list || rt::toUtf8(symbText::kTagListNone) == list);
}
bool isAll(const char* list) { return list && rt::toUtf8(symbText::kTagListAll) == list; }
bool isNone(const char* list) { return list && rt::toUtf8(symbText::kTagListNone) == list; }

void append(WCharP* list, WCharCP textId, ...) {
  if (!list) return;
  va_list args;
  va_start(args, textId);
  WChar buffer[1024];
  rt_vsnwprintf(buffer, 1024, textId, args);
  va_end(args);
  // The text is already formatted, so it goes in as an argument of "%s"; passed as the format
  // itself, a percent sign in a tag name would be read as a directive.
  qvStringDynamic_listAppendV(list, u"%s", buffer);
}

}  // namespace

bool HostDefinitions::get(std::string const& setName, std::vector<TagDefinition>* tags) const {
  DgnTagSpec* specs = nullptr;
  int count = 0;
  // A set that can't be read leaves tags untouched and returns false, which the callers in this
  // namespace take as a reason to skip the set.
  if (mdlTag_getSetDef(&specs, &count, rt::fromUtf8(setName).c_str(), m_model) != 0) return false;
  std::vector<TagDefinition> out;
  out.reserve(size_t(count));
  for (int k = 0; k < count; ++k) {
    DgnTagSpec const& spec = specs[k];
    DgnTagValue const& v = spec.defaultValue;
    TagDefinition def;
    def.name = rt::toUtf8(spec.tagName);
    def.hidden = (spec.flags & TAGDEF_HIDDEN) != 0;
    char number[32] = {};
    switch (v.type) {
      case MSELM_TAG_CHARACTER:
        def.type = 0;
        def.value = rt::toUtf8(v.stringValue);
        break;
      case MSELM_TAG_DOUBLE:
        // to_chars writes the shortest digits that read back as the same double and adds no
        // terminator, so one byte is held back for the zero written at the returned end.
        def.type = 2;
        *std::to_chars(number, number + sizeof number - 1, v.doubleValue).ptr = 0;
        def.value = number;
        break;
      // Every type other than character and double is read through longValue and reported as
      // integer, code 1.
      default:
        def.type = 1;
        std::snprintf(number, sizeof number, "%d", int(v.longValue));
        def.value = number;
        break;
    }
    out.push_back(std::move(def));
  }
  // The specs can be released here because the names and values have been converted into strings
  // of their own. A null tags is allowed and merely tests whether the set exists.
  mdlTag_freeSetDef(specs);
  if (tags) *tags = std::move(out);
  return true;
}

std::string quoteField(std::string const& value, char separator) {
  // Undoes what splitQuoted does for the same separator. A plain value stays bare, while a quote
  // inside forces quoting and is doubled: a"b becomes "a""b".
  if (value.find(separator) == std::string::npos && value.find('"') == std::string::npos) return value;
  std::string q = "\"";
  for (char c : value) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

std::vector<std::string> listMembers(const char* list) {
  std::vector<std::string> out;
  if (!list) return out;
  for (auto& m : splitQuoted(list, ',')) {
    // Spaces are trimmed before the cut, so they don't use up the 32 characters.
    std::string t = trim(m).substr(0, kNameChars);
    // Blank members disappear instead of keeping their place: A,,B yields A and B. In a pair list
    // this shifts the later members, so both halves of a pair have to be present.
    if (!t.empty()) out.push_back(t);
  }
  return out;
}

std::vector<TagRow> parseRows(const char* definition) {
  std::vector<TagRow> rows;
  if (!definition) return rows;
  std::string text = definition;
  size_t at = 0;
  // A closing ';' adds no row because the position then equals the length. An empty row between
  // two semicolons is kept, since dropping it would move the later rows to the wrong tags.
  while (at < text.size()) {
    // A row ends at the next ';' whether or not it stands inside quotes, so in this format a value
    // can't contain one.
    size_t end = text.find(';', at);
    // Only the copied row is cut to 511 characters; the position still advances to the real ';',
    // so an overlong row doesn't disturb the ones after it.
    std::string row = text.substr(at, std::min(end == std::string::npos ? text.size() - at : end - at, kRowChars));
    auto fields = splitQuoted(row, '`');
    TagRow r;
    if (fields.size() > 0) r.type = fields[0];
    if (fields.size() > 1) r.value = fields[1];
    if (fields.size() > 2) r.display = fields[2];
    rows.push_back(r);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return rows;
}

std::string formatRow(std::string const& type, std::string const& value, std::string const& display) {
  // The value is cut before it is quoted, so the cut can't remove the closing quote. Type 0, value
  // a`b and display 1 give 0`"a`b"`1;.
  return type + "`" + quoteField(value.substr(0, kRowChars), '`') + "`" + display + ";";
}

int findTagIndex(const char* set, const char* tag, const char* pairList, const char* setList,
                 TagSetDefinitions const& definitions) {
  if (!set || !tag || !pairList || !setList) return -1;
  // An explicit pair list fixes the row order itself, so the pair's index is the answer and the
  // set definitions aren't consulted.
  if (!isAllOrNone(pairList)) return tagValue_findInList(set, tag, pairList);
  int position = 0;
  for (auto const& name : listMembers(setList)) {
    std::vector<TagDefinition> tags;
    // An unreadable set takes up no positions. The count otherwise runs on across sets: with 3
    // tags in the first set, the second tag of the next one is at position 4.
    if (!definitions.get(name, &tags)) continue;
    for (auto const& t : tags) {
      if (name == set && t.name == tag) return position;
      ++position;
    }
  }
  return -1;
}

TagRequirements requirementsOf(QVLIB_SYMBOLOGYDIALOG const& o) {
  TagRequirements req;
  req.tagSetNames = o.symbology.tagSetNames;
  req.requiredTags = o.symbology.tagNames;
  req.tagValues = o.symbology.tagValues;
  // Only the low byte counts as the switch; higher bits alone leave it off.
  req.requiredTagsOn = (o.switches.tagsOn & 0xFF) != 0;
  req.wildcardLevel = o.symbology.tagRegex;
  return req;
}

// Each chosen tag takes the next feature row and is checked for type, value and display, each
// check counting as one pass or one failure. The result is true when nothing failed, which
// includes the case where nothing was checked. However many tags there are, the score receives a
// single test of weight 1.
bool matchTagValues(TagRequirements const& f, QVLIB_ELEMENTSYMBOLOGY const& e, WCharP* mismatchList,
                    QVLIB_MATCHSCORE* score, bool stopAtFirst, TagSetDefinitions const& definitions,
                    TagOutcome const& out) {
  // The tags to check, in order: (set, tag, position of the tag in its set definition).
  struct Chosen {
    std::string set, tag;
    int positionInSet;
  };
  std::vector<Chosen> chosen;
  // Explicit pairs decide the order only when the switch is on; otherwise the tags come from
  // expanding tagSetNames.
  const bool pairMode = f.requiredTagsOn && f.requiredTags && *f.requiredTags && !isAllOrNone(f.requiredTags);
  if (pairMode) {
    auto pairs = listMembers(f.requiredTags);
    // A leftover member without a partner is ignored. The -1 is never used as an index, because
    // positionInSet is read only for the "all" list and that list rules out pair mode.
    for (size_t k = 0; k + 1 < pairs.size(); k += 2) chosen.push_back({pairs[k], pairs[k + 1], -1});
  } else {
    for (auto const& set : listMembers(f.tagSetNames)) {
      std::vector<TagDefinition> tags;
      if (!definitions.get(set, &tags)) continue;
      for (size_t k = 0; k < tags.size(); ++k) chosen.push_back({set, tags[k].name, int(k)});
    }
  }
  const auto featureRows = parseRows(f.tagValues);
  const auto elementRows = parseRows(e.tagValues);
  int pass = 0, fail = 0, processed = 0;
  size_t next = 0;
  // Counts every failure but reports only the first, so later ones don't overwrite it. The kinds
  // are 0 for a type, 1 for a missing tag or a value and 2 for a display difference.
  auto failed = [&](int index, int kind, Chosen const& c, std::string const& value) {
    ++fail;
    if (out.failingIndex && fail == 1) *out.failingIndex = index;
    if (out.failureKind && fail == 1) *out.failureKind = kind;
    if (fail == 1) {
      if (out.set) *out.set = c.set;
      if (out.tag) *out.tag = c.tag;
      if (out.value) *out.value = value;
    }
  };
  for (size_t index = 0; index < chosen.size(); ++index) {
    Chosen const& c = chosen[index];
    // Tags beyond the last feature row carry no requirement and aren't counted as processed.
    if (next >= featureRows.size()) break;
    // The row is consumed before any test can skip the tag; otherwise the rows that follow would
    // be read for the wrong tags.
    TagRow const& want = featureRows[next++];
    ++processed;
    // With the "none" list the rows are still counted in processed, but nothing is tested and the
    // result is a match.
    if (isNone(f.requiredTags)) continue;
    int at = isAll(f.requiredTags) ? c.positionInSet
                                   : findTagIndex(c.set.c_str(), c.tag.c_str(), e.tagNames, e.tagSetNames, definitions);
    const std::u16string set = rt::fromUtf8(c.set), tag = rt::fromUtf8(c.tag);
    // A tag without an element row has nothing left to compare, so it counts as one failure and
    // its remaining checks are skipped.
    if (at < 0 || size_t(at) >= elementRows.size()) {
      append(mismatchList, symbText::kTagValueMissing, set.c_str(), tag.c_str());
      failed(int(index), 1, c, "");
      if (stopAtFirst) break;
      continue;
    }
    TagRow const& have = elementRows[size_t(at)];
    // An empty type field reads as 0, the character type.
    const int wantType = std::atoi(want.type.c_str()), haveType = std::atoi(have.type.c_str());
    // Unless stopAtFirst is set, a wrong type doesn't end the tag: value and display are still
    // checked, the value by the rules of the wanted type.
    if (wantType != haveType) {
      append(mismatchList, symbText::kTagType, set.c_str(), tag.c_str(), tagValue_getTypeName(wantType));
      failed(int(index), 0, c, have.value);
      if (stopAtFirst) break;
    } else {
      ++pass;
    }
    bool valueOk = true;
    // An empty wanted value accepts anything and still counts as a pass.
    if (!want.value.empty()) {
      if (wantType == 0) {
        comSymbRange::Pattern pattern(rt::fromUtf8(want.value), QVSTRING_WILDCARD_Level(f.wildcardLevel), true);
        bool matched = false;
        // Two conditions are needed: match returning 0 shows that the pattern was usable, and
        // matched holds the outcome.
        valueOk = pattern.match(&matched, rt::fromUtf8(have.value).c_str()) == 0 && matched;
      } else if (wantType == 1) {
        valueOk = comSymbRange::RangeString::parse(want.value.c_str(), comSymbRange::kLevelBounds,
                                                   QVSTRING_WILDCARD_Alternatives, true, false)
                      .matchValue(rt::fromUtf8(have.value).c_str());
      } else if (wantType == 2) {
        // Plain numbers, not distances: read as written and compared as they are (the "in UORs"
        // form, whose unit is 1), without tolerance.
        valueOk = comSymbRange::DoubleRanges::parse(want.value.c_str(), false, nullptr)
                      .contains(rt::parseLeadingDouble(have.value), 0, 0, nullptr, nullptr, true);
      }
    }
    if (!valueOk) {
      append(mismatchList, symbText::kTagValue, set.c_str(), tag.c_str());
      failed(int(index), 1, c, have.value);
      if (stopAtFirst) break;
    } else {
      ++pass;
    }
    // A wanted display of "2" means that the setting is not checked.
    if (want.display == "2" || want.display == have.display) {
      ++pass;
    } else {
      append(mismatchList, symbText::kTagDisplay, set.c_str(), tag.c_str(),
             (want.display == "1" ? symbText::kOn : symbText::kOff));
      failed(int(index), 2, c, have.value);
      if (stopAtFirst) break;
    }
  }
  if (out.processed) *out.processed = processed;
  if (score) {
    if (fail) {
      score->mismatchWeight += 1;
      // The likeness is the share of passed checks: 2 passes and 1 failure give 200 / 3 = 66. With
      // stopAtFirst only the checks made so far count, so a failure on the very first one gives 0.
      score->scoreSum += pass * 100 / (fail + pass);
    } else {
      score->matchWeight += 1;
      score->scoreSum += 100;
    }
  }
  return fail == 0;
}

namespace {

// One entry has the form name,check,level,value. A check of 0 switches the entry off, level is the
// wildcard level, and value may list several patterns separated by ';'.
struct ItemEntry {
  std::string name, check, level, value;
};

// Entries of an item-type list; the feature side's names are split at '.' into three parts
// (quotes protecting them), dots inside a part doubled, and joined again.
std::vector<ItemEntry> parseItems(const char* list, bool featureSide) {
  std::vector<ItemEntry> out;
  if (!list || !*list) return out;
  // Each split strips one layer of quotes. The entry n,1,0,"a;b" therefore survives this split and
  // arrives as n,1,0,a;b, whose value matchItemTypes later splits into the alternatives a and b.
  for (auto const& entry : splitQuoted(list, ';')) {
    if (entry.empty()) continue;
    // The fourth field takes the rest, so commas in a value need no quotes.
    auto fields = splitQuoted(entry.substr(0, featureSide ? 255 : entry.size()), ',', 4);
    ItemEntry item;
    item.name = fields.size() > 0 ? fields[0] : "";
    item.check = fields.size() > 1 ? trim(fields[1]) : "";
    item.level = fields.size() > 2 ? trim(fields[2]) : "";
    item.value = fields.size() > 3 ? fields[3] : "";
    if (featureSide) {
      static constexpr size_t kLimits[] = {254, 254, 126};
      auto parts = splitQuoted(item.name, '.', 3);
      std::string joined;
      for (size_t k = 0; k < parts.size(); ++k) {
        std::string part = parts[k].substr(0, kLimits[k < 3 ? k : 2]), doubled;
        // Doubling keeps a dot within a part apart from the joining dots: a.b.c.d splits into a, b
        // and c.d and is joined as a.b.c..d. Element names aren't rewritten, so they must already
        // have this form to compare equal.
        for (char ch : part) doubled += ch == '.' ? std::string("..") : std::string(1, ch);
        joined += (k ? "." : "") + doubled;
      }
      item.name = joined;
      item.value = item.value.substr(0, 254);
    }
    out.push_back(item);
  }
  return out;
}

}  // namespace

// The result is false only for an element without item types; a value that doesn't fit shows up in
// the score and in mismatchList instead. The unnamed last parameter has no effect, so checking
// doesn't stop at the first miss.
bool matchItemTypes(const char* featureItemTypes, QVLIB_ELEMENTSYMBOLOGY const& e, WCharP* mismatchList,
                    QVLIB_MATCHSCORE* score, bool) {
  const auto wanted = parseItems(featureItemTypes, true);
  if (!e.itemTypes[0]) {
    if (mismatchList && !wanted.empty())
      qvStringDynamic_listAppendV(mismatchList, symbText::kItemTypeMissing, wanted.front().name.c_str());
    return false;
  }
  // Identical texts return before anything is parsed, and so add nothing to the score.
  if (featureItemTypes && std::strcmp(featureItemTypes, e.itemTypes) == 0) return true;
  const auto have = parseItems(e.itemTypes, false);
  for (auto const& w : wanted) {
    if (std::atoi(w.check.c_str()) == 0) continue;
    for (auto const& h : have) {
      // The first element entry with the same name decides; the break at the end of the loop body
      // keeps later duplicates from being scored again.
      if (h.name != w.name) continue;
      bool hit = false;
      // One fitting alternative is enough.
      for (auto const& p : splitQuoted(w.value, ';')) {
        bool matched = false;
        comSymbRange::Pattern pattern(rt::fromUtf8(p), QVSTRING_WILDCARD_Level(std::atoi(w.level.c_str())), true);
        if (pattern.match(&matched, rt::fromUtf8(h.value).c_str()) == 0 && matched) {
          hit = true;
          break;
        }
      }
      if (hit) {
        if (score) score->matchWeight += 1, score->scoreSum += 100;
      } else {
        // A miss adds weight but nothing to scoreSum, which amounts to a likeness of 0.
        if (score) score->mismatchWeight += 1;
        if (mismatchList)
          qvStringDynamic_listAppendV(mismatchList, symbText::kItemTypeValue, w.name.c_str(), h.value.c_str());
      }
      break;
    }
  }
  return true;
}

namespace {

void setCell(ListRowP row, int column, std::string const& text, int editor) {
  ListCellP cell = mdlListRow_getCellAtIndex(row, column);
  std::u16string w = rt::fromUtf8(text);
  mdlListCell_setStringValue(cell, w.c_str(), false);
  mdlListCell_setDisplayText(cell, w.c_str());
  // Editor 0 means that the cell gets no editor entry at all, as for the set and tag names.
  if (editor) mdlListCell_setInfoField(cell, kTagCellEditor, editor);
}

// A difference from the second definition: the cell takes the second value (fix) or keeps its
// value and is marked.
void differs(ListRowP row, int column, bool fix, std::string const& fixedText, int* fixed, int* marked) {
  ListCellP cell = mdlListRow_getCellAtIndex(row, column);
  // A fixed cell changes both its stored value and its display text, since
  // tagValue_buildDefinitionString prefers the stored one. Either counter may be null.
  if (fix) {
    std::u16string w = rt::fromUtf8(fixedText);
    mdlListCell_setStringValue(cell, w.c_str(), false);
    mdlListCell_setDisplayText(cell, w.c_str());
    mdlListCell_setInfoField(cell, kTagCellForeground, kTagPaletteFixed);
    if (fixed) ++*fixed;
  } else {
    mdlListCell_setInfoField(cell, kTagCellBackground, kTagPaletteDiffers);
    mdlListCell_setInfoField(cell, kTagCellSelectedBackground, kTagPaletteDiffersSelected);
    if (marked) ++*marked;
  }
}

std::string typeName(int type) { return rt::toUtf8(tagValue_getTypeName(type)); }

// Whether value satisfies the second definition's value of the type.
bool satisfies(int type, std::string const& value, std::string const& required, int level) {
  // Follows the same rules by type as matchTagValues, so the list flags the values that the match
  // would reject. The two must be changed together.
  if (type == 0) {
    comSymbRange::Pattern pattern(rt::fromUtf8(required), QVSTRING_WILDCARD_Level(level), true);
    bool matched = false;
    return pattern.match(&matched, rt::fromUtf8(value).c_str()) == 0 && matched;
  }
  if (type == 1)
    return comSymbRange::RangeString::parse(required.c_str(), comSymbRange::kLevelBounds,
                                            QVSTRING_WILDCARD_Alternatives, true, false)
        .matchValue(rt::fromUtf8(value).c_str());
  return comSymbRange::DoubleRanges::parse(required.c_str(), false, nullptr)
      .contains(rt::parseLeadingDouble(value), 0, 0, nullptr, nullptr, true);  // plain numbers, see matchTagValues
}

// A plain value of its type: not a pattern of the level, a whole number, a number.
bool isPlain(int type, std::string const& value, int level) {
  if (type == 0) return !qvStringMatch_isRegExA(value.c_str(), QVSTRING_WILDCARD_Level(level));
  size_t used = 0;
  if (type == 1) {
    rt::parseLeadingInt(value, &used);
  } else {
    rt::parseLeadingDouble(value, &used);
  }
  // The number must use up the whole text: "12" is plain, while "1-5" stops after the first digit
  // and is not. An empty text isn't plain either.
  return !value.empty() && used == value.size();
}

std::string displayName(std::string const& field) {
  return rt::toUtf8((field == "0" ? symbText::kOff : field == "1" ? symbText::kOn : symbText::kDontCheck));
}

}  // namespace

int fillListModel(ListModelP model, TagAgainst const& tags, TagAgainst const& against, int* fixed, int* marked,
                  TagSetDefinitions const& definitions, int wildcardLevel, bool autoFix) {
  const char* const setList = tags.setList;
  const char* const pairList = tags.pairList;
  const char* const definition = tags.definition;
  if (!model) return kError;
  // The comparison needs all three second texts; if one is null, the list is filled without it.
  const bool second = against.setList && against.pairList && against.definition;
  const auto rows = parseRows(definition);
  const auto secondRows = second ? parseRows(against.definition) : std::vector<TagRow>{};
  size_t next = 0;
  // The entries: (set, tag) pairs, or sets alone (tag empty: every tag of the set).
  std::vector<std::pair<std::string, std::string>> entries;
  if (pairList && *pairList && !isAllOrNone(pairList)) {
    auto pairs = listMembers(pairList);
    for (size_t k = 0; k + 1 < pairs.size(); k += 2) entries.push_back({pairs[k], pairs[k + 1]});
  } else {
    for (auto const& set : listMembers(setList)) entries.push_back({set, ""});
  }
  for (auto const& [set, onlyTag] : entries) {
    std::vector<TagDefinition> tags;
    if (set.empty() || !definitions.get(set, &tags)) continue;
    for (auto const& def : tags) {
      if (!onlyTag.empty() && def.name != onlyTag) continue;
      TagRow const* other = nullptr;
      if (second) {
        // The second definition may order its tags differently, so its row is looked up by name
        // and not taken from the running position.
        int index = findTagIndex(set.c_str(), def.name.c_str(), against.pairList, against.setList, definitions);
        if (index >= 0 && size_t(index) < secondRows.size()) other = &secondRows[size_t(index)];
      }
      // When the definition has fewer rows than there are tags, the remaining tags get an empty
      // row and fall back on the set definition below.
      TagRow row = next < rows.size() ? rows[next] : TagRow{};
      ++next;
      ListRowP r = mdlListRow_create(model);
      if (!r) return kError;
      setCell(r, 0, set, 0);
      setCell(r, 1, def.name, 0);

      const int type = row.type.empty() ? def.type : std::atoi(row.type.c_str());
      setCell(r, 2, typeName(type), kTagEditorType);
      if (other && !other->type.empty() && std::atoi(other->type.c_str()) != type)
        differs(r, 2, autoFix, typeName(std::atoi(other->type.c_str())), fixed, marked);

      // The default value applies only if the row gives neither type nor value. A row with a type
      // and an empty value means an empty value and is kept that way.
      const std::string value = row.type.empty() && row.value.empty() ? def.value : row.value;
      setCell(r, 3, value, other ? kTagEditorValueAgainst : kTagEditorValue);
      if (other) {
        // The second value is copied with its terminator because secondRows ends with this call
        // while the list row lives on. The pointer is kept as an integer in the first cell, and
        // tagValue_freeRowData releases it; if malloc fails, 0 is stored.
        auto* data = static_cast<char*>(std::malloc(other->value.size() + 1));
        if (data) std::memcpy(data, other->value.c_str(), other->value.size() + 1);
        mdlListCell_setInfoField(mdlListRow_getCellAtIndex(r, 0), kTagRowData, Int64(reinterpret_cast<intptr_t>(data)));
        // A pattern or a range can't serve as a tag's own value, so even with autoFix such a
        // difference is marked and the value stays.
        if (!other->value.empty() && !satisfies(type, value, other->value, wildcardLevel))
          differs(r, 3, autoFix && isPlain(type, other->value, wildcardLevel), other->value, fixed, marked);
      }

      const std::string display = row.display.empty() ? (def.hidden ? "0" : "1") : row.display;
      setCell(r, 4, displayName(display), second ? kTagEditorDisplayAgainst : kTagEditorDisplay);
      // Only a definite on or off in the second definition can differ; "2" and an empty field
      // accept either.
      if (other && (other->display == "0" || other->display == "1") && other->display != display)
        differs(r, 4, autoFix, displayName(other->display), fixed, marked);
      mdlListModel_addRow(model, r);
    }
  }
  return 0;
}

}  // namespace comSymbTag

namespace {

// The index is the operator code used by the functions below, so reordering changes the meaning of
// stored codes; code 2 must remain "=", the default when parsing.
constexpr WCharCP kOperators[] = {u"<", u"<=", u"=", u">=", u">"};
// Indexed by type code: 0 character, 1 integer, 2 real.
constexpr WCharCP kTypeNames[] = {symbText::kTypeCharacter, symbText::kTypeInteger, symbText::kTypeReal};

}  // namespace

extern "C" {

QV_EXPORT int tagValue_findInList(const char* set, const char* tag, const char* pairList) {
  if (!set || !tag || !pairList) return -1;
  return rt::guarded(-1, [&] {
    auto pairs = comSymbTag::listMembers(pairList);
    // Members come in twos, so half the index is the pair's position: a match at members 4 and 5
    // returns 2.
    for (size_t k = 0; k + 1 < pairs.size(); k += 2)
      if (pairs[k] == set && pairs[k + 1] == tag) return int(k / 2);
    return -1;
  });
}

QV_EXPORT int tagValue_findTagIndex(const char* set, const char* tag, const char* pairList, const char* setList,
                                    DgnModelRefP model) {
  return rt::guarded(-1, [&] {
    return comSymbTag::findTagIndex(set, tag, pairList, setList, comSymbTag::hostDefinitions(model));
  });
}

QV_EXPORT bool comSymbMatch_tagValuesExt(comSymbTag::TagRequirements const* feature,
                                         QVLIB_ELEMENTSYMBOLOGY const* element, WCharP* mismatchList,
                                         QVLIB_MATCHSCORE* score, bool stopAtFirst, DgnModelRefP,
                                         int* failingIndex, int* failureKind, int* processed, char* setOut,
                                         char* tagOut, char* valueOut, DgnModelRefP tagModel) {
  if (!feature || !element) return false;
  return rt::guarded(false, [&] {
    std::string set, tag, value;
    comSymbTag::TagOutcome out{failingIndex, failureKind, processed, &set, &tag, &value};
    bool ok = comSymbTag::matchTagValues(*feature, *element, mismatchList, score, stopAtFirst,
                                         comSymbTag::hostDefinitions(tagModel), out);
    // The caller's buffers are written only on a failure and otherwise keep their contents. They
    // need room for 32, 32 and 512 bytes; longer texts are cut and still terminated.
    if (!ok) {
      if (setOut) std::snprintf(setOut, 32, "%s", set.c_str());
      if (tagOut) std::snprintf(tagOut, 32, "%s", tag.c_str());
      if (valueOut) std::snprintf(valueOut, 512, "%s", value.c_str());
    }
    return ok;
  });
}

QV_EXPORT bool comSymbMatch_itemTypesExt(const char* featureItemTypes, QVLIB_ELEMENTSYMBOLOGY const* element,
                                         WCharP* mismatchList, QVLIB_MATCHSCORE* score, bool stopAtFirst) {
  if (!element) return false;
  return rt::guarded(false, [&] {
    return comSymbTag::matchItemTypes(featureItemTypes, *element, mismatchList, score, stopAtFirst);
  });
}

QV_EXPORT bool comSymbMatch_tagValues(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element,
                                      WCharP* mismatchList, QVLIB_MATCHSCORE* score, bool stopAtFirst,
                                      DgnModelRefP model, int* failingIndex, int* failureKind, int* processed,
                                      char* setOut, char* tagOut, char* valueOut, DgnModelRefP tagModel) {
  if (!options) return false;
  const comSymbTag::TagRequirements req = comSymbTag::requirementsOf(*options);
  return comSymbMatch_tagValuesExt(&req, element, mismatchList, score, stopAtFirst, model, failingIndex, failureKind,
                                   processed, setOut, tagOut, valueOut, tagModel);
}

QV_EXPORT bool comSymbMatch_itemTypes(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element,
                                      WCharP* mismatchList, QVLIB_MATCHSCORE* score, bool stopAtFirst) {
  if (!options) return false;
  return comSymbMatch_itemTypesExt(options->symbology.itemTypes, element, mismatchList, score, stopAtFirst);
}

QV_EXPORT int tagValue_getOperatorText(WCharP buffer, int op) {
  if (!buffer) return kError;
  // The longest text is two characters, so the buffer needs room for three.
  if (op < 0 || op > 4) return kError;
  rt_wcscpy(buffer, kOperators[op]);
  return 0;
}

QV_EXPORT int tagValue_getOperatorFromText(int* op, WCharCP text) {
  if (!op || !text) return kError;
  for (int k = 0; k < 5; ++k)
    if (rt_wcscmp(text, kOperators[k]) == 0) {
      *op = k;
      return 0;
    }
  return kError;
}

QV_EXPORT int tagValue_formatOperatorValue(WCharP buffer, int op, double number) {
  if (!buffer || op < 0 || op > 4) return kError;
  // The buffer must hold 64 characters. The number is rounded to a whole one, so operator 3 with
  // 12.4 gives >=12.
  rt_swprintf(buffer, 64, u"%s%.0lf", kOperators[op], number);
  return 0;
}

QV_EXPORT int tagValue_parseOperatorValue(int* op, double* number, WCharCP text) {
  if (!op || !number || !text) return kError;
  // The longest symbol the text begins with ("<=" before "<"); a text without one is a bare
  // number, read as "equal to".
  size_t symbol = 0;
  int found = -1;
  for (int k = 0; k < 5; ++k) {
    size_t n = rt_wcslen(kOperators[k]);
    // Requiring a greater length makes the result independent of the table's order: for "<=5" the
    // match "<" is replaced by "<=", and the digits start at the 5.
    if (n > symbol && rt_wcsncmp(text, kOperators[k], n) == 0) symbol = n, found = k;
  }
  *op = found >= 0 ? found : 2;
  // At most 31 characters are copied into the zeroed array, which leaves a terminator in place.
  WChar digits[32] = {};
  rt_wcsncpy(digits, text + symbol, 31);
  *number = rt::parseLeadingDouble(std::u16string_view(digits));
  // Without an operator the text must start with a digit, so "-5" returns an error. By then op and
  // number have been written, so the caller has to go by the result.
  return found >= 0 || (text[0] >= u'0' && text[0] <= u'9') ? 0 : kError;
}

QV_EXPORT int tagValue_fillListModel(ListModelP model, const char* setList, const char* pairList,
                                     const char* definition, const char* secondSetList, const char* secondPairList,
                                     const char* secondDefinition, int* fixed, int* marked, DgnModelRefP tagModel,
                                     int wildcardLevel, bool autoFix) {
  if (!model) return kError;
  return rt::guarded(kError, [&] {
    return comSymbTag::fillListModel(model, {setList, pairList, definition},
                                     {secondSetList, secondPairList, secondDefinition}, fixed, marked,
                                     comSymbTag::hostDefinitions(tagModel), wildcardLevel, autoFix);
  });
}

QV_EXPORT void tagValue_freeRowData(ListRowP row) {
  ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
  Int64 data = 0;
  // Rows filled without a second definition have no text attached and are left alone.
  if (!cell || mdlListCell_getInfoField(cell, comSymbTag::kTagRowData, &data) != 0 || !data) return;
  std::free(reinterpret_cast<char*>(intptr_t(data)));
  // Clearing the field makes a second call on the same row harmless, since it then finds no
  // pointer.
  mdlListCell_setInfoField(cell, comSymbTag::kTagRowData, 0);
}

QV_EXPORT void tagValue_destroyListModel(ListModelP model) {
  if (!model) return;
  // The texts are known to the list only as integers, so they are released while the rows can
  // still be reached.
  for (int k = 0; k < mdlListModel_getRowCount(model); ++k) tagValue_freeRowData(mdlListModel_getRowAtIndex(model, k));
  mdlListModel_destroy(model, true);
}

QV_EXPORT int tagValue_buildDefinitionString(ListModelP model, WCharP* definition) {
  if (!model || !definition || mdlListModel_getRowCount(model) < 1) return kError;
  return rt::guarded(kError, [&] {
    auto cellText = [&](int row, int column) -> std::string {
      ListCellP cell = mdlListModel_getCellAtIndexes(model, row, column);
      WCharCP text = nullptr;
      // The stored value comes first; the display text is used when the value can't be read or is
      // empty.
      if (!cell || (mdlListCell_getStringValue(cell, &text) != 0 || !text || !*text))
        if (!cell || mdlListCell_getDisplayText(cell, &text) != 0) text = nullptr;
      return text ? rt::toUtf8(text) : std::string();
    };
    for (int row = 0; row < mdlListModel_getRowCount(model); ++row) {
      std::string typeName = cellText(row, 2), display = cellText(row, 4);
      // An empty or unknown type name ends up as 0, the character type, because the -1 for an
      // unknown name is replaced when the row is formatted.
      int type = typeName.empty() ? 0 : tagValue_getTypeFromName(rt::fromUtf8(typeName).c_str());
      // Reverses displayName: the on and off texts become "1" and "0", an empty cell counts as off
      // and other text becomes "2".
      std::string displayField = display.empty() ? "0"
                                 : display == rt::toUtf8(symbText::kOn)  ? "1"
                                 : display == rt::toUtf8(symbText::kOff) ? "0"
                                                                                 : "2";
      std::string row8 = comSymbTag::formatRow(std::to_string(type < 0 ? 0 : type), cellText(row, 3), displayField);
      // A failure ends the build at once, so the string may hold only the rows added before it.
      if (qvStringDynamic_add(definition, rt::fromUtf8(row8).c_str()) != 0) return kError;
    }
    return 0;
  });
}

QV_EXPORT WCharCP tagValue_getTypeName(int type) {
  // Codes other than 0 and 1 are named as real, so an unexpected type still gets a valid text.
  return kTypeNames[type == 0 ? 0 : type == 1 ? 1 : 2];
}

QV_EXPORT int tagValue_getTypeFromName(WCharCP name) {
  if (!name) return -1;
  // The comparison is exact, including case, and the names are those tagValue_getTypeName returns,
  // so codes 0 to 2 survive the round trip.
  for (int k = 0; k < 3; ++k)
    if (rt_wcscmp(name, kTypeNames[k]) == 0) return k;
  return -1;
}

}  // extern "C"
