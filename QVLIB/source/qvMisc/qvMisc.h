// qvMisc: the toolkit's system and miscellaneous services.
//
// Owns the small services the plug-in needs from the host and the platform: the computer name,
// Windows version tests and expanded configuration values (qvSystem_), the user's decimal
// separator, buffers that shrink their request when memory is short, byte and hexadecimal texts,
// value-descriptor texts and item-type value classes, the host's product name and version
// numbers, the design plane, the numeric locale, the host's prompt display, the user's abort
// request, and starting external programs.
//
// External programs are started directly with an argument vector (the platform's launcher): no
// command processor, no batch file and no key-in stand between the caller and the program, so
// no character of a path or an argument can turn into a command. An argument text is split the
// way the Windows command line is ("" groups, \" is a quote); nothing is quoted on the caller's
// behalf.
//
// State: only the static result buffer of qvMisc_getMSFormatString and the test limit of the
// buffer functions. Status: 0, or 0x8000 (32768) for failure, unless a function says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/dgn/DgnTypes.h"
#include "host/system/SystemServices.h"
#include "host/system/ValueDescr.h"
#include "host/text/HostTypes.h"

// Value classes of item-type primitive types (qvMisc_mapECPrimitiveType).
enum QVMISC_ValueClass {
  QVMISC_VALUECLASS_BinaryOrBoolean = 0,
  QVMISC_VALUECLASS_DateTime = 1,
  QVMISC_VALUECLASS_Double = 2,
  QVMISC_VALUECLASS_Integer = 3,
  QVMISC_VALUECLASS_Point = 4,
  QVMISC_VALUECLASS_String = 5,
  QVMISC_VALUECLASS_Other = 6,
};

// The size of the message buffer of qvMisc_runProgram, terminator included.
inline constexpr int QVMISC_MESSAGE_SIZE = 512;

