// toolsSmall: the feature-edit gate, the regular-expression tester, the other add-on's display
// mode and the crash report (see toolsSmall.h).
#include "MicroStation/Tools/toolsSmall.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "base/nlMAPI.h"
#include "base/nlRegex.h"
#include "base/nlWinAPI.h"
#include "host/app/AppLoader.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/system/ValueDescr.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "qvConfig/qvConfigFile.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvString/qvStringMatch.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// The function-local static is one slot for the whole process. Returning it by reference lets
// tools_setFeatureEditLocked assign it and tools_allowFeatureEdit read it; null means that no
// query has been handed over.
ToolsFeatureEditLocked& featureEditLocked() {
  static ToolsFeatureEditLocked query = nullptr;
  return query;
}

// A missing item, a failed read and a value that is not a wide string all come back as empty text,
// so callers cannot tell these cases from an item the user left empty.
std::u16string itemText(MSDialogP db, int id) {
  int index = mdlDialog_itemIndexGet(db, RTYPE_MultilineText, id, 0);
  if (index < 0) return u"";
  ValueDescr value{};
  if (mdlDialog_itemGetValue(&value, db, index) != 0) return u"";
  // The text is copied into its own string before the value's string is freed below; handing out
  // the pointer itself would leave it dangling.
  std::u16string text = value.formatType == VALUEFORMAT_WideString && value.value.wideString ? value.value.wideString : u"";
  mdlValueDescr_freeStringValue(&value);
  return text;
}

std::u16string hostVariable(WCharCP name) {
  WChar value[256] = u"";
  qvConfig_getString(name, value, 255);
  return value;
}

}  // namespace

extern "C" {

QV_EXPORT void tools_setFeatureEditLocked(ToolsFeatureEditLocked query) {
  handOver_record(__func__);
  featureEditLocked() = query;
}

QV_EXPORT bool tools_allowFeatureEdit(void) {
  if (!(gSettings.currentUser.ulPrivileges & USERPRIV_EditFeatureTables)) return false;
  // The null test comes first, so the query is called only when there is one. With the privilege
  // set and no query, the bracket is false and editing is allowed.
  return !(featureEditLocked() && featureEditLocked()());
}

QV_EXPORT int tools_matchRegexText(WCharCP pattern, WCharCP text, int level, char* result) {
  if (!pattern || !text || !result) return kError;
  return rt::guarded<int>(kError, [&] {
    bool matched = false;
    std::string outcome;
    // Negative levels run as level 0. At level 1 the pattern "a?c" passes for "abc", while "^a.c$"
    // fails because this branch gives it no regular-expression meaning.
    if (level < QVSTRING_WILDCARD_PerlRegEx) {
      qvStringMatch_withWildcards(&matched, pattern, text, static_cast<QVSTRING_WILDCARD_Level>(level < 0 ? 0 : level),
                                  true);
      outcome = matched ? toolsSmallTexts::kPass : toolsSmallTexts::kFail;
    } else {
      // Starting empty lets the outcome below tell two failures apart: "(" does not compile and
      // leaves an error text to report, while a valid pattern that finds nothing leaves this empty
      // and reports "Fail".
      char error[NLREGEX_ERRORTEXT_SIZE] = "";
      nlRegex_Compiled* regex = nlRegex_create(rt::toUtf8(pattern).c_str(), 0, 0, error);
      if (regex) {
        matched = nlRegex_matchString(regex, rt::toUtf8(text).c_str()) > 0;
        nlRegex_destroy(regex);
      }
      outcome = matched ? toolsSmallTexts::kPass : error[0] ? error : toolsSmallTexts::kFail;
    }
    // The caller's buffer must hold 256 bytes; a longer text is cut to 255 characters and still
    // terminated.
    std::snprintf(result, 256, "%s", outcome.c_str());
    return 0;
  });
}

QV_EXPORT int tools_matchRegex(MSDialogP db) {
  if (!db) db = mdlDialog_find(DIALOGID_ToolSettings, nullptr);
  if (!db) return kError;
  auto& r = gSettings.tools.Regex;
  const std::u16string pattern = itemText(db, TOOLSSMALL_RegexPatternId), text = itemText(db, TOOLSSMALL_RegexTextId);
  tools_matchRegexText(pattern.c_str(), text.c_str(), r.WildcardMode, r.Result);
  // This has to follow the match, because the dialog's items are refreshed from the settings the
  // result was just written to.
  mdlDialog_itemsSynch(db);
  return 0;
}

// The load test comes before the variable is read, so an undefined variable is an error only while
// the application is loaded.
QV_EXPORT int toolsDisplay_checkForMarrowtype(bool switchOff) {
  if (!mdlSystem_findMdlDesc(toolsSmallTexts::kMarrowtypeTask)) return 0;
  bool on = false;
  if (qvConfig_getBoolean(toolsSmallTexts::kMarrowtypeVariable, &on) != 0) return kError;
  if (!on) return 0;
  if (!switchOff) return kError;
  // The key-in is queued, so the 0 returned below says that the request was sent, not that the
  // mode has already changed.
  mdlInput_sendKeyin(toolsSmallTexts::kWysiwygOff, 0, INPUTQ_END, nullptr);
  mdlOutput_messageCenter(OUTPUT_MESSAGE_Info, toolsSmallTexts::kMarrowtypeOff, nullptr, OUTPUT_ALERT_None);
  return 0;
}

QV_EXPORT int tools_generateCrashReportEmail(WCharCP reason) {
  return rt::guarded<int>(kError, [&] {
    WChar dump[1024] = u"";
    if (qvFile_getTemporaryFilename(dump, nullptr, u"cfg") != 0) return kError;
    // The optional underscore after the anchor selects names starting with either "QUORVEX_" or
    // "_QUORVEX_".
    qvConfig_outputSubset(dump, u"^_?QUORVEX_", nullptr, QVSTRING_WILDCARD_PerlRegEx, false, true, true);
    char16_t computer[256] = u"";
    nlWinAPI_getComputerNameW(computer);
    std::u16string body = u"Computer=" + std::u16string(computer) + u"\r\nCAD Platform=" + hostVariable(u"_ENGINENAME") +
                          u"\r\nPlatform Version=" + hostVariable(u"_USTN_PRODUCT_FULLMARKETINGNAME") +
                          u"\r\nOperating System=" + hostVariable(u"OS") + u"\r\n";
    if (reason && reason[0]) body += u"Reason=" + std::u16string(reason) + u"\r\n";
    // The introduction goes only into the box; the mail gets the body alone, so text added to the
    // body appears in both.
    const std::u16string shown = toolsSmallTexts::kCrashReportIntro + body;
    qvDialog_openMessageBox(DIALOGID_MsgBoxLarge, shown.c_str(), MessageBoxIconType_Information);
    // The mail layer takes locale text. No recipient is set: the mail client asks for one.
    return nlMAPI_sendFileToMailRecipient(nullptr, rt::toLocale(dump).c_str(),
                                          rt::toLocale(rt::fromUtf8(toolsSmallTexts::kCrashReportSubject)).c_str(),
                                          rt::toLocale(body).c_str()) == 0
               ? 0
               : kError;
  });
}

}  // extern "C"
