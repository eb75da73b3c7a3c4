// win_launch: program start with argument vectors over posix_spawn.
//
// A program not waited for is reaped by a detached thread blocked in waitpid on its id, so no
// child is left a zombie and no SIGCHLD handler of the process is touched. The working folder of
// the child is set with posix_spawn_file_actions_addchdir_np, so the parent's folder never moves.
#include "platform/win/win_launch.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/win/win_error.h"
#include "platform/win/win_internal.h"

// Starts programs without a shell in between and converts between Windows command lines and
// argument vectors. A launch turns the given name into a system path, looks bare names up along
// PATH, and hands files that are not executable to an opener program; the resulting vector goes to
// posix_spawn. The splitting and quoting functions follow the same backslash and quote rules, so a
// quoted argument splits back into the original text. Nothing is kept between calls, but PATH and
// the opener's variable are read from the environment each time they are needed.
extern char** environ;

namespace {

// The regular-file test matters because folders usually carry execute permission too, where it
// means that they may be searched.
bool isExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A bare name along the absolute folders of PATH; empty when not found.
std::string searchPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t pos = 0;
  // With "/a:/b" pos goes 0, 3, 6 and stops beyond the length of 5. An empty PATH still makes one
  // pass, whose empty folder is skipped, so nothing is found; only an unset PATH gets the default
  // list.
  while (pos <= list.size()) {
    size_t end = list.find(':', pos);
    if (end == std::string::npos) end = list.size();
    std::string dir = list.substr(pos, end - pos);
    pos = end + 1;
    if (dir.empty() || dir[0] != '/') continue;  // never the current folder
    std::string candidate = dir + (dir.back() == '/' ? "" : "/") + name;
    if (isExecutableFile(candidate)) return candidate;
  }
  return "";
}

// The variable's whole value is one program name or path, not split into arguments. An empty
// result means no usable opener, which the launch reports as WIN_ERROR_NO_ASSOCIATION.
std::string opener() {
  const char* env = std::getenv("WIN_SHELL_OPEN");
  std::string name = env && *env ? env : "xdg-open";
  if (name.find('/') != std::string::npos) return isExecutableFile(name) ? name : "";
  return searchPath(name);
}

void appendBackslashes(std::u16string& out, size_t n) { out.append(n, u'\\'); }

}  // namespace

std::string win::findOnPath(const std::string& name) { return ::searchPath(name); }

