// qvStringAsList: questions asked of a string that holds a list, and lists built from others.
//
// Every function walks the list with one MemberWalk: one member at a time, read with
// qvStringToken's simple or quote-aware reader into a buffer of the function's size, cut there
// (the reading still passes the whole member) or, for the limited readers, read in pieces.
// Members are compared with the runtime's compares and matched as patterns with qvStringMatch.
// The wide functions and their 8-bit twins share the templates.
#include "qvString/qvStringAsList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "host/text/HostStrings.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringFixed.h"
#include "qvString/qvStringRangeCore.h"
#include "qvString/qvStringToken.h"
#include "qvString/qvStringTruncate.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"

namespace {

using qv::kError;

// Member buffers (characters of text).
constexpr size_t kMemberLong = 1023;
constexpr size_t kMemberPattern = 511;
// Serves the 8-bit wildcard walks and the integer range lists; the wide pattern walks use the
// larger size above.
constexpr size_t kMemberShort = 255;
constexpr size_t kMemberNumber = 63;
constexpr size_t kMemberInteger = 31;

// How a walk reads a member: the simple reader, the whole member read and cut to the buffer;
// the simple reader considering only as many characters as the buffer holds; the quote-aware
// reader writing at most the buffer.
enum class Reader { Simple, Limited, Quoted };

// The character sets handed to the token readers. A null pointer means that set is not given. The
// pointers are borrowed, so the caller's strings must outlive the walk that uses them.
template <typename Ch>
struct Sets {
  const Ch* skip = nullptr;
  const Ch* trim = nullptr;
  const Ch* remove = nullptr;
  const Ch* separators = nullptr;
  const Ch* stop = nullptr;
  const Ch* quote = nullptr;
};

// Overloads on the character type let the templates below call the wide or the 8-bit reader under
// one name. The result is the number of list characters consumed, and 0 means the end.
size_t simpleRead(WChar* dst, const WChar* src, Sets<WChar> const& s, size_t n) {
  return qvStringToken_getTTokenN(dst, src, s.skip, s.trim, s.remove, s.separators, s.stop, n);
}
size_t simpleRead(char* dst, const char* src, Sets<char> const& s, size_t n) {
  return qvStringToken_getATokenN(dst, src, s.skip, s.trim, s.remove, s.separators, s.stop, n);
}
// As simpleRead but with the quote string passed on. With a null destination and n of 0 the
// callers use it just to measure how far a member reaches.
size_t quotedRead(WChar* dst, const WChar* src, Sets<WChar> const& s, size_t n) {
  return qvStringToken_getTTokenExtN(dst, src, s.skip, s.trim, s.remove, s.separators, s.stop, s.quote, n);
}
size_t quotedRead(char* dst, const char* src, Sets<char> const& s, size_t n) {
  return qvStringToken_getATokenExtN(dst, src, s.skip, s.trim, s.remove, s.separators, s.stop, s.quote, n);
}

// The flag here is true to ignore case, the reverse of the caseSensitive flag that the pattern
// matchers below take.
bool equalTexts(const WChar* a, const WChar* b, bool ignoreCase) {
  return (ignoreCase ? rt_wcsicmp(a, b) : rt_wcscmp(a, b)) == 0;
}
bool equalTexts(const char* a, const char* b, bool ignoreCase) {
  return (ignoreCase ? rt_stricmp(a, b) : std::strcmp(a, b)) == 0;
}

int matchPattern(bool* matched, const WChar* pattern, const WChar* text, QVSTRING_WILDCARD_Level level, bool cs) {
  return qvStringMatch_withWildcards(matched, pattern, text, level, cs);
}
int matchPattern(bool* matched, const char* pattern, const char* text, QVSTRING_WILDCARD_Level level, bool cs) {
  return qvStringMatch_withWildcardsA(matched, pattern, text, level, cs);
}

// The members of a list, one at a time.
template <typename Ch>
class MemberWalk {
 public:
  // The simple reader gets no limit, so its work area must be able to hold the whole list as one
  // member. A list of 3000 characters with a limit of 1023 needs 3001 places there, but 1024 with
  // the other readers.
  MemberWalk(const Ch* list, Sets<Ch> const& sets, Reader reader, size_t limit)
      : m_list(list),
        m_sets(sets),
        m_reader(reader),
        m_limit(limit),
        m_work(reader == Reader::Simple ? std::max(qvText::length(list), limit) + 1 : limit + 1) {
    // Makes text() an empty string before the first read.
    if (m_work.data()) m_work.data()[0] = Ch(0);
  }

  // False when the work area could not be had.
  bool ok() { return m_list && m_work.data(); }

