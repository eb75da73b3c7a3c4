// Key-in command tables: the 'CmdT' resource layout, the table check and word matching.
//
// Layout (little-endian): u32 version (1), u16 name length, the name (UTF-8), u32 entry count,
// then the words depth first, each u8 depth (1 for a first word), u8 value, u16 length and the
// word (UTF-8). A word's depth is at most one more than the one before it.
#include "host/input/CommandTable.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <set>

#include "platform/rt_convert.h"
#include "platform/rt_string.h"

namespace cmdTable {

namespace {

// Converts a tree of key-in words to resource bytes and back, and resolves typed text against it.
// Decoding rebuilds the tree from the depth of each word and accepts it only after check has
// passed it, and the lookups rely on what check ensures: values are not 0, and siblings differ in
// word and value. match goes from text to number, words and wordsBelow from number to text. The
// distance functions pick a suggestion for a word that was not found.
constexpr uint32_t kLayoutVersion = 1;

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

// Writes each word before its children, so the depth byte alone is enough to rebuild the tree;
// count runs on through the recursion.
void encodeNodes(std::vector<Node> const& nodes, int depth, std::vector<uint8_t>& out, uint32_t& count) {
  for (Node const& n : nodes) {
    out.push_back(static_cast<uint8_t>(depth));
    out.push_back(n.value);
    put16(out, static_cast<uint32_t>(n.word.size()));
    out.insert(out.end(), n.word.begin(), n.word.end());
    ++count;
    encodeNodes(n.children, depth + 1, out, count);
  }
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Returns the first fault found, or an empty string. The two sets belong to one call, so words and
// values must differ only among siblings: the same word may stand under two different parents.
std::string checkLevel(std::vector<Node> const& nodes, int depth, std::string const& path) {
  if (!nodes.empty() && depth > kMaxDepth)
    return "\"" + path + "\" has words below it, but a command number holds at most " +
           std::to_string(kMaxDepth) + " words";
  std::set<std::string> words;
  std::bitset<256> values;
  // A word's full path is made only for a message or for the words below it.
  auto pathOf = [&](Node const& n) { return path.empty() ? n.word : path + " " + n.word; };
  for (Node const& n : nodes) {
    if (n.word.empty()) return "an empty word under \"" + path + "\"";
    for (char c : n.word)
      if (c == ' ' || c == '\t' || c == ';' || c == '"' || c == '\n' || c == '\r')
        return "the word \"" + pathOf(n) + "\" holds a blank, ';' or '\"'";
    if (n.value == 0) return "the word \"" + pathOf(n) + "\" has the value 0 (values are 1 to 255)";
    std::string upper = n.word;
    // toupper is undefined for negative values, which bytes of UTF-8 text can be where char is
    // signed, hence the cast.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!words.insert(std::move(upper)).second) return "the word \"" + pathOf(n) + "\" appears twice on one level";
    if (values.test(n.value))
      return "the value " + std::to_string(n.value) + " of \"" + pathOf(n) + "\" is used twice on one level";
    values.set(n.value);
    if (n.children.empty()) continue;
    std::string below = checkLevel(n.children, depth + 1, pathOf(n));
    if (!below.empty()) return below;
  }
  return {};
}

bool sameWord(std::string const& word, std::u16string_view typed) {
  return rt_stricmp(word.c_str(), rt::toUtf8(typed).c_str()) == 0;
}

// Follows one byte of number per level, adding words to out as it goes. For 0x0102000000000000,
// depth 0 takes byte 1 and the rest is not 0; depth 1 takes byte 2, the rest is 0 and the search
// ends. On failure out may hold the words found so far, so the caller must discard it.
bool findWords(std::vector<Node> const& nodes, uint64_t number, int depth, std::string& out) {
  const uint8_t value = static_cast<uint8_t>(number >> (56 - 8 * depth));
  for (Node const& n : nodes) {
    if (n.value != value) continue;
    out += (out.empty() ? "" : " ") + n.word;
    const uint64_t rest = depth == kMaxDepth - 1 ? 0 : number & ((uint64_t(1) << (56 - 8 * depth)) - 1);
    return rest == 0 || findWords(n.children, number, depth + 1, out);
  }
  return false;
}

}  // namespace

std::vector<uint8_t> encode(Table const& table) {
  std::vector<uint8_t> out;
  put32(out, kLayoutVersion);
  put16(out, static_cast<uint32_t>(table.name.size()));
  out.insert(out.end(), table.name.begin(), table.name.end());
  // The word count is known only after the tree is walked, so four bytes are reserved here and
  // filled in below, low byte first.
  const size_t countAt = out.size();
  put32(out, 0);
  uint32_t count = 0;
  encodeNodes(table.roots, 1, out, count);
  for (int i = 0; i < 4; ++i) out[countAt + static_cast<size_t>(i)] = static_cast<uint8_t>(count >> (8 * i));
  return out;
}

bool decode(std::vector<uint8_t> const& b, Table& out, std::string& why) {
  size_t at = 0;
  // Every read is preceded by a check that covers it, so at never passes the size and the
  // subtraction cannot wrap.
  auto need = [&](size_t n) { return b.size() - at >= n; };
  auto u16 = [&] {
    uint32_t v = b[at] | (b[at + 1] << 8);
    at += 2;
    return v;
  };
  auto u32 = [&] {
    // The low half is read in its own statement because the operands of | have no fixed order of
    // evaluation.
    uint32_t lo = u16();
    return lo | (u16() << 16);
  };
  if (!need(6)) {
    why = "command table: shorter than its header";
    return false;
  }
  if (uint32_t version = u32(); version != kLayoutVersion) {
    why = "command table: layout version " + std::to_string(version) + " is not one this host reads";
    return false;
  }
  Table table;
  const uint32_t nameLength = u16();
  // The extra 4 covers the word count that follows the name.
  if (!need(nameLength + 4)) {
    why = "command table: the name runs past the end";
    return false;
  }
  table.name.assign(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + nameLength));
  at += nameLength;
  const uint32_t count = u32();
  std::vector<std::vector<Node>*> levels{&table.roots};  // levels[d - 1]: where words of depth d go
  for (uint32_t i = 0; i < count; ++i) {
    if (!need(4)) {
      why = "command table: word " + std::to_string(i + 1) + " of " + std::to_string(count) + " runs past the end";
      return false;
    }
    const int depth = b[at], value = b[at + 1];
    at += 2;
    const uint32_t length = u16();
    // levels holds one entry more than the depth of the previous word. After a word of depth 1 it
    // has two, so depth 2 is accepted and depth 3 refused; the first word must have depth 1.
    if (depth < 1 || depth > kMaxDepth || static_cast<size_t>(depth) > levels.size()) {
      why = "command table: word " + std::to_string(i + 1) + " has the depth " + std::to_string(depth) +
            " after a word of depth " + std::to_string(levels.size() - 1);
      return false;
    }
    if (!need(length)) {
      why = "command table: word " + std::to_string(i + 1) + " runs past the end";
      return false;
    }
    // Pointers to deeper levels must go before the push below: it may move the nodes of this
    // level, and with them the child vectors those pointers refer to. The pointers kept belong to
    // this level and its ancestors, which do not move.
    levels.resize(static_cast<size_t>(depth));
    std::vector<Node>& level = *levels.back();
    level.push_back({std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                                 b.begin() + static_cast<std::ptrdiff_t>(at + length)),
                     static_cast<uint8_t>(value), {}});
    at += length;
    levels.push_back(&level.back().children);
  }
  if (at != b.size()) {
    why = "command table: " + std::to_string(b.size() - at) + " bytes left over after the words";
    return false;
  }
  std::string bad = check(table);
  if (!bad.empty()) {
    why = "command table " + table.name + ": " + bad;
    return false;
  }
  // out is written only here, so a failed decode leaves the caller's table as it was.
  out = std::move(table);
  return true;
}

