// win_netshare: the network-share services over `net usershare`.
//
// Every call starts the Samba program with an argument vector and reads what it prints:
//   add     net [-s conf] usershare add <name> <folder> <remark> <acl> guest_ok=n
//   delete  net [-s conf] usershare delete <name>
//   list    net [-s conf] usershare info --long   ("[name]" sections of path=, comment=,
//           usershare_acl=, guest_ok= lines)
//   config  testparm -s --suppress-prompt [conf]   (the shares smb.conf defines; without testparm
//           the file itself is read)
// Listings hold both kinds: the shares of smb.conf beside the user shares (a user share of a name
// smb.conf defines is left out, as Samba serves the configured one). Shares of smb.conf belong to
// its administrator: they are listed and replace nothing, and deleting one is refused.
// `net usershare add` silently replaces a share of the same name; NetShareAdd refuses one, so the
// name is looked up first. What this layer can check itself (names, folders, levels, servers)
// it checks before starting the program, so those errors never depend on Samba's wording.
#include "platform/win/win_netshare.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/win/win_error.h"
#include "platform/win/win_internal.h"
#include "platform/win/win_system.h"

extern char** environ;

namespace {

win::Setting gConfig("WIN_SMB_CONF");

constexpr std::u16string_view kInvalidNameChars = u"%<>*?|/\\+=;:\",";
constexpr char kDefaultAcl[] = "S-1-1-0:R";  // Samba's own default: read for everyone

constexpr char kDefaultSmbConf[] = "/etc/samba/smb.conf";

struct Share {
  std::u16string name, remark, path;
  std::vector<std::pair<std::u16string, uint32_t>> access;
  bool configured = false;   // defined in smb.conf, not a user share
};

// Runs the program (found on PATH) with the arguments; its standard output, with its standard
// error when withErrors, into out. The exit code, or -1 when the program cannot be started.
int runProgram(const char* name, std::vector<std::string> full, std::string& out, bool withErrors) {
  const std::string program = win::findOnPath(name);
  if (program.empty()) return -1;
  full.insert(full.begin(), program);
  std::vector<char*> argv;
  for (std::string& a : full) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipeFd[2];
  if (pipe2(pipeFd, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 1);
  if (withErrors)
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFd[1]);
  if (rc != 0) {
    close(pipeFd[0]);
    return -1;
  }
  char buf[4096];
  for (;;) {
    ssize_t n = read(pipeFd[0], buf, sizeof buf);
    if (n > 0) out.append(buf, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR) break;
  }
  close(pipeFd[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `net usershare` with the arguments; what it printed, errors too, into out.
int runNet(const std::vector<std::string>& args, std::string& out) {
  std::vector<std::string> full{"-d", "0"};
  const std::string conf = gConfig.osPath();
  if (!conf.empty()) {
    full.push_back("-s");
    full.push_back(conf);
  }
  full.push_back("usershare");
  full.insert(full.end(), args.begin(), args.end());
  return runProgram("net", full, out, true);
}

std::string trimmedAscii(std::string_view s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(" \t\r") - b + 1));
}

bool isYes(const std::string& value) {
  const std::u16string v = win::lowerCase(rt::fromUtf8(value));
  return v == u"yes" || v == u"true" || v == u"1";
}

// The disk shares an smb.conf text defines: every section but [global], [homes] and [printers]
// that has a path, is available and is no printer. Lines ending in "\" go on in the next line;
// "#" and ";" start comments.
std::vector<Share> configuredShares(const std::string& text) {
  std::vector<Share> shares;
  struct Section {
    std::string name, path, comment;
    bool skip = false;
  } section;
  auto finish = [&] {
    const std::u16string name = win::lowerCase(rt::fromUtf8(section.name));
    if (!section.name.empty() && !section.path.empty() && !section.skip && name != u"global" && name != u"homes" &&
        name != u"printers") {
      Share s;
      s.name = rt::fromUtf8(section.name);
      s.path = win::windowsPath(section.path);
      s.remark = rt::fromUtf8(section.comment);
      s.configured = true;
      shares.push_back(std::move(s));
    }
    section = Section{};
  };
  std::string line;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string piece = trimmedAscii(std::string_view(text).substr(pos, end - pos));
    pos = end + 1;
    if (!piece.empty() && piece.back() == '\\') {
      line += piece.substr(0, piece.size() - 1);
      continue;
    }
    line += piece;
    const std::string l = trimmedAscii(line);
    line.clear();
    if (l.empty() || l[0] == '#' || l[0] == ';') continue;
    if (l.front() == '[' && l.back() == ']') {
      finish();
      section.name = trimmedAscii(std::string_view(l).substr(1, l.size() - 2));
      continue;
    }
    const size_t eq = l.find('=');
    if (eq == std::string::npos) continue;
    const std::u16string key = win::lowerCase(rt::fromUtf8(trimmedAscii(std::string_view(l).substr(0, eq))));
    const std::string value = trimmedAscii(std::string_view(l).substr(eq + 1));
    if (key == u"path" || key == u"directory") section.path = value;
    else if (key == u"comment") section.comment = value;
    else if (key == u"available" && !isYes(value)) section.skip = true;
    else if ((key == u"printable" || key == u"print ok") && isYes(value)) section.skip = true;
  }
  finish();
  return shares;
}

// The shares smb.conf defines, as Samba reads the file (testparm), else from the file itself.
std::vector<Share> listConfiguredShares() {
  std::string conf = gConfig.osPath();
  if (conf.empty()) conf = kDefaultSmbConf;
  std::string text;
  if (runProgram("testparm", {"-s", "--suppress-prompt", conf}, text, false) != 0) {
    text.clear();
    FILE* f = std::fopen(conf.c_str(), "rb");
    if (!f) return {};
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
  }
  return configuredShares(text);
}

std::u16string lowerAscii(std::u16string_view s) { return win::lowerCase(s); }

// The local computer under any of its names; anything else is out of reach.
bool isLocalServer(const char16_t* server) {
  std::u16string_view s = rt::view(server);
  while (!s.empty() && s.front() == u'\\') s.remove_prefix(1);
  if (s.empty() || s == u"." || win::equalsNoCase(s, u"localhost") || s == u"127.0.0.1") return true;
  char16_t host[256] = {};
  if (win_getComputerName(host, 256) != 0) return false;
  std::u16string_view h = rt::view(host);
  if (win::equalsNoCase(s, h)) return true;
  size_t dot = h.find(u'.');
  return dot != std::u16string_view::npos && win::equalsNoCase(s, h.substr(0, dot));
}

uint32_t accessOf(char c) {
  switch (c) {
    case 'R': case 'r': return WIN_SHARE_READ;
    case 'F': case 'f': return WIN_SHARE_FULL;
    case 'D': case 'd': return WIN_SHARE_DENY;
    default: return 0;
  }
}

// "S-1-1-0:R,S-1-5-32-544:F," into entries.
std::vector<std::pair<std::u16string, uint32_t>> parseAcl(std::string_view acl) {
  std::vector<std::pair<std::u16string, uint32_t>> out;
  size_t pos = 0;
  while (pos < acl.size()) {
    size_t end = acl.find(',', pos);
    if (end == std::string_view::npos) end = acl.size();
    std::string_view entry = acl.substr(pos, end - pos);
    pos = end + 1;
    size_t colon = entry.rfind(':');
    if (colon == std::string_view::npos || colon + 1 >= entry.size()) continue;
    out.emplace_back(rt::fromUtf8(entry.substr(0, colon)), accessOf(entry[colon + 1]));
  }
  return out;
}

// The shares `net usershare info --long` prints and those of smb.conf, sorted by name without case.
int listShares(std::vector<Share>& shares) {
  std::string out;
  // Without user shares (no Samba program, or user shares switched off) the shares of smb.conf
  // are still listed.
  const bool userShares = runNet({"info", "--long"}, out) == 0;
  if (!userShares) out.clear();
  Share* current = nullptr;
  size_t pos = 0;
  while (pos < out.size()) {
    size_t end = out.find('\n', pos);
    if (end == std::string::npos) end = out.size();
    std::string_view line(out.data() + pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      shares.emplace_back();
      current = &shares.back();
      current->name = rt::fromUtf8(line.substr(1, line.size() - 2));
      continue;
    }
    size_t eq = line.find('=');
    if (!current || eq == std::string_view::npos) continue;
    std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "path") current->path = win::windowsPath(value);
    else if (key == "comment") current->remark = rt::fromUtf8(value);
    else if (key == "usershare_acl") current->access = parseAcl(value);
  }
  std::vector<Share> configured = listConfiguredShares();
  shares.erase(std::remove_if(shares.begin(), shares.end(),
                              [&](const Share& u) {
                                return std::any_of(configured.begin(), configured.end(), [&](const Share& c) {
                                  return win::equalsNoCase(c.name, u.name);
                                });
                              }),
               shares.end());
  for (Share& c : configured) shares.push_back(std::move(c));
  std::sort(shares.begin(), shares.end(), [](const Share& a, const Share& b) {
    return lowerAscii(a.name) < lowerAscii(b.name);
  });
  return userShares || !shares.empty() ? 0 : WIN_ERROR_NOT_SUPPORTED;
}

