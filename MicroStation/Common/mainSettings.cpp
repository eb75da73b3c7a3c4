// mainSettings: the storage of the global settings record and the code generated from its table
// (see the header): the member table, the table defaults and the publication to the dialog
// manager; and the hand-over of its run-time
// mode to the toolkit, which owns its own copy. Zero-initialised at load, as the start-up
// requires before it sets the defaults.
#include "MicroStation/Common/mainSettings.h"

#include <cstdlib>
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "errorMsg/errorMsg.h"
#include "host/dialogmgr/DialogMgr.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

// Expands the settings table of the header several times: into constant member rows, which the
// compiler sorts by offset, and into the structure types published to the dialog manager.
// Defaults, look-up and the freeing of heap texts then walk the sorted rows and reach a member by
// its byte offset, kind and stride, without naming it. All of this works on raw bytes, so the
// record has to stay trivially copyable. Types are published before the variable that uses them,
// and the toolkit sees a changed mode only after another mainSettings_publishMode.
static_assert(std::is_trivially_copyable_v<DICTIONARY_SETTINGS>, "the record is filled with zero bytes");

namespace {

// The unset column's "keep the value": converts to a zero number and a null text.
struct QvsKeep {
  // Both conversions are needed because the same unset column is read as a number by numeric kinds
  // and as a text by text kinds.
  constexpr operator double() const { return 0; }
  constexpr operator const char*() const { return nullptr; }
};
// An object and not a macro: the name then survives macro expansion, and #unset still spells
// QVS_KEEP for isKeep to recognise.
constexpr QvsKeep QVS_KEEP{};

// Compares the spelling of the unset column, not its value, so a real unset value of 0 is told
// apart from "keep". The loop needs no check for the end of keep, as a nonzero *text cannot equal
// its terminator.
constexpr bool isKeep(const char* text) {
  const char* keep = "QVS_KEEP";
  while (*text && *text == *keep) ++text, ++keep;
  return *text == 0 && *keep == 0;
}

// Cuts a long text and always terminates it: "abcdef" into size 4 leaves "abc". The size must be
// at least 1, since size - 1 would wrap at 0.
void copyText(char* dst, size_t size, const char* text) {
  size_t n = strlen(text);
  if (n >= size) n = size - 1;
  memcpy(dst, text, n);
  dst[n] = 0;
}

}  // namespace

// Per-kind pieces of the generated code.
#define QVS_COUNT_TEXT(n) (n)
#define QVS_COUNT_WTEXT(n) (n)
#define QVS_COUNT_INTS(n) (n)
#define QVS_COUNT_UINTS(n) (n)
// Each unit of n stands for 32 integers, so n = 2 gives 64 elements. QVS_PUB_INTS32 must use the
// same factor.
#define QVS_COUNT_INTS32(n) ((n) * 32)
// Single-valued kinds count as one element whatever their n column holds.
#define QVS_COUNT_INT(n) 1
#define QVS_COUNT_UINT(n) 1
#define QVS_COUNT_BYTE(n) 1
#define QVS_COUNT_SBYTE(n) 1
#define QVS_COUNT_SHORT(n) 1
#define QVS_COUNT_DOUBLE(n) 1
#define QVS_COUNT_INT64(n) 1
#define QVS_COUNT_UINT64(n) 1
#define QVS_COUNT_PTEXT(n) 1
#define QVS_COUNT_OBJ(n) 1
#define QVS_COUNT_POINT(n) 1
#define QVS_COUNT_PAIR(n) 1
#define QVS_COUNT_BLANK(n) 1