  // Reads the next member; false at the end of the list (nothing consumed).
  bool next() {
    // A failed work area looks like an empty list to the loops below; a caller that must tell the
    // two apart asks ok() first.
    if (!ok()) return false;
    Ch* w = m_work.data();
    const Ch* src = m_list + m_pos;
    size_t used = 0;
    switch (m_reader) {
      case Reader::Simple:
        // The member is read whole and cut afterwards, so used covers all of it. A member of 1500
        // characters with a limit of 1023 yields its first 1023, and the next read starts behind
        // the member.
        used = simpleRead(w, src, m_sets, 0);
        if (qvText::length(w) > m_limit) w[m_limit] = Ch(0);
        break;
      case Reader::Limited:
        // Here the limit applies to the reading itself, so the rest of an overlong member comes
        // back as the next member and is counted as one.
        used = simpleRead(w, src, m_sets, m_limit);
        break;
      case Reader::Quoted:
        used = quotedRead(w, src, m_sets, m_limit);
        break;
    }
    // Leaves position, start and count alone, so where() and count() still describe the last
    // member after the walk has ended.
    if (used == 0) return false;
    // The old position is kept because where() needs the beginning of the member after m_pos has
    // moved past it.
    m_start = m_pos;
    m_pos += used;
    ++m_count;
    return true;
  }

  // Points into the work area, which the next call of next() overwrites; copy the text if it has
  // to last longer.
  const Ch* text() { return m_work.data(); }
  bool empty() { return m_work.data()[0] == Ch(0); }
  // Members read so far; the current member's 0-based number is count() - 1.
  int count() const { return m_count; }
  // The current member's place in the list: its first character after the skipped ones.
  const Ch* where() const {
    // The readers report only how much they consumed, so the skipped characters are passed over
    // again here. The bound at m_pos keeps a member made of nothing but skipped characters from
    // running into the next one.
    const Ch* p = m_list + m_start;
    while (p < m_list + m_pos && qvText::inSet(m_sets.skip, *p)) ++p;
    return p;
  }

