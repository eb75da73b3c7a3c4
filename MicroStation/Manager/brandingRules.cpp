// brandingRules: the branding rename rules (brandingRules.h).
#include "MicroStation/Manager/brandingRules.h"

#include <cstring>
#include <ctime>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Manager/brandingRulesTexts.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/standards.h"
#include "MicroStation/Server/standardsSetup.h"
#include "MicroStation/Common/loginState.h"
#include "errorMsg/errorMsg.h"
#include "qvDB/qvDB.h"
#include "com/comLog.h"
#include "host/dgn/mdlModelRef.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"
#include "qvData/dgnData.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringMatch.h"

using qv::kError;
namespace T = wmBrandText;

namespace brandingRules {

namespace {

std::u16string trimmed(std::u16string const& s) { return std::u16string(rt::trimmed(s)); }

// Splits at any of the separators outside double quotes (at most limit cuts; 0: no limit); the
// quotes are dropped unless kept.
std::vector<std::u16string> split(std::u16string const& text, std::u16string const& separators, size_t limit,
                                  bool keepQuotes = false) {
  // Starting with one empty member keeps out.back() valid throughout, and empty text yields one
  // empty member rather than none.
  std::vector<std::u16string> out(1);
  bool quoted = false;
  for (char16_t c : text) {
    if (c == u'"') {
      quoted = !quoted;
      // A cut is made only while out holds at most limit members: with limit 2, "a.b.c.d" becomes
      // "a", "b" and "c.d". A quote left open turns the rest of the text into one member.
      if (keepQuotes) out.back() += c;
    } else if (!quoted && separators.find(c) != std::u16string::npos && (limit == 0 || out.size() <= limit)) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// standard.discipline.table, filled from the right.
void parts(std::u16string const& side, std::u16string (&out)[3]) {
  // parseRules kept the quotes up to here so that a quoted dot does not cut; this split drops
  // them.
  std::vector<std::u16string> p = split(side, u".", 2);
  for (auto& s : out) s.clear();
  // Missing parts are the leading ones: "Roads.Signs" gives out[1] = "Roads" and out[2] = "Signs",
  // and out[0] stays empty, which as a search part matches any standard.
  for (size_t k = 0; k < p.size(); ++k) out[3 - p.size() + k] = trimmed(p[k]);
}

}  // namespace

// Turns the configured text into rules, silently skipping malformed members. For example,
// Demo.Roads.Old:New;"A,B":C gives two rules: the first searches Demo, Roads, Old and replaces
// with table New alone, the second searches for the table A,B. Text that is empty or starts with
// "0" gives no rules.
std::vector<Rule> parseRules(std::u16string const& text) {
  std::vector<Rule> rules;
  if (text.empty() || text[0] == u'0') return rules;
  for (std::u16string const& member : split(text, u",;", 0, true)) {
    // The first ":" outside quotes joins the two sides.
    const std::vector<std::u16string> sides = split(member, u":", 1, true);
    if (sides.size() < 2) continue;
    // The length of the first side is the colon's position in member only because split kept the
    // quotes; with them dropped, the offset would fall short.
    const size_t colon = sides[0].size();
    const std::u16string search = trimmed(member.substr(0, colon)), replace = trimmed(member.substr(colon + 1));
    if (search.empty() || replace.empty()) continue;
    Rule r;
    parts(search, r.search);
    parts(replace, r.replace);
    rules.push_back(r);
  }
  return rules;
}

// Tells whether a name can serve as a single folder or file name. Separators, colons, control
// characters and any ".." are refused, so "a..b" fails too; callers test this before a name
// reaches a directory or data source lookup.
bool isPlainName(std::u16string const& name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  for (char16_t c : name)
    if (c < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == 0x7F) return false;
  return name.find(u"..") == std::u16string::npos;
}

}  // namespace brandingRules

namespace {

// Holds the named log open for one rule. The destructor closes it, so every return path of the
// caller does too, and all lines of the rule share the time taken at construction.
struct Log {
  rt_FILE* stream = comLog_openNamedLog(0, T::kLogName);
  std::u16string stamp;
  Log() {
    const std::time_t now = std::time(nullptr);
    char text[32] = {};
    std::tm local{};
    // If the local time cannot be had, text stays empty and the lines carry an empty stamp.
    if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
    stamp = rt::fromUtf8(text);
  }
  ~Log() { comLog_closeNamedLog(&stream); }
  template <typename... A>
  void line(int level, WCharCP form, A... args) {
    // The stamp is passed ahead of the caller's arguments, so each form must take it as its first
    // one.
    comLog_printToFile(stream, level, form, stamp.c_str(), args...);
  }
};

// A null, empty or "*" part sets no restriction. Callers ask this first, so matches is not handed
// a null pattern.
bool anything(WCharCP part) { return !part || !*part || std::u16string(part) == u"*"; }

// A null text is compared as an empty one, and a comparison that fails counts as no match.
bool matches(WCharCP pattern, WCharCP text) {
  bool matched = false;
  return qvStringMatch_withWildcards(&matched, pattern, text ? text : u"", QVSTRING_WILDCARD_Simple, true) == 0 &&
         matched;
}

WCharCP orEmpty(WCharCP t) { return t ? t : u""; }

// Takes over a string allocated by the library: copies it, frees it and returns the copy, empty
// for null. The pointer must not be used afterwards.
std::u16string own(WCharP* text) {
  std::u16string out = *text ? *text : u"";
  qvStringDynamic_free(text);
  return out;
}

}  // namespace

extern "C" {

// Applies one rule to the active model's branding. Standard, discipline and tables must each match
// their search part; then the matching table names give way to the replacement and a new record is
// stored. Its standard and discipline come from gSettings.login. Returns 0 only when the record
// was stored.
QV_EXPORT int branding_applyRenameRule(WCharCP searchStandard, WCharCP searchDiscipline, WCharCP searchTable,
                                       WCharCP replaceStandard, WCharCP replaceDiscipline, WCharCP replaceTable,
                                       QVLIB_LINKEDLISTNODE* availableTables, WCharCP brandedStandard,
                                       WCharCP brandedDiscipline, WCharCP brandedTables) {
  // An empty search table is allowed and means any table, but a null one is refused, as is a
  // replacement without a table name.
  if (!searchTable || !replaceTable || !*replaceTable) return kError;
  return rt::guarded<int>(kError, [&]() -> int {
    Log log;
    log.line(T::kSearchLevel, T::kSearch, orEmpty(searchStandard), orEmpty(searchDiscipline), searchTable,
             orEmpty(replaceStandard), orEmpty(replaceDiscipline), replaceTable);
    if (!anything(searchStandard) && !matches(searchStandard, brandedStandard)) {
      log.line(T::kDetailLevel, T::kNotForStandard, searchStandard);
      return kError;
    }
    log.line(T::kDetailLevel, T::kMatchStandard, orEmpty(searchStandard),
             brandedStandard && *brandedStandard ? brandedStandard : T::kNoStandard);
    if (!anything(searchDiscipline) && !matches(searchDiscipline, brandedDiscipline)) {
      log.line(T::kDetailLevel, T::kNotForDiscipline, searchDiscipline);
      return kError;
    }
    log.line(T::kDetailLevel, T::kMatchDiscipline, orEmpty(searchDiscipline), orEmpty(brandedDiscipline));
    std::u16string tables = orEmpty(brandedTables);
    if (!anything(searchTable)) {
      bool matched = false;
      WCharCP member = nullptr;
      qvStringAsList_findMatchingMember(&matched, &member, tables.c_str(), searchTable, QVSTRING_WILDCARD_Simple,
                                        nullptr, u" ", nullptr, u",", u"\"", true);
      if (!matched) return kError;
      log.line(T::kDetailLevel, T::kMatchTables, orEmpty(searchDiscipline), tables.c_str());
      log.line(T::kDetailLevel, T::kRemoveTable, searchTable, tables.c_str());
      WCharP kept = nullptr;
      // Matching names are taken out first and the replacement is appended at the end: with
      // "Roads,Signs,Bridges" and a rule from Signs to Marks, kept is "Roads,Bridges" and tables
      // becomes "Roads,Bridges,Marks".
      qvStringAsList_removeMatchingMembers(&kept, tables.c_str(), searchTable, u",", u"\"", u" ", false,
                                           QVSTRING_WILDCARD_Simple);
      log.line(T::kDetailLevel, T::kResulting, orEmpty(kept));
      qvStringDynamic_listAppendCore(&kept, u",", u"\"", false, replaceTable);
      tables = own(&kept);
      log.line(T::kDetailLevel, T::kAfterAdding, replaceTable, tables.c_str());
    } else {
      log.line(T::kDetailLevel, T::kMatchAllTables, replaceTable);
    }
    WCharP names = nullptr, versions = nullptr, modified = nullptr, checksums = nullptr;
    // Both ways out below need this, because a failed build may have filled some of the four
    // strings already.
    auto freeAll = [&] {
      for (WCharP* s : {&names, &versions, &modified, &checksums}) qvStringDynamic_free(s);
    };
    // Looks the names up among the available tables to get their versions, dates and checksums.
    // Without a list, or when no name comes back, the rule fails before the model is touched.
    if (!availableTables || featureTableInfo_buildTableStringsFromList(availableTables, tables.c_str(), &names,
                                                                       &versions, &modified, &checksums) != 0 ||
        !names) {
      freeAll();
      return kError;
    }
    auto const& login = gSettings.login;
    const std::u16string standard = rt::fromUtf8(login.cStandardA), discipline = rt::fromUtf8(login.Discipline);
    // A native discipline and a database go into different arguments of the record, the other
    // being left empty. branding_renameTables later tells the two kinds apart when reading.
    const bool native = login.Type == LOGINTYPE_Native;
    // The new record replaces the old one in a single store, which puts the old one back when it
    // fails: a failed store leaves the model branded as it was.
    const int status = dgnData_storeDisciplineInDGN(standard.c_str(), native ? discipline.c_str() : u"",
                                                    native ? u"" : discipline.c_str(), names, versions, modified,
                                                    checksums);
    if (status == 0) {
      WChar display[QVDGNFILE_NAME_SIZE] = {};
      DgnModelRefP model = mdlModelRef_getActive();
      if (DgnFileP file = model ? mdlModelRef_getDgnFile(model) : nullptr)
        mdlDgnFile_getFileName(file, display, QVDGNFILE_NAME_SIZE);
      log.line(T::kRebrandedLevel, T::kRebranded, display, standard.c_str(), discipline.c_str(), names);
    }
    // Has to follow the log line above, which still prints names.
    freeAll();
    return status == 0 ? 0 : kError;
  });
}

}  // extern "C"

namespace {

// Writes text as UTF-8 into a fixed login field, cut to room - 1 bytes plus the terminator; room
// counts bytes, not characters. It must be at least 1 and no larger than the field.
template <size_t N>
void setLogin(char (&to)[N], std::u16string const& text, size_t room = N) {
  std::string u = rt::toUtf8(text);
  if (u.size() >= room) u.resize(room - 1);
  std::memcpy(to, u.c_str(), u.size() + 1);
}

// A discipline of the current standard by name: loaded and made the login's discipline.
enum class Load { Missing, Loaded, Failed };
// Writes *status only for Failed. The login takes the new name and the native type only after the
// load succeeded, so neither is set here for a missing or failing discipline.
Load loadDiscipline(std::u16string const& name, int* status) {
  if (!brandingRules::isPlainName(name) || !disciplineFile_dirExists(name.c_str())) return Load::Missing;
  const int rc = disciplines_load(rt::toUtf8(name).c_str(), &gSettings.currentUser);
  if (rc != 0) {
    *status = rc;
    return Load::Failed;
  }
  setLogin(gSettings.login.Discipline, name, 128);
  gSettings.login.Type = LOGINTYPE_Native;
  return Load::Loaded;
}

std::u16string config(char const* text) { return rt::fromUtf8(text ? text : ""); }

}  // namespace

extern "C" {

// Brings the session in line with the branding of the active model: optionally renames tables,
// reads the record, connects a database login, then activates the standard and the discipline or
// database it names. The model and number arguments are ignored. *problem is set when something
// could not be loaded; it is cleared up front, so early returns leave it defined.
QV_EXPORT int branding_loadFromModel(DgnModelRefP, int, bool renameFirst, bool report, bool* problem) {
  if (problem) *problem = false;
  return rt::guarded<int>(kError, [&]() -> int {
    auto& login = gSettings.login;
    auto const& cfg = gSettings.config;
    const bool loggedIn = loginDialog_loggedIn();
    const std::u16string rules = config(cfg.cBrandingRenameTablesP), dsnDirs = config(cfg.cFiledsnDirP);
    std::u16string curStd, curDb, curDisc;
    if (loggedIn) {
      // No rule applied: nothing renamed.
      if (renameFirst && !rules.empty()) (void)branding_renameTables(rules.c_str(), config(login.Discipline).c_str());
      // Read after the renaming, which may itself load another branding and so change the login.
      // That inner call passes renameFirst as false, which ends the recursion.
      curStd = config(login.cStandardA), curDb = config(login.cDatabaseNameA), curDisc = config(login.Discipline);
      // The two names stand in for each other: with discipline "Roads" and no database name, both
      // become "Roads". Only the database name is written back to the login.
      if (curDb.empty()) curDb = curDisc, setLogin(login.cDatabaseNameA, curDisc);
      if (curDisc.empty()) curDisc = curDb;
    }
    WCharP standard = nullptr, discipline = nullptr, database = nullptr, names = nullptr;
    const bool branded = dgnData_readDisciplineFromDGN(mdlModelRef_getActive(), &standard, &discipline, &database,
                                                       &names, nullptr, nullptr, nullptr, nullptr) == 0;
    std::u16string bStd = own(&standard), bDisc = own(&discipline), bDb = own(&database);
    qvStringDynamic_free(&names);
    // Without a branding the login's own names are used, so an unconnected database login can
    // still be attached below.
    if (!branded) bStd = curStd, bDisc = curDisc, bDb = curDb;
    if (loggedIn && login.Type == LOGINTYPE_Database && !qvDB_isConnected()) {
      const std::u16string name = !bDb.empty() ? bDb : bDisc;
      // A name the drawing brings is attached only as a file DSN of the configured folders; the
      // login's own names as they are.
      const bool own = !branded || name == curDb || name == curDisc;
      // Only a buffer for the lookup, whose result says whether the file exists; the attach is
      // given the name and folders again.
      WChar path[256] = {};
      if (brandingRules::isPlainName(name) &&
          (own || (!dsnDirs.empty() && qvDB_findFileDSN(path, name.c_str(), dsnDirs.c_str()) == 0)))
        qvDB_attachDatabase(name.c_str(), dsnDirs.c_str());
    }
    // The database connection above is made even for an unbranded model or with autoload disabled;
    // switching standard or discipline is not.
    if (!branded || cfg.bBrandingDisableAutoload) return 0;
    int status = 0;
    auto flag = [&] {
      if (problem) *problem = true;
    };
    bool standardMissing = false;
    // A missing standard is noted and flagged, but the discipline is still tried afterwards.
    if (!bStd.empty() && bStd != curStd) {
      const std::string name = rt::toUtf8(bStd);
      // Fails only for an empty name.
      if (brandingRules::isPlainName(bStd) && standard_dirExists(name.c_str()))
        (void)standard_setActive(name.c_str());
      else standardMissing = true, flag();
    }
    bool disciplineAvailable = !bDisc.empty() && bDisc == curDisc;
    if (!bDisc.empty() && bDisc != curDisc) {
      // Comes after the standard was switched, because disciplines are looked up in the current
      // standard.
      const Load l = loadDiscipline(bDisc, &status);
      // A discipline that exists but fails to load still counts as available: it sets status and
      // the flag, but neither starts the database attempt below nor is reported as missing.
      disciplineAvailable = l != Load::Missing;
      if (l == Load::Failed) flag();
    }
    bool databaseTried = false, databaseAttached = false;
    if (loggedIn && !disciplineAvailable && !bDb.empty()) {
      // The login already stands for this name, so nothing is attached again.
      if (bDb == curDb || bDb == curDisc) {
        databaseAttached = true;
      } else {
        databaseTried = true;
        WChar path[256] = {};
        if (brandingRules::isPlainName(bDb) && !dsnDirs.empty() &&
            qvDB_findFileDSN(path, bDb.c_str(), dsnDirs.c_str()) == 0) {
          const int rc = qvDB_attachDatabase(bDb.c_str(), dsnDirs.c_str());
          // The login becomes a database login only once the attach succeeded; otherwise its type
          // and name stay and the code goes to status.
          if (rc == 0) login.Type = LOGINTYPE_Database, setLogin(login.cDatabaseNameA, bDb), databaseAttached = true;
          else status = rc, flag();
        } else {
          // With no data source file of that name, the database name is tried as a discipline
          // folder instead.
          const Load l = loadDiscipline(bDb, &status);
          databaseAttached = l == Load::Loaded;
          if (l == Load::Failed) flag();
        }
      }
    }
    if (!report || !loggedIn) return status;
    // Fills the first "%s" of a form. A form without one would make replace throw
    // std::out_of_range, since find returns npos.
    auto line = [](WCharCP form, std::u16string const& name) {
      std::u16string t = form;
      t.replace(t.find(u"%s"), 2, name);
      return t;
    };
    std::u16string text;
    auto add = [&](std::u16string const& l) { text += (text.empty() ? u"" : u"\n") + l; };
    if (standardMissing) add(line(T::kStandardMissing, bStd));
    // At most one of these two lines appears. The database line can come up only when the record
    // names no discipline: one that is current or found prevents the attempt, and a missing one
    // takes the first branch.
    if (!bDisc.empty() && bDisc != curDisc && !disciplineAvailable) add(line(T::kDisciplineMissing, bDisc));
    else if (databaseTried && !databaseAttached) add(line(T::kDatabaseMissing, bDb));
    if (text.empty()) return status;
    flag();
    const uint32_t privileges = gSettings.currentUser.ulPrivileges;
    const bool administrator = (privileges & USERPRIV_Administrator) != 0;
    text += std::u16string(T::kParagraph) + T::kCheckStandard;
    if (privileges & USERPRIV_ModifyBranding) text += std::u16string(T::kParagraph) + T::kMayRebrand;
    if (administrator) text += std::u16string(T::kParagraph) + line(T::kAdministratorHint, T::kRulesVariable) + T::kParagraph;
    // The text goes in as an argument of "%s", so a percent sign in a branded name is not read as
    // a format.
    errorMsg_logMessageV(administrator ? -119 : -97, 3, true, u"%s", text.c_str());
    // Once the message is out, the result is 0 even if status holds an error; the caller learns of
    // the trouble through *problem.
    return 0;
  });
}

// Applies every configured rule to the active model's branding, using the tables of the discipline
// or database it was branded with. Returns 0 when at least one rule was applied, otherwise the
// last rule's error.
QV_EXPORT int branding_renameTables(WCharCP rules, WCharCP currentDiscipline) {
  return rt::guarded<int>(kError, [&]() -> int {
    const uint32_t wanted = USERPRIV_BrandNewFile | USERPRIV_ModifyBranding;
    // Comparing with wanted demands both privileges; either one alone is not enough.
    if (!loginDialog_loggedIn() || (gSettings.currentUser.ulPrivileges & wanted) != wanted || !rules) return kError;
    const std::vector<brandingRules::Rule> parsed = brandingRules::parseRules(rules);
    if (parsed.empty()) return kError;
    WCharP standard = nullptr, discipline = nullptr, database = nullptr, names = nullptr;
    int storedAsPath = 0;
    const int read = dgnData_readDisciplineFromDGN(mdlModelRef_getActive(), &standard, &discipline, &database, &names,
                                                   nullptr, nullptr, nullptr, &storedAsPath);
    const std::u16string bStandard = own(&standard), bDiscipline = own(&discipline), bDatabase = own(&database),
                         bTables = own(&names);
    // Checked only after own has released the four strings, so this return leaks nothing.
    if (read != 0 || bTables.empty()) return kError;
    const bool native = storedAsPath == 1;
    auto const& login = gSettings.login;
    // A branding of another discipline or database is loaded first, so the tables read are its own.
    const std::u16string current = currentDiscipline ? currentDiscipline : u"";
    // A native discipline is compared without regard to case and only if its folder exists; a
    // database name must match exactly.
    if (native ? disciplineFile_dirExists(bDiscipline.c_str()) && rt_wcsicmp(bDiscipline.c_str(), current.c_str()) != 0
               : bDatabase != current)
      (void)branding_loadFromModel(nullptr, 0, false, false, nullptr);  // the reset of the loaded branding
    // Filled after the possible reload: login is a reference, so the names passed below are the
    // ones the reload left. The list serves all rules and is destroyed after the last.
    QVLIB_LINKEDLISTNODE* available = ftm_createTableList();
    // An unreadable store leaves the list empty.
    (void)ftm_readFeatureTableList(
        available, nullptr, nullptr, rt::fromUtf8(login.cDatabaseNameA).c_str(),
        rt::fromUtf8(gSettings.config.cFiledsnDirP ? gSettings.config.cFiledsnDirP : "").c_str(),
        rt::fromUtf8(login.Discipline).c_str(), nullptr);
    int result = kError;
    bool rebranded = false;
    for (brandingRules::Rule const& r : parsed) {
      result = branding_applyRenameRule(r.search[0].c_str(), r.search[1].c_str(), r.search[2].c_str(),
                                        r.replace[0].c_str(), r.replace[1].c_str(), r.replace[2].c_str(), available,
                                        bStandard.c_str(), native ? bDiscipline.c_str() : bDatabase.c_str(),
                                        bTables.c_str());
      // Remembers any success, because result holds only the outcome of the latest rule, and a
      // later rule that does not match would hide an earlier one that did.
      rebranded = rebranded || result == 0;
    }
    qvList_destroy(&available);
    return rebranded ? 0 : result;
  });
}

}  // extern "C"
