// DgnV7: opening a v7 design file, the flat format of the host's older generation, by converting
// it into a design file of this host's format. The converted file records its original format
// (DgnFile::GetOriginalFormat), and keeps it when it is saved, so files made from it (a seed
// copied for a new file) still tell where they came from.
//
// A v7 file is a sequence of elements of 16-bit little-endian words, ended by the word 0xFFFF or
// the end of the file. Word 0 of an element holds its level (bits 0-5), its complex bit (7), its
// type (bits 8-14) and its deleted bit (15); word 1 the number of words that follow. Graphic
// elements carry their range in words 2-13, the graphic group in word 14, the properties in word
// 16 and the symbology in word 17 (style bits 0-2, weight bits 3-7, colour bits 8-15); their data
// starts at word 18. A 32-bit number is two words, the high word first. The first element is the
// type-9 control block, whose byte 1214 has the 3-D bit (64).
//
// What is converted: lines (type 3), line strings (4) and shapes (6) with their level, graphic
// group and symbology; v7 level n becomes the level "Level n" with code n. Deleted elements and
// the control elements (types 5, 8, 9 and 10: settings, colour and level data) are left out. Any
// other element stops the conversion with a reason naming its type and word offset, so nothing
// of a drawing is silently dropped. The file's working units are not read: coordinates stay in
// the v7 file's units of resolution, under the host's default working units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "host/dgn/DgnFile.h"

namespace dgnV7 {

// True when the bytes begin as a v7 design file does: a type-9 element with 1 to 767 words after
// its first two.
DGNHOST_EXPORT bool looksLikeV7(uint8_t const* bytes, size_t size);

// The converted file named name, or null with *status (DGN_FILE_DAMAGED for a malformed file,
// DGN_FILE_NOT_CONVERTED for an element this host does not convert) and *reason set.
DGNHOST_EXPORT std::unique_ptr<DgnFile> convert(uint8_t const* bytes, size_t size, WCharCP name, int* status,
                                                std::string* reason);

}  // namespace dgnV7
