// ftmOpen: the Open feature tables key-in with a list of names (see ftmCommands.h).
#include <cstdio>
#include <string>

#include "MicroStation/Draft/draftDialog.h"
#include "MicroStation/FTE/ftm.h"
#include "MicroStation/FTE/ftmCommands.h"
#include "MicroStation/FTE/ftmTexts.h"
#include "MicroStation/Features/featureTable.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Common/mainSettings.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"

namespace {

// Strips spaces and tabs at both ends and nothing else; null or blank text gives an empty string.
// The npos test must come before substr, which throws when its start lies past the end.
std::u16string trimmed(WCharCP text) {
  std::u16string s = text ? text : u"";
  const size_t b = s.find_first_not_of(u" \t"), e = s.find_last_not_of(u" \t");
  return b == std::u16string::npos ? std::u16string() : s.substr(b, e - b + 1);
}

// The array reference supplies the field's size, so longer text is cut to N - 1 characters and the
// field stays terminated.
template <size_t N>
void setText(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

// Stays null until a callback is registered, so the open command tests it before the call.
FtmConformInitialise gConformInitialise = nullptr;  // ftm_setConformInitialise

}  // namespace

extern "C" QV_EXPORT void ftm_setConformInitialise(FtmConformInitialise initialise) { gConformInitialise = initialise; }

extern "C" QV_EXPORT void cmd_quorvex_ftm_open(WCharCP unparsed) {
  comLog_begin(ftmText::kOpenSection, 0);
  rt::guarded([&] {
    const std::u16string names = trimmed(unparsed);
    if (names.empty()) {
      comLog_print(true, 0, ftmText::kOpenNeedsManager);
      return;
    }
    // The login holds 8-bit texts while the import takes UTF-16, so both are widened first and
    // kept in locals whose c_str() outlives the call.
    auto const& login = gSettings.login;
    const std::u16string database = rt::fromUtf8(login.cDatabaseNameA), discipline = rt::fromUtf8(login.Discipline);
    FEATURE_MODEL_SETTINGS* settings = featureModel_getSettings();
    const int status = featureTable_importTableFromList(&settings->loadedTree, &settings->loadedTables, names.c_str(),
                                                        database.c_str(), discipline.c_str(), false, true);
    if (status == 0) {
      // Stored on success alone: after a failed import the earlier selection stays, and the
      // conform callback below receives that one.
      setText(gSettings.dialog.ftm.cSelectedDictsA, rt::toLocale(names));
      comLog_print(true, 0, ftmText::kOpenLoaded, names.c_str(),
                   settings->loadedTree ? featureTable_getListSize(settings->loadedTree) : 0);
    } else {
      errorMsg_logInfoV(ftmText::kOpenFailed, names.c_str());
    }
    // From here on the steps run after a failed import too.
    featureTable_initialise();
    if (gConformInitialise) gConformInitialise(rt::fromUtf8(gSettings.dialog.ftm.cSelectedDictsA).c_str());
    draft_initialise();
  });
  comLog_end(ftmText::kOpenSection, 0);
}