extern "C" {

// --- system ---------------------------------------------------------------------------------------
// The computer's name as 8-bit text into out (256 bytes); 0, the system's error, 0x8000 for null.
int qvSystem_getComputerName(char* out);
// The host's Windows version tests.
bool qvSystem_isWin8OrLater(void);
bool qvSystem_isWin10OrLater(void);
// True when the Windows version is above 10, or 10 with a build number of 22000 or more.
bool qvSystem_isWin11OrLater(void);
// A new host-heap copy of the variable's expanded value (free with dlmSystem_mdlFree); null for
// a null or empty name or an unset variable.
WCharP qvSystem_getExpandedCfgVar(WCharCP name);

// --- locale -------------------------------------------------------------------------------------
// Stores the first character of the user locale's decimal symbol (at most 4 characters as the
// locale query reports it) in *separator, '.' when the setting cannot be read. 0; 32768 for a
// null pointer. Only the one character is written.
int qvMisc_getDecimalSeparator(WChar* separator);
// Saves the name of the numeric category of the runtime's locale (at most 31 characters) into
// saved (32 bytes, may be null) and sets the category to newLocale. 0; 0x8000 when newLocale is
// null or refused (the category is then unchanged).
int qvMisc_setNumericLocale(const char* newLocale, char* saved);
// Sets the numeric category back to a saved name; 0, or 0x8000 when it is refused.
int qvMisc_restoreNumericLocale(const char* saved);

// --- buffers and bytes ------------------------------------------------------------------------------
// A zeroed host-heap block of wanted bytes or, when the heap cannot give that, of the largest
// size reached by halving; *obtained gets the size of the block. A reserve of 64 KiB is held
// while trying, so that the block never takes the last memory. Null for a wanted size of 0, a
// null obtained, or when nothing could be had. Freed with qvMisc_freeBuffer.
void* qvMisc_callocBuffer(size_t wanted, size_t* obtained);
// The same with the host's reallocation of block (null allocates); a failed attempt leaves the
// block as it was. Null (block untouched) for a size of 0 or a null obtained.
void* qvMisc_reallocBuffer(void* block, size_t wanted, size_t* obtained);
// Frees *block and nulls it; 0x8000 for a null pointer or block.
int qvMisc_freeBuffer(void** block);
// True for a null buffer, a length of 0, or all bytes zero.
bool qvMisc_isDataNull(const void* buffer, size_t length);
// True when the pattern's bytes occur as one run in the buffer. False for a null buffer or
// pattern, a zero length, or a pattern longer than the buffer.
bool qvMisc_findInBuffer(const void* buffer, const void* pattern, size_t bufferLength, size_t patternLength);
// Copies each of length bytes that the runtime's isprint accepts and puts replacement for every
// other; out holds length + 1 characters and is terminated. 0x8000 for a null out or bytes.
int qvMisc_formatMemAsPrint(WCharP out, const void* bytes, WChar replacement, size_t length);
int qvMisc_formatMemAsPrintA(char* out, const void* bytes, char replacement, size_t length);
// Two lower-case hexadecimal digits per byte into out (2 * length + 1 characters).
int qvMisc_writeHexString(WCharP out, const void* bytes, size_t length);
// Reads text two characters at a time as hexadecimal bytes (a last single character alone) into
// out, which must hold (length + 1) / 2 bytes; out[0] is cleared first. A pair that does not
// read as hexadecimal leaves its byte as it was and still counts. *count (may be null) gets the
// number of bytes. 0x8000 for a null out or text.
int qvMisc_readHexString(uint8_t* out, WCharCP text, int* count);
// The 16-bit little-endian value at byte (row * 16 + column * 2) taken modulo 256; nothing when
// bytes or value is null or the two bytes do not lie inside length.
void qvMisc_getShortFromByteArrayByOffset(int16_t* value, const void* bytes, size_t length, int column, int row);
// Writes value little-endian at byte row * 16 + column * 2 when both bytes lie inside length.
void qvMisc_setByteArrayByOffset(void* bytes, size_t length, int16_t value, int column, int row);
// The value class (QVMISC_ValueClass) of an item-type primitive type.
int qvMisc_mapECPrimitiveType(uint16_t primitiveType);
// The descriptor's value as text into out (size characters with the terminator). 0; 0x8000 with
// out empty for a type without a text form, with "Array of type %d (%0X)" for an array; 0x8000
// for a null out or descriptor or a size of 0.
int qvMisc_getStringFromValueDescr(WCharP out, size_t size, const ValueDescr* descriptor);

// --- host and user ------------------------------------------------------------------------------
// The host product's name from "_ENGINENAME" ("PowerDraft" for the PowerDraft family, else
// "MicroStation") followed by " v10" or " CONNECT"; a static buffer overwritten by the next call.
WCharCP qvMisc_getMSFormatString(bool version10);
// The host's version number of an application.
int qvMisc_getMdlAppVersionNumber(MdlDesc const* app, VersionNumbers* version);
// The host's version numbers, replaced by the variables _USTN_PRODUCT_VERSION_GENERATION,
// _MAJOR, _MINOR and _BUILD when all four are defined. 0; 32768 for null.
int qvMisc_getVersionNumbers(VersionNumbers* version);
// The design plane's corners from the host's control block (z 0 in a 2-D design); when both are
// asked for and the low corner lies above the high one in x and y, they are swapped.
void qvMisc_getDesignPlane(DPoint3d* low, DPoint3d* high);
// Clears (show) or sets the host's flags that hide its prompts and command names.
void qvMisc_displayMSPrompts(bool show);
// False without a pending abort request; true with one unless ask is set, in which case the
// question is shown (Yes/No box -121): Yes gives true, any other answer re-enables abort
// detection and gives false.
bool qvMisc_handleUserAbort(WCharCP question, bool ask);
// Queues a host resume event at the end of the input queue; 0.
int qvMisc_waitForEOQ(void);
// Does nothing; 0.
int qvMisc_waitForResume(WCharCP text, int flag);

// --- external programs ----------------------------------------------------------------------------
// Starts command (a program path or a document) with the argument text (may be null), waiting
// for it to end when asked. The program is started directly also when viaKeyin is set. 0; the
// launcher's error; 0x8000 for a null or empty command.
int qvMisc_startExternalApplication(WCharCP command, WCharCP arguments, bool wait, bool viaKeyin, bool unused);
int qvMisc_runExecutable(WCharCP program, WCharCP arguments, bool wait);
// Expands the configuration references of commandLine, takes its first token (double quotes
// group) as the program and the rest as its arguments, and starts the program found by
// qvFile_find. When it is not found, or it fails to start, message (QVMISC_MESSAGE_SIZE
// characters, may be null) receives the warning text. 0, the finder's or the launcher's status,
// or 0x8000 for a null or empty line or one that cannot be expanded.
int qvMisc_runProgram(WCharCP commandLine, bool wait, WCharP message);
// Opens a folder, or the folder of a file, or without a path the user's home folder, with the
// desktop's opener, without waiting.
int qvMisc_openInExplorer(WCharCP path);

// Test support: requests of the buffer functions above limit bytes fail (0: no limit).
void qvMisc_setBufferLimitForTests(size_t limit);

}  // extern "C"
