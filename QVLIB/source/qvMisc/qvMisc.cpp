// qvMisc: the toolkit's system and miscellaneous services.
//
// Owns the thin services over the host (versions, control block, abort request, input queue),
// the platform (computer name, Windows version, locale, program start) and a few byte-level
// helpers. Programs are started through qvFile_launchApplication, which hands the program and an
// argument vector to the platform's launcher: there is no temporary batch file, no command
// processor and no key-in, so the text of a path or an argument is never read as a command.
#include "qvMisc/qvMisc.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstring>
#include <string>

#include "base/nlFile.h"
#include "base/nlMisc.h"
#include "base/nlWinAPI.h"
#include "host/dialog/MessageBox.h"
#include "host/file/mdlFile.h"
#include "host/input/InputQueue.h"
#include "host/system/ControlBlock.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_guard.h"
#include "platform/rt_scan.h"
#include "platform/rt_string.h"
#include "platform/win/win_locale.h"
#include "platform/win/win_system.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringMatch.h"
#include "qvString/qvStringToken.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"

namespace {

using qv::kError;
constexpr size_t kReserveBytes = 65536;
constexpr int kAbortQuestionBox = DIALOGID_MsgBoxYesNo;
constexpr size_t kProgramChars = 257;  // the program token of qvMisc_runProgram, at most
constexpr int kLauncherErrorChars = 256;
constexpr int kMSFormatChars = 255;
constexpr int kEngineNameChars = 255;
constexpr size_t kLocaleNameChars = 31;

// warn passes exactly one string to the format, so each of these texts must hold one %s and no
// other conversion.
constexpr WChar kProgramNotFound[] =
    u"WARNING: Couldn't run program:\n '%s'\n\nThe file path could not be found.";
constexpr WChar kProgramFailed[] = u"WARNING: Command:\n '%s'\nfailed to start.";

// Item-type primitive types and their value classes; any other type is QVMISC_VALUECLASS_Other.
struct PrimitiveClass {
  uint16_t primitive;
  int valueClass;
};
// Several primitives may share a class: 0x501 and 0x601 both map to QVMISC_VALUECLASS_Integer. The
// table is scanned from the top and the first match wins, so a primitive should be listed once.
constexpr PrimitiveClass kPrimitiveClasses[] = {
    {0x101, QVMISC_VALUECLASS_BinaryOrBoolean},  // binary
    {0x201, QVMISC_VALUECLASS_BinaryOrBoolean},  // boolean
    {0x301, QVMISC_VALUECLASS_DateTime},
    {0x401, QVMISC_VALUECLASS_Double},
    {0x501, QVMISC_VALUECLASS_Integer},  // integer
    {0x601, QVMISC_VALUECLASS_Integer},  // long
    {0x701, QVMISC_VALUECLASS_Point},    // 2-D point
    {0x801, QVMISC_VALUECLASS_Point},    // 3-D point
    {0x901, QVMISC_VALUECLASS_String},
};

// Engine names of the PowerDraft family, compared without case; every other engine is shown as
// "MicroStation".
constexpr WCharCP kPowerDraftEngines[] = {u"PowerDraft", u"PowerCivil", u"PowerMap", u"PowerSurvey"};

// The order is that of the fields filled in qvMisc_getVersionNumbers: entry i supplies values[i],
// which becomes the i-th number of VersionNumbers. Reordering the names would swap the numbers.
constexpr WCharCP kVersionVariables[4] = {
    u"_USTN_PRODUCT_VERSION_GENERATION",
    u"_USTN_PRODUCT_VERSION_MAJOR",
    u"_USTN_PRODUCT_VERSION_MINOR",
    u"_USTN_PRODUCT_VERSION_BUILD",
};

// Shared by every buffer request in the process, the reserve block included. A limit from 1 to
// 65535 therefore refuses the reserve, and both buffer functions return null whatever size is
// wanted.
size_t gBufferLimit = 0;

bool withinLimit(size_t size) { return gBufferLimit == 0 || size <= gBufferLimit; }

// Tries attempt(size) from wanted down by halving while a reserve block is held; the block got
// (null when none) with its size in *obtained.
template <typename Attempt>
void* shrinkingRequest(size_t wanted, size_t* obtained, Attempt attempt) {
  // *obtained is left unwritten when wanted is 0.
  if (wanted == 0 || !obtained) return nullptr;
  *obtained = wanted;
  // The reserve comes from the same heap and is requested first, so an attempt succeeds only if
  // the heap can spare the block on top of these 64 KiB.
  void* reserve = withinLimit(kReserveBytes) ? dlmSystem_mdlMalloc(kReserveBytes) : nullptr;
  // *obtained already holds the wanted size here although nothing was allocated. Callers must test
  // the returned pointer and not the size.
  if (!reserve) return nullptr;
  void* block = withinLimit(*obtained) ? attempt(*obtained) : nullptr;
  // With a limit of 300000 and 1000000 wanted, the sizes tried are 1000000, 500000 and 250000; the
  // first two are refused without calling attempt, and 250000 is reported if the heap gives it.
  // The last size tried is 1, after which the loop ends with a null block.
  while (!block && *obtained >= 2) {
    *obtained /= 2;
    if (withinLimit(*obtained)) block = attempt(*obtained);
  }
  // The reserve is released on success and on failure alike, so no path after its allocation may
  // return before this line.
  dlmSystem_mdlFree(reserve);
  return block;
}

template <typename Ch>
int formatPrintable(Ch* out, const void* bytes, Ch replacement, size_t length) {
  if (!out || !bytes) return kError;
  const auto* b = static_cast<const unsigned char*>(bytes);
  // The bytes are read as unsigned char because isprint is undefined for negative values other
  // than EOF, which a signed char of 0x80 or more would give. Bytes 41 00 42 with replacement '.'
  // become "A.B"; zero bytes are replaced too, so they do not end the text early.
  for (size_t i = 0; i < length; ++i) out[i] = std::isprint(b[i]) ? static_cast<Ch>(b[i]) : replacement;
  out[length] = Ch(0);
  return 0;
}

// Writes text formatted into message when one is given (QVMISC_MESSAGE_SIZE characters).
void warn(WCharP message, WCharCP format, WCharCP value) {
  // The count leaves the last character of the buffer for the terminator, so message must really
  // have QVMISC_MESSAGE_SIZE characters, whatever the length of the value.
  if (message) qvTChar_snprintf(message, QVMISC_MESSAGE_SIZE - 1, format, value);
}

// A defined variable with a non-empty value, read as an integer.
bool readVersionVariable(WCharCP name, int* value) {
  WChar text[64];
  // A variable that is defined but empty counts as undefined, so the text is looked at before the
  // integer is read. The 63 leaves room for the terminator in text.
  if (qvConfig_getString(name, text, 63) != 0 || !text[0]) return false;
  return qvConfig_getInteger(name, value) == 0;
}

}  // namespace

