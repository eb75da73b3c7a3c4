// mainSettings: the product's one global settings record gSettings (DICTIONARY_SETTINGS).
//
// Routines throughout the product read and set its members directly; the host's dialog manager
// binds dialog items to them by access strings "gSettings." plus the member path. The record is
// zero at load; the start-up sets the defaults, loads the settings file over them and sets the
// run-time state; the configuration pass fills the configuration values.
//
// The record's structs, their defaults and the member table (path, offset, size, kind, count,
// settings-file name, configuration variable) are generated from the one table in
// mainSettingsTable.h. The record holds its areas in this order: the log-in area, the tool
// options, the dialog records, the configuration values, the current user's profile, the
// run-time state and the Conform tool's run-time state. It is trivially copyable:
// zero bytes are a valid record (every text empty, every number 0, every pointer null).
#pragma once

#include <cstddef>
#include <cstdint>

#include "MicroStation/Common/qvSymb.h"
#include "MicroStation/Common/scanSearchTypes.h"
#include "MicroStation/Common/mainSettingsTable.h"
#include "host/dgn/DgnTypes.h"

struct QVLIB_LINKEDLISTNODE;

// LoginType values.
enum {
  LOGINTYPE_Database = 0,
  LOGINTYPE_Native = 1,
};

// Slots of the supported-type table: 21 host element types and a closing 0.
enum { MAINSETTINGS_SUPPORTED_TYPES = 22 };

// The kinds of members (the kind column of the table).
typedef enum MainSettingsKind {
  MAINSETTINGS_KIND_TEXT = 1,    // char[count], zero-terminated 8-bit text
  MAINSETTINGS_KIND_WTEXT = 2,   // char16_t[count]
  MAINSETTINGS_KIND_INT = 3,     // int32_t
  MAINSETTINGS_KIND_UINT = 4,    // uint32_t
  MAINSETTINGS_KIND_BYTE = 5,    // uint8_t flag, 0 or 1
  MAINSETTINGS_KIND_SBYTE = 6,   // int8_t
  MAINSETTINGS_KIND_SHORT = 7,   // int16_t
  MAINSETTINGS_KIND_DOUBLE = 8,  // double
  MAINSETTINGS_KIND_INT64 = 9,   // int64_t
  MAINSETTINGS_KIND_UINT64 = 10, // uint64_t
  MAINSETTINGS_KIND_PTEXT = 11,  // char*, a heap text owned by the record (malloc)
  MAINSETTINGS_KIND_INTS = 12,   // int32_t[count]
  MAINSETTINGS_KIND_UINTS = 13,  // uint32_t[count]
  MAINSETTINGS_KIND_OBJ = 14,    // a run-time member of another type (pointer, record), size bytes
  MAINSETTINGS_KIND_INTS32 = 15, // int32_t[count / 32][32]; count is the number of ints
  MAINSETTINGS_KIND_POINT = 16,  // DPoint3d, written as "%f,%f,%f"
  MAINSETTINGS_KIND_PAIR = 17,   // MainSettingsPair, written as "%d,%d"
  MAINSETTINGS_KIND_SUB = 18,    // a sub-record (table only; never in the member table)
  MAINSETTINGS_KIND_SUBS = 19,   // an array of sub-records (table only)
  MAINSETTINGS_KIND_BLANK = 20,  // no storage: an attribute the settings file carries empty
} MainSettingsKind;

// How the settings file holds a member (the io flags of the table's QVX column).
enum {
  QVS_IO_NONE = 0,
  QVS_IO_WRITE = 0x1,    // the writer writes it
  QVS_IO_READ = 0x2,     // the reader reads it
  QVS_IO_EMPTY = 0x4,    // written as an empty text whatever the member holds
  QVS_IO_AUTO = 0x8,     // read only when _QUORVEX_AUTOLOGIN_USERDEFINED is true
  QVS_IO_EACH = 0x10,    // an array: every element under "name_%d" ("name_%d_%d" for INTS32)
  QVS_IO_FIRST = 0x20,   // an array: element 0 alone under the plain name
  QVS_IO_RESET = 0x40,   // given its default again after the file is read (run-time state)
  QVS_IO_RW = QVS_IO_WRITE | QVS_IO_READ,
  QVS_IO_R = QVS_IO_READ,
  QVS_IO_BLANK = QVS_IO_WRITE | QVS_IO_EMPTY,
  QVS_IO_RWA = QVS_IO_RW | QVS_IO_AUTO,
  QVS_IO_RWEACH = QVS_IO_RW | QVS_IO_EACH,
  QVS_IO_RWFIRST = QVS_IO_RW | QVS_IO_FIRST,
};

// A pair of integers (cellPixSizeS, lastMousePtS).
typedef struct MainSettingsPair {
  int32_t x, y;
} MainSettingsPair;

// Defaults of the import dialog's 40-column arrays: field type i + 2, width 10, column i.
namespace mainsettings_detail {
struct Ints40 {
  int32_t v[40];
  constexpr int32_t operator[](size_t i) const { return v[i]; }
};
constexpr Ints40 sequence(int32_t start, int32_t step) {
  Ints40 a{};
  for (int i = 0; i < 40; ++i) a.v[i] = start + step * i;
  return a;
}
}  // namespace mainsettings_detail
inline constexpr mainsettings_detail::Ints40 kMainSettingsImportFieldTypesV = mainsettings_detail::sequence(2, 1);
inline constexpr mainsettings_detail::Ints40 kMainSettingsImportColWidthsV = mainsettings_detail::sequence(10, 0);
inline constexpr mainsettings_detail::Ints40 kMainSettingsImportColumnIndexV = mainsettings_detail::sequence(0, 1);
#define kMainSettingsImportFieldTypes kMainSettingsImportFieldTypesV.v
#define kMainSettingsImportColWidths kMainSettingsImportColWidthsV.v
#define kMainSettingsImportColumnIndex kMainSettingsImportColumnIndexV.v

