// mainCommand: the frame's key-ins (mainCommand.h).
#include "MicroStation/Main/mainCommand.h"

#include <cstring>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

#include "MicroStation/Draft/draft.h"
#include "MicroStation/Draft/draftSettings.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureFunc.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Main/mainInternal.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Main/mainStartup.h"
#include "MicroStation/Main/mainTexts.h"
#include "MicroStation/Main/mainUtility.h"
#include "MicroStation/Manager/ftmManager.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlLevel.h"
#include "host/app/AppLoader.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/file/mdlFile.h"
#include "host/input/CommandState.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/win/win_launch.h"
#include "qvConfig/qvConfig.h"
#include "qvConfig/qvConfigFile.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"
#include "qvView/qvView.h"

using qv::kError;

namespace {

// Carries out the frame's key-ins: starting programs and scripts, finding and selecting elements,
// opening and closing feature folders, and showing or exporting configuration. The entry points
// receive the unparsed rest of the key-in, trim it with arg and mostly return quietly when it is
// empty or malformed. Program starts share commandWords and startCommandLine, or queue a key-in
// through queueWithArgument; element searches share searchedModels and elementAt, whose
// descriptors the caller frees. Bodies that do more than forward one call run inside rt::guarded.
// Settings such as the zoom and the login come from the global gSettings.
constexpr unsigned kCmdRunProgram = 0x03060000, kCmdStartProgram = 0x03070000;

// A null argument becomes empty text, so callers need to test for empty only.
std::u16string arg(WCharCP unparsed) { return mainInternal::trimmed(unparsed ? unparsed : u""); }

using mainInternal::inQuotes;
using mainInternal::queueWithArgument;

// The format must take exactly one string, since value is the only argument passed.
void info(WCharCP format, std::u16string const& value) {
  WChar text[2048] = {};
  rt_snwprintf(text, 2048, format, value.c_str());
  errorMsg_logInfo(text);
}

// Decimal digits only; false for anything else or a value that does not fit.
bool parseUnsigned(std::u16string const& text, uint64_t limit, uint64_t* value) {
  // *value is written on success only; every false return leaves it as it was.
  if (text.empty()) return false;
  uint64_t v = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - u'0');
    // Tests before multiplying, so v cannot wrap. With limit 4294967295 and v 429496729, digit 5
    // passes because (limit - 5) / 10 is 429496729, while digit 6 gives 429496728 and is refused.
    if (v > (limit - digit) / 10) return false;
    v = v * 10 + digit;
  }
  *value = v;
  return true;
}

// The Conform zoom settings: a percentage p gives the factor 100/p - 1 (1 for p of 0 or less).
void zoomSettings(double* factor, double* minimum, int* view) {
  // For example 50 percent gives 100/50 - 1 = 1, 80 percent gives 0.25 and 100 percent gives 0.
  // The test for p above 0 also prevents a division by zero.
  auto const& c = gSettings.dialog.conform;
  *factor = c.dZoomFactor > 0 ? 100.0 / c.dZoomFactor - 1.0 : 1.0;
  *minimum = c.dMinimumRange;
  *view = c.iWindow;
}

// The active model and its direct attachments, in the host's order.
std::vector<DgnModelRefP> searchedModels() {
  std::vector<DgnModelRefP> models;
  ModelRefIteratorP it = nullptr;
  // Without an iterator the list is empty, and the searches simply find nothing.
  if (mdlModelRefIterator_create(&it, mdlModelRef_getActive(), MODELREF_ITERATE_Root | MODELREF_ITERATE_References, 0) != 0)
    return models;
  for (DgnModelRefP m = mdlModelRefIterator_getFirst(it); m; m = mdlModelRefIterator_getNext(it)) models.push_back(m);
  mdlModelRefIterator_free(&it);
  return models;
}