extern "C" {

// --- system ---------------------------------------------------------------------------------------

QV_EXPORT int qvSystem_getComputerName(char* out) {
  if (!out) return kError;
  return nlWinAPI_getComputerNameA(out);
}

QV_EXPORT bool qvSystem_isWin8OrLater(void) { return mdlSystem_isRunningWin8orLater(); }

QV_EXPORT bool qvSystem_isWin10OrLater(void) { return mdlSystem_isRunningWin10orLater(); }

QV_EXPORT bool qvSystem_isWin11OrLater(void) {
  uint32_t major = 0, minor = 0, build = 0;
  if (nlMisc_getWindowsVersion(&major, &minor, &build) != 0) return false;
  // Windows 11 still reports major version 10, so only the build number tells it from Windows 10:
  // 10 with build 19045 gives false, 10 with build 22631 gives true. If the version cannot be
  // read, the answer is false.
  return major > 10 || (major == 10 && build >= 22000);
}

QV_EXPORT WCharP qvSystem_getExpandedCfgVar(WCharCP name) {
  if (!name || !*name) return nullptr;
  return qvConfig_getExpandedCfgVar(name);
}

// --- locale -------------------------------------------------------------------------------------

QV_EXPORT int qvMisc_getDecimalSeparator(WChar* separator) {
  if (!separator) return kError;
  WChar symbol[4] = {0};
  // This is the user's regional setting, not the runtime's numeric category that
  // qvMisc_setNumericLocale changes, so the two separators can differ at the same moment.
  int n = win_getLocaleInfo(WIN_LOCALE_USER_DEFAULT, WIN_LOCALE_SDECIMAL, symbol, 4);
  *separator = (n > 0 && symbol[0]) ? symbol[0] : u'.';
  return 0;
}

QV_EXPORT int qvMisc_setNumericLocale(const char* newLocale, char* saved) {
  // The std::string below can throw on allocation, and an exception must not leave a C-linkage
  // function, hence the guard with kError as its result.
  return rt::guarded<int>(kError, [&]() -> int {
    if (!newLocale) return kError;
    // The name is copied at once, because the next setlocale call may overwrite the string that
    // the runtime returned.
    std::string current = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, newLocale)) return kError;
    // saved is written only after the new locale was accepted; on failure it keeps its old content
    // and must not be passed to qvMisc_restoreNumericLocale.
    if (saved) {
      size_t n = std::min(current.size(), kLocaleNameChars);
      std::memcpy(saved, current.data(), n);
      saved[n] = '\0';
    }
    return 0;
  });
}

