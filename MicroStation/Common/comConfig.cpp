// comConfig: the configuration pass over the settings table, the scan period, files named by a
// variable, workspace level names and missing levels (see comConfig.h).
#include "MicroStation/Common/comConfig.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/comConfigTexts.h"
#include "MicroStation/Common/handOver.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/system/SystemServices.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_trim.h"
#include "platform/rt_number.h"
#include "qvString/qvStringToken.h"
#include <cstdarg>
#include "qvConfig/qvConfig.h"
#include "qvConfig/qvConfigFile.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "qvLevel/qvLevel.h"
#include "qvString/qvStringDynamic.h"
#include "qvTChar/qvTChar.h"
#include "qvTime/qvTime.h"
#include "qvStatus/qvStatus.h"

namespace {

using namespace comConfigText;

using qv::kError;
constexpr int kScanWarningDialog = DIALOGID_MsgBox;  // -119
constexpr int kScanWarningIcon = MessageBoxIconType_Warning;
constexpr int kLevelCreationCapability = 530;
// The number of integers the scan period settings text must hold, in the order in which
// readScanPeriod takes them out of v.
constexpr int kScanSettingsCount = 14;
constexpr int kClearByAttribMax = 64;

// A member is identified by its byte offset in the whole settings record. The settings table uses
// the same key, so the rules here and the table entries are matched by offset.
#define QV_MEMBER(m) offsetof(DICTIONARY_SETTINGS, m)

// ---- the members with their own rule ----

enum Rule {
  RULE_KIND,        // the rule of the member's kind
  RULE_WHOLE,       // the whole value, not trimmed
  RULE_FILELIST,    // a ';'-list of files found
  RULE_RAW,         // a heap text stored exactly as read
  RULE_LINES,       // a heap text whose ';' become line ends
  RULE_OWN,         // read by its own code after the table pass
};

struct MemberRule {
  size_t offset;
  Rule rule;
};

// A member missing here follows RULE_KIND. RULE_OWN takes a member out of readTable, so a new
// entry with that rule also needs a reader of its own, such as a row in readPaths.
const MemberRule kRules[] = {
    {QV_MEMBER(config.cReplacetextDateStringA), RULE_WHOLE},
    {QV_MEMBER(config.cReplacetextDateFormatA), RULE_WHOLE},
    {QV_MEMBER(config.cReplacetextDictversionStringA), RULE_WHOLE},
    {QV_MEMBER(config.cConventionModelnameHelpStringP), RULE_LINES},
    {QV_MEMBER(config.cConventionFilenameHelpStringP), RULE_LINES},
    {QV_MEMBER(config.cBrandingRenameTablesP), RULE_RAW},
    {QV_MEMBER(config.cColourtablesP), RULE_FILELIST},
    {QV_MEMBER(config.cReportIgnoredReffilesP), RULE_FILELIST},
    {QV_MEMBER(config.cSignaturecellCelllibsP), RULE_FILELIST},
    {QV_MEMBER(config.cTitleblockCelllibsP), RULE_FILELIST},
    {QV_MEMBER(config.cBordersheetsP), RULE_FILELIST},
    {QV_MEMBER(config.cFiledsnDirP), RULE_FILELIST},
    {QV_MEMBER(config.cReportFiledsnDirP), RULE_FILELIST},
    {QV_MEMBER(config.dMaxErrorScale), RULE_OWN},
    {QV_MEMBER(config.dMinMuErrorscale), RULE_OWN},
    {QV_MEMBER(config.ulClearByAttribIdsA), RULE_OWN},
    {QV_MEMBER(config.iClearByAttribCount), RULE_OWN},
    {QV_MEMBER(config.cReportTemplateDsnXlsA), RULE_OWN},
    {QV_MEMBER(config.cDrawingscaleCommandA), RULE_OWN},
    {QV_MEMBER(config.cReportOutputDefaultNameA), RULE_OWN},
    {QV_MEMBER(config.cDisciplinesDirA), RULE_OWN},
    {QV_MEMBER(config.cReportDisciplinesDirA), RULE_OWN},
    {QV_MEMBER(config.cStandardsDirA), RULE_OWN},
    {QV_MEMBER(config.iLogFileMaxSize), RULE_OWN},
    {QV_MEMBER(config.cLogFileDirA), RULE_OWN},
    {QV_MEMBER(config.cLogFileA), RULE_OWN},
    {QV_MEMBER(config.cTechSupportUrlA), RULE_OWN},
};

Rule ruleOf(size_t offset) {
  for (const MemberRule& r : kRules)
    if (r.offset == offset) return r.rule;
  return RULE_KIND;
}

// The variable of a member, as the table names it.
std::u16string variableOf(size_t offset) {
  // Takes the first table entry with this offset that names a variable. An offset without one
  // gives an empty name.
  int count = 0;
  const MainSettingsMember* members = mainSettings_getMembers(&count);
  for (int i = 0; i < count; ++i)
    if (members[i].offset == offset && members[i].variable) return rt::fromUtf8(members[i].variable);
  return {};
}

// The cast checks nothing: T must be the member's real type. In readMember the table's kind
// decides which T is used.
template <typename T>
T& at(DICTIONARY_SETTINGS* s, size_t offset) {
  return *reinterpret_cast<T*>(reinterpret_cast<char*>(s) + offset);
}

// Stores a wide text as 8-bit text in a buffer of size bytes, cut at a character boundary.
void storeText(char* dst, size_t size, std::u16string_view text) {
  std::string utf8 = rt::toUtf8(std::u16string(text));
  // One byte is held back for the terminator, so size must be at least 1. If the first byte cut
  // off continues a character, the cut moves back to that character's start: "aé" is 61 C3 A9, and
  // with size 3 n goes from 2 to 1, which stores "a" and not half of the é.
  size_t n = std::min(utf8.size(), size - 1);
  while (n > 0 && n < utf8.size() && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
  memcpy(dst, utf8.data(), n);
  dst[n] = 0;
}

// The copy comes from malloc and belongs to the member it is stored in. When memory runs out the
// result is null, which the callers here store as an unset text.
char* heapCopy(std::u16string_view text) {
  std::string utf8 = rt::toUtf8(std::u16string(text));
  char* copy = static_cast<char*>(malloc(utf8.size() + 1));
  if (copy) memcpy(copy, utf8.c_str(), utf8.size() + 1);
  return copy;
}

// For texts that are already 8-bit: the bytes are copied as they are, with no conversion.
char* heapCopy(const char* text) {
  size_t n = strlen(text) + 1;
  char* copy = static_cast<char*>(malloc(n));
  if (copy) memcpy(copy, text, n);
  return copy;
}

// Blanks and tabs removed from both ends, then one pair of enclosing double quotes.
std::u16string trimUnquote(std::u16string_view raw) {
  std::u16string text(rt::trimmed(raw));
  // Trimming comes before the quote test, so blanks outside the quotes go and those inside stay: '
  // " a " ' gives ' a '. The length test keeps a lone quote from being taken for a pair.
  if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"') text = text.substr(1, text.size() - 2);
  return text;
}

// The result says whether the variable could be read; the switch itself is in value, so callers
// need both.
bool readSwitch(const std::u16string& name, bool* value) { return qvConfig_getBoolean(name.c_str(), value) == 0; }

// ---- the table pass ----

void readMember(DICTIONARY_SETTINGS* s, const MainSettingsMember& m, Rule rule) {
  std::u16string name = rt::fromUtf8(m.variable);
  switch (m.kind) {
    // Without a readable variable and without an unset value in the table, the member keeps what
    // the record held before the pass.
    case MAINSETTINGS_KIND_BYTE: {
      bool value = false;
      if (readSwitch(name, &value)) at<uint8_t>(s, m.offset) = value;
      else if (m.hasUnsetValue) at<uint8_t>(s, m.offset) = m.unsetNumber != 0;
      break;
    }
    case MAINSETTINGS_KIND_INT:
    case MAINSETTINGS_KIND_SBYTE: {
      int value = 0;
      bool set = qvConfig_getInteger(name.c_str(), &value) == 0;
      if (!set && !m.hasUnsetValue) break;
      // The unset number takes the same way as a read one, including the cut to a byte. In a
      // signed byte member 200 (0xC8) ends up as -56 and 256 as 0.
      if (!set) value = int(m.unsetNumber);
      if (m.kind == MAINSETTINGS_KIND_INT) at<int32_t>(s, m.offset) = value;
      else at<int8_t>(s, m.offset) = int8_t(uint8_t(value & 0xFF));  // the low byte
      break;
    }
    case MAINSETTINGS_KIND_DOUBLE:
      // Unlike the other number kinds, this one does not ask hasUnsetValue: unsetNumber is handed
      // over as the default in any case.
      qvConfig_getDoubleWithDefault(name.c_str(), &at<double>(s, m.offset), m.unsetNumber);
      break;
    case MAINSETTINGS_KIND_TEXT: {
      // count is the member's size in bytes, while the read is limited to count - 1 UTF-16 units.
      // One unit can take up to three bytes in UTF-8, so storeText may still have to shorten a
      // text that fitted here.
      std::vector<char16_t> buffer(size_t(m.count) + 1, 0);
      int status = rule == RULE_WHOLE ? qvConfig_getString(name.c_str(), buffer.data(), size_t(m.count) - 1)
                                      : qvConfig_getStringExt(name.c_str(), buffer.data(), size_t(m.count) - 1, u"\"");
      char* dst = &at<char>(s, m.offset);
      if (status == 0) storeText(dst, size_t(m.count), buffer.data());
      else if (m.hasUnsetValue && m.unsetText) storeText(dst, size_t(m.count), rt::fromUtf8(m.unsetText));
      break;
    }
    case MAINSETTINGS_KIND_PTEXT: {
      char*& dst = at<char*>(s, m.offset);
      // When no list comes back, the member stays null as comConfig_getVariables set it. The list
      // is released through qvStringDynamic_free, the plain value further down through
      // qvConfig_free.
      if (rule == RULE_FILELIST) {
        WCharP list = qvConfig_getExpandedCfgVarFileList(name.c_str(), true);
        if (list) dst = heapCopy(trimUnquote(list));
        qvStringDynamic_free(&list);
        break;
      }
      WCharP value = qvConfig_getExpandedCfgVar(name.c_str());
      if (!value) break;
      // The text is copied before value is released; the later steps work on the copy. RULE_RAW
      // skips trimming, so its blanks and quotes reach the member.
      std::u16string text = rule == RULE_RAW ? std::u16string(value) : trimUnquote(value);
      qvConfig_free(value);
      if (rule == RULE_LINES) std::replace(text.begin(), text.end(), u';', u'\n');
      dst = heapCopy(text);
      break;
    }
    default:
      break;
  }
}

void readTable(DICTIONARY_SETTINGS* s) {
  int count = 0;
  const MainSettingsMember* members = mainSettings_getMembers(&count);
  // Limits the pass to the config part of the record: entries with an offset outside first to last
  // - 1, and entries without a variable, are not touched here.
  size_t first = QV_MEMBER(config), last = first + sizeof(DICTIONARY_SETTINGS_CONFIG);
  for (int i = 0; i < count; ++i) {
    const MainSettingsMember& m = members[i];
    if (!m.variable || m.offset < first || m.offset >= last) continue;
    Rule rule = ruleOf(m.offset);
    if (rule != RULE_OWN) readMember(s, m, rule);
  }
}

// ---- the members with their own code ----

void readErrorScales(DICTIONARY_SETTINGS* s) {
  char16_t text[257] = {};
  // The two scales exclude each other. If the variable of the maximum scale can be read, the
  // minimum is not read and keeps its value; otherwise the minimum is read, with 0.001 as its
  // default, and the maximum keeps its value.
  if (qvConfig_getStringExt(variableOf(QV_MEMBER(config.dMaxErrorScale)).c_str(), text, 256, u"\"") == 0)
    s->config.dMaxErrorScale = qvTChar_atof(text);
  else
    qvConfig_getDoubleWithDefault(variableOf(QV_MEMBER(config.dMinMuErrorscale)).c_str(),
                                  &s->config.dMinMuErrorscale, 0.001);
}

// One row of readPaths: the member and the arguments handed to qvConfig_getExpandedWithDefaultExt
// for it. In that call a fixed false and the length 255 stand between rewrite and isFile, so the
// flags are not passed side by side.
struct PathRule {
  size_t offset;
  const char16_t* defaultValue;
  ConfigurationVariableLevel level;
  bool define, rewrite, isFile, create;
};

void readPaths(DICTIONARY_SETTINGS* s) {
  using L = ConfigurationVariableLevel;
  const PathRule paths[] = {
      {QV_MEMBER(config.cDisciplinesDirA), kDisciplinesDirDefault, L::Application, true, false, false, false},
      {QV_MEMBER(config.cReportDisciplinesDirA), kReportDisciplinesDirDefault, L::Application, true, true, false,
       false},
      {QV_MEMBER(config.cStandardsDirA), kStandardsDirDefault, L::Application, true, true, false, true},
      {QV_MEMBER(config.cLogFileDirA), kLogFileDirDefault, L::Application, true, false, false, true},
      {QV_MEMBER(config.cLogFileA), kLogFileDefault, L::User, true, false, true, true},
  };
  char16_t value[256];
  for (const PathRule& p : paths) {
    // The status of the call below is not looked at. Emptying value each time means that a call
    // which writes nothing gives an empty member and not the path of the row before.
    value[0] = 0;
    qvConfig_getExpandedWithDefaultExt(value, variableOf(p.offset).c_str(), p.defaultValue, nullptr, p.level,
                                       p.define, p.rewrite, false, 255, p.isFile, p.create);
    // The size is fixed for all rows: a member added to the table above must have at least 256
    // bytes.
    storeText(&at<char>(s, p.offset), 256, value);
  }
  char16_t scratch[512] = {};
  // The setting counts units of 1024 bytes: 2048 becomes 2097152. The product is formed in 64 bits
  // and then stored in 32, so the largest setting that fits is 2097151. If the read fails, the
  // member keeps its value.
  if (qvConfig_getExpandedWithDefault(scratch, variableOf(QV_MEMBER(config.iLogFileMaxSize)).c_str(),
                                      kLogFileMaxSizeDefault, nullptr, L::User, true, false, false, 511) == 0)
    s->config.iLogFileMaxSize = int32_t(int64_t(qvTChar_atol(scratch)) * 1024);
  value[0] = 0;
  qvConfig_getExpandedWithDefault(value, variableOf(QV_MEMBER(config.cTechSupportUrlA)).c_str(),
                                  kTechSupportUrlDefault, nullptr, L::System, false, false, false, 255);
  storeText(s->config.cTechSupportUrlA, sizeof s->config.cTechSupportUrlA, value);
}

void readOtherTexts(DICTIONARY_SETTINGS* s) {
  DICTIONARY_SETTINGS_CONFIG& c = s->config;
  // The single template variable is a fallback: it is read when both the Ace and the Jet text are
  // empty, and its value goes into the Jet member. The test looks at the record as it is now, so
  // this function has to run after readTable.
  if (!c.cReportTemplateAceDsnXlsA[0] && !c.cReportTemplateJetDsnXlsA[0]) {
    char16_t text[512] = {};
    if (qvConfig_getStringExt(variableOf(QV_MEMBER(config.cReportTemplateDsnXlsA)).c_str(), text, 511, u"\"") == 0)
      storeText(c.cReportTemplateJetDsnXlsA, sizeof c.cReportTemplateJetDsnXlsA, text);
  }
  if (!c.cBilingualTextLanguage1A[0]) storeText(c.cBilingualTextLanguage1A, 64, rt::fromUtf8(kBilingualLanguage1));
  if (!c.cBilingualTextLanguage2A[0]) storeText(c.cBilingualTextLanguage2A, 64, rt::fromUtf8(kBilingualLanguage2));

  char16_t text[257] = {};
  if (qvConfig_getCfgVar(text, variableOf(QV_MEMBER(config.cDrawingscaleCommandA)).c_str(), 255) == 0) {
    std::u16string value = text;
    // Here one pair of quotes is removed but blanks are kept, unlike in trimUnquote. A failed read
    // leaves the member alone, whereas the report output name below is emptied in that case.
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') value = value.substr(1, value.size() - 2);
    storeText(c.cDrawingscaleCommandA, sizeof c.cDrawingscaleCommandA, value);
  }
  text[0] = 0;
  if (qvConfig_getAndExpandN(text, variableOf(QV_MEMBER(config.cReportOutputDefaultNameA)).c_str(), 255) == 0) {
    size_t length = std::char_traits<char16_t>::length(text);
    // Stripped of enclosing quotes for as long as it stays quoted.
    while (length >= 2 && text[0] == u'"' && text[length - 1] == u'"') {
      qvFile_unquote(text);
      size_t now = std::char_traits<char16_t>::length(text);
      // Ends the loop when qvFile_unquote left the text as long as it was; without this test such
      // a text would keep it running for ever.
      if (now == length) break;
      length = now;
    }
    storeText(c.cReportOutputDefaultNameA, sizeof c.cReportOutputDefaultNameA, text);
  } else {
    c.cReportOutputDefaultNameA[0] = 0;
  }
}

void readClearByAttrib(DICTIONARY_SETTINGS* s) {
  DICTIONARY_SETTINGS_CONFIG& c = s->config;
  char16_t text[512] = {};
  // An unset variable and a useless one differ: unset gives a count of 1 with the default id,
  // while a text that does not begin with a valid id gives a count of 0.
  if (qvConfig_getStringExt(variableOf(QV_MEMBER(config.iClearByAttribCount)).c_str(), text, 511, u"\"") != 0) {
    memset(c.ulClearByAttribIdsA, 0, sizeof c.ulClearByAttribIdsA);
    c.ulClearByAttribIdsA[0] = kMainSettingsClearByAttribDefault[0];
    c.iClearByAttribCount = 1;
    return;
  }
  memset(c.ulClearByAttribIdsA, 0, sizeof c.ulClearByAttribIdsA);
  c.iClearByAttribCount = 0;
  char16_t field[32];
  size_t pos = 0;
  // Each call returns how far it got in the text, and pos moves on by that much. The list ends at
  // the first field that is not a positive number, so "12, 0, 7" stores just 12. Ids beyond
  // kClearByAttribMax are not read.
  while (c.iClearByAttribCount < kClearByAttribMax) {
    size_t used = qvStringToken_getCSV(field, text + pos, u" \t", u" \t", nullptr, u",", u"\r\n", u"\"", 31);
    if (used == 0) break;
    pos += used;
    int id = qvTChar_atoi(field);
    if (id < 1) break;
    c.ulClearByAttribIdsA[c.iClearByAttribCount++] = uint32_t(id);
  }
}

void readDrawingScale(DICTIONARY_SETTINGS* s) {
  DICTIONARY_SETTINGS_CONFIG& c = s->config;
  // First answer from the default setting alone; an unbracketed list of values can still withdraw
  // free entry below.
  c.bDrawingscaleFreeEntry = c.iDrawingscaleUseDefault != 1;
  char* values = c.cDrawingscaleValuesP;
  if (!values) return;
  // Brackets around the list leave free entry as decided above, and are then cut off in place:
  // "[1:50,1:100]" becomes "1:50,1:100". The backward loop stops at b, so "[]" gives an empty text
  // and not a negative length. memmove is needed because source and target overlap.
  if (values[0] == '[') {
    size_t b = strspn(values, "[");
    size_t n = strlen(values);
    while (n > b && values[n - 1] == ']') --n;
    memmove(values, values + b, n - b);
    values[n - b] = 0;
  } else if (values[0] && c.iDrawingscaleUseDefault != 2) {
    // A list without brackets is binding: free entry is turned off, unless iDrawingscaleUseDefault
    // is 2 or the list is empty.
    c.bDrawingscaleFreeEntry = 0;
  }
}

void readDialogLinks(DICTIONARY_SETTINGS* s) {
  DICTIONARY_SETTINGS_CONFIG& c = s->config;
  bool orderByDescription = false;
  // The switch can turn ordering by description on but not off: when it is false or cannot be
  // read, the dialog's own value stays.
  if (readSwitch(variableOf(QV_MEMBER(config.bTableOrderbyDescription)), &orderByDescription) && orderByDescription)
    s->dialog.ftm.orderBy = 1;
  // The existence test keeps the tool's present wildcard mode when nothing is configured.
  if (qvConfig_exists(variableOf(QV_MEMBER(config.iWildcardType)).c_str()))
    s->tools.Regex.WildcardMode = c.iWildcardType;
  int32_t& addAll = s->dialog.report.iAddAllModels;
  if (qvConfig_exists(variableOf(QV_MEMBER(config.iReportAutogetmodels)).c_str())) {
    // A positive value is just a default and gives way to a setting other than 0; a negative one
    // is forced, with its sign dropped. With 2 configured, 0 becomes 2 but 1 stays 1; with -2
    // configured, both become 2. Without the variable, -1 turns into 0.
    int value = c.iReportAutogetmodels;
    if (addAll == 0 || value < 0) addAll = std::abs(value);
  } else if (addAll == -1) {
    addAll = 0;
  }
  // The configuration can take scan types away but does not bring back one that is already 0.
  QVS_DIALOG_CONFORM_SCANTYPE& types = s->dialog.conform.scanType;
  if (!c.bCheckText) types.iText = 0;
  if (!c.bCheckCells) types.iCells = 0;
  if (!c.bCheck3dObjects) types.iSolid = 0;
  if (!c.bCheckTags) types.iTags = 0;
}

// The areas' parts (comConfig_setSymbologyReader, comConfig_setWatermarkReader).
struct Areas {
  ComConfigSymbologyFromKeyin symbologyFromKeyin = nullptr;
  ComConfigWatermarkReader watermarks{};
};
// One shared record for the whole process. Its functions are null until handed over, which is why
// each use tests the pointer before the call.
Areas& areas() {
  static Areas a;
  return a;
}

void readHeapDefaults(DICTIONARY_SETTINGS* s) {
  DICTIONARY_SETTINGS_CONFIG& c = s->config;
  // The default key-in is supplied only if the variable for the levels to switch off exists and no
  // key-in was configured.
  if (!c.cCertifyPrewatermarkKeyinP && qvConfig_exists(variableOf(QV_MEMBER(config.cDisplayLevelsOffA)).c_str()))
    c.cCertifyPrewatermarkKeyinP = heapCopy(kPrewatermarkKeyinDefault);
  // A copy and not the same pointer, so that each of the two members owns its own text.
  if (!c.cReportFiledsnDirP && c.cFiledsnDirP) c.cReportFiledsnDirP = heapCopy(c.cFiledsnDirP);
  // The reader must have been handed over before the configuration pass; without it the symbology
  // keeps its present value.
  if (c.cWatermarkCrossP && areas().symbologyFromKeyin)
    areas().symbologyFromKeyin(&c.watermarkCrossSymbology, rt::fromUtf8(c.cWatermarkCrossP).c_str(), 1,
                                     c.bCheckShapesaslinear);
}

// ---- the scan period ----

void scanWarning(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  errorMsg_logMessageVAList(kScanWarningDialog, kScanWarningIcon, true, format, args);
  va_end(args);
}

// The members of a ','-list up to a line end, each an integer after trimming; false when one is
// not. All members are counted; at most capacity are stored.
bool readIntegers(const std::string& text, int* values, int capacity, int* count) {
  std::string list = text.substr(0, text.find_first_of("\r\n"));
  *count = 0;
  size_t at = 0;
  while (true) {
    size_t end = list.find(',', at);
    const std::string_view item = rt::trimmed(std::string_view(list).substr(at, end == std::string::npos ? std::string::npos : end - at));
    // An empty item makes the whole list unreadable, so "1,,2", "1," and an empty text all fail.
    // The count then holds the items read before the bad one.
    if (item.empty()) return false;
    size_t used = 0;
    const int64_t value = rt::parseLeadingInt(item, &used);
    // The number must use up the whole item: "12x" is refused and not read as 12.
    if (used != item.size()) return false;
    if (*count < capacity) values[*count] = int(value);
    ++*count;
    if (end == std::string::npos) return true;
    at = end + 1;
  }
}

void readScanPeriod(DICTIONARY_SETTINGS* s) {
  QVS_DIALOG_CONFORM_PERIOD& p = s->dialog.conform.period;
  DICTIONARY_SETTINGS_CONFIG& c = s->config;
  p.bAllow = c.bScanPeriodAllowUser;
  // Without permission for the user, dates left in the dialog are switched off. The two configured
  // texts below may switch them on again.
  if (!p.bAllow) p.bActiveDate1 = p.bActiveDate2 = false;

  if (c.cScanPeriodValueA[0]) {
    // Both dates go off before the text is parsed, so an unusable value means no period and not
    // the one the dialog held before. With fewer than four numbers that happens without a warning.
    p.bActiveDate1 = p.bActiveDate2 = false;
    unsigned code = 0, day = 0, month = 0, year = 0;
    if (sscanf(c.cScanPeriodValueA, "%u, %u, %u, %u", &code, &day, &month, &year) == 4) {
      if (year > 2038 || month > 12 || day > 31) {
        scanWarning(kScanValueInvalid, int(day), int(month), int(year));
      } else {
        p.date1.iDay = int32_t(day), p.date1.iMonth = int32_t(month), p.date1.iYear = int32_t(year);
        p.bActiveDate1 = true;
        // The code is translated to the segment and mode that computePeriod understands: mode 0
        // uses the date given here, mode 1 the model's last change. For example "6, 1, 3, 2020"
        // gives segment 1 and mode 1. A code not listed leaves segment and mode alone, but the
        // date is active.
        switch (code) {
          case 0: p.iSegment1 = 0, p.iMode1 = 0; break;
          case 1: p.iSegment1 = 1, p.iMode1 = 0, p.iSegment2 = 0, p.iMode2 = 0; break;
          case 2: p.iSegment1 = 1, p.iMode1 = 0; break;
          case 5: case 7: p.iSegment1 = 0, p.iMode1 = 1; break;
          case 6: case 8: p.iSegment1 = 1, p.iMode1 = 1; break;
          default: break;
        }
      }
    }
  }

  // Read after the short value, so when both texts are set this one decides: it clears the flags
  // again even if it turns out to be unreadable.
  if (c.cScanPeriodSettingsA[0]) {
    p.bActiveDate1 = p.bActiveDate2 = false;
    std::u16string name = variableOf(QV_MEMBER(config.cScanPeriodSettingsA));
    int v[kScanSettingsCount] = {};
    int count = 0;
    if (!readIntegers(c.cScanPeriodSettingsA, v, kScanSettingsCount, &count)) {
      scanWarning(kScanSettingsUnreadable, name.c_str(), rt::fromUtf8(c.cScanPeriodSettingsA).c_str());
    } else if (count != kScanSettingsCount) {
      scanWarning(kScanSettingsCountWrong, name.c_str(), kScanSettingsCount, count);
    } else {
      // The first seven numbers are the first period's switch and fields and the second period's
      // switch, the rest belong to the second period. v[i] is position i + 1 in the messages, so a
      // wrong month in v[4] is reported as position 5.
      p.bActiveDate1 = v[0] != 0;
      p.iSegment1 = v[1], p.iMode1 = v[2];
      p.date1.iDay = v[3], p.date1.iMonth = v[4], p.date1.iYear = v[5];
      p.bActiveDate2 = v[6] != 0;
      p.iOperator = v[7], p.iSegment2 = v[8], p.iMode2 = v[9];
      p.date2.iDay = v[10], p.date2.iMonth = v[11], p.date2.iYear = v[12];
      p.iOrSelector = v[13];
      // The result is not needed, as the check works by switching off the flags of a bad period in
      // p. It also returns an error for a good first period without a second.
      comConfig_validateScanPeriod(&p, nullptr, false);
    }
  }
}

// position counts from 1 in the settings text, and both limits are themselves allowed values.
struct ScanItem {
  const char16_t* name;
  int position;
  int value;
  int lowest, highest;
};

// The first item outside its range, reported; null when all are valid.
const ScanItem* firstBadItem(const ScanItem* items, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const ScanItem& item = items[i];
    if (item.value >= item.lowest && item.value <= item.highest) continue;
    scanWarning(kScanItemRange, item.name, variableOf(QV_MEMBER(config.cScanPeriodSettingsA)).c_str(), item.position,
                item.value, item.lowest, item.highest);
    return &item;
  }
  return nullptr;
}

// The period of a kind (qvTime_getPeriodFromSettings) for the date fields of the record.
void periodOfKind(double* start, double* end, int kind, const QVLIB_TIME_AND_DATE& d) {
  qvTime_getPeriodFromSettings(start, end, kind, d.year, d.month, d.day, d.hour, d.minute, d.second);
}

// The model's last change: the last-modified time of its control element, the model's first
// element (seconds); 0 when the model or the element cannot be read.
uint32_t modelChangeTime(DgnModelRefP model) {
  if (!model) return 0;
  auto element = std::make_unique<MSElement>();
  if (mdlElement_read(element.get(), model, 0) != 0) return 0;
  // The element keeps milliseconds; the fraction is dropped, so 1500 gives 1. A time of zero or
  // less becomes 0, which computePeriod takes as "no reference".
  double ms = element->ehdr.lastModified;
  return ms > 0 ? uint32_t(ms / 1000.0) : 0;
}

void today(QVLIB_TIME_AND_DATE* d) {
  QVLIB_TIME_AND_DATE now{};
  qvTime_buildDateAndTimeStructFromTimeT(&now, int64_t(time(nullptr)));
  // Only the date is taken over; the time of day stays as computePeriod set it.
  d->day = now.day, d->month = now.month, d->year = now.year;
}

// One period: start and end from the mode and segment (see comConfig_getScanPeriod).
void computePeriod(double* start, double* end, int segment, int mode, QVLIB_TIME_AND_DATE* date, DgnModelRefP model,
                   WatermarkInfo* const* marks, int markCount) {
  if (mode == 0 || mode == 2) {
    // The caller's date record is written to: its time is reset here, and in mode 2 its day is
    // replaced by today's.
    date->hour = date->minute = date->second = 0;
    if (mode == 2) today(date);
    if (segment == 1) {
      // Segment 1 measures from the last second of the day and segment 0 from midnight, so the
      // chosen day falls on the matching side of the limit. Each has its own kind number for
      // qvTime_getPeriodFromSettings.
      date->hour = 23, date->minute = 59, date->second = 59;
      periodOfKind(start, end, 2, *date);
    } else {
      periodOfKind(start, end, 0, *date);
    }
    return;
  }
  uint32_t reference = 0;
  // An unreadable model, like a model without a qualifying watermark, leaves the widest period.
  if (mode == 1) reference = modelChangeTime(model);
  else comConfig_watermarkReferenceTime(marks, markCount, mode, &reference);
  // Start and end are then left as comConfig_getScanPeriod prepared them, from 0 to now. A mode
  // above 10 ends here too, because comConfig_watermarkReferenceTime refuses it.
  if (reference == 0) return;
  // The reference time also replaces the date in the caller's record.
  qvTime_buildDateAndTimeStructFromTimeT(date, int64_t(reference));
  periodOfKind(start, end, segment == 1 ? 6 : 5, *date);
}

}  // namespace

