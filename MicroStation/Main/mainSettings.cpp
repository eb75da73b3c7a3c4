// mainSettings: the storage of the global settings record and the code generated from its table
// (see the header): the member table and the table defaults; and the hand-over of its run-time
// mode to the toolkit, which owns its own copy. Zero-initialised at load, as the start-up
// requires before it sets the defaults.
#include "MicroStation/Main/mainSettings.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "errorMsg/errorMsg.h"
#include "host/dialogmgr/DialogMgr.h"
#include "platform/rt_guard.h"

// Expands the one settings table several times, each time with other row macros: into the constant
// member table, the list of areas and the assignments that fill a record with its defaults. The
// lookup, the freeing of heap texts and the publishing then walk those tables and reach a member
// by its byte offset. Setting defaults and freeing texts work on the record they are given, while
// the two publishing functions read gSettings itself.
static_assert(std::is_trivially_copyable_v<DICTIONARY_SETTINGS>, "the record is filled with zero bytes");

#define QV_EXPORT __attribute__((visibility("default")))

namespace {

// The unset column's "keep the value": converts to a zero number and a null text.
struct QvsKeep {
  // The two conversions let the unset column pass through the same number and text macros as a
  // real value, whichever kind the row has.
  constexpr operator double() const { return 0; }
  constexpr operator const char*() const { return nullptr; }
};
constexpr QvsKeep QVS_KEEP{};

// Tests the spelling of the column, because the converted value cannot tell "keep" from a real 0
// or null. Both strings must end together, so a shorter or longer word does not match.
constexpr bool isKeep(const char* text) {
  const char* keep = "QVS_KEEP";
  while (*text && *text == *keep) ++text, ++keep;
  return *text == 0 && *keep == 0;
}

// Cuts a text that does not fit and always terminates it: with size 4, "abcdef" has n = 6, is cut
// to 3 and becomes "abc". The size must be at least 1.
void copyText(char* dst, size_t size, const char* text) {
  size_t n = strlen(text);
  if (n >= size) n = size - 1;
  memcpy(dst, text, n);
  dst[n] = 0;
}
// Here size counts characters, not bytes; the last one is kept for the terminator.
[[maybe_unused]] void copyText(char16_t* dst, size_t size, const char16_t* text) {
  size_t n = 0;
  while (text[n] && n + 1 < size) dst[n] = text[n], ++n;
  dst[n] = 0;
}
// The destination sets the number of elements read, so the source needs at least N of them.
template <typename T, size_t N, typename S>
void copyArray(T (&dst)[N], S const& src) {
  for (size_t i = 0; i < N; ++i) dst[i] = T(src[i]);
}
// Chosen for a default written as nullptr: the array keeps the zeros of the preceding memset.
template <typename T, size_t N>
void copyArray(T (&)[N], std::nullptr_t) {}

}  // namespace

// Per-kind pieces of the generated code.
#define QVS_COUNT_TEXT(n) (n)
#define QVS_COUNT_WTEXT(n) (n)
#define QVS_COUNT_INTS(n) (n)
#define QVS_COUNT_UINTS(n) (n)
#define QVS_COUNT_INT(n) 1
#define QVS_COUNT_UINT(n) 1
#define QVS_COUNT_BYTE(n) 1
#define QVS_COUNT_SBYTE(n) 1
#define QVS_COUNT_SHORT(n) 1
#define QVS_COUNT_DOUBLE(n) 1
#define QVS_COUNT_INT64(n) 1
#define QVS_COUNT_UINT64(n) 1
#define QVS_COUNT_PTEXT(n) 1
// For this kind the n column holds a type instead of a number, so it is dropped.
#define QVS_COUNT_OBJ(n) 1

// The member table holds every numeric default as a double, which is exact for integers up to
// 2^53; the QVS_SET macros use the value as written in the table.
#define QVS_NUMBER(v) double(v)
// Drops its argument unevaluated, so a text or array default never has to convert to a number.
#define QVS_NONUMBER(v) 0.0
#define QVS_TEXT(v) static_cast<const char*>(v)
#define QVS_NOTEXT(v) nullptr
#define QVS_NUM_TEXT QVS_NONUMBER
#define QVS_NUM_WTEXT QVS_NONUMBER
#define QVS_NUM_INTS QVS_NONUMBER
#define QVS_NUM_UINTS QVS_NONUMBER
#define QVS_NUM_PTEXT QVS_NONUMBER
#define QVS_NUM_OBJ QVS_NONUMBER
#define QVS_NUM_INT QVS_NUMBER
#define QVS_NUM_UINT QVS_NUMBER
#define QVS_NUM_BYTE QVS_NUMBER
#define QVS_NUM_SBYTE QVS_NUMBER
#define QVS_NUM_SHORT QVS_NUMBER
#define QVS_NUM_DOUBLE QVS_NUMBER
#define QVS_NUM_INT64 QVS_NUMBER
#define QVS_NUM_UINT64 QVS_NUMBER
#define QVS_TXT_TEXT QVS_TEXT
// A char16_t default does not appear in the member table, neither as number nor as text; only
// QVS_SET_WTEXT applies it.
#define QVS_TXT_WTEXT QVS_NOTEXT
#define QVS_TXT_INTS QVS_NOTEXT
#define QVS_TXT_UINTS QVS_NOTEXT
#define QVS_TXT_PTEXT QVS_NOTEXT
#define QVS_TXT_OBJ QVS_NOTEXT
#define QVS_TXT_INT QVS_NOTEXT
#define QVS_TXT_UINT QVS_NOTEXT
#define QVS_TXT_BYTE QVS_NOTEXT
#define QVS_TXT_SBYTE QVS_NOTEXT
#define QVS_TXT_SHORT QVS_NOTEXT
#define QVS_TXT_DOUBLE QVS_NOTEXT
#define QVS_TXT_INT64 QVS_NOTEXT
#define QVS_TXT_UINT64 QVS_NOTEXT

