// watermarkCodePage: the one 8-bit code page of the watermark records and dialog fields.
//
// Texts the records keep as 8-bit text are written and read in Windows-1252 whatever the process
// locale, so that a digest computed on one machine verifies on every other. A character the code
// page lacks is written as '?'; bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D read as the same code point.
#pragma once

#include <string>
#include <string_view>

namespace wmCodePage {

std::string toAnsi(std::u16string_view text);
std::u16string fromAnsi(std::string_view bytes);

}  // namespace wmCodePage
