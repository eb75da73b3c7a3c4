// mainSettings: the product's one global settings record gSettings (DICTIONARY_SETTINGS).
//
// Routines throughout the product read and set its members directly; the host's dialog manager
// binds dialog items to them by access strings "gSettings." plus the member path. The record is
// zero at load; the start-up sets the defaults, loads the settings file over them and sets the
// run-time state; the configuration pass fills the configuration values.
//
// The record's structs, their defaults and the member table (path, offset, size, kind, count,
// settings-file name, configuration variable) are generated from the one table in
// mainSettingsTable.h. The record holds its areas in this order: the log-in area, (the dialog
// records and the tool options, still to come), the configuration values, the current user's
// profile, the run-time state and the Conform tool's run-time state. It is trivially copyable:
// zero bytes are a valid record (every text empty, every number 0, every pointer null).
#pragma once

#include <cstddef>
#include <cstdint>

#include "MicroStation/Features/qvSymb.h"
#include "MicroStation/Main/mainSettingsTable.h"
#include "host/dgn/DgnTypes.h"

struct QVLIB_FLATFEATURE;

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
} MainSettingsKind;

// ---- the record, generated from the table ----

#define QVS_DECL_TEXT(m, n) char m[n];
#define QVS_DECL_WTEXT(m, n) char16_t m[n];
#define QVS_DECL_INT(m, n) int32_t m;
#define QVS_DECL_UINT(m, n) uint32_t m;
#define QVS_DECL_BYTE(m, n) uint8_t m;
#define QVS_DECL_SBYTE(m, n) int8_t m;
#define QVS_DECL_SHORT(m, n) int16_t m;
#define QVS_DECL_DOUBLE(m, n) double m;
#define QVS_DECL_INT64(m, n) int64_t m;
#define QVS_DECL_UINT64(m, n) uint64_t m;
#define QVS_DECL_PTEXT(m, n) char* m;
#define QVS_DECL_INTS(m, n) int32_t m[n];
#define QVS_DECL_UINTS(m, n) uint32_t m[n];
#define QVS_DECL_OBJ(m, type) type m;
#define QVS_DECL_MEMBER(c, kind, m, n, def, xml, var, unset) QVS_DECL_##kind(m, n)
#define QVS_DECL_AREA(T, member, element, ROWS) \
  struct T {                                    \
    ROWS(QVS_DECL_MEMBER, member)               \
  };
QV_SETTINGS_AREAS(QVS_DECL_AREA)
#define QVS_DECL_AREA_MEMBER(T, member, element, ROWS) T member;
struct DICTIONARY_SETTINGS {
  QV_SETTINGS_AREAS(QVS_DECL_AREA_MEMBER)
};

// ---- the member table ----

typedef struct MainSettingsMember {
  const char* path;         // "login.User": the access string without "gSettings."
  size_t offset;            // in DICTIONARY_SETTINGS
  size_t size;              // bytes
  int kind;                 // MainSettingsKind
  int count;                // characters of a text, elements of an array, else 1
  const char* xmlElement;   // the settings-file element of the area, or null
  const char* xmlName;      // its attribute name, or null when the file does not store it
  const char* variable;     // the configuration variable that sets it, or null
  double defaultNumber;     // the default of a number kind
  const char* defaultText;  // the default of a text kind (null for other kinds)
  bool hasUnsetValue;       // the configuration pass sets unsetNumber/unsetText when undefined
  double unsetNumber;
  const char* unsetText;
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
