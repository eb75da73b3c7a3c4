// mainHooksDesign: the product's ribbon library check when a design file opens
// (mainHooks_checkRibbonLibrary, called by mainHooks_newDesignFile).
//
// The ribbon needs "Quorvex.dgnlib" among the host's design libraries, which the host takes from
// MS_GUIDGNLIBLIST at start-up. When it is missing and the library exists in the server folder,
// the user may have the variable rewritten in the user configuration file (atomically, by the
// host's configuration-file rewrite; the host must be restarted to load it) or open that file;
// when the library is missing from the server folder too, the user is told where it belongs.
// Either box can be switched off ("Do not show me again.", iConnectDGNLIBPrompt).
#include <string>

#include "MicroStation/Main/mainHooks.h"
#include "MicroStation/Main/mainInternal.h"
#include "MicroStation/Main/mainSettings.h"
#include "MicroStation/Main/mainTexts.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_string.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"

namespace {

constexpr unsigned kCmdRunProgram = 0x03060000;
constexpr int kChoiceBoxId = -1304, kPromptBoxId = -1302;
enum RibbonChoice { kIgnore = 0, kAddToUserCfg = 1, kReviewUserCfg = 2 };

std::u16string joinParagraphs(std::initializer_list<std::u16string> parts) {
  std::u16string text;
  for (auto const& p : parts) text += (text.empty() ? u"" : u"\n\n") + p;
  return text;
}

void offerRewrite(std::u16string const& userValue) {
  int choice = kIgnore, dontShow = gSettings.dialog.prompts.disabled.iConnectDGNLIBPrompt;
  const std::u16string text =
      joinParagraphs({mainTexts::kRibbonNotDefined, mainTexts::kRibbonWithout, mainTexts::kRibbonAskRewrite});
  const int answer = qvDialogMsgBox_radioOKCancel(&choice, &dontShow, mainTexts::kRibbonTitle, text.c_str(),
                                                  mainTexts::kRibbonIgnore, mainTexts::kRibbonAdd,
                                                  mainTexts::kRibbonReview, nullptr, mainTexts::kRibbonDontShow,
                                                  kChoiceBoxId);
  gSettings.dialog.prompts.disabled.iConnectDGNLIBPrompt = dontShow ? 1 : 0;
  if (answer != ACTIONBUTTON_OK) return;
  WString userCfg;
  if (mdlSystem_getCfgVar(&userCfg, u"_USTN_USERCFG") != 0 || !*userCfg.c_str()) return;
  if (choice == kAddToUserCfg) {
    const std::u16string value = userValue + u";" + mainTexts::kRibbonLibraryPath;
    qvConfig_rewriteCfgVarFile(userCfg.c_str(), u"MS_GUIDGNLIBLIST", value.c_str());
  } else if (choice == kReviewUserCfg) {
    const std::u16string quoted = u"\"" + std::u16string(userCfg.c_str()) + u"\"";
    mdlDialog_cmdNumberQueue(0, mainCommandNumber(kCmdRunProgram), rt::toUtf8(quoted).c_str(), 1);
  }
}

// Whether any of the host's design libraries (with or without levels) is the ribbon library.
bool ribbonLibraryLoaded() {
  auto same = [](DgnModelRefP, WCharCP file, void*) -> int {
    if (!file) return 0;
    std::u16string name = file;
    const size_t slash = name.find_last_of(u"\\/");
    if (slash != std::u16string::npos) name.erase(0, slash + 1);
    return rt_wcsicmp(name.c_str(), mainTexts::kRibbonLibrary) == 0 ? 1 : 0;
  };
  return mdlDgnLib_iterate(same, 0, nullptr) == 1;
}

void reportMissing(WCharCP expanded) {
  WChar provided[2048] = {};
  rt_snwprintf(provided, 2048, mainTexts::kRibbonProvided, mainTexts::kRibbonLibraryPath, expanded);
  const std::u16string text = joinParagraphs(
      {mainTexts::kRibbonNotDefined, provided, mainTexts::kRibbonWithout, mainTexts::kRibbonCheckInstall});
  int dontShow = gSettings.dialog.prompts.disabled.iConnectDGNLIBPrompt;
  qvDialogMsgBox_promptOKCancel(&dontShow, mainTexts::kRibbonTitle, text.c_str(), mainTexts::kRibbonDontShow,
                                nullptr, nullptr, kPromptBoxId);
  gSettings.dialog.prompts.disabled.iConnectDGNLIBPrompt = dontShow ? 1 : 0;
}

}  // namespace

extern "C" void mainHooks_checkRibbonLibrary(void) {
  rt::guarded([] {
    if (gSettings.dialog.report.bGenerating || gSettings.dialog.prompts.disabled.iConnectDGNLIBPrompt) return;
    if (ribbonLibraryLoaded()) return;
    WString userValue;
    if (mdlSystem_getUnexpandedCfgVar(&userValue, u"MS_GUIDGNLIBLIST") != 0) return;
    WChar expanded[MAXFILELENGTH] = {};
    if (qvConfig_expandN(expanded, mainTexts::kRibbonLibraryPath, MAXFILELENGTH - 1) != 0) return;
    if (qvFile_exists(expanded))
      offerRewrite(userValue.c_str());
    else
      reportMissing(expanded);
  });
}
