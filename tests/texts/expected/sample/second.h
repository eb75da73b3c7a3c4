// Written from tests/texts/sample.texts by cmake/textTable.py: edit the table, not this file.
#pragma once

namespace second {
inline constexpr char kOnly[] = "only";

}  // namespace second