// ---- the record, generated from the table ----

#define QVS_DECL_TEXT(m, n, def) char m[n];
#define QVS_DECL_WTEXT(m, n, def) char16_t m[n];
#define QVS_DECL_INT(m, n, def) int32_t m;
#define QVS_DECL_UINT(m, n, def) uint32_t m;
#define QVS_DECL_BYTE(m, n, def) uint8_t m;
#define QVS_DECL_SBYTE(m, n, def) int8_t m;
#define QVS_DECL_SHORT(m, n, def) int16_t m;
#define QVS_DECL_DOUBLE(m, n, def) double m;
#define QVS_DECL_INT64(m, n, def) int64_t m;
#define QVS_DECL_UINT64(m, n, def) uint64_t m;
#define QVS_DECL_PTEXT(m, n, def) char* m;
#define QVS_DECL_INTS(m, n, def) int32_t m[n];
#define QVS_DECL_UINTS(m, n, def) uint32_t m[n];
#define QVS_DECL_INTS32(m, n, def) int32_t m[n][32];
#define QVS_DECL_POINT(m, n, def) DPoint3d m;
#define QVS_DECL_PAIR(m, n, def) MainSettingsPair m;
#define QVS_DECL_OBJ(m, type, def) type m;
#define QVS_DECL_SUB(m, type, def) type m;
#define QVS_DECL_SUBS(m, type, count) type m[count];
#define QVS_DECL_BLANK(m, n, def)
#define QVS_DECL_MEMBER(T, kind, m, n, def, xml, var, unset) QVS_DECL_##kind(m, n, def)
#define QVS_DECL_BLOCK(T, access, path, element, repeat, record, ROWS) \
  struct T {                                                   \
    ROWS(QVS_DECL_MEMBER, T)                                   \
  };
QV_SETTINGS_BLOCKS(QVS_DECL_BLOCK)
struct DICTIONARY_SETTINGS {
  QV_SETTINGS_ROOT(QVS_DECL_MEMBER, DICTIONARY_SETTINGS)
};

// ---- the member table ----

typedef struct MainSettingsMember {
  const char* path;         // "login.User": the access string without "gSettings." (record 0 of
                            // an array of records is named without an index)
  size_t offset;            // in DICTIONARY_SETTINGS (of record 0 in an array of records)
  size_t size;              // bytes
  int kind;                 // MainSettingsKind
  int count;                // characters of a text, elements of an array, else 1
  const char* xmlElement;   // the settings-file element of its block ("Conform/Period"), or null
  const char* xmlName;      // its attribute name, or null when the file does not store it
  const char* variable;     // the configuration variable that sets it, or null
  double defaultNumber;     // the default of a number kind
  const char* defaultText;  // the default of a text kind (null for other kinds)
  bool hasUnsetValue;       // the configuration pass sets unsetNumber/unsetText when undefined
  double unsetNumber;
  const char* unsetText;
  int io;                   // QVS_IO_* flags
  int readLimit;            // the read limit of a text (characters with the terminator)
  int repeat;               // records of the array of records that holds it, else 1
  size_t stride;            // bytes from one record of that array to the next
  const void* defaultArray; // the default elements of an INTS or UINTS member, or null
} MainSettingsMember;

// The supported element types the start-up copies into runtime.iSupportedTypesA.
inline constexpr int32_t kMainSettingsSupportedTypes[MAINSETTINGS_SUPPORTED_TYPES] = {
    2, 35, 17, 7, 3, 4, 14, 12, 27, 16, 11, 15, 6, 33, 37, 34, 23, 18, 19, 24, 105, 0};
// The attribute ids cleared on certification when _QUORVEX_WATERMARKS_CLEAR_BYATTRIB is undefined.
inline constexpr uint32_t kMainSettingsClearByAttribDefault[64] = {22224};

extern "C" {

// The one settings record of the product.
extern DICTIONARY_SETTINGS gSettings;

// Every member in record order; *count (may be null) receives their number.
const MainSettingsMember* mainSettings_getMembers(int* count);
// The member of an access path ("gSettings." may lead); null when there is none.
const MainSettingsMember* mainSettings_findMember(const char* path);
// Fills the record with zero bytes and gives every member its default from the table. Heap texts
// are not freed: the caller frees them first (mainSettings_freeHeapTexts) when any may be set.
// 32768 for a null record.
int mainSettings_setTableDefaults(DICTIONARY_SETTINGS* settings);
// Gives the run-time members that must never come from the settings file (QVS_IO_RESET) their
// defaults again; the start-up calls it after loading the file. 32768 for a null record.
int mainSettings_resetRunTimeMembers(DICTIONARY_SETTINGS* settings);
// Frees the record's heap texts and sets them to null.
void mainSettings_freeHeapTexts(DICTIONARY_SETTINGS* settings);

// Publishes the record to the host's dialog manager as the complex variable "gSettings" of type
// "DICTIONARY_SETTINGS" (one structure type per area, named by its struct), so that dialog items
// bind by "gSettings." plus a member path. Heap texts and run-time objects are not published.
// 0, or 32768 when the dialog manager refuses a type or the variable.
int mainSettings_publish(void);

// Hands the toolkit the run-time mode of gSettings (graphics or batch, a database login and the
// current user's login name for the error messages, errorMsg_setMode). Whoever changes
// gSettings.runtime, gSettings.login.Type or gSettings.currentUser calls it afterwards.
void mainSettings_publishMode(void);

}  // extern "C"