// On true the caller owns the descriptor and frees it with mdlElmdscr_freeAll; *out is cleared
// first, so a failed read does not leave an old pointer behind.
bool elementAt(DgnModelRefP model, UInt32 pos, MSElementDescrP* out) {
  *out = nullptr;
  return mdlElmdscr_read(out, pos, model, false, nullptr) > 0 && *out;
}

// A file position argument (unsigned 32-bit).
bool filePosArg(WCharCP unparsed, UInt32* pos) {
  uint64_t value = 0;
  // The limit makes the cast below lossless: 4294967295 is accepted, 4294967296 refused.
  if (!parseUnsigned(arg(unparsed), UINT32_MAX, &value)) return false;
  *pos = static_cast<UInt32>(value);
  return true;
}

// The first searched model with an element at pos (its descriptor in *d), or null.
DgnModelRefP firstModelWith(UInt32 pos, MSElementDescrP* d) {
  // The same position can hold an element in several models, so the order of searchedModels
  // decides. The descriptor passes to the caller.
  for (DgnModelRefP model : searchedModels())
    if (elementAt(model, pos, d)) return model;
  return nullptr;
}

// The element is selected even when zoom is off or there is no descriptor. The descriptor is only
// read here and stays the caller's.
void selectAndZoom(DgnModelRefP model, UInt32 pos, MSElementDescrP d, bool zoom) {
  mdlSelect_addElement(pos, model, true);
  if (!zoom || !d) return;
  double factor, minimum;
  int view;
  zoomSettings(&factor, &minimum, &view);
  qvView_windowElement(&d->el, factor, minimum, view, model);
}

// The words of a quoted command line, split by the command-line rules; each word's configuration
// variables expanded on its own, so a value cannot add or split arguments.
std::vector<std::u16string> commandWords(std::u16string const& line) {
  std::vector<std::u16string> words;
  int count = 0;
  char16_t** argv = win_commandLineToArgv(line.c_str(), &count);
  // The null test covers a line that could not be split; the result is then empty, which callers
  // treat as nothing to start.
  for (int i = 0; argv && i < count; ++i) {
    WChar expanded[1024] = {};
    // A word whose expansion fails is kept as typed instead of being dropped, so the later
    // arguments keep their places.
    words.emplace_back(qvConfig_expandN(expanded, argv[i], 1023) == 0 ? expanded : argv[i]);
  }
  win_freeArgv(argv);
  return words;
}

// The words quoted back into the command line the program would get.
std::u16string quotedLine(std::vector<std::u16string> const& words) {
  std::u16string line;
  for (auto const& w : words) {
    // The first call only measures, and the extra element holds the terminator the second call
    // writes. The resize below cuts the text at that terminator, or a null character would end up
    // inside the joined line.
    std::u16string q(win_quoteArgument(w.c_str(), nullptr, 0) + 1, u'\0');
    win_quoteArgument(w.c_str(), q.data(), q.size());
    q.resize(std::char_traits<char16_t>::length(q.c_str()));
    line += (line.empty() ? u"" : u" ") + q;
  }
  return line;
}

// Starts the program of a quoted command line with the rest as its argument vector (never a
// shell). A program that cannot be found is reported as not installed with the command line it
// would have had; one that fails to start with its command line.
void startCommandLine(WCharCP unparsed, bool wait) {
  // The words are split and expanded once, and both the start and the messages use them, so a
  // message shows the expanded values.
  std::vector<std::u16string> words = commandWords(arg(unparsed));
  if (words.empty() || words[0].empty()) return;
  WChar found[MAXFILELENGTH] = {};
  // The search result goes to the launch, while words[0] stays as given for the messages.
  if (qvFile_find(found, words[0].c_str(), nullptr, nullptr) != 0) {
    WChar text[4096] = {};
    rt_snwprintf(text, 4096, mainTexts::kNotInstalled, words[0].c_str(), quotedLine(words).c_str());
    errorMsg_logInfo(text);
    return;
  }
  // These are pointers into words, not copies, so words must stay alive and unchanged until the
  // launch returns. The program itself is left out, as it is passed separately, and a null ends
  // the vector.
  std::vector<char16_t const*> args;
  for (size_t i = 1; i < words.size(); ++i) args.push_back(words[i].c_str());
  args.push_back(nullptr);
  if (win_launchProgram(found, args.data(), nullptr, wait ? WIN_LAUNCH_WAIT : 0, nullptr) != 0)
    info(mainTexts::kStartFailed, quotedLine(words));
}

}  // namespace