 private:
  const Ch* m_list;
  Sets<Ch> m_sets;
  Reader m_reader;
  size_t m_limit;
  qvText::WorkBuffer<Ch, 1024> m_work;
  size_t m_pos = 0;
  size_t m_start = 0;
  int m_count = 0;
};

// The usual sets of the membership functions: the same blanks are dropped before and after a
// member, and nothing is removed from its inside.
template <typename Ch>
Sets<Ch> blankSets(const Ch* separators, const Ch* blanks, const Ch* quote = nullptr) {
  Sets<Ch> s;
  s.skip = s.trim = blanks;
  s.separators = separators;
  s.quote = quote;
  return s;
}

// A linear search that ends at the first equal member. A quote string selects the quote-aware
// reader, otherwise quotes are ordinary characters. Members are compared after the cut to 1023
// characters, so a longer value is not found. An empty value equals an empty member, as in "a,,b".
template <typename Ch>
bool isMember(const Ch* list, const Ch* value, const Ch* separators, const Ch* blanks, const Ch* quote,
              bool ignoreCase) {
  if (!list || !value) return false;
  MemberWalk<Ch> walk(list, blankSets(separators, blanks, quote), quote ? Reader::Quoted : Reader::Simple, kMemberLong);
  while (walk.next())
    if (equalTexts(walk.text(), value, ignoreCase)) return true;
  return false;
}

// Finds an entry by measuring the ones before it. The result points into the list itself: it is
// not terminated at the end of the entry, includes leading blanks because no skip set is given,
// and lives as long as the list.
template <typename Ch>
const Ch* getEntryP(const Ch* list, const Ch* separators, const Ch* quote, int index) {
  if (!list || !separators || index < 0) return nullptr;
  Sets<Ch> sets;
  sets.separators = separators;
  sets.quote = quote;
  for (size_t pos = 0, i = 0;; ++i) {
    // The read comes before the index test because it proves that the entry exists; an index past
    // the last entry therefore ends in null.
    size_t used = quotedRead(static_cast<Ch*>(nullptr), list + pos, sets, 0);
    if (used == 0) return nullptr;
    if (i == static_cast<size_t>(index)) return list + pos;
    pos += used;
  }
}

// Looks only at which characters occur, not at their order. "1, 3-5" is accepted with separators
// reported, "12" without them, "-" fails for lack of a digit and "3a" because of the letter. A
// null text counts as empty. The separator flag is written even when the answer is false.
template <typename Ch>
bool isNumericRange(const Ch* text, bool* hasSeparators) {
  bool separators = false, digit = false, other = false;
  for (const Ch* p = text; p && *p; ++p) {
    Ch c = *p;
    if (c == Ch(' ') || c == Ch('\t')) continue;
    if (c == Ch(',') || c == Ch('-'))
      separators = true;
    else if (c >= Ch('0') && c <= Ch('9'))
      digit = true;
    else
      other = true;
  }
  if (hasSeparators) *hasSeparators = separators;
  return digit && !other;
}

// Equal texts match at once, even when they hold no members. In any order the lists are compared
// as sets: each non-empty member must occur in the other list, so "a,b" matches "b,a,a".
template <typename Ch>
bool match(const Ch* a, const Ch* b, const Ch* separators, const Ch* blanks, bool ignoreCase, bool anyOrder) {
  if (!a || !b) return false;
  if (equalTexts(a, b, ignoreCase)) return true;
  Sets<Ch> sets = blankSets(separators, blanks);
  MemberWalk<Ch> left(a, sets, Reader::Simple, kMemberLong), right(b, sets, Reader::Simple, kMemberLong);
  int examined = 0;
  while (left.next()) {
    if (left.empty()) continue;
    ++examined;
    if (anyOrder) {
      if (!isMember<Ch>(b, left.text(), separators, blanks, nullptr, ignoreCase)) return false;
    } else if (!right.next() || !equalTexts(left.text(), right.text(), ignoreCase)) {
      return false;
    }
  }
  // The first loop showed that the members of a are in b; this one checks the other direction,
  // without which "a" would match "a,b".
  if (anyOrder && examined > 0) {
    while (right.next())
      if (!right.empty() && !isMember<Ch>(a, right.text(), separators, blanks, nullptr, ignoreCase)) return false;
  }
  // Lists with only empty members match solely through the equal-text test at the top.
  return examined > 0;
}

// The walk of the wildcard matchers. With patternsInList the members are the patterns and
// `given` the text; otherwise `given` is the pattern matched against each member.
template <typename Ch>
int wildcardWalk(bool* matched, const Ch** member, const Ch* list, const Ch* given, QVSTRING_WILDCARD_Level level,
                 Sets<Ch> const& sets, size_t limit, bool patternsInList, bool caseSensitive) {
  if (!list || !given || !matched) return kError;
  MemberWalk<Ch> walk(list, sets, Reader::Quoted, limit);
  // Starts as an error so that a list without members reports one; *matched is then left as the
  // caller set it.
  int status = kError;
  bool any = false;
  while (walk.next()) {
    any = true;
    status = patternsInList ? matchPattern(matched, walk.text(), given, level, caseSensitive)
                            : matchPattern(matched, given, walk.text(), level, caseSensitive);
    if (status != 0) {
      // Asking for the member makes an error final, with *member at the offender. Without member
      // the walk goes on, and a later match still gives 0; with no match the status of the last
      // member is returned.
      if (member) {
        *member = walk.where();
        return status;
      }
      continue;
    }
    if (*matched) {
      // Points at the place in the caller's list, not at the work copy, which goes away with the
      // walk.
      if (member) *member = walk.where();
      return 0;
    }
  }
  return any ? status : kError;
}

template <typename Ch>
Sets<Ch> fullSets(const Ch* skip, const Ch* trim, const Ch* remove, const Ch* separators, const Ch* quote) {
  Sets<Ch> s;
  s.skip = skip;
  s.trim = trim;
  s.remove = remove;
  s.separators = separators;
  s.quote = quote;
  return s;
}

// An integer text: digits with an optional leading '-'.
bool readWholeInteger(WCharCP text, int* value) {
  WCharCP p = text;
  if (*p == u'-') ++p;
  if (!*p) return false;
  for (WCharCP q = p; *q; ++q)
    if (*q < u'0' || *q > u'9') return false;
  *value = qvTChar_atoi(text);
  return true;
}

// Appends a member to a growing list with the separator text.
int appendMember(WCharP* out, WCharCP separators, WCharCP quote, bool capitalise, WCharCP member) {
  return qvStringDynamic_listAppendCore(out, separators, quote, capitalise, member);
}

// The processing walk shared by both process functions.
int processWalk(QVStringAsList_ProcessFunc callback, WCharCP list, Sets<WChar> const& sets, Reader reader,
                size_t limit, int maxMembers, va_list args) {
  MemberWalk<WChar> walk(list, sets, reader, limit);
  // Only a failed work area gets here, since both callers check the list first. The two process
  // functions answer it differently.
  if (!walk.ok()) return reader == Reader::Quoted ? 0 : kError;
  int processed = 0;
  while (walk.next()) {
    if (walk.empty()) continue;
    va_list copy;
    // The callback may read the variable arguments, which uses up the list it gets, so each call
    // needs its own copy.
    va_copy(copy, args);
    int result = callback(list, walk.text(), processed, copy);
    va_end(copy);
    if (result != 0) return result;
    // The counter is already at least 1 when compared, so a maxMembers of 0 sets no limit.
    if (++processed == maxMembers) break;
  }
  return 0;
}

}  // namespace

