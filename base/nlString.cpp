// nlString: the base library's 8-bit and wide string functions.
//
// Each family is written once as a template over the character type and exported in its 8-bit
// and wide forms; nlText::Chars holds what differs (length, case folding, classification). Work
// buffers and returned texts live on the runtime heap (std::basic_string, malloc); nothing here
// touches the host allocator. No function keeps state between calls.
#include "nlString.h"

#include "host/text/HostTypes.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "nlStatus.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "nlTextChars.h"

namespace {

using nl::kError;

// Scans, compares, edits and converts zero-terminated texts. Templates hold most of the
// algorithms, and many exported functions only choose the character type and pass their arguments
// on. Null arguments are turned away first, with an answer that differs between families: 0, -1,
// kError or null. Set lookups go through inSet, where a null set holds nothing, and limited reads
// go through boundedLength. Functions that build a std::basic_string do so inside rt::guarded,
// giving it the result to fall back on, and copy to the caller's buffer only once the text is
// complete.
template <class C>
bool inSet(const C* set, C c) {
  if (!set) return false;
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

// The limit is tested before the character is read, so s needs no terminator within max
// characters: with max 3, s[3] is never touched.
template <class C>
size_t boundedLength(const C* s, size_t max) {
  size_t n = 0;
  while (n < max && s[n]) ++n;
  return n;
}

// Comparing instead of subtracting keeps large unsigned values from wrapping to the wrong sign.
int sign(unsigned a, unsigned b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Case-folded compare of at most n characters, stopping at the first terminator.
template <class C>
int compareFolded(const C* a, const C* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned ca = nlText::Chars<C>::fold(a[i]);
    unsigned cb = nlText::Chars<C>::fold(b[i]);
    if (ca != cb) return sign(ca, cb);
    // Testing a alone is enough, because the two folded characters are equal at this point. A
    // shorter text has already been decided above: "ab" against "abc" compares the terminator with
    // 'c' and gives -1.
    if (!a[i]) return 0;
  }
  return 0;
}

// --- tokens -----------------------------------------------------------------------------------

template <class C>
int getToken(C* token, const C* source, const C* skip, const C* trim, const C* remove,
             const C* separators, const C* stop, const C* quotes, int maxLength) {
  // The result is the number of source characters consumed, not the token's length, so a caller
  // goes on at source + result. With skip and trim " " and separator ",", the source "  ab ,c"
  // gives the token "ab" and the result 6. A null source returns before token is written, so the
  // buffer keeps its old content.
  if (!source) return 0;
  // maxLength limits the source characters looked at, including skipped, removed and quote
  // characters; 0 or less means no limit. The token can never be longer than this, so examined + 1
  // characters are enough for it.
  const size_t examined =
      boundedLength(source, maxLength > 0 ? static_cast<size_t>(maxLength) : SIZE_MAX);
  size_t at = 0;
  while (at < examined && inSet(skip, source[at])) ++at;

  size_t taken = 0;
  bool quoted = false;
  for (; at < examined; ++at) {
    const C c = source[at];
    // Quote characters switch quoting on and off and are never copied. Any member of the set
    // closes a quote opened by another member. This test comes first, so a character that is also
    // a separator acts as a quote. An unclosed quote runs to the end of the examined text.
    if (inSet(quotes, c)) {
      quoted = !quoted;
      continue;
    }
    if (!quoted) {
      // A separator is consumed, while a stop character is left for the next call: for "a,b" the
      // result is 2 with the comma as separator and 1 with it as stop. A character in both sets
      // counts as a separator.
      if (inSet(separators, c)) {
        ++at;
        break;
      }
      if (inSet(stop, c)) break;
      if (inSet(remove, c)) continue;
    }
    if (token) token[taken] = c;
    ++taken;
  }
  // Trimming does not know what was quoted, so quoted blanks at the end go as well. It shortens
  // only the token; the returned position stays the same. Without a token buffer the call merely
  // measures how far to advance.
  if (token) {
    while (taken > 0 && inSet(trim, token[taken - 1])) --taken;
    token[taken] = C(0);
  }
  return static_cast<int>(at);
}

// --- compares and searches ---------------------------------------------------------------------

template <class C>
int cmpNoCaseN(const C* a, const C* b, int n) {
  // This -1 cannot be told apart from "a sorts before b", so a caller who cares must check its
  // arguments beforehand.
  if (!a || !b || n <= 0) return -1;
  return compareFolded(a, b, static_cast<size_t>(n));
}

template <class C>
int cmpNoCase(const C* a, const C* b) {
  // Null compares as equal here, whereas cmpNoCaseN answers -1.
  if (!a || !b) return 0;
  // Taking the longer length brings the shorter text's terminator into the compare: "ab" and "abc"
  // give n = 3 and differ at index 2.
  size_t n = std::max(nlText::Chars<C>::length(a), nlText::Chars<C>::length(b));
  return n == 0 ? 0 : compareFolded(a, b, n);
}

template <class C>
int cmpSuffixNoCaseN(const C* a, const C* b, int n) {
  if (!a || !b || n <= 0) return -1;
  size_t la = nlText::Chars<C>::length(a);
  size_t lb = nlText::Chars<C>::length(b);
  // Each text is cut to its own last n characters, and a shorter one is used whole. With n = 3,
  // "Level1" becomes "el1" while "1" stays "1", so they differ. The SIZE_MAX below is no real
  // limit, since both tails end at their terminators.
  const C* tailA = a + (la > static_cast<size_t>(n) ? la - n : 0);
  const C* tailB = b + (lb > static_cast<size_t>(n) ? lb - n : 0);
  return compareFolded(tailA, tailB, SIZE_MAX);
}

template <class C>
C* strNoCaseN(const C* text, const C* sought, int n) {
  if (!text || !sought || n < 1) return nullptr;
  // n limits the part of text that is searched, and a hit must lie wholly inside it: "CA" is found
  // in "abcabc" with n = 4, at index 2, but not with n = 3. An empty sought text matches at the
  // start.
  const size_t limit = boundedLength(text, static_cast<size_t>(n));
  const size_t want = nlText::Chars<C>::length(sought);
  if (want > limit) return nullptr;
  for (size_t at = 0; at + want <= limit; ++at) {
    size_t i = 0;
    while (i < want && nlText::Chars<C>::fold(text[at + i]) == nlText::Chars<C>::fold(sought[i])) ++i;
    if (i == want) return const_cast<C*>(text + at);
  }
  return nullptr;
}

template <class C>
C* strNoCase(const C* text, const C* sought) {
  if (!text) return nullptr;
  size_t length = nlText::Chars<C>::length(text);
  // An empty text passes n = 0 and therefore finds nothing, not even an empty sought text. Beyond
  // INT_MAX characters the rest is not searched.
  return strNoCaseN(text, sought, length > INT_MAX ? INT_MAX : static_cast<int>(length));
}

// --- copy, count, classify ---------------------------------------------------------------------

template <class C>
int copyN(C* dst, const C* src, int n) {
  // dst needs room for n + 1 characters, because the terminator comes after up to n copied ones.
  // When the arguments are refused, dst is not written at all, not even terminated.
  if (!dst || !src || n <= 0) return 0;
  size_t count = boundedLength(src, static_cast<size_t>(n));
  // memmove allows src and dst to overlap, as they do when a text is shortened in its own buffer.
  std::memmove(dst, src, count * sizeof(C));
  dst[count] = C(0);
  return static_cast<int>(count);
}

template <class C>
int countChars(const C* text, const C* set) {
  if (!text || !set) return 0;
  int count = 0;
  for (; *text; ++text)
    if (inSet(set, *text)) ++count;
  return count;
}

// The classifiers' shared rule; inClass sees the character and its position.
template <class C, class InClass>
int classify(const C* text, int all, InClass inClass) {
  // An empty text belongs to no class, even with all set, where a plain loop would accept it for
  // lack of a counterexample.
  if (!text || !*text) return 0;
  // The loop leaves as soon as the answer is certain: at the first outsider with all set,
  // otherwise at the first member. Reaching the end means that no outsider, or no member, was
  // found.
  for (size_t i = 0; text[i]; ++i) {
    bool member = inClass(text[i], i);
    if (all && !member) return 0;
    if (!all && member) return 1;
  }
  return all ? 1 : 0;
}

// Only the ASCII letters count, whatever the locale.
bool isLetter(unsigned c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// isNumericExt and nlString_isAlphaNumeric use this range test; the plain nlString_isNumericA and
// W ask nlText::Chars instead, so a change here does not reach them.
bool isDigit(unsigned c) { return c >= '0' && c <= '9'; }

// This checks characters, not number syntax. With all, point and minus set, "-1.2.3" passes, while
// "1-2" fails because a minus counts only at position 0.
template <class C>
int isNumericExt(const C* text, int all, int allowPoint, int allowMinus) {
  return classify(text, all, [&](C c, size_t i) {
    return isDigit(c) || (allowPoint && c == C('.')) || (allowMinus && i == 0 && c == C('-'));
  });
}

// --- edit --------------------------------------------------------------------------------------

// Printable for the drop-control filter: 32 or more, not 127, not 255.
bool printable8(unsigned c) { return c >= 32 && c != 127 && c != 255; }

template <class C>
int replaceChars(C* dst, const C* src, const C* set, const C* replacement, int dropControl) {
  if (!dst || !src || !*src) return kError;
  return rt::guarded<int>(kError, [&]() -> int {
    std::basic_string_view<C> with =
        replacement ? std::basic_string_view<C>(replacement, nlText::Chars<C>::length(replacement))
                    : std::basic_string_view<C>();
    std::basic_string<C> out;
    // A source character becomes either itself or the whole replacement, so this product is the
    // upper bound. dst needs that many characters plus the terminator. Because out is built first,
    // dst may be src.
    out.reserve(nlText::Chars<C>::length(src) * std::max<size_t>(with.size(), 1));
    for (const C* p = src; *p; ++p) {
      // Control characters take the same path as members of set: they become the replacement and
      // vanish only when it is null or empty.
      bool keep = !inSet(set, *p) && (!dropControl || printable8(nlText::Chars<C>::low8(*p)));
      if (keep)
        out += *p;
      else
        out += with;
    }
    std::memcpy(dst, out.c_str(), (out.size() + 1) * sizeof(C));
    return 0;
  });
}

template <class C>
int spaceToUnderscore(C* text) {
  if (!text || !*text) return kError;
  for (; *text; ++text)
    if (*text == C(' ')) *text = C('_');
  return 0;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// One replacement step of nlString_replace from `from` into dst; true when a replacement was
// made. `from` may be dst itself.
bool replaceOnce(char* dst, const char* from, std::string_view oldText, std::string_view newText,
                 size_t maxLength, bool caseSensitive) {
  std::string_view text(from);
  // The searches need terminated text, which a string_view does not promise, hence the temporary
  // strings.
  const char* hit = caseSensitive ? std::strstr(from, std::string(oldText).c_str())
                                  : nlString_strNoCaseA(from, std::string(oldText).c_str());
  // Testing hit first keeps the unsigned subtraction from wrapping, since a text that contains
  // oldText is at least as long. The new length must stay below maxLength: with 10, a text of 9
  // characters whose one-character match would become two is left alone.
  if (hit && text.size() - oldText.size() + newText.size() < maxLength) {
    size_t at = static_cast<size_t>(hit - from);
    // The result is put together apart from dst, because from may be dst and would otherwise be
    // overwritten while still being read.
    std::string built(text.substr(0, at));
    built += newText;
    built += text.substr(at + oldText.size());
    copyN(dst, built.c_str(), static_cast<int>(maxLength));
    return true;
  }
  // Without a replacement dst still receives the text, cut to maxLength characters, so its buffer
  // needs maxLength + 1.
  if (dst != from) copyN(dst, from, static_cast<int>(maxLength));
  else if (text.size() > maxLength) dst[maxLength] = '\0';
  return false;
}

// Removes blanks and tabs around s and folds it unless caseSensitive.
std::string logicalNameForm(std::string_view s, bool caseSensitive) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  std::string out(s);
  if (!caseSensitive)
    for (char& c : out) c = static_cast<char>(nlText::Chars<char>::fold(c));
  return out;
}

// Both texts are walked once, without backtracking. For "L*1" and "Level1" the star moves n to
// index 5, where the '1' is then matched in the ordinary way. Case plays no part here, since
// logicalNameForm has already folded both sides if asked.
bool logicalNameMatches(std::string_view pattern, std::string_view name) {
  size_t p = 0;
  size_t n = 0;
  while (p < pattern.size() && n < name.size()) {
    const char pc = pattern[p++];
    if (pc == '?') {
      ++n;
    } else if (pc == '*') {
      // Run to the first occurrence of the next pattern character, without taking it.
      size_t next = p < pattern.size() ? name.find(pattern[p], n) : std::string_view::npos;
      n = next == std::string_view::npos ? name.size() : next;
    } else if (pc != name[n++]) {
      return false;
    }
  }
  // The name has run out first, and a star may stand for nothing, so "ab*" matches "ab"; any other
  // remaining pattern character needs a partner.
  for (; p < pattern.size(); ++p)
    if (pattern[p] != '*') return false;
  return n == name.size();
}

// Text in the current code page; a character with no form there becomes "?".
}  // namespace

extern "C" {

// --- tokens -----------------------------------------------------------------------------------

QV_EXPORT int nlString_getTokenSizedA(char* token, const char* source, const char* skip, const char* trim,
                            const char* remove, const char* separators, const char* stop,
                            int maxLength) {
  // A null quote set switches quoting off, because inSet finds nothing in it.
  return getToken<char>(token, source, skip, trim, remove, separators, stop, nullptr, maxLength);
}

QV_EXPORT int nlString_getTokenA(char* token, const char* source, const char* skip, const char* trim,
                       const char* remove, const char* separators, const char* stop) {
  // The final 0 lifts the length limit, so the source is read up to its terminator.
  return getToken<char>(token, source, skip, trim, remove, separators, stop, nullptr, 0);
}

QV_EXPORT int nlString_getTokenSizedExtA(char* token, const char* source, const char* skip,
                               const char* trim, const char* remove, const char* separators,
                               const char* stop, const char* quotes, int maxLength) {
  return getToken<char>(token, source, skip, trim, remove, separators, stop, quotes, maxLength);
}

QV_EXPORT int nlString_getTokenExtA(char* token, const char* source, const char* skip, const char* trim,
                          const char* remove, const char* separators, const char* stop,
                          const char* quotes) {
  return getToken<char>(token, source, skip, trim, remove, separators, stop, quotes, 0);
}

QV_EXPORT int nlString_getTokenSizedW(char16_t* token, const char16_t* source, const char16_t* skip,
                            const char16_t* trim, const char16_t* remove,
                            const char16_t* separators, const char16_t* stop, int maxLength) {
  return getToken<char16_t>(token, source, skip, trim, remove, separators, stop, nullptr,
                            maxLength);
}

QV_EXPORT int nlString_getTokenW(char16_t* token, const char16_t* source, const char16_t* skip,
                       const char16_t* trim, const char16_t* remove, const char16_t* separators,
                       const char16_t* stop) {
  return getToken<char16_t>(token, source, skip, trim, remove, separators, stop, nullptr, 0);
}

QV_EXPORT int nlString_getTokenSizedExtW(char16_t* token, const char16_t* source, const char16_t* skip,
                               const char16_t* trim, const char16_t* remove,
                               const char16_t* separators, const char16_t* stop,
                               const char16_t* quotes, int maxLength) {
  return getToken<char16_t>(token, source, skip, trim, remove, separators, stop, quotes,
                            maxLength);
}

QV_EXPORT int nlString_getTokenExtW(char16_t* token, const char16_t* source, const char16_t* skip,
                          const char16_t* trim, const char16_t* remove,
                          const char16_t* separators, const char16_t* stop,
                          const char16_t* quotes) {
  return getToken<char16_t>(token, source, skip, trim, remove, separators, stop, quotes, 0);
}

// --- compares and searches ---------------------------------------------------------------------

QV_EXPORT int nlString_cmpNoCaseNA(const char* a, const char* b, int n) { return cmpNoCaseN(a, b, n); }
QV_EXPORT int nlString_cmpNoCaseNW(const char16_t* a, const char16_t* b, int n) {
  return cmpNoCaseN(a, b, n);
}
QV_EXPORT int nlString_cmpNoCaseA(const char* a, const char* b) { return cmpNoCase(a, b); }
QV_EXPORT int nlString_cmpNoCaseW(const char16_t* a, const char16_t* b) { return cmpNoCase(a, b); }

QV_EXPORT int nlString_cmpPrefixNoCaseA(const char* text, const char* prefix) {
  if (!text || !prefix) return -1;
  size_t n = std::strlen(prefix);
  // Only the prefix's length is compared, so "Level" with "lev" gives 0. A text shorter than the
  // prefix differs at its own terminator and gives -1.
  return n == 0 ? 0 : compareFolded(text, prefix, n);
}

QV_EXPORT int nlString_cmpSuffixNoCaseNA(const char* a, const char* b, int n) {
  return cmpSuffixNoCaseN(a, b, n);
}
QV_EXPORT int nlString_cmpSuffixNoCaseNW(const char16_t* a, const char16_t* b, int n) {
  return cmpSuffixNoCaseN(a, b, n);
}

QV_EXPORT int nlString_cmpSuffixNoCase(const char* text, const char* suffix) {
  if (!text || !suffix) return -1;
  size_t n = std::strlen(suffix);
  // An empty suffix fits every text; without this line n = 0 would reach cmpSuffixNoCaseN and come
  // back as -1.
  if (n == 0) return 0;
  return cmpSuffixNoCaseN(text, suffix, n > INT_MAX ? INT_MAX : static_cast<int>(n));
}

QV_EXPORT char* nlString_strNoCaseNA(const char* text, const char* sought, int n) {
  return strNoCaseN(text, sought, n);
}
QV_EXPORT char16_t* nlString_strNoCaseNW(const char16_t* text, const char16_t* sought, int n) {
  return strNoCaseN(text, sought, n);
}
QV_EXPORT char* nlString_strNoCaseA(const char* text, const char* sought) { return strNoCase(text, sought); }
QV_EXPORT char16_t* nlString_strNoCaseW(const char16_t* text, const char16_t* sought) {
  return strNoCase(text, sought);
}

QV_EXPORT char* nlString_findSubString(const char* text, const char* set) {
  if (!text || !set) return nullptr;
  // The search is for any single character of set, not for set as a whole: "a.b,c" with ",." gives
  // ".b,c".
  return const_cast<char*>(std::strpbrk(text, set));
}

// --- copy, count and classify ------------------------------------------------------------------

QV_EXPORT int nlString_copyNA(char* dst, const char* src, int n) { return copyN(dst, src, n); }
QV_EXPORT int nlString_copyNW(char16_t* dst, const char16_t* src, int n) { return copyN(dst, src, n); }
QV_EXPORT int nlString_countCharsA(const char* text, const char* set) { return countChars(text, set); }
QV_EXPORT int nlString_countCharsW(const char16_t* text, const char16_t* set) {
  return countChars(text, set);
}

QV_EXPORT int nlString_isAlpha(const char* text, int all) {
  return classify(text, all, [](char c, size_t) { return isLetter(static_cast<unsigned char>(c)); });
}

QV_EXPORT int nlString_isAlphaNumeric(const char* text, int all) {
  return classify(text, all, [](char c, size_t) {
    unsigned u = static_cast<unsigned char>(c);
    return isLetter(u) || isDigit(u);
  });
}

QV_EXPORT int nlString_isNumericA(const char* text, int all) {
  return classify(text, all, [](char c, size_t) { return nlText::Chars<char>::isDigit(c); });
}

QV_EXPORT int nlString_isNumericW(const char16_t* text, int all) {
  return classify(text, all,
                  [](char16_t c, size_t) { return nlText::Chars<char16_t>::isDigit(c); });
}

QV_EXPORT int nlString_isNumericExtA(const char* text, int all, int allowPoint, int allowMinus) {
  return isNumericExt(text, all, allowPoint, allowMinus);
}

QV_EXPORT int nlString_isNumericExtW(const char16_t* text, int all, int allowPoint, int allowMinus) {
  return isNumericExt(text, all, allowPoint, allowMinus);
}

QV_EXPORT int nlString_isPrintable(const char* text, int all) {
  return classify(text, all, [](char c, size_t) {
    // The cast matters where char is signed: a byte from 128 up would otherwise become a huge
    // unsigned value and fail the upper bound.
    unsigned u = static_cast<unsigned char>(c);
    return u >= 32 && u <= 254 && u != 127;
  });
}

// --- edit, trim and filter ---------------------------------------------------------------------

QV_EXPORT int nlString_replace(char* dst, const char* src, const char* oldText, const char* newText,
                     int maxLength, int caseSensitive) {
  if (!dst || !src || !oldText || !newText || maxLength < 0) return kError;
  const bool exact = caseSensitive != 0;
  const bool same = exact ? std::strcmp(oldText, newText) == 0
                          : nlString_cmpNoCaseA(oldText, newText) == 0;
  // A new text that holds the old one, found the way the replacement searches, would be
  // replaced again without end.
  const bool holdsOld = exact ? std::strstr(newText, oldText) != nullptr
                              : (!*oldText || nlString_strNoCaseA(newText, oldText) != nullptr);
  // Both conditions are judged with the caller's case rule, so a caseless call that would only
  // change "abc" to "ABC" is refused.
  if (same || holdsOld) return kError;
  return rt::guarded<int>(kError, [&]() -> int {
    const std::string_view from(oldText);
    const std::string_view to(newText);
    const size_t max = static_cast<size_t>(maxLength);
    // The first step reads src and fills dst; the later ones work on dst in place. kError here
    // means that nothing was replaced, yet dst already holds the copied text.
    if (!replaceOnce(dst, src, from, to, max, exact)) return kError;
    // Each pass searches from the start again, so a match formed by an earlier replacement is
    // replaced too: removing "ab" from "aabb" leaves "ab" and then nothing.
    while (replaceOnce(dst, dst, from, to, max, exact)) {
    }
    return 0;
  });
}

QV_EXPORT int nlString_replaceCharsA(char* dst, const char* src, const char* set, const char* replacement,
                           int dropControl) {
  return replaceChars(dst, src, set, replacement, dropControl);
}

QV_EXPORT int nlString_replaceCharsW(char16_t* dst, const char16_t* src, const char16_t* set,
                           const char16_t* replacement, int dropControl) {
  return replaceChars(dst, src, set, replacement, dropControl);
}

QV_EXPORT int nlString_spaceToUnderscoreA(char* text) { return spaceToUnderscore(text); }
QV_EXPORT int nlString_spaceToUnderscoreW(char16_t* text) { return spaceToUnderscore(text); }

QV_EXPORT void nlString_TrimLeadingWhiteSpace(char* text) {
  if (!text) return;
  size_t skip = 0;
  while (isBlank(text[skip])) ++skip;
  // Source and target overlap, which memcpy does not allow. The + 1 moves the terminator along.
  if (skip) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
}

QV_EXPORT void nlString_TrimTrailingWhiteSpace(char* text) {
  if (!text) return;
  for (size_t n = std::strlen(text); n > 0 && isBlank(text[n - 1]); --n) text[n - 1] = '\0';
}

QV_EXPORT int nlString_catSizedV(char* dst, int n, const char* format, ...) {
  // n limits what is appended, not the size of dst, which needs room for its present text, n more
  // characters and the terminator. Refused arguments and an exhausted heap give 0, a failed format
  // -1.
  if (!dst || !format || n <= 0) return 0;
  // Formatting into a separate buffer lets an argument point at dst itself, since dst changes only
  // after all arguments have been read.
  char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
  if (!buffer) return 0;
  va_list args;
  va_start(args, format);
  int length = rt_vsnprintf(buffer, static_cast<size_t>(n) + 1, format, args);
  va_end(args);
  int appended = -1;
  if (length >= 0) {
    // A formatted text longer than n counts as n, so the result is what was really added: 7
    // characters with n = 5 give 5.
    appended = length > n ? n : length;
    std::strncat(dst, buffer, static_cast<size_t>(appended));
  }
  std::free(buffer);
  return appended;
}

QV_EXPORT int nlString_truncate(char* dst, const char* src, const char* ellipsis, int maxLength) {
  // With at least 4 characters the default "..." still leaves one character of the source.
  if (!dst || !src || maxLength < 4) return 0;
  const char* tail = ellipsis ? ellipsis : "...";
  const size_t max = static_cast<size_t>(maxLength);
  const size_t tailLength = std::strlen(tail);
  // An ellipsis as long as the result would have to start before the buffer.
  if (tailLength >= max) return 0;
  // Looking one character past the limit is enough to know whether src is too long. It has to
  // happen before the copy, which would shorten src if dst is the same buffer.
  const size_t length = boundedLength(src, max + 1);
  copyN(dst, src, maxLength);
  // The ellipsis replaces the last characters of the cut text, and copyN has already set the
  // terminator behind them: "abcdefgh" with maxLength 6 becomes "abc...".
  if (length > max) std::memcpy(dst + max - tailLength, tail, tailLength);
  return static_cast<int>(std::strlen(dst));
}

QV_EXPORT int nlString_symbolsToAlpha(char* dst, const char* src, int keepHigh) {
  if (!dst || !src) return 0;
  return rt::guarded<int>(0, [&]() -> int {
    std::string out;
    // A foot or inch mark grows to two letters, so dst may need twice the source length plus one:
    // 6'2" becomes 6ft2in and the result is 6. keepHigh lets the bytes 128 to 254 through, which
    // otherwise turn into question marks.
    for (const char* p = src; *p; ++p) {
      unsigned c = static_cast<unsigned char>(*p);
      if (c == '\'')
        out += "ft";
      else if (c == '"')
        out += "in";
      else if (keepHigh ? (c < 32 || c == 127 || c == 255) : (c < 32 || c > 126))
        out += '?';
      else
        out += *p;
    }
    std::memcpy(dst, out.c_str(), out.size() + 1);
    return static_cast<int>(out.size());
  });
}

QV_EXPORT void FilterNonANSIWChar(char16_t* text) {
  if (!text) return;
  for (; *text; ++text) {
    // Each character is measured as a text of its own, and it stays only if it takes exactly one
    // byte in the current locale. U+00F8 is replaced even where it has such a form. The text's
    // length never changes.
    const char16_t one[2] = {*text, u'\0'};
    if (*text == u'\u00F8' || rt_wcstombs(nullptr, one, 0) != 1) *text = u'~';
  }
}

QV_EXPORT int nlString_CompareLogicalNames(const char* pattern, const char* name, int several,
                                 char separator) {
  return nlString_CompareLogicalNames2(pattern, name, several, separator, 1);
}

QV_EXPORT int nlString_CompareLogicalNames2(const char* pattern, const char* name, int several,
                                  char separator, int caseSensitive) {
  if (!pattern || !name) return 0;
  return rt::guarded<int>(0, [&]() -> int {
    // The name is trimmed and folded once, before the loop, because every alternative is compared
    // with the same form.
    const std::string target = logicalNameForm(name, caseSensitive != 0);
    std::string_view rest(pattern);
    for (;;) {
      // Without several, the separator is an ordinary pattern character. With it, "A*, b" split at
      // the comma gives "A*" and "b", and the first match ends the search. An empty alternative,
      // such as one after a trailing separator, matches only an empty name.
      size_t end = several ? rest.find(separator) : std::string_view::npos;
      std::string alternative = logicalNameForm(rest.substr(0, end), caseSensitive != 0);
      if (logicalNameMatches(alternative, target)) return 1;
      if (end == std::string_view::npos) return 0;
      rest.remove_prefix(end + 1);
    }
  });
}

// --- conversions -------------------------------------------------------------------------------

QV_EXPORT char* nlString_wideToNewNarrow(const char16_t* text) {
  if (!text) return nullptr;
  return rt::guarded<char*>(nullptr, [&]() -> char* {
    std::string narrow = rt::toLocale(text);
    // The copy must come from malloc, because nlString_freeNarrow releases it with std::free.
    char* out = static_cast<char*>(std::malloc(narrow.size() + 1));
    if (out) std::memcpy(out, narrow.c_str(), narrow.size() + 1);
    return out;
  });
}

QV_EXPORT void nlString_freeNarrow(char* text) { std::free(text); }

QV_EXPORT int nlString_wideToNarrow(char* dst, const char16_t* text) {
  if (!dst || !text) return 0;
  return rt::guarded<int>(0, [&]() -> int {
    std::string narrow = rt::toLocale(text);
    // dst must hold the whole converted text and its terminator. A locale may need several bytes
    // for one character, so the wide length is no measure, and the result counts bytes.
    std::memcpy(dst, narrow.c_str(), narrow.size() + 1);
    return static_cast<int>(narrow.size());
  });
}

}  // extern "C"