extern "C" {

// The caller frees the result with win_freeArgv. A null command line gives null; an empty one
// gives an array holding just its terminator, with count 0.
char16_t** win_commandLineToArgv(const char16_t* commandLine, int* count) {
  return rt::guarded<char16_t**>(nullptr, [&]() -> char16_t** {
    if (count) *count = 0;
    if (!commandLine) return nullptr;
    std::vector<std::u16string> args;
    std::u16string_view s = rt::view(commandLine);
    size_t i = 0;
    while (i < s.size()) {
      while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
      if (i >= s.size()) break;
      std::u16string arg;
      bool inQuotes = false;
      // Blanks end an argument only outside quotes, so an unclosed quote runs to the end of the
      // line.
      while (i < s.size() && (inQuotes || (s[i] != u' ' && s[i] != u'\t'))) {
        if (s[i] == u'\\') {
          size_t n = 0;
          while (i < s.size() && s[i] == u'\\') ++n, ++i;
          if (i < s.size() && s[i] == u'"') {
            // Before a quote, each pair of backslashes stands for one. Three and a quote give one
            // backslash and a literal quote; two and a quote give one backslash, and the quote is
            // left for the next pass to open or close quoting.
            appendBackslashes(arg, n / 2);
            if (n % 2) {
              arg += u'"';
              ++i;
            }
          } else {
            appendBackslashes(arg, n);
          }
        } else if (s[i] == u'"') {
          // A doubled quote inside quotes is a literal one and quoting goes on: "a""b" becomes
          // a"b.
          if (inQuotes && i + 1 < s.size() && s[i + 1] == u'"') {
            arg += u'"';
            i += 2;
          } else {
            inQuotes = !inQuotes;
            ++i;
          }
        } else {
          arg += s[i++];
        }
      }
      // Pushed even when empty, so a bare pair of quotes yields an empty argument.
      args.push_back(std::move(arg));
    }
    // calloc zeroes the extra slot that ends the array and the slots not yet filled, so
    // win_freeArgv stops at the right place when a later malloc fails.
    auto** argv = static_cast<char16_t**>(calloc(args.size() + 1, sizeof(char16_t*)));
    if (!argv) return nullptr;
    for (size_t k = 0; k < args.size(); ++k) {
      argv[k] = static_cast<char16_t*>(malloc((args[k].size() + 1) * sizeof(char16_t)));
      if (!argv[k]) {
        win_freeArgv(argv);
        return nullptr;
      }
      win::copyOut(args[k], argv[k], args[k].size() + 1);
    }
    if (count) *count = static_cast<int>(args.size());
    return argv;
  });
}

void win_freeArgv(char16_t** argv) {
  if (!argv) return;
  for (char16_t** p = argv; *p; ++p) free(*p);
  free(argv);
}

// Returns the full quoted length without the terminator, even when out is null or too small and
// the text is cut. A caller can therefore ask for the length first and allocate one unit more.
size_t win_quoteArgument(const char16_t* argument, char16_t* out, size_t outSize) {
  std::u16string_view a = rt::view(argument);
  std::u16string q;
  // An empty argument must be quoted, or it would vanish from the command line.
  if (!a.empty() && a.find_first_of(u" \t\"") == std::u16string_view::npos) {
    q = a;
  } else {
    q = u"\"";
    size_t backslashes = 0;
    for (char16_t c : a) {
      if (c == u'\\') {
        ++backslashes;
        continue;
      }
      // One backslash before a quote becomes three: two stand for the backslash and the third
      // escapes the quote. Backslashes before other characters stay single.
      if (c == u'"') appendBackslashes(q, 2 * backslashes + 1);
      else appendBackslashes(q, backslashes);
      backslashes = 0;
      q += c;
    }
    appendBackslashes(q, 2 * backslashes);  // they stand before the closing quote
    q += u'"';
  }
  win::copyOut(q, out, outSize);
  return q.size();
}

int win_launchProgram(const char16_t* program, const char16_t* const* args, const char16_t* workDir,
                      int flags, int* exitCode) {
  return rt::guarded<int>(WIN_ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
    if (!program || !*program) return WIN_ERROR_INVALID_PARAMETER;
    std::string target = win::osPath(program);
    std::vector<std::string> argv;
    bool document = false;  // a document gets no arguments of its own, as the shell's "open"
    if (target.find('/') == std::string::npos) {
      std::string found = searchPath(target);
      if (found.empty()) return WIN_ERROR_FILE_NOT_FOUND;
      argv.push_back(found);
    } else {
      struct stat st;
      if (stat(target.c_str(), &st) != 0) return static_cast<int>(win_errorFromErrno(errno));
      // An executable file is started directly; a folder or a file without execute permission
      // becomes the opener's single argument.
      if (S_ISDIR(st.st_mode) || access(target.c_str(), X_OK) != 0) {
        std::string open = opener();
        if (open.empty()) return WIN_ERROR_NO_ASSOCIATION;
        argv.push_back(open);
        document = true;
      }
      argv.push_back(target);
    }
    for (const char16_t* const* a = args; a && *a && !document; ++a) argv.push_back(rt::toUtf8(rt::view(*a)));

    std::vector<char*> cargv;
    // These pointers refer into the strings of argv, which must not change until the spawn is
    // done.
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string dir = workDir && *workDir ? win::osPath(workDir) : "";
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = -1;
    int rc = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno, so rc is what gets
    // translated.
    if (rc != 0) return static_cast<int>(win_errorFromErrno(rc));

    if (!(flags & WIN_LAUNCH_WAIT)) {
      // pid is captured by value because the thread outlives this call.
      std::thread([pid] {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
      }).detach();
      return 0;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return static_cast<int>(win_errorFromErrno(errno));
    }
    // A program ended by a signal reports 128 plus its number, so SIGKILL (9) gives 137.
    if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return 0;
  });
}

}  // extern "C"