QV_EXPORT int qvMisc_restoreNumericLocale(const char* saved) {
  if (!saved || !std::setlocale(LC_NUMERIC, saved)) return kError;
  return 0;
}

// --- buffers and bytes ------------------------------------------------------------------------------

QV_EXPORT void* qvMisc_callocBuffer(size_t wanted, size_t* obtained) {
  return shrinkingRequest(wanted, obtained, [](size_t size) { return dlmSystem_mdlCalloc(1, size); });
}

QV_EXPORT void* qvMisc_reallocBuffer(void* block, size_t wanted, size_t* obtained) {
  // A halved size can be smaller than the block was before, in which case its tail is lost; the
  // caller has to go by *obtained. After a success only the returned pointer may be used, since
  // the block may have moved.
  return shrinkingRequest(wanted, obtained, [block](size_t size) { return dlmSystem_mdlRealloc(block, size); });
}

QV_EXPORT int qvMisc_freeBuffer(void** block) {
  // Because the pointer is nulled after the free, a second call through the same variable returns
  // kError and does not free twice.
  if (!block || !*block) return kError;
  dlmSystem_mdlFree(*block);
  *block = nullptr;
  return 0;
}

QV_EXPORT bool qvMisc_isDataNull(const void* buffer, size_t length) {
  if (!buffer || length == 0) return true;
  const auto* b = static_cast<const unsigned char*>(buffer);
  return std::all_of(b, b + length, [](unsigned char c) { return c == 0; });
}

QV_EXPORT bool qvMisc_findInBuffer(const void* buffer, const void* pattern, size_t bufferLength, size_t patternLength) {
  // A search that cannot succeed reports "not found".
  if (!buffer || !pattern || bufferLength == 0 || patternLength == 0 || patternLength > bufferLength) return false;
  const auto* b = static_cast<const unsigned char*>(buffer);
  const auto* p = static_cast<const unsigned char*>(pattern);
  // std::search returns the end of the buffer when there is no match. The pattern has at least one
  // byte here, so a real match starts before the end and cannot be mistaken for that result.
  return std::search(b, b + bufferLength, p, p + patternLength) != b + bufferLength;
}

QV_EXPORT int qvMisc_formatMemAsPrint(WCharP out, const void* bytes, WChar replacement, size_t length) {
  return formatPrintable(out, bytes, replacement, length);
}

QV_EXPORT int qvMisc_formatMemAsPrintA(char* out, const void* bytes, char replacement, size_t length) {
  return formatPrintable(out, bytes, replacement, length);
}

QV_EXPORT int qvMisc_writeHexString(WCharP out, const void* bytes, size_t length) {
  if (!out || !bytes) return kError;
  static constexpr char kDigits[] = "0123456789abcdef";
  const auto* b = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < length; ++i) {
    // The high half of the byte comes first: 0x3f gives '3' and then 'f'.
    out[2 * i] = static_cast<WChar>(kDigits[b[i] >> 4]);
    out[2 * i + 1] = static_cast<WChar>(kDigits[b[i] & 0xF]);
  }
  out[2 * length] = u'\0';
  return 0;
}

