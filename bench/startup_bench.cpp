// The start-up of a dgnhost batch session that does nothing else (an empty script, no drawing),
// each run a process of its own: the bare host (BM_BareHost), the host with the shipped plug-in
// loaded, started and unloaded (BM_Plugin: the demo's workspace, its group logged in
// automatically), and the two in alternation (BM_PluginOverBareHost), whose counter "ratio" is
// the plug-in's start-up over the bare host's on the same, possibly loaded, machine.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchTempFolder.h"

extern char** environ;

namespace {

BenchFolder& folder() {
  static BenchFolder f;
  return f;
}

// The demo's workspace variables over the benchmark's own client, log and temporary folders.
std::vector<std::string> workspace() {
  const std::string d = folder().path, s = QV_SAMPLES;
  for (const char* sub : {"/client/bin", "/appdata", "/logs", "/temp"}) std::filesystem::create_directories(d + sub);
  std::vector<std::string> env = {
      "QUORVEX_CLIENT_DIR=" + d + "/client/", "QUORVEX_CLIENT_BIN_PATH=" + d + "/client/bin/",
      "QUORVEX_SERVER_DIR=" + s + "/server/", "QUORVEX_STANDARDS_DIR=" + s + "/Standards",
      "_QUORVEX_DISCIPLINES_DIR=" + s + "/Disciplines", "QUORVEX_LOCK_STANDARD_NAME=Demo",
      "QUORVEX_LOCK_DISCIPLINE_NAME=Roads", "TEMP=" + d + "/temp", "_QUORVEX_DRAWINGSCALE_ALLOW_NONE=1",
      "_QUORVEX_USERS_ALLOW_GROUPS=1", "_QUORVEX_USERS_CURRENT_GROUP=Drafters", "_QUORVEX_AUTOLOGIN_DEFAULTVALUE=1",
      "APPDATA=" + d + "/appdata", "QUORVEX_LOG_FILE_DIR=" + d + "/logs"};
  // In the sanitizer tree allocations still held at exit would fail the session; the product's
  // session tests leave leak detection off too.
  if (!std::getenv("ASAN_OPTIONS")) env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  return env;
}

std::string emptyScript() {
  const std::string path = folder().path + "/empty.txt";
  std::ofstream(path).flush();
  return path;
}

// Runs dgnhost batch over the empty script (with the plug-in when plugin is set), its output
// discarded; the process's exit code, or -1.
int runHost(bool plugin) {
  static const std::vector<std::string> env = workspace();
  static const std::string script = emptyScript();
  std::vector<std::string> args = {QV_DGNHOST_PROGRAM, "batch", "-s", script};
  if (plugin) args.insert(args.end(), {"--app", QV_PLUGIN_LIBRARY});
  std::vector<char*> argv, envp;
  for (std::string const& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string const& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// One run's wall time in seconds; a run that fails ends the benchmark with an error.
double timedRun(benchmark::State& state, bool plugin) {
  const auto start = std::chrono::steady_clock::now();
  const int code = runHost(plugin);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (code != 0) state.SkipWithError(plugin ? "the session with the plug-in failed" : "the bare session failed");
  return seconds;
}

void startup(benchmark::State& state, bool plugin) {
  runHost(plugin);  // the first start writes the settings file the others read
  for (auto _ : state) state.SetIterationTime(timedRun(state, plugin));
}

void BM_BareHost(benchmark::State& state) { startup(state, false); }
void BM_Plugin(benchmark::State& state) { startup(state, true); }

void BM_PluginOverBareHost(benchmark::State& state) {
  runHost(true);
  double bare = 0, plugin = 0;
  for (auto _ : state) {
    const double b = timedRun(state, false), p = timedRun(state, true);
    bare += b;
    plugin += p;
    state.SetIterationTime(b + p);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bare_ms"] = bare / n * 1e3;
  state.counters["plugin_ms"] = plugin / n * 1e3;
  state.counters["ratio"] = bare > 0 ? plugin / bare : 0;
}

}  // namespace

BENCHMARK(BM_BareHost)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Plugin)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PluginOverBareHost)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
