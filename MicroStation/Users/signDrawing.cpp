// signDrawing: signing a drawing behind the password typed again (signDrawing.h).
#include "MicroStation/Users/signDrawing.h"

#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Users/usersPassword.h"
#include "MicroStation/Users/signDrawingTexts.h"
#include "MicroStation/Watermark/certifyModel.h"
#include "MicroStation/Watermark/watermarkInfoBuild.h"
#include "MicroStation/Watermark/watermarkMarker.h"
#include "MicroStation/Watermark/watermarkPlace.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "com/comLog.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = wmSignText;

namespace {

// The checksum options of a check against the watermark: its attribute ids and the switches of
// its check flags and options.
void optionsOf(QVLIB_CHECKSUMOPTIONS* options, WatermarkInfo const& w) {
  // The two lambdas read different words, so a WATERMARK_CHECK_ bit belongs with flag and a
  // WATERMARK_OPT_ bit with option; a bit passed to the wrong one still compiles and tests
  // something else.
  auto flag = [&](unsigned bit) { return (w.checkFlags & bit) != 0; };
  auto option = [&](unsigned bit) { return (w.options & bit) != 0; };
  // The 19 switches reach watermark_setChecksumOptions by position alone, so an entry added or
  // moved changes the meaning of those after it. Entries 3 and 10, counted from zero, are negated:
  // a watermark with WATERMARK_OPT_NO_FONT_NUM set gives f[10] = false, while
  // WATERMARK_OPT_FONT_NAME set gives f[11] = true.
  const bool f[19] = {true,
                      true,
                      true,
                      !flag(WATERMARK_CHECK_NO_DEPENDENCIES),
                      flag(WATERMARK_CHECK_NO_ARCHIVE),
                      false,
                      true,
                      false,
                      false,
                      false,
                      !option(WATERMARK_OPT_NO_FONT_NUM),
                      option(WATERMARK_OPT_FONT_NAME),
                      false,
                      option(WATERMARK_OPT_CLEAR_COORDS),
                      option(WATERMARK_OPT_CLEAR_CUSTOM_STYLE),
                      option(WATERMARK_OPT_CLEAR_CUSTOM_STYLE_NAME),
                      option(WATERMARK_OPT_CLEAR_SOLID_HOLE),
                      option(WATERMARK_OPT_DIM_HDR_ONLY),
                      option(WATERMARK_OPT_CLEAR_MODTIME_DEP_LINKS)};
  watermark_setChecksumOptions(options, w.clearModifyIds, w.clearModifyCount, f);
}

// A null setting becomes an empty string, so the c_str() pointers taken from the results are never
// null.
std::u16string utf(const char* text) { return rt::fromUtf8(text ? text : ""); }

// The signing run of the certification engine over the active design file: the user's signature
// cells placed at the signature markers, with the checksum options of the newest valid watermark
// when there is one (so that both agree on what counts as a change), else the configured ones.
int signRun() {
  auto const& r = gSettings.dialog.report;
  auto const& w = r.watermarkOpts;
  auto const& c = gSettings.config;
  WatermarkValidTable const* valid = watermarkRead_validTable();
  QVLIB_CHECKSUMOPTIONS options{};
  bool undisplayed = r.iAddUndisplayedRefs != 0;
  if (valid->count > 0) {
    // The last entry counts as the newest: with count 3 it is infos[2]. Its own flag for
    // undisplayed references then replaces the configured one read above.
    WatermarkInfo const& newest = valid->infos[valid->count - 1];
    optionsOf(&options, newest);
    undisplayed = watermarkInfo_isCheckUndisplayedRefs(&newest);
  } else {
    watermark_setCurrentChecksumOptions(&options);
  }
  WChar design[512] = u"";
  if (DgnModelRefP active = mdlModelRef_getActive()) mdlModelRef_getDisplayName(active, design, 512, u", ");
  // These strings own the text that settings and run only point to, so they have to stay named
  // locals until certify_certifyModel has returned; a temporary in their place would leave
  // dangling pointers.
  const std::u16string exclusions = utf(c.cWatermarkCellExclusionsP), levels = utf(c.cWatermarkLevelExclusionsP),
                       ignored = utf(c.cCheckIgnoredLevelsP), refs = utf(c.cReportIgnoredReffilesP);
  const std::u16string reason = utf(loginDialog_getSigningComment());
  CertifySettings settings{exclusions.c_str(), levels.c_str(), ignored.c_str(), refs.c_str()};
  // A copy, so the run keeps one fixed profile even if gSettings.currentUser changes while it
  // works.
  UserProfile const user = gSettings.currentUser;
  int found = 0;
  CertifyRun run{};
  run.modelName = run.masterName = design;
  run.user = &user;
  run.reason = reason.c_str();
  run.settings = &settings;
  run.replaceExisting = run.place = run.passed = true;
  run.watermarksFound = &found;
  run.checkReferences = w.iCertifyRefFiles != 0;
  run.metadata = w.iCertifyMetaData != 0;
  run.rasterAttachments = w.iCertifyRasterRefs != 0;
  run.signature = true;
  run.referenceClipping = r.iClipReference != 0;
  run.markerSwitch = run.invalidateOnFailure = true;
  run.options = &options;
  run.scanPeriod = &gSettings.dialog.conform.period;
  // Legacy nesting overrides the configured level: with it set the depth is -1 whatever
  // iReportRefsNestlevel holds, otherwise a level of 3 is passed on as 3.
  run.nestingDepth = c.bReportRefsLegacyNesting ? -1 : c.iReportRefsNestlevel;
  run.ignoreGeoreferenced = true;
  run.checkUndisplayedRefs = undisplayed;
  run.ignoreClipped = !c.bWatermarksCheckClippedrefelms;
  run.ignoreExtracted = run.ignoreHidden = true;
  comLog_begin(T::kLogSection, 1);
  const int status = certify_certifyModel(&run);
  comLog_end(T::kLogSection, 1);
  return status;
}

// Never null, because signDrawing_setSigner turns null into signRun; certify_signDrawing therefore
// calls it without a check.
SignDrawingRun gSigner = signRun;

// The typed password against the verifier of the logged-in user's entry in the users list; the
// typed text is wiped whatever the outcome.
bool passwordAccepted() {
  char* typed = loginDialog_typedPassword();
  // The verifier is taken from the list entry and not from gSettings.currentUser, because
  // users_setCurrentUser wipes it in that copy. The look-up compares byte for byte, so "Anna" does
  // not find "anna".
  const UserProfile* profile = users_findFirstByLogin(users_getList(), gSettings.login.User);
  const bool ok = profile && typed && users_verifyPassword(profile, typed);
  // Has to follow the verification, which still reads the typed text through the pointer; by now
  // the answer is held in ok.
  loginDialog_forgetTypedPassword();
  return ok;
}

void refreshValidWatermarks() {
  WatermarkInfo infos[WATERMARK_READ_MAX];
  UInt32 positions[WATERMARK_READ_MAX] = {};
  int count = 0;
  watermarkRead_findValidWatermarks(infos, positions, &count, true, true);
}

}  // namespace