QV_EXPORT int qvMisc_readHexString(uint8_t* out, WCharCP text, int* count) {
  if (!out || !text) return kError;
  // This byte is written even for an empty text, which then gives a count of 0, so out needs room
  // for at least one byte.
  out[0] = 0;
  int n = 0;
  for (size_t i = 0; text[i]; i += 2, ++n) {
    // For "0aF" the first pair is "0a" and gives 0x0a; the second is the lone 'F', followed by a
    // terminator, and gives 0x0f, so the count is 2.
    WChar pair[3] = {rt_towlower(text[i]), text[i + 1] ? rt_towlower(text[i + 1]) : u'\0', u'\0'};
    unsigned int value = 0;
    if (rt_swscanf(pair, u"%2x", &value) == 1) out[n] = static_cast<uint8_t>(value);
    // The loop step advances by two and would jump over the terminator after a lone last
    // character, so the loop is left here and the byte counted by hand.
    if (!text[i + 1]) {
      ++n;
      break;
    }
  }
  if (count) *count = n;
  return 0;
}

QV_EXPORT void qvMisc_getShortFromByteArrayByOffset(int16_t* value, const void* bytes, size_t length, int column, int row) {
  if (!value || !bytes) return;
  // The cast to 8 bits does the wrapping: row 1, column 3 is byte 22, while row 16, column 0 is
  // 256 and becomes byte 0.
  uint8_t offset = static_cast<uint8_t>(row * 16 + column * 2);
  // The sum is made in size_t so that it does not wrap: offset 254 needs a length of at least 256.
  if (static_cast<size_t>(offset) + 2 > length) return;
  const auto* b = static_cast<const unsigned char*>(bytes);
  *value = static_cast<int16_t>(b[offset] | (b[offset + 1] << 8));
}

QV_EXPORT void qvMisc_setByteArrayByOffset(void* bytes, size_t length, int16_t value, int column, int row) {
  if (!bytes) return;
  // Unlike the reading function, this offset does not wrap: row 16, column 0 is byte 256. The wide
  // type keeps large rows from overflowing, and negative offsets are refused below.
  long long offset = static_cast<long long>(row) * 16 + static_cast<long long>(column) * 2;
  if (offset < 0 || static_cast<unsigned long long>(offset) + 2 > length) return;
  auto* b = static_cast<unsigned char*>(bytes);
  // The low byte goes first: 0x1234 is stored as 34 12.
  b[offset] = static_cast<unsigned char>(value & 0xFF);
  b[offset + 1] = static_cast<unsigned char>((static_cast<uint16_t>(value) >> 8) & 0xFF);
}

QV_EXPORT int qvMisc_mapECPrimitiveType(uint16_t primitiveType) {
  for (const PrimitiveClass& p : kPrimitiveClasses)
    if (p.primitive == primitiveType) return p.valueClass;
  return QVMISC_VALUECLASS_Other;
}

QV_EXPORT int qvMisc_getStringFromValueDescr(WCharP out, size_t size, const ValueDescr* descriptor) {
  if (!out || size == 0 || !descriptor) return kError;
  // Cleared first so that a type without a text form leaves an empty string beside the kError
  // result.
  out[0] = u'\0';
  const size_t n = size - 1;
  const ValueUnion& v = descriptor->value;
  // The formatType selects which member of the union is read, so it must match the member that was
  // stored. Int64 keeps only the low 32 bits, so 4294967297 is written as 1, while UInt64 is
  // written in full.
  switch (descriptor->formatType) {
    case VALUEFORMAT_Short: qvTChar_snprintf(out, n, u"%hd", v.sShort); return 0;
    case VALUEFORMAT_Long: qvTChar_snprintf(out, n, u"%ld", v.sLong); return 0;
    case VALUEFORMAT_Double:
    case VALUEFORMAT_DoubleExt: qvTChar_snprintf(out, n, u"%lf", v.doubleValue); return 0;
    case VALUEFORMAT_Char: qvTChar_snprintf(out, n, u"%c", v.charValue); return 0;
    case VALUEFORMAT_UShort: qvTChar_snprintf(out, n, u"%hu", v.uShort); return 0;
    case VALUEFORMAT_ULong: qvTChar_snprintf(out, n, u"%lu", v.uLong); return 0;
    // The 64-bit value is written as a 32-bit signed one, as stored texts have it.
    case VALUEFORMAT_Int64: qvTChar_snprintf(out, n, u"%ld", static_cast<int32_t>(v.sInt64)); return 0;
    case VALUEFORMAT_Pointer: qvTChar_snprintf(out, n, u"%p", v.pointer); return 0;
    case VALUEFORMAT_WideString: qvTChar_snprintf(out, n, u"%s", v.wideString); return 0;
    case VALUEFORMAT_UInt64: qvTChar_snprintf(out, n, u"%llu", static_cast<unsigned long long>(v.uInt64)); return 0;
    default: break;
  }
  // Negative format types denote arrays. They get a descriptive text but still end in kError, so a
  // caller that wants the description must look at out despite the status.
  if (descriptor->formatType < 0)
    qvTChar_snprintf(out, n, u"Array of type %d (%0X)", descriptor->formatType, descriptor->formatType);
  return kError;
}