// Numeric defaults of every width travel as double, so a 64-bit default beyond 2^53 may not arrive
// exactly.
#define QVS_NUMBER(v) double(v)
#define QVS_NONUMBER(v) 0.0
#define QVS_TEXT(v) static_cast<const char*>(v)
#define QVS_NOTEXT(v) nullptr
#define QVS_ARRAY(v) static_cast<const void*>(v)
#define QVS_NOARRAY(v) nullptr
// Kinds without a numeric default drop the argument unread. A text or an array in that column
// could not be converted to double.
#define QVS_NUM_TEXT QVS_NONUMBER
#define QVS_NUM_WTEXT QVS_NONUMBER
#define QVS_NUM_INTS QVS_NONUMBER
#define QVS_NUM_UINTS QVS_NONUMBER
#define QVS_NUM_INTS32 QVS_NONUMBER
#define QVS_NUM_PTEXT QVS_NONUMBER
#define QVS_NUM_OBJ QVS_NONUMBER
#define QVS_NUM_POINT QVS_NONUMBER
#define QVS_NUM_PAIR QVS_NONUMBER
#define QVS_NUM_BLANK QVS_NONUMBER
#define QVS_NUM_INT QVS_NUMBER
#define QVS_NUM_UINT QVS_NUMBER
#define QVS_NUM_BYTE QVS_NUMBER
#define QVS_NUM_SBYTE QVS_NUMBER
#define QVS_NUM_SHORT QVS_NUMBER
#define QVS_NUM_DOUBLE QVS_NUMBER
#define QVS_NUM_INT64 QVS_NUMBER
#define QVS_NUM_UINT64 QVS_NUMBER
#define QVS_TXT_TEXT QVS_TEXT
#define QVS_TXT_WTEXT QVS_TEXT
// Only these two kinds carry an array default; the row keeps its address, so the array must have
// static storage.
#define QVS_ARR_INTS QVS_ARRAY
#define QVS_ARR_UINTS QVS_ARRAY

// The xml column as one value (a call, so that its commas survive being passed on).
struct QvsXml {
  const char* name;
  int io, limit;
};
constexpr QvsXml qvsXml(const char* name, int io, int limit) { return QvsXml{name, io, limit}; }
#define QVX(name, io, limit) qvsXml(name, io, limit)
#define QVS_NOXML qvsXml(nullptr, 0, 0)