extern "C" {

QV_EXPORT void signDrawing_setSigner(SignDrawingRun run) { gSigner = run ? run : signRun; }

QV_EXPORT int certify_signDrawing(void) {
  return rt::guarded<int>(kError, [&]() -> int {
    // The logged-in state is asked again after the dialog, since its status alone does not prove a
    // log-in. A dialog that returns 0 without one yields kError, so the caller cannot take 0 for a
    // signed drawing.
    if (!loginDialog_loggedIn()) {
      const int status = server_openConnectDialog();
      if (!loginDialog_loggedIn()) return status != 0 ? status : kError;
    }
    // Refused privileges, cells that are not found and Cancel leave this value as it is; only the
    // signing run replaces it.
    int status = kError;
    const uint32_t wanted = USERPRIV_PlaceSignatureMarkers | USERPRIV_SignDrawing;
    // Compared with the whole mask, because a plain non-zero test would accept a user holding just
    // one of the two privileges.
    if ((gSettings.currentUser.ulPrivileges & wanted) != wanted) {
      errorMsg_noPrivilege(T::kPrivilegeSignDrawing);
    } else if (marker_findLibCells(utf(gSettings.currentUser.cSigMarkerCellA).c_str(),
                                   utf(gSettings.currentUser.cSignatureCellA).c_str(),
                                   utf(gSettings.currentUser.cSigCellLibraryA).c_str(), true)) {
      marker_testForMarkerCell(1);
      // A wrong password falls through to the warning and opens the prompt again. The loop ends on
      // a prompt that fails or is not confirmed with OK, or after one signing run, whatever status
      // that run returns.
      for (;;) {
        loginDialog_forgetTypedPassword();
        // Starts as Cancel, so a dialog that closes without storing an action signs nothing.
        int action = ACTIONBUTTON_CANCEL;
        if (mdlDialog_openModal(&action, nullptr, SIGNDIALOG_Id) != 0 || action != ACTIONBUTTON_OK) {
          loginDialog_forgetTypedPassword();
          break;
        }
        if (passwordAccepted()) {
          status = gSigner();
          break;
        }
        const std::u16string user = rt::fromLocale(gSettings.login.User);
        errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, T::kWrongPassword, user.c_str());
      }
    }
    // Also reached after a refusal or Cancel, but not by the early return of a log-in that failed.
    refreshValidWatermarks();
    return status;
  });
}

QV_EXPORT void cmd_quorvex_watermark_sign(WCharCP) { certify_signDrawing(); }

}  // extern "C"
