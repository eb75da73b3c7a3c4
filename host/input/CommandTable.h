// Key-in command tables: the words of key-ins and the command numbers they make, one byte a word
// (the first word in the most significant byte, up to eight levels), as the resource compiler
// writes them into 'CmdT' resources and the key-in dispatcher reads them.
//
// A table has a name ("QUORVEX") and a tree of words; every word of the tree is a command whose
// number holds the bytes of its path. Words compare without case; a word is never empty and
// holds no blank, ';' or '"'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/text/HostTypes.h"

namespace cmdTable {

inline constexpr int kMaxDepth = 8;

struct Node {
  std::string word;  // UTF-8
  uint8_t value = 0; // 1-255
  std::vector<Node> children;
};

struct Table {
  std::string name;
  std::vector<Node> roots;
};

// What a key-in text made of a table: the command number, the words taken and where the rest
// begins (blanks after the last word skipped).
struct Match {
  uint64_t number = 0;
  int words = 0;
  size_t restOffset = 0;
};

// The resource bytes of a table, and back; decode fails with a reason for bytes it cannot read
// or a table that check refuses.
DGNHOST_EXPORT std::vector<uint8_t> encode(Table const& table);
DGNHOST_EXPORT bool decode(std::vector<uint8_t> const& bytes, Table& out, std::string& why);
// Why a table is not valid (a word empty or with a blank, a value 0, two words or two values
// alike on one level, more than kMaxDepth levels), or "" when it is.
DGNHOST_EXPORT std::string check(Table const& table);
// The longest run of leading words of keyin the table knows; words 0 when the first is unknown.
DGNHOST_EXPORT Match match(Table const& table, std::u16string_view keyin);
// The words of a command number joined by blanks, or "" when the table has no such command.
DGNHOST_EXPORT std::string words(Table const& table, uint64_t number);

// The words one level below the first `depth` words of number (the first words for depth 0), in
// table order; none when number names no command of the table.
DGNHOST_EXPORT std::vector<std::string> wordsBelow(Table const& table, uint64_t number, int depth);
// Of candidates, the one closest to typed: the fewest single-character edits without case (the
// first of equals); "" when there are none.
DGNHOST_EXPORT std::string closestWord(std::vector<std::string> const& candidates, std::u16string_view typed);
// The single-character edits without case that turn typed into word (Levenshtein distance).
DGNHOST_EXPORT size_t wordDistance(std::string const& word, std::u16string_view typed);
// The closest of candidates when it is a near miss of typed: at most a third of typed's characters
// (rounded up) changed and not equal to it; "" otherwise. What a "did you mean" names.
DGNHOST_EXPORT std::string nearMiss(std::vector<std::string> const& candidates, std::u16string_view typed);

}  // namespace cmdTable