namespace {

// One block of the record as the generated code sees it.
struct Block {
  const char* element;  // "Conform/Period", or null
  int repeat;           // records in an array of the block, else 1
  // Record r of a repeated block starts at offset + r * size.
  size_t offset;        // of (record 0 of) the block in the record
  size_t size;          // of one record of the array of records that holds it
};

// Runs at compile time and joins block and member data: a member at 8 in a block at 100 gets
// offset 108.
constexpr MainSettingsMember row(Block const& b, const char* path, size_t offset, size_t size, int kind, int count,
                                 QvsXml xml, const char* variable, double defaultNumber, const char* defaultText,
                                 const void* defaultArray, bool hasUnset, double unsetNumber, const char* unsetText) {
  MainSettingsMember m{};
  m.path = path;
  m.offset = b.offset + offset;
  m.size = size;
  m.kind = kind;
  m.count = count;
  m.xmlElement = b.element;
  m.xmlName = xml.name;
  m.variable = variable;
  m.defaultNumber = defaultNumber;
  m.defaultText = defaultText;
  // Must be tested before the unset values are used: a kept value also shows up as number 0 and a
  // null text.
  m.hasUnsetValue = hasUnset;
  m.unsetNumber = unsetNumber;
  m.unsetText = unsetText;
  m.io = xml.io;
  // A limit of 0 or less in the xml column means the member's full element count.
  m.readLimit = xml.limit > 0 ? xml.limit : count;
  m.repeat = b.repeat;
  m.stride = b.size;
  m.defaultArray = defaultArray;
  return m;
}

// A row of the member table; sub-records only give structure and are left out. The rows of a
// block get (T, path, block) as their pass-through argument, so that a member's path is one
// literal and each row a constant.
#define QVS_APPLY(macro, args) macro args
// These three pick one part out of the parenthesised (T, path, block) argument. The block has
// parentheses of its own, so that the commas inside its braces do not split it into further
// arguments.
#define QVS_BLOCK_TYPE(T, path, block) T
#define QVS_BLOCK_PATH(T, path, block) path
#define QVS_BLOCK_OF(T, path, block) block
// The kind is pasted into macro names to choose how each column is read. A new kind that uses this
// row needs an entry in the COUNT, NUM, TXT, ARR, ROW and PUB families and a MAINSETTINGS_KIND_
// constant, or the table does not compile. Path "a.b" and member c join to "a.b.c" as adjacent
// literals.
#define QVS_MEMBER_ROW(TP, kind, m, n, def, xml, var, unset)                                                     \
  row(QVS_APPLY(QVS_BLOCK_OF, TP), QVS_APPLY(QVS_BLOCK_PATH, TP) "." #m,                                         \
      offsetof(QVS_APPLY(QVS_BLOCK_TYPE, TP), m), sizeof(QVS_APPLY(QVS_BLOCK_TYPE, TP)::m),                      \
      MAINSETTINGS_KIND_##kind, QVS_COUNT_##kind(n), xml, var, QVS_NUM_##kind(def), QVS_TXT_##kind(def),         \
      QVS_ARR_##kind(def), !isKeep(#unset), QVS_NUM_##kind(unset), QVS_TXT_##kind(unset)),
// A blank row has no storage: m appears only as text in the path, while n names the real member
// whose offset it borrows. That offset places it next to that member in the sorted table.
#define QVS_BLANK_ROW(TP, kind, m, n, def, xml, var, unset)                                                      \
  row(QVS_APPLY(QVS_BLOCK_OF, TP), QVS_APPLY(QVS_BLOCK_PATH, TP) "." #m,                                         \
      offsetof(QVS_APPLY(QVS_BLOCK_TYPE, TP), n), 0, MAINSETTINGS_KIND_BLANK, 1, xml, var, 0, nullptr, nullptr,  \
      false, 0, nullptr),
#define QVS_ROW_TEXT QVS_MEMBER_ROW
#define QVS_ROW_WTEXT QVS_MEMBER_ROW
#define QVS_ROW_INT QVS_MEMBER_ROW
#define QVS_ROW_UINT QVS_MEMBER_ROW
#define QVS_ROW_BYTE QVS_MEMBER_ROW
#define QVS_ROW_SBYTE QVS_MEMBER_ROW
#define QVS_ROW_SHORT QVS_MEMBER_ROW
#define QVS_ROW_DOUBLE QVS_MEMBER_ROW
#define QVS_ROW_INT64 QVS_MEMBER_ROW
#define QVS_ROW_UINT64 QVS_MEMBER_ROW
#define QVS_ROW_PTEXT QVS_MEMBER_ROW
#define QVS_ROW_INTS QVS_MEMBER_ROW
#define QVS_ROW_UINTS QVS_MEMBER_ROW
#define QVS_ROW_INTS32 QVS_MEMBER_ROW
#define QVS_ROW_POINT QVS_MEMBER_ROW
#define QVS_ROW_PAIR QVS_MEMBER_ROW
#define QVS_ROW_OBJ QVS_MEMBER_ROW
#define QVS_ROW_BLANK QVS_BLANK_ROW
#define QVS_ROW_SUB(...)
#define QVS_ROW_SUBS(...)
// T is the whole (T, path, block) group here, passed on untouched as TP.
#define QVS_ROW(T, kind, ...) QVS_ROW_##kind(T, kind, __VA_ARGS__)
#define QVS_BLOCK_ROWS(T, access, path, element, repeat, record, ROWS) \
  ROWS(QVS_ROW, (T, path, (Block{element, repeat, offsetof(DICTIONARY_SETTINGS, access), sizeof(record)})))

// Only the kinds with a text, number or array default read these; the others give null.
template <typename... A>
constexpr const char* noText(A...) { return nullptr; }
// As a function template noText accepts whatever type the column holds, QVS_KEEP included.
#define QVS_TXT_INT noText
#define QVS_TXT_UINT noText
#define QVS_TXT_BYTE noText
#define QVS_TXT_SBYTE noText
#define QVS_TXT_SHORT noText
#define QVS_TXT_DOUBLE noText
#define QVS_TXT_INT64 noText
#define QVS_TXT_UINT64 noText
#define QVS_TXT_PTEXT noText
#define QVS_TXT_INTS noText
#define QVS_TXT_UINTS noText
#define QVS_TXT_INTS32 noText
#define QVS_TXT_POINT noText
#define QVS_TXT_PAIR noText
#define QVS_TXT_OBJ noText
// The null const char* converts to the const void* of the array column.
#define QVS_ARR_TEXT noText
#define QVS_ARR_WTEXT noText
#define QVS_ARR_INT noText
#define QVS_ARR_UINT noText
#define QVS_ARR_BYTE noText
#define QVS_ARR_SBYTE noText
#define QVS_ARR_SHORT noText
#define QVS_ARR_DOUBLE noText
#define QVS_ARR_INT64 noText
#define QVS_ARR_UINT64 noText
#define QVS_ARR_PTEXT noText
#define QVS_ARR_INTS32 noText
#define QVS_ARR_POINT noText
#define QVS_ARR_PAIR noText
#define QVS_ARR_OBJ noText

// The rows in table order (blocks as listed, sub-records first).
constexpr MainSettingsMember kRows[] = {QV_SETTINGS_BLOCKS(QVS_BLOCK_ROWS)};
constexpr size_t kMemberCount = std::size(kRows);

// The members in record order (by offset; rows at one offset in table order), sorted by the
// compiler, so that the start-up builds nothing: a stable merge sort of the row numbers.
constexpr std::array<MainSettingsMember, kMemberCount> sortedByOffset() {
  std::array<uint16_t, kMemberCount> order{}, merged{};
  static_assert(kMemberCount <= 0xFFFF, "row numbers are 16 bits");
  for (size_t i = 0; i < kMemberCount; ++i) order[i] = uint16_t(i);
  for (size_t width = 1; width < kMemberCount; width *= 2) {
    // Merges neighbouring sorted runs of the current width; std::min clamps the last, shorter
    // pair. With 5 rows the widths are 1, 2 and 4, and the last pass merges rows 0 to 3 with row
    // 4.
    for (size_t lo = 0; lo < kMemberCount; lo += 2 * width) {
      const size_t mid = std::min(lo + width, kMemberCount), hi = std::min(lo + 2 * width, kMemberCount);
      // The right run wins only with a strictly smaller offset, so rows at the same offset keep
      // their table order.
      size_t a = lo, b = mid, out = lo;
      while (a < mid && b < hi) merged[out++] = kRows[order[b]].offset < kRows[order[a]].offset ? order[b++] : order[a++];
      while (a < mid) merged[out++] = order[a++];
      while (b < hi) merged[out++] = order[b++];
    }
    order = merged;
  }
  std::array<MainSettingsMember, kMemberCount> sorted{};
  // The passes move only row numbers; each full row is copied once, here.
  for (size_t i = 0; i < kMemberCount; ++i) sorted[i] = kRows[order[i]];
  return sorted;
}

constexpr std::array<MainSettingsMember, kMemberCount> kMembers = sortedByOffset();

// The dialog manager's structure types: every block, then the record.
#define QVS_PUB_SCALAR(T, m, type) members.push_back(CExprMember{#m, offsetof(T, m), type, 0, nullptr});
// These macros append to a local vector that must be called members, in whatever function or block
// expands them.
#define QVS_PUB_ARRAY(T, m, type, n) members.push_back(CExprMember{#m, offsetof(T, m), type, int(n), nullptr});
#define QVS_PUB_TEXT(T, m, n, def) QVS_PUB_ARRAY(T, m, CEXPR_TYPE_CHAR, n)
#define QVS_PUB_WTEXT(T, m, n, def) QVS_PUB_ARRAY(T, m, CEXPR_TYPE_WCHAR, n)
#define QVS_PUB_INTS(T, m, n, def) QVS_PUB_ARRAY(T, m, CEXPR_TYPE_INT, n)
#define QVS_PUB_UINTS(T, m, n, def) QVS_PUB_ARRAY(T, m, CEXPR_TYPE_UINT, n)
#define QVS_PUB_INTS32(T, m, n, def) QVS_PUB_ARRAY(T, m, CEXPR_TYPE_INT, (n) * 32)
#define QVS_PUB_INT(T, m, n, def) QVS_PUB_SCALAR(T, m, CEXPR_TYPE_INT)
#define QVS_PUB_UINT(T, m, n, def) QVS_PUB_SCALAR(T, m, CEXPR_TYPE_UINT)
// Both byte kinds are published as the same character type, so the published description does not
// carry the sign.
#define QVS_PUB_BYTE(T, m, n, def) QVS_PUB_SCALAR(T, m, CEXPR_TYPE_CHAR)
#define QVS_PUB_SBYTE(T, m, n, def) QVS_PUB_SCALAR(T, m, CEXPR_TYPE_CHAR)
#define QVS_PUB_SHORT(T, m, n, def) QVS_PUB_SCALAR(T, m, CEXPR_TYPE_SHORT)
#define QVS_PUB_DOUBLE(T, m, n, def) QVS_PUB_SCALAR(T, m, CEXPR_TYPE_DOUBLE)
#define QVS_PUB_INT64(T, m, n, def) QVS_PUB_SCALAR(T, m, CEXPR_TYPE_INT64)
// Shares the signed 64-bit type of QVS_PUB_INT64; size and offset are the same.
#define QVS_PUB_UINT64(T, m, n, def) QVS_PUB_SCALAR(T, m, CEXPR_TYPE_INT64)
#define QVS_PUB_POINT(T, m, n, def) members.push_back(CExprMember{#m, offsetof(T, m), CEXPR_TYPE_STRUCT, 0, "DPoint3d"});
#define QVS_PUB_PAIR(T, m, n, def) \
  members.push_back(CExprMember{#m, offsetof(T, m), CEXPR_TYPE_STRUCT, 0, "MainSettingsPair"});
// The sub-record is referred to by its type name as text, which must match the #T under which its
// own block is published.
#define QVS_PUB_SUB(T, m, type, def) members.push_back(CExprMember{#m, offsetof(T, m), CEXPR_TYPE_STRUCT, 0, #type});
#define QVS_PUB_SUBS(T, m, type, count) \
  members.push_back(CExprMember{#m, offsetof(T, m), CEXPR_TYPE_STRUCT, int(count), #type});
// Heap texts, run-time objects and blanks expand to nothing, so they are absent from the published
// structures.
#define QVS_PUB_PTEXT(...)
#define QVS_PUB_OBJ(...)
#define QVS_PUB_BLANK(...)
#define QVS_PUB(T, kind, m, n, def, xml, var, unset) QVS_PUB_##kind(T, m, n, def)
// T is the plain type here, unlike in the rows. The braces give each block an empty members list
// of its own, and the return leaves the function that expands the macro.
#define QVS_PUB_BLOCK(T, access, path, element, repeat, record, ROWS)                                        \
  {                                                                                                  \
    std::vector<CExprMember> members;                                                                \
    ROWS(QVS_PUB, T)                                                                                 \
    if (mdlCExpression_publishStructType(#T, sizeof(T), members.data(), int(members.size())) != 0) \
      return kError;                                                                                 \
  }

// Works from the inside out: the two small structures, then the blocks, then the whole record. It
// stops at the first failure and does not withdraw what was already published.
int publishTypes() {
  {
    CExprMember const point[] = {{"x", offsetof(DPoint3d, x), CEXPR_TYPE_DOUBLE, 0, nullptr},
                                 {"y", offsetof(DPoint3d, y), CEXPR_TYPE_DOUBLE, 0, nullptr},
                                 {"z", offsetof(DPoint3d, z), CEXPR_TYPE_DOUBLE, 0, nullptr}};
    CExprMember const pair[] = {{"x", offsetof(MainSettingsPair, x), CEXPR_TYPE_INT, 0, nullptr},
                                {"y", offsetof(MainSettingsPair, y), CEXPR_TYPE_INT, 0, nullptr}};
    // Published first because block members refer to both types by name.
    if (mdlCExpression_publishStructType("DPoint3d", sizeof(DPoint3d), point, 3) != 0 ||
        mdlCExpression_publishStructType("MainSettingsPair", sizeof(MainSettingsPair), pair, 2) != 0)
      return kError;
  }
  QV_SETTINGS_BLOCKS(QVS_PUB_BLOCK)
  std::vector<CExprMember> members;
  QV_SETTINGS_ROOT(QVS_PUB, DICTIONARY_SETTINGS)
  return mdlCExpression_publishStructType("DICTIONARY_SETTINGS", sizeof(DICTIONARY_SETTINGS), members.data(),
                                          int(members.size()));
}

// Gives one member of one record its default.
void applyDefault(unsigned char* base, MainSettingsMember const& m) {
  // The caller has already added offset and stride, so base is the member itself, not the start of
  // the record.
  unsigned char* at = base;
  double v = m.defaultNumber;
  switch (m.kind) {
    case MAINSETTINGS_KIND_TEXT:
      // Without a default the text stays as it stands: empty after the zero fill of
      // mainSettings_setTableDefaults, unchanged in mainSettings_resetRunTimeMembers.
      if (m.defaultText) copyText(reinterpret_cast<char*>(at), m.size, m.defaultText);
      break;
    case MAINSETTINGS_KIND_WTEXT:
      if (m.defaultText) {
        auto* w = reinterpret_cast<char16_t*>(at);
        size_t n = 0;
        // Going through uint8_t avoids sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9. The
        // bound keeps one element for the terminator, so a count of 4 takes 3 characters.
        for (; m.defaultText[n] && n + 1 < size_t(m.count); ++n) w[n] = char16_t(uint8_t(m.defaultText[n]));
        w[n] = 0;
      }
      break;
    // A default must fit its kind, as converting a double outside the target's range is undefined.
    // The memcpy avoids writing through a cast pointer.
    case MAINSETTINGS_KIND_INT: { int32_t x = int32_t(v); memcpy(at, &x, 4); break; }
    case MAINSETTINGS_KIND_UINT: { uint32_t x = uint32_t(v); memcpy(at, &x, 4); break; }
    case MAINSETTINGS_KIND_BYTE: { uint8_t x = uint8_t(v); memcpy(at, &x, 1); break; }
    case MAINSETTINGS_KIND_SBYTE: { int8_t x = int8_t(v); memcpy(at, &x, 1); break; }
    case MAINSETTINGS_KIND_SHORT: { int16_t x = int16_t(v); memcpy(at, &x, 2); break; }
    case MAINSETTINGS_KIND_DOUBLE: memcpy(at, &v, 8); break;
    case MAINSETTINGS_KIND_INT64: { int64_t x = int64_t(v); memcpy(at, &x, 8); break; }
    case MAINSETTINGS_KIND_UINT64: { uint64_t x = uint64_t(v); memcpy(at, &x, 8); break; }
    case MAINSETTINGS_KIND_INTS:
    case MAINSETTINGS_KIND_UINTS:
      // Copies the member's full byte size, so the default array must be at least as long as the
      // member.
      if (m.defaultArray) memcpy(at, m.defaultArray, m.size);
      else memset(at, 0, m.size);
      break;
    case MAINSETTINGS_KIND_POINT:
    case MAINSETTINGS_KIND_PAIR:
    case MAINSETTINGS_KIND_INTS32: memset(at, 0, m.size); break;
    // Leaving the pointer alone matters in a reset: overwriting it would lose a text that is still
    // allocated.
    default: break;  // heap texts, run-time objects
  }
}

void applyDefaults(DICTIONARY_SETTINGS* s, int onlyIo) {
  auto* base = reinterpret_cast<unsigned char*>(s);
  for (auto const& m : kMembers) {
    // An onlyIo of 0 selects every member; otherwise one shared bit is enough, so mask 4 takes io
    // 6 and skips io 2.
    if (onlyIo && !(m.io & onlyIo)) continue;
    // With offset 40, stride 16 and repeat 3 the defaults go to bytes 40, 56 and 72.
    for (int r = 0; r < m.repeat; ++r) applyDefault(base + m.offset + size_t(r) * m.stride, m);
  }
}

}  // namespace

extern "C" {

QV_EXPORT DICTIONARY_SETTINGS gSettings = {};

// The array is constant and lives as long as the program; callers do not free it. Its order is by
// offset, not by table position.
QV_EXPORT const MainSettingsMember* mainSettings_getMembers(int* count) {
  auto const& members = kMembers;
  if (count) *count = int(members.size());
  return members.data();
}

// The "gSettings." prefix, 10 characters, is optional. The rest must match a whole path, case
// included; an unknown path gives null.
QV_EXPORT const MainSettingsMember* mainSettings_findMember(const char* path) {
  if (!path) return nullptr;
  if (strncmp(path, "gSettings.", 10) == 0) path += 10;
  for (auto const& member : kMembers)
    if (strcmp(member.path, path) == 0) return &member;
  return nullptr;
}

// The zero fill overwrites heap text pointers without freeing them, so a record in use goes
// through mainSettings_freeHeapTexts first.
QV_EXPORT int mainSettings_setTableDefaults(DICTIONARY_SETTINGS* s) {
  if (!s) return kError;
  memset(static_cast<void*>(s), 0, sizeof *s);
  applyDefaults(s, 0);
  return 0;
}

QV_EXPORT int mainSettings_resetRunTimeMembers(DICTIONARY_SETTINGS* s) {
  if (!s) return kError;
  // No zero fill here: members without the reset bit keep their values.
  applyDefaults(s, QVS_IO_RESET);
  return 0;
}

// The record must have been zeroed or filled before, because every heap text pointer is passed to
// free; null is fine there. The texts have to come from malloc or its relatives.
QV_EXPORT void mainSettings_freeHeapTexts(DICTIONARY_SETTINGS* s) {
  if (!s) return;
  auto* base = reinterpret_cast<unsigned char*>(s);
  for (auto const& member : kMembers) {
    if (member.kind != MAINSETTINGS_KIND_PTEXT) continue;
    for (int r = 0; r < member.repeat; ++r) {
      unsigned char* at = base + member.offset + size_t(r) * member.stride;
      char* text = nullptr;
      memcpy(&text, at, sizeof text);
      free(text);
      // Storing null back makes a second call harmless and leaves no dangling pointer in the
      // record.
      text = nullptr;
      memcpy(at, &text, sizeof text);
    }
  }
}

QV_EXPORT int mainSettings_publish(void) {
  return rt::guarded(kError, [&]() -> int {
    // The types come first because the variable is published under the type name
    // "DICTIONARY_SETTINGS".
    if (publishTypes() != 0) return kError;
    return mdlDialog_publishComplexVariable(mdlCExpression_initializeSet(0, 0, false), "DICTIONARY_SETTINGS",
                                            "gSettings", &gSettings);
  });
}

// Passes on a snapshot, so it has to be called again after the run-time flags, the log-in type or
// the login name change.
QV_EXPORT void mainSettings_publishMode(void) {
  ERRORMSG_MODE mode{};
  mode.graphicsActive = gSettings.runtime.bGraphicsActive;
  mode.batchActive = gSettings.runtime.bBatchActive;
  mode.databaseLogin = gSettings.login.Type == LOGINTYPE_Database;
  // Equal sizes let the memcpy take the whole name with its terminator, neither cutting it nor
  // reading past it.
  static_assert(sizeof mode.loginNameA == sizeof gSettings.currentUser.cLoginNameA);
  std::memcpy(mode.loginNameA, gSettings.currentUser.cLoginNameA, sizeof mode.loginNameA);
  errorMsg_setMode(&mode);
}

}  // extern "C"
