// toolsSmall: small services of the element tools: the feature-edit gate, the regular-expression
// tester, switching off another add-on's WYSIWYG display mode, and the crash report handed to
// the mail client (the platform's mail stand-in writes it into the outbox).
//
// The feature table editor and manager hand over whether they are read-only
// (tools_setFeatureEditLocked); until they do only the privilege counts.
#pragma once

#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

namespace toolsSmallTexts {
// Results of the regular-expression tester.
inline constexpr char kPass[] = "Pass";
inline constexpr char kFail[] = "Fail";
// The other add-on's display mode.
inline constexpr char kMarrowtypeTask[] = "MARROWTYPE";
inline constexpr char16_t kMarrowtypeVariable[] = u"_MARROWTYPE_WYSIWYG";
inline constexpr char16_t kWysiwygOff[] = u"WYSIWYG OFF";
inline constexpr char16_t kMarrowtypeOff[] = u"Quorvex has deactivated Marrowtype's WYSIWYG mode";
// The crash report.
inline constexpr char kCrashReportSubject[] = "Quorvex crash report";
inline constexpr char16_t kCrashReportIntro[] =
    u"A new email will be created with the crash report data included will opened using the 'sendto' MAPI "
    u"protocol.\nIf your current email software does not support this directive, you will need to send an email "
    u"manually and include the details as shown below using copy/paste. This info helps us to improve Quorvex:\n\n";
// Its recipient: the address of _QUORVEX_SUPPORT_EMAIL (the default when it is not defined; an
// empty value leaves the recipient to the mail client) under the support contact's name.
inline constexpr char16_t kSupportEmailVariable[] = u"_QUORVEX_SUPPORT_EMAIL";
inline constexpr char kSupportEmailDefault[] = "support@quorvex.invalid";
inline constexpr char kSupportName[] = "Quorvex Technical Support";
}  // namespace toolsSmallTexts

// The tester's items: the pattern and the text (multi-line texts).
enum {
  TOOLSSMALL_RegexPatternId = 40421,
  TOOLSSMALL_RegexTextId = 40422,
};

extern "C" {

// Whether the feature table editor or manager is read-only (true: no feature may be edited).
typedef bool (*ToolsFeatureEditLocked)(void);
void tools_setFeatureEditLocked(ToolsFeatureEditLocked query);
// Whether the user may change features: the Edit Feature Table privilege, and neither the
// manager nor the editor read-only.
bool tools_allowFeatureEdit(void);

// Tries pattern against text at wildcard level (below 4 the wildcard matcher, case-sensitive; 4
// and 5 a regular expression): result (256 bytes) "Pass", "Fail" or the compiler's error text.
// 0; 32768 for null arguments.
int tools_matchRegexText(WCharCP pattern, WCharCP text, int level, char* result);
// The tester of the dialog (null: the tool settings dialog): its pattern and text at the Regex
// settings' WildcardMode into the Regex settings' Result; the dialog synchronised. 32768 without
// a dialog.
int tools_matchRegex(MSDialogP db);

// With the MARROWTYPE application loaded: 32768 when _MARROWTYPE_WYSIWYG is undefined, or on
// and not switchOff; on with switchOff sends "WYSIWYG OFF" and tells the user. Otherwise 0.
int toolsDisplay_checkForMarrowtype(bool switchOff);

// Lists the product's variables into a temporary ".cfg" file, shows the report text and hands
// subject, body (computer, CAD platform, version, operating system, reason) and the file to the
// mail client, addressed to the support contact of _QUORVEX_SUPPORT_EMAIL. 0 when handed over,
// else 32768. The frame calls it when the host unloads the plug-in after it failed.
int tools_generateCrashReportEmail(WCharCP reason);

}  // extern "C"