std::string check(Table const& table) {
  if (table.name.empty()) return "the table has no name";
  return checkLevel(table.roots, 1, "");
}

// Takes words from the left until one is unknown. If OPEN has the value 3 and FILE below it 2,
// "open file  a.txt" gives the number 0x0302000000000000, 2 words and restOffset 11, where "a.txt"
// begins.
Match match(Table const& table, std::u16string_view keyin) {
  Match m;
  std::vector<Node> const* level = &table.roots;
  size_t at = 0;
  for (;;) {
    while (at < keyin.size() && isBlank(keyin[at])) ++at;
    size_t end = at;
    while (end < keyin.size() && !isBlank(keyin[end])) ++end;
    // Stopping at kMaxDepth also keeps the shift below from going negative, as a ninth word would
    // need 56 - 64.
    if (end == at || m.words == kMaxDepth) break;
    const std::u16string_view typed = keyin.substr(at, end - at);
    Node const* found = nullptr;
    for (Node const& n : *level)
      if (sameWord(n.word, typed)) found = &n;
    if (!found) break;
    m.number |= uint64_t(found->value) << (56 - 8 * m.words);
    ++m.words;
    level = &found->children;
    at = end;
    m.restOffset = end;
  }
  while (m.restOffset < keyin.size() && isBlank(keyin[m.restOffset])) ++m.restOffset;
  // With no word taken, the rest is the whole text, leading blanks included.
  if (m.words == 0) m.restOffset = 0;
  return m;
}

