// qvDBSql: the database layer's own rules for statement text, shared by its modules (not
// exported).
//
// Owns what makes a statement safe: names (tables, columns) are checked against one strict
// pattern and quoted with the driver's identifier quote when they are not regular identifiers;
// values are classified by SQL type so that they are bound as parameters of the right type or,
// where a text list is asked for, quoted and escaped. Also the masking of passwords in connect
// texts that are shown or logged, and the small text helpers the modules share (process-heap
// copies, bounded copies, locale conversion).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/text/HostTypes.h"
#include "qvStatus/qvStatus.h"

namespace qvdb {

using qv::kError;
constexpr size_t kMaxIdentifier = 128;

// A name that may become part of a statement: 1 to 128 characters, each a letter or digit (any
// script), "_", "#", "$", or a blank that is neither first nor last.
bool isValidIdentifier(std::u16string_view name);
// Appends the name to sql, enclosed in quote unless it is a regular identifier (an ASCII letter or
// "_" followed by ASCII letters, digits and "_"), which goes in as it is, so that statements
// written elsewhere with the bare name still meet it. False, sql untouched, for a name that is
// not valid or that needs quoting when the driver has no identifier quote.
bool appendIdentifier(std::u16string& sql, std::u16string_view name, std::u16string_view quote);

// How a column's values travel, by SQL type.
enum class ValueKind {
  Text,      // 1, 12, -1, -8, -9, -10: text, quoted in literals
  DateTime,  // 9, 10, 11, 91, 92, 93: quoted in literals; an empty value is null
  Binary,    // -2, -3, -4: hexadecimal text (as read) bound as bytes; an empty value is null
  Other,     // numbers and bits: an empty value is 0
};
ValueKind valueKindOf(int sqlType);
// The bytes of a text of hexadecimal digit pairs; false when it is not one.
bool hexToBytes(std::u16string_view text, std::string& bytes);
// True when text reads whole as a decimal number (sign, digits, one point, exponent).
bool isPlainNumber(std::u16string_view text);
// The text as a single-quoted SQL literal: line feeds and carriage returns removed, single quotes
// doubled.
std::u16string quotedLiteral(std::u16string_view text);

// The connect text with the values of its password attributes (PWD, PASSWORD) replaced by
// "********", for texts that are shown or logged.
std::u16string maskPasswords(std::u16string_view connect);

// Text helpers. view() takes null as the empty text.
inline std::u16string_view view(WCharCP text) { return text ? std::u16string_view(text) : std::u16string_view(); }
inline std::string_view viewA(const char* text) { return text ? std::string_view(text) : std::string_view(); }
std::u16string fromLocale(std::string_view text);
std::string toLocale(std::u16string_view text);
// Process-heap copies (malloc), null when the heap is exhausted.
WChar* heapCopy(std::u16string_view text);
char* heapCopyA(std::string_view text);
// Copies at most maxChars characters and a terminator into out (null does nothing).
void copyBounded(WCharP out, std::u16string_view text, size_t maxChars);
// Converts to 8-bit text into out: at most maxBytes bytes and a terminator, never half a
// character (null does nothing).
void copyBoundedA(char* out, std::u16string_view text, size_t maxBytes);

}  // namespace qvdb
