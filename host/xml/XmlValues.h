// Typed values of the XML document interface as text: the one table of text forms that the
// attribute and element-value functions write and read. Internal to host/xml.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hostxml {

// True for the text types (8-bit and wide text), which the size rules of the readers treat
// apart; false for fixed-size types and unknown types.
bool isTextType(int valueType);

// The byte size of a fixed-size type's value; 0 for text types and unknown types.
size_t fixedValueSize(int valueType);

// The text form of a value of a fixed-size type. False for an unknown type.
bool fixedValueToText(int valueType, void const* value, std::u16string& text);

// Reads the text form of a fixed-size type into value (fixedValueSize bytes). Blanks, tabs and
// line ends around the text are allowed; anything else that is not the type's form (or a number
// out of its range) gives false and leaves value untouched.
bool fixedValueFromText(int valueType, std::u16string_view text, void* value);

// True when every character of the text can stand in an XML 1.0 document: no control
// characters other than tab, line feed and carriage return, no U+FFFE or U+FFFF, no lone
// surrogate.
bool isXmlText(std::u16string_view text);

}  // namespace hostxml
