// The headers the sample table gives (expected/) compile, and their values are the table's: the
// escapes, joined continuations, null elements, rows and records.
#include <string_view>

#include "sample/second.h"
#include "sample/sampleTexts.h"

namespace {
using namespace std::literals;
namespace s = sampleText;

static_assert(s::kEscapes == u"Tab\t, quote \", backslash \\, octal \240, hex A"sv);
static_assert(sizeof(s::kLong) == sizeof(u"first part, second part"));
static_assert(s::kPointer == u"a pointer"sv && s::kLimit == 20);
static_assert(sizeof(s::kNames) / sizeof(s::kNames[0]) == 4 && s::kNames[1] == nullptr);
static_assert(s::kNames[2] == s::kPlain && s::kNames[3] == u"three, continued"sv);
static_assert(s::kPairs[0][1] == nullptr && s::kPairs[1][1] == "c"sv);
static_assert(s::kRows[1].id == 2 && s::kRows[1].text == "second"sv && s::kRecord.id == 3);
static_assert(std::u16string_view(other::kPlain) == u"Plain"sv && second::kOnly == "only"sv);
}  // namespace
