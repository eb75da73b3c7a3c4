// mainTables: assembles the areas' rows into the command and hook tables and publishes them
// (see mainTables.h). The registry is a function-local static, so contributions made during
// static initialisation of any file find it; the tables are built once on first use.
#include "MicroStation/Common/mainTables.h"

#include <algorithm>
#include <string>
#include <vector>

#include "MicroStation/Common/mainTablesTexts.h"
#include "com/comLog.h"
#include "host/output/MessageCenter.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"

namespace {

// areas is the source and the four tables are derived from it. names[i] belongs to rows[i], but
// rows is one longer because of its end row.
struct Registry {
  std::vector<mainTables::Contribution> areas;
  bool built = false;
  std::vector<MdlCommandNumber> rows;
  std::vector<char const*> names;
  std::vector<DialogHookInfo> hooks;
  std::vector<char const*> hookNames;
  int stubCalls = 0;
};

Registry& registry() {
  static Registry r;
  return r;
}

// Rebuilding refills the vectors, so table pointers handed out earlier must not be kept across a
// new contribution.
Registry& built() {
  Registry& r = registry();
  if (r.built) return r;
  std::vector<mainTables::Contribution> areas = r.areas;
  // Static initialisation order between files is not fixed, so sorting by owner gives a stable
  // table; areas with equal owners stay in order of arrival.
  std::stable_sort(areas.begin(), areas.end(), [](auto const& a, auto const& b) { return a.owner < b.owner; });
  r.rows.clear();
  r.names.clear();
  r.hooks.clear();
  r.hookNames.clear();
  for (auto const& a : areas) {
    r.rows.insert(r.rows.end(), a.rows, a.rows + a.rowCount);
    r.names.insert(r.names.end(), a.names, a.names + a.rowCount);
    r.hooks.insert(r.hooks.end(), a.hooks, a.hooks + a.hookCount);
    r.hookNames.insert(r.hookNames.end(), a.hookNames, a.hookNames + a.hookCount);
  }
  // Each area's rowCount leaves out its own end row, so this is the only one: 541 contributed rows
  // give a vector of 542.
  r.rows.push_back({nullptr, 0});
  r.built = true;
  return r;
}

// The general log's open section, or (between sections, where key-ins run) its file as a named log.
void logOutsideSections(WCharCP line) {
  if (comLog_print(true, 1, u"%s", line) != 0) comLog_printToNamedLog(u"General", 1, true, u"%s", line);
}

}  // namespace

// Only the pointers are stored, so the contributed arrays must live as long as the registry, as
// the macro's namespace-scope arrays do.
mainTables::Registrar::Registrar(Contribution const& contribution) {
  Registry& r = registry();
  r.areas.push_back(contribution);
  r.built = false;
}

extern "C" {

QV_EXPORT MdlCommandNumber const* mainTables_commands(int* rowCount) {
  Registry& r = built();
  if (rowCount) *rowCount = static_cast<int>(r.rows.size()) - 1;
  return r.rows.data();
}

QV_EXPORT DialogHookInfo const* mainTables_hooks(int* hookCount) {
  Registry& r = built();
  if (hookCount) *hookCount = static_cast<int>(r.hooks.size());
  return r.hooks.data();
}

QV_EXPORT CharCP mainTables_commandName(int row) {
  Registry& r = built();
  return row >= 0 && row < static_cast<int>(r.names.size()) ? r.names[row] : nullptr;
}

// The first match wins for a repeated number. The loop is bounded by names, so searching for 0
// never reaches the end row and gives null.
QV_EXPORT CharCP mainTables_findCommandName(uint64_t number) {
  Registry& r = built();
  for (size_t i = 0; i < r.names.size(); ++i)
    if (r.rows[i].cmdNumber == number) return r.names[i];
  return nullptr;
}

QV_EXPORT CharCP mainTables_hookName(int row) {
  Registry& r = built();
  return row >= 0 && row < static_cast<int>(r.hookNames.size()) ? r.hookNames[row] : nullptr;
}

QV_EXPORT int mainUtility_publishCommands(void) {
  return rt::guarded(qv::kError, [] {
    // No count is passed, so the host has only the end row to find where the table stops.
    int status = mdlSystem_registerCommandNumbers(mainTables_commands(nullptr));
    if (status != 0) comLog_print(true, 1, mainTablesTexts::kCommandsNotPublished);
    return status;
  });
}

QV_EXPORT int mainHooks_publishHooks(void) {
  return rt::guarded(qv::kError, [] {
    int count = 0;
    // Fetched in its own statement because argument order is unspecified: count must be filled
    // before it is passed on.
    DialogHookInfo const* hooks = mainTables_hooks(&count);
    return mdlDialog_hookPublish(count, hooks);
  });
}

QV_EXPORT void mainTables_commandNotBuilt(CharCP name, uint64_t number, WCharCP unparsed) {
  rt::guarded([&] {
    // Counted before any text is formatted, and through registry(), so running a stub never builds
    // the tables.
    ++registry().stubCalls;
    std::u16string wname = rt::fromUtf8(name);
    WChar brief[512];
    rt_snwprintf(brief, 512, mainTablesTexts::kHandlerNotBuilt, wname.c_str());
    WChar detail[1024];
    rt_snwprintf(detail, 1024, mainTablesTexts::kHandlerNotBuiltDetail, wname.c_str(),
                 static_cast<unsigned long long>(number), unparsed ? unparsed : u"");
    mdlOutput_messageCenter(OUTPUT_MESSAGE_Warning, brief, detail, OUTPUT_ALERT_None);
    logOutsideSections(detail);
  });
}

// Unlike the command stub, this writes only to the log and posts nothing to the message centre.
QV_EXPORT void mainTables_hookNotBuilt(CharCP name, int hookId) {
  rt::guarded([&] {
    ++registry().stubCalls;
    std::u16string wname = rt::fromUtf8(name);
    WChar line[512];
    rt_snwprintf(line, 512, mainTablesTexts::kHookNotBuilt, wname.c_str(), hookId);
    logOutsideSections(line);
  });
}

QV_EXPORT int mainTables_stubCalls(void) { return registry().stubCalls; }

}  // extern "C"