bool exists(const std::vector<Share>& shares, std::u16string_view name) {
  return std::any_of(shares.begin(), shares.end(), [&](const Share& s) { return win::equalsNoCase(s.name, name); });
}

char aclLetter(uint32_t access) {
  switch (access) {
    case WIN_SHARE_READ: return 'R';
    case WIN_SHARE_FULL: return 'F';
    case WIN_SHARE_DENY: return 'D';
    default: return 0;
  }
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The error of a failed `net usershare add`, from what it printed.
int addError(const std::string& said) {
  if (contains(said, "not an absolute path") || contains(said, "invalid characters")) return WIN_ERROR_INVALID_NAME;
  if (contains(said, "cannot stat path") || contains(said, "is not a directory")) return WIN_NERR_UnknownDevDir;
  if (contains(said, "cannot convert name")) return WIN_ERROR_INVALID_PARAMETER;
  if (contains(said, "only sharing directories we own") || contains(said, "ermission denied") ||
      contains(said, "not allowed"))
    return WIN_ERROR_ACCESS_DENIED;
  return WIN_ERROR_NOT_SUPPORTED;
}

size_t units(const std::u16string& s) { return s.size() + 1; }

char16_t* place(char16_t*& at, const std::u16string& s) {
  char16_t* start = at;
  s.copy(at, s.size());
  at[s.size()] = u'\0';
  at += s.size() + 1;
  return start;
}

}  // namespace