// --- host and user ------------------------------------------------------------------------------

QV_EXPORT WCharCP qvMisc_getMSFormatString(bool version10) {
  static WChar result[kMSFormatChars + 1];
  WChar engine[kEngineNameChars + 1] = {0};
  // The status is not needed: engine starts out empty, and an empty name matches no entry, which
  // leaves "MicroStation".
  qvConfig_getString(u"_ENGINENAME", engine, kEngineNameChars);
  WCharCP product = u"MicroStation";
  for (WCharCP name : kPowerDraftEngines)
    if (qvStringMatch_cmpNoCase(engine, name) == 0) product = u"PowerDraft";
  qvTChar_snprintf(result, kMSFormatChars, u"%s%s", product, version10 ? u" v10" : u" CONNECT");
  return result;
}

QV_EXPORT int qvMisc_getMdlAppVersionNumber(MdlDesc const* app, VersionNumbers* version) {
  return mdlSystem_getMdlAppVersionNumber(app, version);
}

QV_EXPORT int qvMisc_getVersionNumbers(VersionNumbers* version) {
  if (!version) return kError;
  *version = VersionNumbers{};
  // The host's status is what the function returns, also when the variables replace its numbers
  // below.
  int status = mdlVersion_getVersionNumbers(version);
  int values[4];
  // The values are gathered in a local array and copied only after all four were read; one missing
  // variable leaves the host's numbers complete, never a mixture of both sources.
  for (int i = 0; i < 4; ++i)
    if (!readVersionVariable(kVersionVariables[i], &values[i])) return status;
  *version = {static_cast<uint16_t>(values[0]), static_cast<uint16_t>(values[1]), static_cast<uint16_t>(values[2]),
              static_cast<uint16_t>(values[3])};
  return status;
}

QV_EXPORT void qvMisc_getDesignPlane(DPoint3d* low, DPoint3d* high) {
  const bool flat = tcb->dimensionCount == 2;
  DPoint3d corners[2] = {tcb->designPlane.low, tcb->designPlane.high};
  for (DPoint3d& c : corners)
    if (flat) c.z = 0.0;
  // Both x and y must be out of order: low (5, 5) with high (-5, -5) is swapped, low (5, -5) with
  // high (-5, 5) is not. A caller asking for one corner gets it as stored.
  if (low && high && corners[0].x > corners[1].x && corners[0].y > corners[1].y) std::swap(corners[0], corners[1]);
  if (low) *low = corners[0];
  if (high) *high = corners[1];
}

QV_EXPORT void qvMisc_displayMSPrompts(bool show) {
  // Both flags hide something, so showing clears them and hiding sets them; the other control
  // flags keep their state.
  constexpr uint32_t kPromptFlags = TCB_CONTROL_NoPrompts | TCB_CONTROL_NoCommandDisplay;
  if (show)
    tcb->controlFlags &= ~kPromptFlags;
  else
    tcb->controlFlags |= kPromptFlags;
}

QV_EXPORT bool qvMisc_handleUserAbort(WCharCP question, bool ask) {
  if (!mdlSystem_extendedAbortRequested()) return false;
  if (!ask) return true;
  if (qvDialog_openMessageBox(kAbortQuestionBox, question, MessageBoxIconType_Question) == ACTIONBUTTON_YES)
    return true;
  // Reached when the user chose to go on; detection is turned on again so that a later abort
  // request in the same operation can be noticed.
  mdlSystem_extendedAbortEnable(1);
  return false;
}