#define QVS_SET_TEXT(dst, def) copyText(dst, sizeof(dst), def)
// The u"" joins the literal after it and makes it a char16_t text, so the default must be a plain
// string literal.
#define QVS_SET_WTEXT(dst, def) copyText(dst, sizeof(dst) / sizeof(char16_t), u"" def)
#define QVS_SET_INTS(dst, def) copyArray(dst, def)
#define QVS_SET_UINTS(dst, def) copyArray(dst, def)
// Nothing to assign: heap texts and run-time objects stay at the zero bytes of the memset.
#define QVS_SET_PTEXT(dst, def) (void)0
#define QVS_SET_OBJ(dst, def) (void)0
// dst must stay without parentheses: decltype((x)) would name a reference type instead of the
// member's own.
#define QVS_SET_SCALAR(dst, def) dst = decltype(dst)(def)
#define QVS_SET_INT QVS_SET_SCALAR
#define QVS_SET_UINT QVS_SET_SCALAR
#define QVS_SET_BYTE QVS_SET_SCALAR
#define QVS_SET_SBYTE QVS_SET_SCALAR
#define QVS_SET_SHORT QVS_SET_SCALAR
#define QVS_SET_DOUBLE QVS_SET_SCALAR
#define QVS_SET_INT64 QVS_SET_SCALAR
#define QVS_SET_UINT64 QVS_SET_SCALAR