std::string words(Table const& table, uint64_t number) {
  std::string out;
  // A failed search may leave some words in out, so an empty string is returned instead.
  return number != 0 && findWords(table.roots, number, 0, out) ? out : std::string();
}

// Bytes of number beyond the first depth levels are ignored. A 0 byte within them matches no word
// of a checked table and gives an empty list.
std::vector<std::string> wordsBelow(Table const& table, uint64_t number, int depth) {
  std::vector<Node> const* level = &table.roots;
  for (int d = 0; d < depth && d < kMaxDepth; ++d) {
    const uint8_t value = static_cast<uint8_t>(number >> (56 - 8 * d));
    Node const* found = nullptr;
    for (Node const& n : *level)
      if (n.value == value) found = &n;
    if (!found) return {};
    level = &found->children;
  }
  std::vector<std::string> out;
  for (Node const& n : *level) out.push_back(n.word);
  return out;
}

size_t wordDistance(std::string const& wordText, std::u16string_view typed) {
  // Folds only A to Z; other letters must match exactly.
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
  const std::u16string word = rt::fromUtf8(wordText);
  // Levenshtein distance over one row.
  std::vector<size_t> row(word.size() + 1);
  for (size_t j = 0; j <= word.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= typed.size(); ++i) {
    // row[j] holds the distance between the typed characters so far and the first j of word. Since
    // the row is overwritten in place, diagonal keeps the previous row's value at j - 1. Two
    // swapped letters cost 2, as with "fiel" for FILE.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= word.size(); ++j) {
      const size_t above = row[j];
      const size_t change = diagonal + (lower(typed[i - 1]) == lower(word[j - 1]) ? 0 : 1);
      row[j] = std::min({change, above + 1, row[j - 1] + 1});
      diagonal = above;
    }
  }
  return row[word.size()];
}

std::string closestWord(std::vector<std::string> const& candidates, std::u16string_view typed) {
  std::string best;
  size_t bestDistance = SIZE_MAX;
  for (std::string const& candidate : candidates) {
    const size_t d = wordDistance(candidate, typed);
    // The strict comparison keeps the earliest of equally close candidates.
    if (d < bestDistance) {
      bestDistance = d;
      best = candidate;
    }
  }
  return best;
}

std::string nearMiss(std::vector<std::string> const& candidates, std::u16string_view typed) {
  if (typed.empty()) return {};
  std::string closest = closestWord(candidates, typed);
  if (closest.empty()) return {};
  const size_t misses = wordDistance(closest, typed);
  // The limit is a third of the typed length, rounded up: 2 for four characters, so "fiel" still
  // suggests FILE, but 1 for three. Distance 0 means the word was typed correctly, apart from
  // case, and needs no suggestion.
  return misses == 0 || misses > (typed.size() + 2) / 3 ? std::string() : closest;
}

}  // namespace cmdTable