QV_EXPORT int qvMisc_waitForEOQ(void) {
  // The function only queues the event and does not itself loop until the queue is empty.
  mdlInput_sendResume(INPUTQ_END);
  return 0;
}

QV_EXPORT int qvMisc_waitForResume(WCharCP, int) { return 0; }

// --- external programs ----------------------------------------------------------------------------

QV_EXPORT int qvMisc_startExternalApplication(WCharCP command, WCharCP arguments, bool wait, bool /*viaKeyin*/,
                                    bool /*unused*/) {
  if (!command || !*command) return kError;
  // The program is started directly with its arguments; no batch file, shell or key-in.
  WChar errorText[kLauncherErrorChars] = {0};
  // The launcher's error text stays in the local buffer; callers learn of a failure through the
  // status alone.
  return qvFile_launchApplication(command, arguments, true, wait, false, nullptr, errorText);
}

QV_EXPORT int qvMisc_runExecutable(WCharCP program, WCharCP arguments, bool wait) {
  return qvMisc_startExternalApplication(program, arguments, wait, false, false);
}

QV_EXPORT int qvMisc_runProgram(WCharCP commandLine, bool wait, WCharP message) {
  if (!commandLine || !*commandLine) return kError;
  WCharP expanded = nullptr;
  // Expansion comes before the line is split, so a program path given through a configuration
  // variable is split in its expanded form. On this failure message is not written.
  if (qvConfig_expand(&expanded, commandLine) != 0 || !expanded) {
    qvConfig_free(expanded);
    return kError;
  }
  // Building the string can throw; the guard turns that into a status, so control still reaches
  // the qvConfig_free below.
  int status = qvText::guarded(kError, [&] {
    // Sized for the whole line, since its first token cannot be longer than the line itself.
    std::u16string program(qvText::length(expanded) + 1, u'\0');
    // Spaces inside double quotes do not end the token. For "C:\My Tools\run.exe" /v a.txt the
    // quoted path is the program, and used, the number of characters consumed, marks where the
    // argument text begins in expanded.
    size_t used = qvStringToken_getTTokenExtN(program.data(), expanded, u" ", u" ", nullptr, u" ", nullptr, u"\"",
                                              kProgramChars);
    // The quotes only group the path and are not part of the file name, so they have to go before
    // the search.
    mdlFile_unquoteString(program.data());
    WChar found[MAXFILELENGTH] = {0};
    int result = qvFile_find(found, program.c_str(), nullptr, nullptr);
    if (result != 0) {
      warn(message, kProgramNotFound, program.c_str());
      return result;
    }
    // The rest of the line goes to the program as its arguments, split as a command line is.
    result = qvMisc_startExternalApplication(found, expanded + used, wait, false, false);
    // This warning shows the whole expanded line, whereas the one above names only the program. On
    // success message is left as it was, so callers should not read it then.
    if (result != 0) warn(message, kProgramFailed, expanded);
    return result;
  });
  qvConfig_free(expanded);
  return status;
}

// Anything that is not an existing directory is taken for a file path: C:\jobs\plan.dgn opens
// C:\jobs.
QV_EXPORT int qvMisc_openInExplorer(WCharCP path) {
  WChar folder[MAXFILELENGTH] = {0};
  if (!path || !*path) {
    if (win_getKnownFolder(WIN_FOLDER_Profile, folder, MAXFILELENGTH) != 0) return kError;
  } else if (qvFile_pathIsDirectory(path)) {
    // folder starts out zeroed and one character is held back, so the copy stays terminated even
    // when path fills the buffer.
    qvTChar_strncpy(folder, path, MAXFILELENGTH - 1);
  } else if (qvFile_getParentDir(folder, path, false) != 0) {
    return kError;
  }
  // The folder itself is passed as the command, and the launcher opens it as it would a document.
  return qvMisc_startExternalApplication(folder, nullptr, false, false, false);
}

// The limit stays in force until it is set again, so a test has to put it back to 0.
QV_EXPORT void qvMisc_setBufferLimitForTests(size_t limit) { gBufferLimit = limit; }

}  // extern "C"