namespace {

// The values stand in the field order of MainSettingsMember and must change with it. Area login
// and member User give the path "login.User" and take their element name from kElement_login.
#define QVS_ROW(c, kind, m, n, def, xml, var, unset)                                                        \
  MainSettingsMember{#c "." #m,          offsetof(DICTIONARY_SETTINGS, c.m),                               \
                     sizeof(DICTIONARY_SETTINGS::c.m), MAINSETTINGS_KIND_##kind,                           \
                     QVS_COUNT_##kind(n), kElement_##c,                                                    \
                     xml,                var,                                                              \
                     QVS_NUM_##kind(def), QVS_TXT_##kind(def),                                             \
                     !isKeep(#unset),    QVS_NUM_##kind(unset),                                            \
                     QVS_TXT_##kind(unset)},
// One constant per area, expanded before kMembers because each row refers to its area's constant
// by name.
#define QVS_ELEMENT(T, member, element, ROWS) constexpr const char* kElement_##member = element;
QV_SETTINGS_AREAS(QVS_ELEMENT)
#define QVS_AREA_ROWS(T, member, element, ROWS) ROWS(QVS_ROW, member)
const MainSettingsMember kMembers[] = {QV_SETTINGS_AREAS(QVS_AREA_ROWS)};
constexpr int kMemberCount = int(sizeof kMembers / sizeof kMembers[0]);

// The areas as the dialog manager's structure types.
struct Area {
  const char* member;    // "login"
  const char* typeName;  // "DICTIONARY_SETTINGS_LOGIN"
  size_t offset, size;
};
#define QVS_AREA_ROW(T, member, element, ROWS) \
  Area{#member, #T, offsetof(DICTIONARY_SETTINGS, member), sizeof(T)},
const Area kAreas[] = {QV_SETTINGS_AREAS(QVS_AREA_ROW)};

// The dialog manager's type of a member, 0 for members no dialog item can bind (heap texts and
// run-time objects); arrays take their count.
int publishedType(MainSettingsMember const& m, int* arrayLength) {
  *arrayLength = 0;
  switch (m.kind) {
    case MAINSETTINGS_KIND_TEXT: *arrayLength = m.count; return CEXPR_TYPE_CHAR;
    case MAINSETTINGS_KIND_WTEXT: *arrayLength = m.count; return CEXPR_TYPE_WCHAR;
    case MAINSETTINGS_KIND_INTS: *arrayLength = m.count; return CEXPR_TYPE_INT;
    case MAINSETTINGS_KIND_UINTS: *arrayLength = m.count; return CEXPR_TYPE_UINT;
    case MAINSETTINGS_KIND_INT: return CEXPR_TYPE_INT;
    case MAINSETTINGS_KIND_UINT: return CEXPR_TYPE_UINT;
    // Both one-byte numbers go out as a char with array length 0, which sets them apart from a
    // text.
    case MAINSETTINGS_KIND_BYTE:
    case MAINSETTINGS_KIND_SBYTE: return CEXPR_TYPE_CHAR;
    case MAINSETTINGS_KIND_SHORT: return CEXPR_TYPE_SHORT;
    case MAINSETTINGS_KIND_DOUBLE: return CEXPR_TYPE_DOUBLE;
    // Unsigned 64-bit members are published under the signed type as well.
    case MAINSETTINGS_KIND_INT64:
    case MAINSETTINGS_KIND_UINT64: return CEXPR_TYPE_INT64;
    // The 0 makes mainSettings_publish leave the member out.
    default: return 0;
  }
}

}  // namespace

extern "C" {

QV_EXPORT DICTIONARY_SETTINGS gSettings = {};

QV_EXPORT const MainSettingsMember* mainSettings_getMembers(int* count) {
  if (count) *count = kMemberCount;
  return kMembers;
}

QV_EXPORT const MainSettingsMember* mainSettings_findMember(const char* path) {
  if (!path) return nullptr;
  // Skips the 10 characters of "gSettings.", so "gSettings.login.User" and "login.User" find the
  // same member.
  if (strncmp(path, "gSettings.", 10) == 0) path += 10;
  // The whole path must match, case included; an area name alone, such as "login", finds nothing.
  for (auto const& member : kMembers)
    if (strcmp(member.path, path) == 0) return &member;
  return nullptr;
}

QV_EXPORT int mainSettings_setTableDefaults(DICTIONARY_SETTINGS* s) {
  if (!s) return 32768;
  // Clears the members whose set macro does nothing, and overwrites heap text pointers without
  // freeing them.
  memset(static_cast<void*>(s), 0, sizeof *s);
#define QVS_APPLY(c, kind, m, n, def, xml, var, unset) QVS_SET_##kind(s->c.m, def);
#define QVS_AREA_APPLY(T, member, element, ROWS) ROWS(QVS_APPLY, member)
  QV_SETTINGS_AREAS(QVS_AREA_APPLY)
  return 0;
}

QV_EXPORT void mainSettings_freeHeapTexts(DICTIONARY_SETTINGS* s) {
  if (!s) return;
  auto* base = reinterpret_cast<unsigned char*>(s);
  for (auto const& member : kMembers) {
    if (member.kind != MAINSETTINGS_KIND_PTEXT) continue;
    char* text = nullptr;
    // The member is known only by its offset, so the pointer is copied out and back as bytes. A
    // null text is harmless to free, and the null written back lets a second call do nothing.
    memcpy(&text, base + member.offset, sizeof text);
    free(text);
    text = nullptr;
    memcpy(base + member.offset, &text, sizeof text);
  }
}

QV_EXPORT int mainSettings_publish(void) {
  return rt::guarded(32768, [&]() -> int {
    std::vector<CExprMember> top;
    for (auto const& area : kAreas) {
      // Counts the dot too: for "login" it is 6, the index at which the member's own name starts.
      size_t prefix = strlen(area.member) + 1;
      std::vector<CExprMember> members;
      for (auto const& m : kMembers) {
        // Requires the dot right after the area name, so an area whose name merely begins with
        // this one is not mixed in.
        if (strncmp(m.path, area.member, prefix - 1) != 0 || m.path[prefix - 1] != '.') continue;
        int length = 0;
        int type = publishedType(m, &length);
        // Name and offset are made relative to the area, since the member belongs to the area's
        // structure type: "login.User" becomes "User".
        if (type) members.push_back(CExprMember{m.path + prefix, m.offset - area.offset, type, length, nullptr});
      }
      if (mdlCExpression_publishStructType(area.typeName, area.size, members.data(), int(members.size())) != 0)
        return 32768;
      // The outer structure refers to the area by type name, so that type is published first.
      top.push_back(CExprMember{area.member, area.offset, CEXPR_TYPE_STRUCT, 0, area.typeName});
    }
    if (mdlCExpression_publishStructType("DICTIONARY_SETTINGS", sizeof(DICTIONARY_SETTINGS), top.data(),
                                         int(top.size())) != 0)
      return 32768;
    // Binds the address of the live record, not a copy, once its type is known.
    return mdlDialog_publishComplexVariable(mdlCExpression_initializeSet(0, 0, false), "DICTIONARY_SETTINGS",
                                            "gSettings", &gSettings);
  });
}

QV_EXPORT void mainSettings_publishMode(void) {
  ERRORMSG_MODE mode{};
  mode.graphicsActive = gSettings.runtime.bGraphicsActive;
  mode.batchActive = gSettings.runtime.bBatchActive;
  mode.databaseLogin = gSettings.login.Type == LOGINTYPE_Database;
  // The copy below takes its length from the destination, so both name arrays must have the same
  // size.
  static_assert(sizeof mode.loginNameA == sizeof gSettings.currentUser.cLoginNameA);
  std::memcpy(mode.loginNameA, gSettings.currentUser.cLoginNameA, sizeof mode.loginNameA);
  errorMsg_setMode(&mode);
}

}  // extern "C"