extern "C" {

QV_EXPORT void command_unload(WCharCP) {
  // Queued instead of done here, so this function can return before its own application is
  // unloaded.
  mdlDialog_cmdNumberQueue(0, APPHOST_UnloadCommand, mdlSystem_getCurrTaskID(), 0);
}

QV_EXPORT void command_levelDisplay(WCharCP unparsed) {
  rt::guarded([&] {
    std::u16string name = arg(unparsed);
    if (name.empty()) return;
    for (DgnModelRefP model : searchedModels()) {
      LevelId level = 0;
      if (mdlLevel_getIdFromName(&level, model, name.c_str()) != 0) continue;
      // Only asked: whether the level shows in the Conform view has no effect here.
      (void)mdlView_getLevelDisplay(model, gSettings.dialog.conform.iWindow, level, LEVEL_DISPLAY_TYPE_View);
      return;
    }
  });
}

QV_EXPORT void command_runScript(WCharCP unparsed) {
  rt::guarded([&] {
    std::u16string name = arg(unparsed);
    if (name.empty()) return;
    WChar found[MAXFILELENGTH] = {};
    // The found path only proves that the script exists; the key-in sent below carries the name as
    // typed.
    if (qvFile_find(found, name.c_str(), u"_QUORVEX_SCRIPTS_DIR", nullptr) != 0) {
      info(mainTexts::kScriptNotFound, name);
      return;
    }
    std::u16string keyin = u"DOS " + inQuotes(name);
    mdlInput_sendKeyin(keyin.c_str(), 0, INPUTQ_END, nullptr);
  });
}

QV_EXPORT void command_runProgram(WCharCP unparsed) {
  rt::guarded([&] { startCommandLine(unparsed, false); });
}

QV_EXPORT void command_runProgramAndWait(WCharCP unparsed) {
  rt::guarded([&] { startCommandLine(unparsed, true); });
}

QV_EXPORT void command_startProgram(WCharCP unparsed) {
  // Started directly with its argument vector (no command processor's start command).
  rt::guarded([&] { startCommandLine(unparsed, false); });
}

QV_EXPORT void command_restartCurrentCommand(WCharCP) { mdlState_restartCurrentCommand(); }

QV_EXPORT void command_draftFeatureById(WCharCP unparsed) {
  rt::guarded([&] {
    uint64_t id = 0;
    // The INT32_MAX limit makes the casts to int lossless. Zero passes the parser and is therefore
    // refused separately.
    if (!parseUnsigned(arg(unparsed), INT32_MAX, &id) || id == 0) return;
    QVLIB_SYMBOLOGYFEATURE* tree = main_getFeatureTree();
    QVLIB_SYMBOLOGYFEATURE* feature = tree ? feature_getById(tree, static_cast<int>(id)) : nullptr;
    if (!feature) return;
    std::u16string script = rt::fromUtf8(feature->options.keyinScript);
    gSettings.dialog.draft.iActiveFeatureID = static_cast<int>(id);
    draft_callFeatureKeyin(script.c_str(), static_cast<int>(id));  // the drafting engine's rewriting
    draft_setNonKeyinSettings(&feature->options);
  });
}

// The out buffer must hold 512 characters. It is written only on success, after the folder exists
// on disk.
QV_EXPORT int command_getLaunchFolder(WCharP out) {
  return rt::guarded(kError, [&]() -> int {
    if (!out) return kError;
    std::u16string user = rt::fromUtf8(gSettings.login.User), database = rt::fromUtf8(gSettings.login.cDatabaseNameA),
                   discipline = rt::fromUtf8(gSettings.login.Discipline);
    WChar cache[MAXFILELENGTH] = {};
    if (fDict_getCachePath(cache, user.c_str(), database.c_str(), discipline.c_str(), gSettings.login.Type, nullptr,
                           nullptr, true) != 0)
      return kError;
    std::u16string folder = cache;
    size_t slash = folder.find_last_of(u"/\\");
    // Drops the last part when it contains a dot, taking it for a file name: "C:/cache/a.dat"
    // becomes "C:/cache", and the result "C:/cache/Launch". A path ending in a separator, or
    // without a dot in its last part, is kept whole.
    if (slash != std::u16string::npos && slash + 1 < folder.size() && folder.find(u'.', slash) != std::u16string::npos)
      folder.resize(slash);
    if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\') folder += u"/";
    folder += u"Launch";
    // 511 characters plus the terminator fill the caller's buffer exactly.
    if (folder.size() > 511) return kError;
    std::error_code ec;
    // A folder that already exists is not an error, so repeated calls succeed.
    std::filesystem::create_directories(rt::osPath(folder), ec);
    if (ec) return kError;
    // The extra character copied is the terminator.
    std::char_traits<char16_t>::copy(out, folder.c_str(), folder.size() + 1);
    return 0;
  });
}

QV_EXPORT void command_launchProgramCopy(WCharCP unparsed) {
  rt::guarded([&] {
    // Variables are expanded here, so the queued key-in carries their values.
    std::vector<std::u16string> words = commandWords(arg(unparsed));
    if (words.empty() || words[0].empty()) return;
    std::u16string program = words[0];
    findfileinfo source{};
    if (!qvFile_getInfo(program.c_str(), &source) || (source.attributes & FILEATTR_DIRECTORY)) {
      // A program file that is not there is named before anything is copied or launched.
      errorMsg_logInfoV(mainTexts::kProgramNotFound, program.c_str());
      return;
    }
    WChar folder[512] = {};
    if (command_getLaunchFolder(folder) != 0) return;
    // Only the file's own name is used, so programs of the same name from different folders share
    // one copy, and the comparison below decides whether it is replaced.
    std::u16string copy = std::u16string(folder) + u"/" + source.name;
    findfileinfo local{};
    // Size, date and time must all match for the local copy to be reused without copying again.
    const bool same = qvFile_getInfo(copy.c_str(), &local) && local.size == source.size &&
                      local.date == source.date && local.time == source.time;
    if (!same) {
      std::error_code ec;
      std::filesystem::copy_file(rt::osPath(program), rt::osPath(copy), std::filesystem::copy_options::overwrite_existing, ec);
      if (ec) return;
      // The copy takes over the source's time; with the time of copying, the comparison above
      // would fail at the next launch and copy again.
      std::filesystem::last_write_time(rt::osPath(copy), std::filesystem::last_write_time(rt::osPath(program), ec), ec);
    }
    // The original program word goes, as the local copy takes its place: "C:/tools/a.exe" with
    // argument x is queued as the quoted copy followed by x.
    words.erase(words.begin());
    queueWithArgument(kCmdRunProgram, inQuotes(copy) + (words.empty() ? u"" : u" " + quotedLine(words)));
  });
}

QV_EXPORT void command_closeAllFolders(WCharCP) {
  rt::guarded([&] {
    QVLIB_SYMBOLOGYFEATURE* tree = main_getFeatureTree();
    if (!tree) return;
    // A single loaded table stays open: its folders are closed from its first child on.
    QVLIB_SYMBOLOGYFEATURE* start = !tree->next && tree->firstChild ? tree->firstChild : tree;
    // The null argument stands for closed; command_openAllFolders passes a pointer to 1 through
    // the same callback. The flag limits the walk to group features.
    featureTable_modifyFeaturesByFlag(start, &featureFunc_setFolderOpen, nullptr, false, FEATURE_FLAG_Group);
  });
}

QV_EXPORT void command_openAllFolders(WCharCP) {
  rt::guarded([&] {
    // Static, so the address given to the callback stays valid after this call.
    static int on = 1;
    if (QVLIB_SYMBOLOGYFEATURE* tree = main_getFeatureTree())
      featureTable_modifyFeaturesByFlag(tree, &featureFunc_setFolderOpen, &on, false, FEATURE_FLAG_Group);
  });
}

QV_EXPORT void command_selectElementByFilePos(WCharCP unparsed) {
  rt::guarded([&] {
    UInt32 pos = 0;
    if (!filePosArg(unparsed, &pos)) return;
    MSElementDescrP d = nullptr;
    // An element found by the search is selected and zoomed to. The active model is then tried on
    // its own, which matters when the list of models could not be built; a hit there is selected
    // without zooming.
    if (DgnModelRefP model = firstModelWith(pos, &d)) {
      selectAndZoom(model, pos, d, true);
    } else if (elementAt(mdlModelRef_getActive(), pos, &d)) {
      selectAndZoom(mdlModelRef_getActive(), pos, d, false);
    }
    // Freed only now, because selectAndZoom still reads the element from the descriptor.
    mdlElmdscr_freeAll(&d);
  });
}

QV_EXPORT void command_selectElementById(WCharCP unparsed) {
  rt::guarded([&] {
    // Element ids are unsigned 64-bit numbers: every id can be found, also those above 2^31 - 1.
    uint64_t id = 0;
    if (!parseUnsigned(arg(unparsed), UINT64_MAX, &id)) return;
    for (DgnModelRefP model : searchedModels()) {
      const UInt32 eof = mdlModelRef_getEof(model);
      // There is no lookup by id here, so every position up to the end of the model is tried, and
      // those where no element can be read are skipped. The cost grows with the size of the
      // models, not with the number of elements.
      for (UInt32 pos = 0; pos < eof; ++pos) {
        MSElementDescrP d = nullptr;
        if (!elementAt(model, pos, &d)) continue;
        const bool hit = static_cast<uint64_t>(mdlElement_getID(&d->el)) == id;
        if (hit) selectAndZoom(model, pos, d, true);
        // Freed in each round, hit or not, and only after the zoom has used it; returning before
        // this line would leak the descriptor.
        mdlElmdscr_freeAll(&d);
        if (hit) return;
      }
    }
  });
}

QV_EXPORT void command_zoomElementByFilePos(WCharCP unparsed) {
  rt::guarded([&] {
    UInt32 pos = 0;
    MSElementDescrP d = nullptr;
    // A malformed argument and a position without an element both end as null, so one test covers
    // them. Unlike the selection key-in there is no second try on the active model.
    DgnModelRefP model = filePosArg(unparsed, &pos) ? firstModelWith(pos, &d) : nullptr;
    if (!model) return;
    double factor, minimum;
    int view;
    zoomSettings(&factor, &minimum, &view);
    // Windows the whole descriptor, where selectAndZoom passes only its first element.
    qvView_windowElmDescrP(d, factor, minimum, view, model);
    mdlSelect_addElement(pos, model, true);
    mdlElmdscr_freeAll(&d);
  });
}

QV_EXPORT void command_exportConfiguration(WCharCP unparsed) {
  rt::guarded([&] {
    std::u16string pattern = arg(unparsed);
    // Without an argument every variable is exported. The cut to 255 characters below applies to
    // typed patterns.
    if (pattern.empty()) pattern = u"*";
    if (pattern.size() > 255) pattern.resize(255);
    FileOpenParams params{};
    params.openMode = FILEOPEN_MODE_Save;
    rt_wcsncpy(params.title, mainTexts::kExportTitle, MAXFILELENGTH - 1);
    rt_wcsncpy(params.filterString, mainTexts::kExportFilter, FILEOPEN_FILTER_LENGTH - 1);
    rt_wcsncpy(params.defaultName, mainTexts::kExportName, MAXFILELENGTH - 1);
    rt_wcsncpy(params.defaultFilter, mainTexts::kExportName, MAXFILELENGTH - 1);
    WChar chosen[MAXFILELENGTH] = {};
    // Any result but 0, such as a cancelled dialog, ends the export before a file is written.
    if (mdlDialog_fileOpenExt(chosen, nullptr, &params, 0) != 0) return;
    if (qvConfig_outputSubset(chosen, pattern.c_str(), nullptr, QVSTRING_WILDCARD_Simple, false, true, true) != 0) return;
    // Reached only after the file was written; the path is quoted because it may contain spaces.
    qvMisc_runProgram(inQuotes(chosen).c_str(), false, nullptr);
  });
}

QV_EXPORT void command_showLaunchParameters(WCharCP) {
  rt::guarded([&] {
    // The host's own command line is a Windows host's; here the line is built and shown, and
    // runs only when the program it names exists.
    WChar root[256] = {};
    // Without _ROOTDIR there is no program path to build, so nothing is shown.
    if (qvConfig_getString(u"_ROOTDIR", root, 255) != 0) return;
    WChar base[256] = {};
    std::u16string program;
    if (qvConfig_getString(u"_USTN_PRODUCT_FILEBASENAME", base, 255) == 0)
      program = std::u16string(base) + u".exe";
    else if (mdlSystem_isCfgVarDefined(u"_MSDRAFT") && !mdlSystem_isCfgVarDefined(u"_MICROSTATION"))
      program = u"draft.exe";
    else
      program = u"ustation.exe";
    // Root and program name are joined without a separator, so _ROOTDIR has to end with one.
    std::u16string line = u"\"" + std::u16string(root) + program + u"\" ";
    // An undefined variable reads as empty text, so callers that must tell the two apart also ask
    // mdlSystem_isCfgVarDefined.
    auto value = [](WCharCP name) {
      WChar v[258] = {};
      return qvConfig_getString(name, v, 257) == 0 ? std::u16string(v) : std::u16string();
    };
    // A configuration file given by -wc takes precedence: it suppresses -wr and the project file
    // form of -wp below.
    const bool wc = !value(u"MS_CONFIG").empty();
    if (wc) line += u"-wc" + inQuotes(value(u"MS_CONFIG")) + u" ";
    bool wr = false;
    if (mdlSystem_isCfgVarDefined(u"_USTN_WORKSPACEROOT")) {
      std::u16string wsRoot = value(u"_USTN_WORKSPACEROOT"), installed = value(u"_USTN_INSTALLED_WORKSPACEROOT");
      // The workspace root is passed only when it differs from the installed one.
      if (mdlSystem_isCfgVarDefined(u"_USTN_INSTALLED_WORKSPACEROOT") && installed != wsRoot && !wc) {
        line += u"-wr" + inQuotes(wsRoot) + u" ";
        wr = true;
      }
      if (mdlSystem_isCfgVarDefined(u"_USTN_PROJECTSROOT")) {
        std::u16string projects = value(u"_USTN_PROJECTSROOT");
        // rfind at position 0 tests for a prefix. With root "C:/ws/", projects in "D:/jobs/" lie
        // outside and need the full _USTN_PROJECTCFG, while "C:/ws/projects/" lies inside and the
        // project name is enough. The name is also used when -wc or -wr was already written or no
        // project file is defined.
        if (projects.rfind(wsRoot, 0) != 0 && !wc && !wr && mdlSystem_isCfgVarDefined(u"_USTN_PROJECTCFG"))
          line += u"-wp" + inQuotes(value(u"_USTN_PROJECTCFG")) + u" ";
        else if (mdlSystem_isCfgVarDefined(u"_USTN_PROJECTNAME"))
          line += u"-wp" + inQuotes(value(u"_USTN_PROJECTNAME")) + u" ";
      }
    }
    if (mdlSystem_isCfgVarDefined(u"_USTN_USER") && mdlSystem_isCfgVarDefined(u"_USTN_USERCFG")) {
      std::u16string userCfg = value(u"_USTN_USERCFG");
      // The same prefix rule for the user: a configuration file outside the user folder is passed
      // by path, one inside it by user name.
      if (userCfg.rfind(value(u"_USTN_USER"), 0) != 0)
        line += u"-wu" + inQuotes(userCfg) + u" ";
      else if (mdlSystem_isCfgVarDefined(u"_USTN_USERNAME"))
        line += u"-wu" + inQuotes(value(u"_USTN_USERNAME")) + u" ";
    }
    WChar entry[512] = {};
    rt_wcsncpy(entry, line.c_str(), 511);
    int toggle = 0;
    // The dialog edits entry in place, so the text run below is what the user confirmed, not the
    // line built above.
    if (qvDialogMsgBox_textOKCancel(entry, &toggle, mainTexts::kLaunchParamsTitle, mainTexts::kLaunchParamsText,
                                    mainTexts::kLaunchTarget, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    -1304) != ACTIONBUTTON_OK)
      return;
    // The switch is added after the dialog, so the user does not see it in the proposed line; a
    // blank is put before it only when the text does not already end with one.
    std::u16string run = entry;
    if (run.empty() || run.back() != u' ') run += u" ";
    run += u"-debug";
    if (qvMisc_runProgram(run.c_str(), true, nullptr) != 0) return;
    // Holds here until the user confirms, since the debug log opened next comes from the run just
    // started.
    if (mdlDialog_openMessageBox(DIALOGID_MsgBoxConfirm, mainTexts::kDebugLogRunning,
                                 MessageBoxIconType_Information) != ACTIONBUTTON_OK)
      return;
    WChar debugLog[MAXFILELENGTH] = {};
    // The path of the log contains variables and is expanded here, before it is quoted into the
    // key-in.
    if (qvConfig_expandN(debugLog, mainTexts::kDebugLogPath, MAXFILELENGTH - 1) != 0) return;
    queueWithArgument(kCmdStartProgram, inQuotes(debugLog));
  });
}

// Returns 0 once the start is queued, which says nothing about how the program ends, and kError
// when the variable or its file is missing. The flag warn only decides whether a message is shown;
// the last parameter is ignored.
QV_EXPORT int command_runFileFromConfig(WCharCP variable, bool warn, bool) {
  return rt::guarded(kError, [&]() -> int {
    if (!variable) return kError;
    WChar value[MAXFILELENGTH] = {};
    if (qvConfig_getAndExpandN(value, variable, MAXFILELENGTH - 1) != 0) {
      if (warn) {
        WChar text[1024] = {};
        rt_snwprintf(text, 1024, mainTexts::kFileFromConfigUndefined, variable);
        errorMsg_logMessage(text, DIALOGID_MsgBox, MessageBoxIconType_Critical, true);
      }
      return kError;
    }
    WChar found[MAXFILELENGTH] = {};
    // The variable may be defined and still name a file that is not there, so this case has its
    // own message with both the value and the variable.
    if (qvFile_find(found, value, nullptr, nullptr) != 0) {
      if (warn) {
        WChar text[2048] = {};
        rt_snwprintf(text, 2048, mainTexts::kFileFromConfigMissing, value, variable);
        errorMsg_logMessage(text, DIALOGID_MsgBox, MessageBoxIconType_Critical, true);
      }
      return kError;
    }
    // Done before the key-in is queued, so these folders are set by the time the program starts.
    for (WCharCP name : {u"QUORVEX_INSTALL_DIR", u"_QUORVEX_DICT_DIR", u"_QUORVEX_SCRIPTS_DIR", u"_QUORVEX_DOWNLOAD_DICT_FILE"})
      qvConfig_setEnvDir(name);
    queueWithArgument(kCmdRunProgram, inQuotes(found));
    return 0;
  });
}

}  // extern "C"