extern "C" {

// --- counting and reading members -------------------------------------------------------------

QV_EXPORT int qvStringAsList_getCount(WCharCP list, WCharCP separators, WCharCP quote, bool countEmpty) {
  if (!list || !separators) return 0;
  Sets<WChar> sets;
  sets.separators = separators;
  sets.quote = quote;
  // With the length of the whole list as limit no member is cut.
  MemberWalk<WChar> walk(list, sets, Reader::Quoted, qvText::length(list));
  int count = 0;
  while (walk.next())
    if (countEmpty || !walk.empty()) ++count;
  return count;
}

// Measures without storing, so it needs no work area. Empty members count too, which getCount
// leaves to its caller.
QV_EXPORT int qvStringAsList_countMembers(WCharCP list, WCharCP separators, WCharCP quote, WCharCP skip, WCharCP trim) {
  if (!list) return 0;
  Sets<WChar> sets = fullSets<WChar>(skip, trim, nullptr, separators, quote);
  int count = 0;
  for (size_t pos = 0;; ++count) {
    size_t used = quotedRead(static_cast<WChar*>(nullptr), list + pos, sets, 0);
    if (used == 0) break;
    pos += used;
  }
  return count;
}

// Adds up how many integers the list stands for: "1-3,7,10-12" gives 3 + 1 + 3 = 7. The first
// empty or invalid member ends the count, and what was counted up to there is returned.
QV_EXPORT int qvStringAsList_countAllMembersOfIntRangeList(WCharCP list, WCharCP separators, WCharCP quote, WCharCP skip,
                                                WCharCP trim) {
  if (!list) return 0;
  MemberWalk<WChar> walk(list, fullSets<WChar>(skip, trim, nullptr, separators, quote), Reader::Quoted, kMemberShort);
  int64_t count = 0;
  while (walk.next()) {
    int low = 0, high = 0;
    bool isRange = false;
    if (walk.empty() || !qvStringMatch_isValidNumericRange(walk.text(), true, &low, &high, &isRange)) break;
    // A range counts every number between its ends, whichever end comes first.
    count += isRange ? std::llabs(static_cast<int64_t>(high) - low) + 1 : 1;
  }
  // One range over all int values already counts 4294967296, so the sum is kept in 64 bits and
  // capped at 2147483647.
  return static_cast<int>(std::min<int64_t>(count, INT32_MAX));
}

QV_EXPORT WCharCP qvStringAsList_getEntryP(WCharCP list, WCharCP separators, WCharCP quote, int index) {
  return getEntryP(list, separators, quote, index);
}

QV_EXPORT const char* qvStringAsList_getEntryAP(const char* list, const char* separators, const char* quote, int index) {
  return getEntryP(list, separators, quote, index);
}

QV_EXPORT int qvStringAsList_getEntry(WCharP* entry, WCharCP list, WCharCP separators, WCharCP quote, int index) {
  if (!entry) return kError;
  WCharCP start = qvStringAsList_getEntryP(list, separators, quote, index);
  if (!start) return kError;
  // separators cannot be null here, as the lookup returns null without them.
  size_t len = rt_wcscspn(start, separators);
  if (len == 0) return kError;
  return qvText::guarded(kError, [&] {
    // The entry is not terminated inside the list, so it is copied to a string of its own before
    // it is appended.
    std::u16string text(start, len);
    return qvStringDynamic_add(entry, text.c_str()) == 0 ? 0 : kError;
  });
}

// No size is passed along, so dst must have room for the whole entry and its terminator. An empty
// entry is a success here and leaves an empty text.
QV_EXPORT int qvStringAsList_getEntryToken(WCharP dst, WCharCP list, WCharCP separators, WCharCP quote, int index) {
  if (!dst) return kError;
  WCharCP start = qvStringAsList_getEntryP(list, separators, quote, index);
  if (!start) return kError;
  qvStringToken_getTTokenExt(dst, start, nullptr, nullptr, nullptr, separators, nullptr, quote);
  return 0;
}

QV_EXPORT int qvStringAsList_getEntryTokenA(char* dst, const char* list, const char* separators, const char* quote, int index) {
  if (!dst) return kError;
  const char* start = qvStringAsList_getEntryAP(list, separators, quote, index);
  if (!start) return kError;
  qvStringToken_getAToken(dst, start, nullptr, nullptr, nullptr, nullptr, separators);
  // Unlike the wide form, this one reports an empty entry as an error.
  return dst[0] ? 0 : kError;
}

// Gives a buffer size that holds the longest member as written, quotes included. In ab,"c,d",e
// with a double quote and a comma separator the runs are 2, 5 and 1, so the answer is 5. Only the
// first character of the quote string is used.
QV_EXPORT int qvStringAsList_getLongestToken(WCharCP list, WCharCP separators, WCharCP quote) {
  if (!list) return 0;
  WChar q = quote ? quote[0] : 0;
  bool inside = false;
  int run = 0, longest = 0;
  for (WCharCP p = list; *p; ++p) {
    if (q && *p == q) {
      inside = !inside;
      ++run;
    } else if (!inside && qvText::inSet(separators, *p)) {
      longest = std::max(longest, run);
      run = 0;
    } else {
      ++run;
    }
  }
  // The last member has no separator behind it, so its run is compared here.
  return std::max(longest, run);
}

QV_EXPORT int qvStringAsList_findMemberOrder(WCharCP list, WCharCP value, WCharCP separators, WCharCP blanks, WCharCP quote,
                                   bool ignoreCase) {
  if (!list || !value) return -1;
  return qvText::guarded(-1, [&] {
    std::u16string wanted(value);
    WChar q = quote ? quote[0] : 0;
    // The quote-aware reader hands out members without their quotes, so a value given in quotes
    // must lose them to compare equal. The size check keeps a lone quote character from being
    // taken as a pair.
    if (q && wanted.size() >= 2 && wanted.front() == q && wanted.back() == q) wanted = wanted.substr(1, wanted.size() - 2);
    MemberWalk<WChar> walk(list, blankSets(separators, blanks, quote), Reader::Quoted, kMemberLong);
    while (walk.next())
      if (equalTexts(walk.text(), wanted.c_str(), ignoreCase)) return walk.count() - 1;
    return -1;
  });
}

// The result is a character offset into the list, not a member number: 2.5 in "1.5, 2.5" with a
// tolerance of 0.01 gives 5. The difference must be below the tolerance, so a tolerance of 0 finds
// nothing.
QV_EXPORT int qvStringAsList_findDouble(double value, WCharCP list, WCharCP separators, double tolerance) {
  if (!list) return -1;
  MemberWalk<WChar> walk(list, blankSets<WChar>(separators, u" "), Reader::Limited, kMemberNumber);
  while (walk.next())
    if (std::fabs(qvTChar_atof(walk.text()) - value) < tolerance) return static_cast<int>(walk.where() - list);
  return -1;
}

QV_EXPORT int qvStringAsList_readToIntegerArray(int* values, int* count, int capacity, WCharCP list, WCharCP skip, WCharCP trim,
                                      WCharCP remove, WCharCP separators, WCharCP stop, bool numeric) {
  // Set before the checks so that the caller reads 0 after an error too.
  if (count) *count = 0;
  if (!values || !list) return kError;
  Sets<WChar> sets = fullSets<WChar>(skip, trim, remove, separators, nullptr);
  sets.stop = stop;
  MemberWalk<WChar> walk(list, sets, Reader::Limited, kMemberInteger);
  int stored = 0;
  // Capacity is tested before the read, so the array is not overrun and a capacity of 0 or less
  // ends in the error result. Members behind a full array are ignored without notice.
  while (stored < capacity && walk.next()) {
    // Without numeric only members that are numbers are stored.
    if (!numeric && !qvStringMatch_isNumeric(walk.text(), true, false, true)) continue;
    values[stored++] = qvTChar_atoi(walk.text());
  }
  if (count) *count = stored;
  return stored > 0 ? 0 : kError;
}

// Members are passed with their blanks, as no skip or trim set is given, and quotes have no
// meaning here. The list length as limit means none is cut.
QV_EXPORT int qvStringAsList_processMembers(QVStringAsList_ProcessFunc callback, WCharCP list, WCharCP separators, ...) {
  if (!callback || !list || !separators || !*list) return kError;
  va_list args;
  va_start(args, separators);
  Sets<WChar> sets;
  sets.separators = separators;
  int result = processWalk(callback, list, sets, Reader::Simple, qvText::length(list), 0, args);
  va_end(args);
  return result;
}

// The walk's buffer is sized by the longest member rather than by the list. A list of separators
// alone has a longest member of 0 and is turned down before the callback is called.
QV_EXPORT int qvStringAsList_processMembersExt(QVStringAsList_ProcessFunc callback, WCharCP list, WCharCP separators,
                                     WCharCP quote, int maxMembers, ...) {
  if (!callback || !list || !separators) return kError;
  int longest = qvStringAsList_getLongestToken(list, separators, quote);
  if (longest == 0) return kError;
  va_list args;
  va_start(args, maxMembers);
  Sets<WChar> sets;
  sets.separators = separators;
  sets.quote = quote;
  int result = processWalk(callback, list, sets, Reader::Quoted, static_cast<size_t>(longest), maxMembers, args);
  va_end(args);
  return result;
}

QV_EXPORT WCharCP qvStringAsList_findEntryFromPtr(WCharCP list, WCharCP position, WCharCP separators) {
  // The terminator is a valid position; anything outside the list is refused before p[-1] is read.
  if (!list || !position || position < list || position > list + qvText::length(list)) return nullptr;
  // Steps back until a separator or the start of the list lies just before p. In "ab,cd" a pointer
  // to d gives "cd", and a pointer to the comma gives "ab,cd", because a separator belongs to the
  // member before it. Quotes are not considered.
  WCharCP p = position;
  while (p > list && !qvText::inSet(separators, p[-1])) --p;
  return p;
}

// --- membership and comparison ----------------------------------------------------------------

QV_EXPORT bool qvStringAsList_isMember(WCharCP list, WCharCP value, WCharCP separators, WCharCP blanks, bool ignoreCase) {
  return isMember<WChar>(list, value, separators, blanks, nullptr, ignoreCase);
}
QV_EXPORT bool qvStringAsList_isMemberExt(WCharCP list, WCharCP value, WCharCP separators, WCharCP blanks, WCharCP quote,
                                bool ignoreCase) {
  return isMember<WChar>(list, value, separators, blanks, quote, ignoreCase);
}
QV_EXPORT bool qvStringAsList_isMemberA(const char* list, const char* value, const char* separators, const char* blanks,
                              bool ignoreCase) {
  return isMember<char>(list, value, separators, blanks, nullptr, ignoreCase);
}
QV_EXPORT bool qvStringAsList_isMemberAExt(const char* list, const char* value, const char* separators, const char* blanks,
                                 const char* quote, bool ignoreCase) {
  return isMember<char>(list, value, separators, blanks, quote, ignoreCase);
}

QV_EXPORT bool qvStringAsList_isNumericRange(WCharCP text, bool* hasSeparators) { return isNumericRange(text, hasSeparators); }
QV_EXPORT bool qvStringAsList_isNumericRangeA(const char* text, bool* hasSeparators) {
  return isNumericRange(text, hasSeparators);
}

// Widens one span over the members: "3-5,1-2,8-9" goes from 3 to 5, then 1 to 5, then 1 to 9. An
// invalid member makes the whole list invalid, while an empty one ends the reading. The outputs
// are written only when the answer is true.
QV_EXPORT bool qvStringAsList_isValidNumericRange(WCharCP list, int* lowest, int* highest) {
  if (!list || !*list) return false;
  MemberWalk<WChar> walk(list, blankSets<WChar>(u",", u" "), Reader::Limited, kMemberShort);
  int examined = 0, low = 0, high = 0;
  while (walk.next() && !walk.empty()) {
    int memberLow = 0, memberHigh = 0;
    if (!qvStringMatch_isValidNumericRange(walk.text(), true, &memberLow, &memberHigh, nullptr)) return false;
    // The first member sets both ends; comparing it with the initial 0 would pull the span towards
    // 0.
    low = examined == 0 ? memberLow : std::min(low, memberLow);
    high = examined == 0 ? memberHigh : std::max(high, memberHigh);
    ++examined;
  }
  if (examined == 0) return false;
  if (lowest) *lowest = low;
  if (highest) *highest = high;
  return true;
}

QV_EXPORT bool qvStringAsList_match(WCharCP a, WCharCP b, WCharCP separators, WCharCP blanks, bool ignoreCase, bool anyOrder) {
  return match(a, b, separators, blanks, ignoreCase, anyOrder);
}
QV_EXPORT bool qvStringAsList_matchA(const char* a, const char* b, const char* separators, const char* blanks, bool ignoreCase,
                           bool anyOrder) {
  return match(a, b, separators, blanks, ignoreCase, anyOrder);
}

QV_EXPORT bool qvStringAsList_isSubset(WCharCP a, WCharCP b, WCharCP separators, WCharCP blanks, bool ignoreCase, bool anyOrder) {
  if (!a || !b) return false;
  if (equalTexts(a, b, ignoreCase)) return true;
  Sets<WChar> sets = blankSets(separators, blanks);
  // b is the candidate subset and a the list it is looked up in.
  MemberWalk<WChar> sub(b, sets, Reader::Simple, kMemberLong), whole(a, sets, Reader::Simple, kMemberLong);
  bool result = false;
  while (sub.next()) {
    if (sub.empty()) continue;
    if (anyOrder) {
      // In any order one non-empty member of b that a lacks decides the answer. A b without such
      // members gives false unless the texts are equal.
      if (!isMember<WChar>(a, sub.text(), separators, blanks, nullptr, ignoreCase)) return false;
      result = true;
    } else {
      if (!whole.next()) return false;
      result = result || equalTexts(sub.text(), whole.text(), ignoreCase);
    }
  }
  return result;
}

QV_EXPORT int qvStringAsList_matchWithWildcards(bool* matched, WCharCP* member, WCharCP list, WCharCP text,
                                      QVSTRING_WILDCARD_Level level, WCharCP skip, WCharCP trim, WCharCP remove,
                                      WCharCP separators, WCharCP quote, bool caseSensitive) {
  // The list members are the patterns here, and text is the one thing tested against them.
  return wildcardWalk(matched, member, list, text, level, fullSets(skip, trim, remove, separators, quote),
                      kMemberPattern, true, caseSensitive);
}

QV_EXPORT int qvStringAsList_matchWithWildcardsA(bool* matched, const char** member, const char* list, const char* text,
                                       QVSTRING_WILDCARD_Level level, const char* skip, const char* trim,
                                       const char* remove, const char* separators, const char* quote,
                                       bool caseSensitive) {
  return wildcardWalk(matched, member, list, text, level, fullSets(skip, trim, remove, separators, quote),
                      kMemberShort, true, caseSensitive);
}

QV_EXPORT int qvStringAsList_findMatchingMember(bool* matched, WCharCP* member, WCharCP list, WCharCP pattern,
                                      QVSTRING_WILDCARD_Level level, WCharCP skip, WCharCP trim, WCharCP remove,
                                      WCharCP separators, WCharCP quote, bool caseSensitive) {
  // The reverse of matchWithWildcards: one pattern is tried on the list members, and *member
  // receives the place of the first that fits.
  return wildcardWalk(matched, member, list, pattern, level, fullSets(skip, trim, remove, separators, quote),
                      kMemberPattern, false, caseSensitive);
}

// Tests an integer text against numeric members by value and everything else as a wildcard
// pattern. With the list "1-5,AB*" the text 3 hits the range, 7 is outside it and does not fit
// AB*, and ABC hits the pattern.
QV_EXPORT bool qvStringAsList_matchStringInAlphaNumericRange(WCharCP list, WCharCP text, QVSTRING_WILDCARD_Level level,
                                                   WCharCP skip, WCharCP trim, WCharCP remove, WCharCP separators,
                                                   WCharCP quote, int* low, int* high, bool* isRange,
                                                   bool caseSensitive) {
  if (!list || !text) return false;
  if (isRange) *isRange = false;
  int value = 0;
  bool integer = readWholeInteger(text, &value);
  MemberWalk<WChar> walk(list, fullSets(skip, trim, remove, separators, quote), Reader::Quoted, kMemberPattern);
  while (walk.next()) {
    if (integer) {
      // The check starts from the caller's values but works on local copies, so a member that does
      // not hit leaves *low and *high alone.
      int memberLow = low ? *low : 0, memberHigh = high ? *high : 0;
      bool range = false;
      if (qvStringMatch_isValidNumericRange(walk.text(), true, &memberLow, &memberHigh, &range)) {
        // A numeric member that does not contain the value is finished; it is not tried as a
        // pattern as well.
        if (value < memberLow || value > memberHigh) continue;
        if (low) *low = memberLow;
        if (high) *high = memberHigh;
        if (isRange) *isRange = range;
        return true;
      }
    }
    bool matched = false;
    // A pattern hit leaves low and high as they were and isRange false, which tells it from a
    // numeric hit. A pattern in error counts as no match.
    if (qvStringMatch_withWildcards(&matched, walk.text(), text, level, caseSensitive) == 0 && matched) return true;
  }
  return false;
}

// --- building lists ---------------------------------------------------------------------------

QV_EXPORT int qvStringAsList_appendListsWithWildcards(WCharP* out, WCharCP add, WCharCP separators, WCharCP quote,
                                            WCharCP blanks, bool capitalise, bool checkExisting, bool caseFlag,
                                            QVSTRING_WILDCARD_Level level) {
  if (!out || !add) return 0;
  MemberWalk<WChar> walk(add, blankSets(separators, blanks, quote), Reader::Quoted, kMemberLong);
  int appended = 0;
  while (walk.next()) {
    if (walk.empty()) continue;
    WCharCP m = walk.text();
    if (checkExisting) {
      // A plain member is tested against the entries of *out as patterns. A member that is itself
      // a pattern is compared as text instead, since it is not a sample the entries could match.
      if (!qvStringMatch_isRegEx(m, level)) {
        // An out list without members holds no pattern that could match: the member goes in.
        bool matched = false;
        // Without this test the matcher's error for a list without members would read as a reason
        // to leave the member out.
        bool hasMembers = *out && qvStringAsList_getCount(*out, separators, quote, true) > 0;
        if (hasMembers && (qvStringAsList_matchWithWildcards(&matched, nullptr, *out, m, level, blanks, blanks,
                                                             nullptr, separators, quote, caseFlag) != 0 ||
                           matched))
          continue;
      } else if (*out && qvStringAsList_isMemberExt(*out, m, separators, blanks, quote, caseFlag)) {
        continue;
      }
    }
    if (appendMember(out, separators, quote, capitalise, m) == 0) ++appended;
  }
  return appended;
}

// Appends to *out what a has and b lacks. From "a,b,c", subtracting "c,a" in any order leaves b;
// by position, subtracting "a,x,c" leaves b as well, while "c,a" leaves all three.
QV_EXPORT int qvStringAsList_subtractLists(WCharP* out, WCharCP a, WCharCP b, WCharCP separators, WCharCP quote, WCharCP blanks,
                                 bool ignoreCase, bool anyOrder) {
  if (!out || !a || !b) return 0;
  Sets<WChar> sets = blankSets(separators, blanks);
  MemberWalk<WChar> left(a, sets, Reader::Simple, kMemberLong), right(b, sets, Reader::Simple, kMemberLong);
  int appended = 0;
  while (left.next()) {
    // Without anyOrder the members are paired by position, empty ones included.
    bool paired = !anyOrder && right.next();
    // Must follow the read of right: skipping an empty member earlier would shift the pairing of
    // those behind it.
    if (left.empty()) continue;
    bool inB = anyOrder ? isMember<WChar>(b, left.text(), separators, blanks, nullptr, ignoreCase)
                        : paired && equalTexts(left.text(), right.text(), ignoreCase);
    if (!inB && appendMember(out, separators, quote, false, left.text()) == 0) ++appended;
  }
  return appended;
}

// Writes the members that do not match to *out and returns how many matched, not how many were
// written. The input list is not changed.
QV_EXPORT int qvStringAsList_removeMatchingMembers(WCharP* out, WCharCP list, WCharCP pattern, WCharCP separators,
                                         WCharCP quote, WCharCP blanks, bool ignoreCase,
                                         QVSTRING_WILDCARD_Level level) {
  if (!out || !list || !pattern) return 0;
  MemberWalk<WChar> walk(list, blankSets(separators, blanks, quote), Reader::Quoted, kMemberLong);
  int count = 0;
  while (walk.next()) {
    if (walk.empty()) continue;
    bool matched = false;
    // The flag is turned round because the matcher expects true for a case-sensitive match.
    if (qvStringMatch_withWildcards(&matched, pattern, walk.text(), level, !ignoreCase) != 0) continue;
    if (matched)
      ++count;
    else
      appendMember(out, separators, quote, false, walk.text());
  }
  return count;
}

QV_EXPORT int qvStringAsList_dynamicAddDoubleRange(WCharP* out, double low, double high, int decimals, bool inUors) {
  if (!out) return kError;
  return qvText::guarded(kError, [&] {
    std::u16string member;
    if (!qvStringRange::rangeMemberText(low, high, decimals, inUors, SIZE_MAX, &member)) return kError;
    return appendMember(out, u", ", nullptr, false, member.c_str());
  });
}

// Replaces the ranges in buffer by their scaled values. The new text is built completely on the
// heap before the buffer is written, because it may be longer than the part read so far. Returns
// the number of characters cut to fit, or -1 for unusable arguments.
QV_EXPORT int qvStringAsList_fixedScaleDoubleRange(WCharP buffer, size_t size, double factor, bool inUors) {
  if (!buffer || size == 0 || factor == 0) return -1;
  return qvText::guarded(-1, [&] {
    // Two more decimals than the reported number of places, so that scaling loses less to
    // rounding.
    int decimals = qvDgnFile_getNumDecPlaces() + 2;
    DgnModelRefP active = qvDgnFile_getActiveModel();
    WCharP scaled = nullptr;
    for (size_t pos = 0;;) {
      double low = 0, high = 0;
      size_t used = qvStringFixed_listReadDoubleRange(buffer + pos, &low, &high, inUors, active);
      if (used == 0) break;
      pos += used;
      qvStringAsList_dynamicAddDoubleRange(&scaled, low * factor, high * factor, decimals, inUors);
    }
    // Nothing read leaves scaled null, which becomes an empty text.
    std::u16string text = scaled ? std::u16string(scaled) : std::u16string();
    qvStringDynamic_free(&scaled);
    size_t before = text.size();
    // A text that is too long is shortened at a comma so that no number is left half written. If
    // 14 characters with a size of 10 are shortened to 8, the result is 6.
    if (before > size) {
      text.push_back(u'\0');
      qvStringTruncate_atRightSeparatorExt(text.data(), u"", u',', size, nullptr);
      // The truncation works on the raw characters and does not change the string's own length, so
      // the length is taken again from the terminator.
      text.resize(std::min(rt_wcslen(text.c_str()), size));
    }
    qvString_copyN(buffer, text.c_str(), size);
    return static_cast<int>(before - text.size());
  });
}

QV_EXPORT int qvStringAsList_fixedScaleDoubleRangeA(char* buffer, size_t size, double factor, bool inUors) {
  if (!buffer || size == 0 || factor == 0) return -1;
  return qvText::guarded(-1, [&] {
    WString wide(buffer, HOST_CHARENCODING_Locale);
    // The wide form writes up to size characters back, which can exceed the text read, so the work
    // area takes the larger of the two plus a terminator.
    std::u16string work(std::max(wide.size(), size) + 1, u'\0');
    std::copy(wide.c_str(), wide.c_str() + wide.size(), work.begin());
    int removed = qvStringAsList_fixedScaleDoubleRange(work.data(), size, factor, inUors);
    // size counts characters without the terminator, so the caller's buffer must have size + 1
    // bytes.
    qvTChar_tombs(buffer, work.c_str(), size + 1);
    return removed;
  });
}

}  // extern "C"