extern "C" {

int win_netShareAdd(const char16_t* server, uint32_t level, const struct win_ShareInfo* info,
                    uint32_t* parmError) {
  if (parmError) *parmError = 0;
  return rt::guarded(static_cast<int>(WIN_ERROR_NOT_SUPPORTED), [&]() -> int {
    if (level != WIN_SHARE_LEVEL_2 && level != WIN_SHARE_LEVEL_502) return WIN_ERROR_INVALID_LEVEL;
    if (!info || !info->netname || !info->netname[0] || !info->path || !info->path[0] ||
        (info->password && info->password[0]) || info->type != WIN_STYPE_DISKTREE)
      return WIN_ERROR_INVALID_PARAMETER;
    if (!isLocalServer(server)) return WIN_ERROR_BAD_NETPATH;
    const std::u16string_view name = rt::view(info->netname);
    // A name starting with "-" would read as an option of net (and no client could name it).
    if (name.find_first_of(kInvalidNameChars) != std::u16string_view::npos || name.front() == u'-')
      return WIN_ERROR_INVALID_NAME;
    const std::string folder = win::osPath(info->path);
    if (folder.empty() || folder[0] != '/') return WIN_ERROR_INVALID_NAME;
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return WIN_NERR_UnknownDevDir;

    std::string acl = kDefaultAcl;
    if (level == WIN_SHARE_LEVEL_502 && info->accessCount > 0) {
      if (!info->access) return WIN_ERROR_INVALID_PARAMETER;
      acl.clear();
      for (uint32_t i = 0; i < info->accessCount; ++i) {
        const win_ShareAce& ace = info->access[i];
        const char letter = aclLetter(ace.access);
        const std::string trustee = rt::toUtf8(rt::view(ace.trustee));
        if (!letter || trustee.empty() || trustee.find_first_of(",:") != std::string::npos)
          return WIN_ERROR_INVALID_PARAMETER;
        if (!acl.empty()) acl += ',';
        acl += trustee + ':' + letter;
      }
    }
    std::vector<Share> shares;
    if (int rc = listShares(shares)) return rc;
    if (exists(shares, name)) return WIN_NERR_DuplicateShare;
    std::string said;
    const int rc = runNet({"add", "--", rt::toUtf8(name), folder, rt::toUtf8(rt::view(info->remark)), acl, "guest_ok=n"}, said);
    if (rc < 0) return WIN_ERROR_NOT_SUPPORTED;
    return rc == 0 ? 0 : addError(said);
  });
}

int win_netShareDel(const char16_t* server, const char16_t* netname) {
  return rt::guarded(static_cast<int>(WIN_ERROR_NOT_SUPPORTED), [&]() -> int {
    if (!netname || !netname[0]) return WIN_ERROR_INVALID_PARAMETER;
    if (!isLocalServer(server)) return WIN_ERROR_BAD_NETPATH;
    std::vector<Share> shares;
    if (int rc = listShares(shares)) return rc;
    if (!exists(shares, rt::view(netname))) return WIN_NERR_NetNameNotFound;
    for (const Share& sh : shares)
      if (sh.configured && win::equalsNoCase(sh.name, rt::view(netname))) return WIN_ERROR_ACCESS_DENIED;
    std::string said;
    const int rc = runNet({"delete", "--", rt::toUtf8(rt::view(netname))}, said);
    if (rc < 0) return WIN_ERROR_NOT_SUPPORTED;
    return rc == 0 ? 0 : WIN_ERROR_ACCESS_DENIED;
  });
}

int win_netShareEnum(const char16_t* server, uint32_t level, struct win_ShareInfo** buffer,
                     uint32_t* count) {
  if (buffer) *buffer = nullptr;
  if (count) *count = 0;
  return rt::guarded(static_cast<int>(WIN_ERROR_NOT_SUPPORTED), [&]() -> int {
    if (level != WIN_SHARE_LEVEL_2 && level != WIN_SHARE_LEVEL_502) return WIN_ERROR_INVALID_LEVEL;
    if (!buffer || !count) return WIN_ERROR_INVALID_PARAMETER;
    if (!isLocalServer(server)) return WIN_ERROR_BAD_NETPATH;
    std::vector<Share> shares;
    if (int rc = listShares(shares)) return rc;
    if (shares.empty()) return 0;
    // One block: the records, then the access entries, then the texts.
    size_t aces = 0, textUnits = 0;
    for (const Share& s : shares) {
      textUnits += units(s.name) + units(s.remark) + units(s.path);
      if (level == WIN_SHARE_LEVEL_502) {
        aces += s.access.size();
        for (const auto& a : s.access) textUnits += units(a.first);
      }
    }
    const size_t bytes = shares.size() * sizeof(win_ShareInfo) + aces * sizeof(win_ShareAce) + textUnits * sizeof(char16_t);
    void* block = std::calloc(1, bytes);
    if (!block) return WIN_ERROR_NOT_ENOUGH_MEMORY;
    auto* records = static_cast<win_ShareInfo*>(block);
    auto* ace = reinterpret_cast<win_ShareAce*>(records + shares.size());
    auto* text = reinterpret_cast<char16_t*>(ace + aces);
    for (size_t i = 0; i < shares.size(); ++i) {
      const Share& s = shares[i];
      win_ShareInfo& r = records[i];
      r.netname = place(text, s.name);
      r.type = WIN_STYPE_DISKTREE;
      r.remark = place(text, s.remark);
      r.permissions = 0;
      r.maxUses = -1;
      r.currentUses = 0;
      r.path = place(text, s.path);
      r.password = nullptr;
      if (level == WIN_SHARE_LEVEL_502 && !s.access.empty()) {
        r.access = ace;
        r.accessCount = static_cast<uint32_t>(s.access.size());
        for (const auto& a : s.access) {
          ace->trustee = place(text, a.first);
          ace->access = a.second;
          ++ace;
        }
      }
    }
    *buffer = records;
    *count = static_cast<uint32_t>(shares.size());
    return 0;
  });
}

int win_netApiBufferFree(void* buffer) {
  std::free(buffer);
  return 0;
}

int win_getCurrentUserSid(char16_t* out, uint32_t outSize) {
  const std::u16string sid = u"S-1-22-1-" + rt::fromUtf8(std::to_string(static_cast<unsigned long>(geteuid())));
  if (!out || outSize <= sid.size()) {
    if (out && outSize) out[0] = u'\0';
    return WIN_ERROR_INSUFFICIENT_BUFFER;
  }
  win::copyOut(sid, out, outSize);
  return 0;
}

void win_netShareSetConfig(const char16_t* smbConf) { gConfig.set(smbConf); }

}  // extern "C"
