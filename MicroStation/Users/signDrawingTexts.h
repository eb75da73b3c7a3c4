// signDrawingTexts: the texts of signing a drawing.
#pragma once

namespace wmSignText {

inline constexpr char16_t kWrongPassword[] = u"ERROR: The password for user '%s' is incorrect.";
inline constexpr char16_t kPrivilegeSignDrawing[] = u"Sign Drawing";
inline constexpr char16_t kLogSection[] = u"Sign Drawing";

}  // namespace wmSignText