extern "C" {

QV_EXPORT void comConfig_setSymbologyReader(ComConfigSymbologyFromKeyin reader) {
  handOver_record(__func__);
  areas().symbologyFromKeyin = reader;
}
QV_EXPORT bool comConfig_isMarkerOrWatermark(UInt32 filePos, DgnModelRefP model, bool* isMarker) {
  // Set before the reader is looked up, so the output is defined even when no reader has been
  // handed over; the answer is then false.
  if (isMarker) *isMarker = false;
  auto const is = areas().watermarks.isMarkerOrWatermark;
  return is && is(filePos, model, isMarker);
}

QV_EXPORT void comConfig_setWatermarkReader(ComConfigWatermarkReader const* reader) {
  handOver_record(__func__);
  // The functions are copied, so the caller's record need not outlive the call. Null takes all of
  // them away again.
  areas().watermarks = reader ? *reader : ComConfigWatermarkReader{};
}

// The order of the steps matters. The heap texts are set to null first because readMember leaves
// them alone when their variable gives nothing. The functions after readTable test or adjust
// values it stored, and readHeapDefaults fills heap texts that are still null.
QV_EXPORT int comConfig_getVariables(DICTIONARY_SETTINGS* s) {
  if (!s) return 0;
  return rt::guarded<int>(kError, [&]() -> int {
  DICTIONARY_SETTINGS_CONFIG& c = s->config;
  c.cDisciplinesDirA[0] = 0;
  c.cDrawingscaleDefaultValueA[0] = 0;
  c.bDrawingscaleFreeEntry = 1;
  c.bReportRefsScaleindependent = 1;
  // The heap texts are cleared, not freed: the caller frees them before.
  int count = 0;
  const MainSettingsMember* members = mainSettings_getMembers(&count);
  for (int i = 0; i < count; ++i)
    if (members[i].kind == MAINSETTINGS_KIND_PTEXT) at<char*>(s, members[i].offset) = nullptr;
  // May run ahead of the table pass because readTable skips both scales under RULE_OWN.
  readErrorScales(s);
  readTable(s);
  readPaths(s);
  readOtherTexts(s);
  readDrawingScale(s);
  readClearByAttrib(s);
  readScanPeriod(s);
  readDialogLinks(s);
  readHeapDefaults(s);
  scan_initSupportedTypes(&s->conform.searchTypes);
  scan_disableElmSearchTypes(&s->conform.searchTypes, c.bCheckCells, c.bCheckText, c.bCheckTags,
                             c.bCheckSharedcelldef, c.bCheck3dObjects);
  return 0;
  });
}

// To be called before another comConfig_getVariables on the same record, which would otherwise
// overwrite the heap pointers and lose their texts.
QV_EXPORT int comConfig_freeVariables(DICTIONARY_SETTINGS* s) {
  if (s) mainSettings_freeHeapTexts(s);
  return 0;
}

QV_EXPORT int comConfig_undefineVariables(void) {
  mdlSystem_deleteCfgVar(kDrawingScaleVariable);
  return 0;
}

QV_EXPORT int comConfig_findFileByConfig(WCharP out, WCharCP variable, WCharCP description, WCharCP extra, bool warn) {
  if (!variable || !description || !variable[0]) return kError;
  return rt::guarded(kError, [&]() -> int {
  if (qvConfig_exists(variable)) {
    WCharP value = qvConfig_getExpandedCfgVar(variable);
    std::u16string path = value ? value : u"";
    qvConfig_free(value);
    char16_t found[1024] = {};
    int status = qvFile_find(found, path.c_str(), nullptr, nullptr);
    if (status == 0 && out) {
      // out needs room for 256 characters: a longer path is cut to 255 and terminated. With a null
      // out the caller still learns from the status whether the file was found.
      size_t n = std::min<size_t>(std::char_traits<char16_t>::length(found), 255);
      memcpy(out, found, n * sizeof(char16_t));
      out[n] = 0;
    }
    if (status != 0 && warn) errorMsg_logInfoV(kFileNotFound, description, path.c_str(), variable);
    return status;
  }
  if (!warn) return kError;
  std::u16string message = kVariableNotSet;
  // The text must contain "%s": find would otherwise return npos, and replace throws for a
  // position past the end.
  size_t at = message.find(u"%s");
  message.replace(at, 2, variable);
  if (extra) message += extra;
  errorMsg_logMessage(message.c_str(), extra ? DIALOGID_MsgBox : DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning,
                      true);
  return kError;
  });
}

QV_EXPORT int comConfig_setWSLevelName(WCharP out, ConfigurationVariableLevel level) {
  if (!out) return kError;
  WCharCP name = qvConfig_getConfigLevelName(level);
  // out needs room for 64 characters. The name is written even for an unknown level, so the caller
  // gets "Unknown" together with the error.
  size_t n = std::min<size_t>(std::char_traits<char16_t>::length(name), 63);
  memcpy(out, name, n * sizeof(char16_t));
  out[n] = 0;
  return std::u16string_view(name) == u"Unknown" ? kError : 0;
}

// Returns 0 only if both periods are active and valid. A valid first period on its own also gives
// an error, so callers who want to know what is usable must look at the flags: a bad first period
// clears both, a bad second one just its own.
QV_EXPORT int comConfig_validateScanPeriod(QVS_DIALOG_CONFORM_PERIOD* p, DgnModelRefP, bool) {
  if (!p || !p->bActiveDate1) return kError;
  const ScanItem period1[] = {
      {kItemSegment, 2, p->iSegment1, 0, 1},  {kItemMode, 3, p->iMode1, 0, 10},
      {kItemDay, 4, p->date1.iDay, 1, 31},     {kItemMonth, 5, p->date1.iMonth, 1, 12},
      {kItemYear, 6, p->date1.iYear, 1970, 2038},
  };
  if (firstBadItem(period1, std::size(period1))) {
    p->bActiveDate1 = p->bActiveDate2 = false;
    return kError;
  }
  if (!p->bActiveDate2) return kError;
  const ScanItem period2[] = {
      {kItemOperator, 8, p->iOperator, 0, 2},     {kItemSegment, 9, p->iSegment2, 0, 1},
      {kItemMode, 10, p->iMode2, 0, 10},          {kItemDay, 11, p->date2.iDay, 1, 31},
      {kItemMonth, 12, p->date2.iMonth, 1, 12},    {kItemYear, 13, p->date2.iYear, 1970, 2038},
      {kItemOrSelector, 14, p->iOrSelector, 0, 1},
  };
  if (firstBadItem(period2, std::size(period2))) {
    p->bActiveDate2 = false;
    return kError;
  }
  return 0;
}

QV_EXPORT bool comConfig_watermarkReferenceTime(WatermarkInfo* const* records, int count, int mode, uint32_t* time) {
  if (!records || mode < 3 || mode > 10) return false;
  // Taken apart by example: mode 9 gives index 6, so signatures (6 >= 4), invalidated (6 % 4 is 2)
  // and the earliest time (6 % 2 is 0).
  int index = mode - 3;             // 0..7
  bool signatures = index >= 4;     // modes 7 to 10
  bool invalidated = index % 4 >= 2;  // modes 5, 6, 9, 10
  bool latest = index % 2 == 1;     // modes 4, 6, 8, 10
  bool found = false;
  uint32_t best = 0;
  for (int i = 0; i < count; ++i) {
    const WatermarkInfo* w = records[i];
    if (!w) continue;
    if (((w->checkFlags & WATERMARK_CHECK_SIGNATURE) != 0) != signatures) continue;
    // For the invalidated modes a set that is still valid does not count. Without a reader to ask,
    // the records pass this test.
    if (invalidated && areas().watermarks.isSetValid && areas().watermarks.isSetValid(w)) continue;
    uint32_t t = invalidated ? w->timeInvalidated : w->timePlaced;
    // The first qualifying record is taken whatever its time. Compared with the initial 0, the
    // search for the earliest would otherwise find nothing smaller.
    if (!found || (latest ? t > best : t < best)) best = t, found = true;
  }
  // time is left untouched when nothing qualifies, so the caller's starting value stands.
  if (found && time) *time = best;
  return found;
}

QV_EXPORT int comConfig_getScanPeriod(double* start1, double* end1, double* start2, double* end2, DgnModelRefP model,
                                      int segment1, int segment2, int mode1, int mode2, int op, int,
                                      QVLIB_TIME_AND_DATE* date1, QVLIB_TIME_AND_DATE* date2, bool usePeriod2,
                                      bool* joined) {
  return rt::guarded<int>(kError, [&]() -> int {
  double now = qvTime_getDoubleFromTime(int64_t(time(nullptr)));
  // The widest period, from 0 to now, is the result wherever computePeriod finds no reference.
  double s1 = 0, e1 = now, s2 = 0, e2 = now;
  if (joined) *joined = false;
  WatermarkInfo* marks[WATERMARK_READ_MAX] = {};
  int markCount = 0;
  // The watermarks are read once for both periods, and just when a period in use has one of the
  // modes 3 to 10.
  bool wantsMarks = (mode1 >= 3 && mode1 <= 10) || (usePeriod2 && mode2 >= 3 && mode2 <= 10);
  ComConfigWatermarkReader const& reader = areas().watermarks;
  if (wantsMarks && reader.readArray) reader.readArray(marks, &markCount, model, 0);
  // computePeriod writes to its date record, so a caller passing null gets a scratch one.
  QVLIB_TIME_AND_DATE scratch1{}, scratch2{};
  computePeriod(&s1, &e1, segment1, mode1, date1 ? date1 : &scratch1, model, marks, markCount);
  if (usePeriod2) computePeriod(&s2, &e2, segment2, mode2, date2 ? date2 : &scratch2, model, marks, markCount);
  // The release has to wait for both periods, since they use the same records.
  if (reader.freeArray) reader.freeArray(marks, markCount);
  if (s1 > e1) std::swap(s1, e1);
  // An end of 0 in the second period is exempt from the swap and stays the end.
  if (usePeriod2 && e2 != 0 && s2 > e2) std::swap(s2, e2);
  // "Until" joins the two periods only when the second one is in force.
  if (start1 && end1 && start2 && end2 && op == 2 && usePeriod2) {
    if (joined) *joined = true;
    // The first period takes over the second one's end: 100 to 200 and 300 to 400 give 100 to 400.
    // The second period is still returned unchanged.
    e1 = e2;
  }
  if (start1) *start1 = s1;
  if (end1) *end1 = e1;
  if (start2) *start2 = s2;
  if (end2) *end2 = e2;
  return 0;
  });
}

QV_EXPORT int comConfig_promptCreateLevel(WCharCP name, bool showMessages, bool* doNotAsk) {
  if (!name || !name[0]) return kError;
  return rt::guarded(kError, [&]() -> int {
  DgnModelRefP model = mdlModelRef_getActive();
  // A level that exists already counts as success, without a prompt.
  if (qvLevel_nameExists(name, model, nullptr)) return 0;
  if (!mdlCapability_isEnabled(kLevelCreationCapability)) {
    if (showMessages) qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Information, kLevelCreationDisabled, name);
    return kError;
  }
  // Without messages nobody is asked and the level is created straight away.
  if (showMessages) {
    std::u16string prompt = kCreateLevelPrompt;
    prompt.replace(prompt.find(u"%s"), 2, name);
    bool yes = false;
    if (doNotAsk && !*doNotAsk) {
      int toggle = 0;
      yes = qvDialogMsgBox_promptOKCancel(&toggle, kCreateLevelTitle, prompt.c_str(), kDoNotShowAgain, nullptr, nullptr,
                                          -1304) == ACTIONBUTTON_OK;
      *doNotAsk = toggle != 0;
    } else {
      yes = qvDialog_openMessageBox(DIALOGID_MsgBoxYesNo, prompt.c_str(), MessageBoxIconType_Question) ==
            ACTIONBUTTON_YES;
    }
    if (!yes) return kError;
  }
  std::u16string levelName(name);
  if (levelName.size() > 511) levelName.resize(511);
  LevelId id = 0;
  int status = mdlLevel_create(model, levelName.c_str(), &id, -1);
  // The level table is rewritten only after a successful creation; failure holds the error of
  // whichever step went wrong, for the message below.
  int failure = status != 0 ? status : mdlLevelTable_rewrite(model);
  if (failure != 0 && showMessages) {
    char16_t head[256] = {};
    std::u16string message;
    {
      // snprintf works on 8-bit text, so the format goes to UTF-8 and the result back. The format
      // must take exactly one int.
      std::string narrow = rt::toUtf8(kLevelTableRewriteFailed);
      char buffer[512];
      snprintf(buffer, sizeof buffer, narrow.c_str(), failure);
      message = rt::fromUtf8(buffer);
    }
    mdlLevelError_getMessage(head, 255, failure);
    message += head;
    if (message.size() > 1023) message.resize(1023);
    qvDialog_openMessageBox(DIALOGID_MsgBox, message.c_str(), MessageBoxIconType_Information);
  }
  return status;
  });
}

QV_EXPORT int comConfig_findParentLevelName(WCharP out, WCharCP name, WChar separator, DgnModelRefP model) {
  if (!name) return kError;
  std::u16string work(name);
  while (true) {
    LevelId id = 0;
    // The full name is tried first, then one part less each time: with the separator '/', "A/B/C"
    // is followed by "A/B" and "A". A name that is itself a level is therefore its own result. An
    // empty rest, as from "/A", is not looked up and ends in the error.
    if (!work.empty() && qvLevel_getIdFromNameExt(&id, work.c_str(), model, nullptr, true, true) == 0) break;
    size_t cut = work.rfind(separator);
    if (cut == std::u16string::npos) return kError;
    work.resize(cut);
  }
  if (out) {
    // The name is not shortened to a limit: out must have room for the whole of name and its
    // terminator.
    memcpy(out, work.c_str(), (work.size() + 1) * sizeof(char16_t));
  }
  return 0;
}

}  // extern "C"
