// rt_number: the one home of numbers <-> text for everything a file, a key-in or a database
// holds. Built on std::to_chars / std::from_chars, so the process's numeric locale (a decimal
// comma under de_DE.UTF-8) never changes what is written or how it is read back; the forms are
// those the C library gives in the "C" locale.
//
// Parsing comes in two kinds: the leading-number readers (strtod/atof semantics: leading white
// space and a '+' are skipped, the longest number at the start is read, 0 when there is none,
// and the characters used are reported) and the exact readers, which refuse a partial parse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// "%.*f": fixed notation with the given number of decimals (6 gives printf's "%f").
std::string formatFixed(double value, int decimals = 6);
// "%.*g": the shorter of fixed and exponent notation, trailing zeros removed (6 gives "%g").
std::string formatGeneral(double value, int precision = 6);
// The shortest text that reads back as exactly the same double.
std::string formatShortest(double value);
// A decimal number in one form whoever writes it: fixed notation, rounded to the given decimals
// (negative: the shortest digits that read back as the same double), trailing zeros dropped down
// to one decimal ("1.0", "12.5", "0.00001"); a zero is "0.0" whatever its sign.
std::string formatDecimal(double value, int decimals = -1);
std::u16string formatFixedU16(double value, int decimals = 6);
std::u16string formatGeneralU16(double value, int precision = 6);

// The number at the start of text, as strtod reads it in the "C" locale (decimal, with an
// optional exponent, "inf" and "nan"); 0 when the text does not start with one. *used, when
// given, receives the characters read (0 when nothing was read).
double parseLeadingDouble(std::string_view text, size_t* used = nullptr);
double parseLeadingDouble(std::u16string_view text, size_t* used = nullptr);
// The same for integers (strtol semantics without a "0x" prefix, clamped to the type's range).
int64_t parseLeadingInt(std::string_view text, size_t* used = nullptr, int base = 10);
int64_t parseLeadingInt(std::u16string_view text, size_t* used = nullptr, int base = 10);

// The whole text is one number (surrounding white space allowed); false, and out untouched,
// otherwise.
bool parseDouble(std::string_view text, double& out);
bool parseDouble(std::u16string_view text, double& out);

}  // namespace rt
