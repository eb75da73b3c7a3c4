// disciplineUpdateHttp: the downloads of the discipline update (disciplineUpdate.h): the proxy
// setting and its credentials, the work folder, the GET exchange over libcurl, and the catalogue
// fetch on a worker thread that a host timer polls.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/disciplineUpdate.h"
#include "MicroStation/Server/disciplineUpdateTexts.h"
#include "MicroStation/Server/disciplines.h"
#include "com/comLog.h"
#include "qvConfig/qvConfig.h"
#include "qvConfig/qvConfigFile.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/events/HostTimers.h"
#include "platform/dyn/rt_curl.h"
#include "platform/dyn/rt_libproxy.h"
#include "platform/rt_base64.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"
#include "platform/win/win_msgbox.h"

namespace {

// Parses proxy settings, resolves a work folder and downloads one URL into a file, on the caller's
// thread or, for the catalogue, on a worker. disciplines_updateHttpStart fills one shared fetch
// record, sets a host timer and starts the worker, which downloads with its own settings copy and
// sets done last. disciplineUpdate_pollFetch then joins it and either passes the file on or logs
// the error and drops the manager. That done flag, not a lock, hands over the record's plain
// fields. disciplineUpdate_shutdown or the static guard cancels and joins a worker that is left.
constexpr int kPollTicks = 3;
// Counts the polls that find the worker unfinished: at 3 ticks a poll, the fetch is given up after
// about 150 ticks.
constexpr int kPollBudget = 50;
// Serves as the connect bound and, divided by 1000, as the 10 second window of the low-speed
// check; the whole download is bounded separately by downloadSeconds.
constexpr long kTimeoutMs = 10000;
constexpr int kAttempts = 3;
constexpr size_t kCredentialsLimit = 255;
constexpr int kIconInvalidProxy = -1302;

std::u16string trimmed(std::u16string_view text, std::u16string_view chars) {
  return std::u16string(rt::trimmed(text, chars));
}

// "key=value" with the key (blanks removed, lower case) equal to key; the value trimmed.
bool keyValue(std::u16string_view part, std::u16string_view key, std::u16string& value) {
  // Exactly one '=' is accepted, so "password=a=b" is refused. Nothing after the '=' is refused
  // too, while a value of blanks alone passes and becomes empty.
  size_t eq = part.find(u'=');
  if (eq == std::u16string_view::npos || part.find(u'=', eq + 1) != std::u16string_view::npos) return false;
  if (rt_wcsicmp(trimmed(part.substr(0, eq), u" \t").c_str(), std::u16string(key).c_str()) != 0) return false;
  std::u16string_view raw = part.substr(eq + 1);
  if (raw.empty()) return false;
  value = trimmed(raw, u" \t");
  return true;
}

// The format must hold a single "%s", and the result is meant to fit 1024 characters with its
// terminator; filled() takes several arguments and has no such buffer.
std::u16string formatted(WCharCP format, std::u16string const& arg) {
  WChar buffer[1024] = {};
  rt_swprintf(buffer, 1024, format, arg.c_str());
  return buffer;
}

// --- the catalogue fetch record, shared by the host thread and the worker ----------------------

struct CatalogueFetch {
  std::u16string url, target;
  int timer = 0;
  std::thread thread;
  // Starts as true because no worker exists yet. The worker's release store pairs with the poll's
  // acquire load, which makes the plain error string readable on the host thread.
  std::atomic<bool> done{true};
  std::u16string error;
  std::atomic<bool> success{false};
  std::atomic<int> pollCount{0};
  std::atomic<bool> cancel{false};
  // True while the poll timer is set. The host side alone reads and writes it, so it needs no
  // atomic.
  bool watching = false;
  // The worker's own copy of the manager's settings; the host thread keeps the manager.
  std::shared_ptr<DisciplineUpdateManager const> settings;
};

CatalogueFetch& fetch() {
  static CatalogueFetch* record = new CatalogueFetch;  // outlives every static destructor
  return *record;
}

std::shared_ptr<DisciplineUpdateManager>& managerSlot() {
  static auto* manager = new std::shared_ptr<DisciplineUpdateManager>;  // as the record
  return *manager;
}

// Harmless when no worker was started or it was joined before. Otherwise it blocks until the
// worker returns, so callers first set cancel or have seen done.
void joinWorker(CatalogueFetch& f) {
  if (f.thread.joinable()) f.thread.join();
}

// Cancels and joins a worker still running when the library goes without an unload (a program
// ending): a joinable thread must not be destroyed, and the worker must not outlive the code.
struct WorkerGuard {
  ~WorkerGuard() {
    // The cancel has to come before the join: the running transfer sees it in its progress
    // callback, and without it the join would wait for the whole download.
    fetch().cancel.store(true, std::memory_order_release);
    joinWorker(fetch());
  }
} gWorkerGuard;

// One transfer's body with its bound, and what may end it early.
struct Transfer {
  std::string body;
  uint64_t limit = 0;
  // Kept beside curl's result code because a body cut short by writeBody comes back as a general
  // write error, which does not tell that the bound was the cause.
  bool tooLarge = false;
  // Two optional ways to stop: a flag that another thread sets, and a function asked from within
  // the transfer. Either may be null.
  std::atomic<bool> const* cancel = nullptr;
  bool (*cancelPoll)() = nullptr;
  bool cancelled = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  // A body past the bound ends the transfer (a write shorter than offered aborts it).
  if (t->body.size() + size * count > t->limit) {
    t->tooLarge = true;
    return 0;
  }
  t->body.append(data, size * count);
  return size * count;
}

// A nonzero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK. The cancelled flag is never
// cleared again, so the attempt loop sees it as well.
int progressCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if ((t->cancel && t->cancel->load(std::memory_order_acquire)) || (t->cancelPoll && t->cancelPoll()))
    t->cancelled = true;
  return t->cancelled ? 1 : 0;
}

// The format with each "%s" replaced by the next argument.
std::u16string filled(std::u16string_view format, std::initializer_list<std::u16string> args) {
  std::u16string out;
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's' && next != args.end()) {
      // An inserted argument is not scanned again, so a "%s" inside a URL stays as it is. Once the
      // arguments run out, further placeholders are copied unchanged.
      out += *next++;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

std::u16string decimal(uint64_t value) { return rt::fromUtf8(std::to_string(value)); }

bool isHttps(std::u16string const& url) { return rt_wcsnicmp(url.c_str(), u"https://", 8) == 0; }
bool isHttp(std::u16string const& url) { return rt_wcsnicmp(url.c_str(), u"http://", 7) == 0; }

// Writes the body to target through a temporary file in the same folder, so the target is either
// the whole body or untouched.
bool saveBody(std::string const& body, std::u16string const& target) {
  // An empty body counts as a failure and never replaces an existing target.
  if (body.empty()) return false;
  std::string path = rt::osPath(target);
  if (path.empty() || path.back() == '/') return false;
  std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    // The stream buffers, so a full disk may show up first at the flush. The surrounding block
    // closes the file before it is renamed.
    if (!out.flush()) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Accepts host[:port][;username=U[;password=P]], in that order. From
// "host:8080;username=u;password=p" come the host "host", the port "8080" and both credentials.
// The old settings are cleared first and the new ones stored after every part has passed, so a
// refused text leaves no proxy set.
bool disciplineUpdate_parseProxy(DisciplineUpdateManager& m, std::u16string_view text) {
  m.proxySet = m.credentialsSet = false;
  m.proxyHost.clear();
  m.proxyPort.clear();
  m.proxyUser.clear();
  m.proxyPassword.clear();
  std::vector<std::u16string_view> parts;
  for (size_t start = 0;;) {
    size_t semi = text.find(u';', start);
    parts.push_back(text.substr(start, semi == std::u16string_view::npos ? std::u16string_view::npos : semi - start));
    if (semi == std::u16string_view::npos) break;
    start = semi + 1;
  }
  if (parts.size() > 3) return false;
  std::u16string_view address = parts[0];
  size_t colon = address.find(u':');
  // One colon at most is accepted, so an address with a scheme and a port, or a bare IPv6 address,
  // is refused.
  if (colon != std::u16string_view::npos && address.find(u':', colon + 1) != std::u16string_view::npos) return false;
  std::u16string host = trimmed(address.substr(0, colon), u" \t");
  if (host.empty()) return false;
  std::u16string port = colon == std::u16string_view::npos ? std::u16string() : trimmed(address.substr(colon + 1), u" \t");
  std::u16string user, password;
  if (parts.size() >= 2 && !keyValue(parts[1], u"username", user)) return false;
  if (parts.size() == 3 && !keyValue(parts[2], u"password", password)) return false;
  m.proxySet = true;
  m.proxyHost = host;
  m.proxyPort = port;
  if (parts.size() >= 2) {
    // A user name alone is enough; the password then stays empty.
    m.credentialsSet = true;
    m.proxyUser = user;
    m.proxyPassword = password;
  }
  return true;
}

// A non-empty XDG_CONFIG_HOME wins over HOME. With neither set the result is empty, which
// disciplineUpdate_readCredentialsFile treats as no file.
std::string disciplineUpdate_credentialsFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && *config) {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    base = std::string(home) + "/.config";
  }
  return base + "/quorvex/proxy-credentials";
}

bool disciplineUpdate_readCredentialsFile(DisciplineUpdateManager& m) {
  std::string path = disciplineUpdate_credentialsFile();
  struct stat info {};
  // A missing file is normal and passes without a message; the credentials from the proxy text, if
  // there were some, then stay.
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // The file must belong to the effective user and give no rights to group or others: 0600 & 077
  // is 0, while 0640 & 077 leaves 040 and is refused.
  if ((info.st_mode & 077) != 0 || info.st_uid != geteuid()) {
    comLog_print(true, 0, disciplineUpdateText::kCredentialsFileOpen, rt::fromUtf8(path).c_str());
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::u16string user, password;
  bool haveUser = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::u16string value;
    std::u16string wideLine = rt::fromUtf8(line);
    // Lines with other keys are skipped, and a repeated key takes its last value. A user name is
    // required, a password is not.
    if (keyValue(wideLine, u"username", value)) {
      user = value;
      haveUser = true;
    } else if (keyValue(wideLine, u"password", value)) {
      password = value;
    }
  }
  if (!haveUser) return false;
  m.credentialsSet = true;
  m.proxyUser = user;
  m.proxyPassword = password;
  return true;
}

std::string disciplineUpdate_proxyCredentials(DisciplineUpdateManager const& m) {
  std::u16string pair = m.proxyUser + u":" + m.proxyPassword;
  // The length is counted in UTF-16 units, colon included and before the conversion to UTF-8; a
  // longer pair gives an empty string.
  if (pair.size() > kCredentialsLimit) return {};
  return rt::base64(rt::toUtf8(pair));
}

bool disciplineUpdate_isHttpStatusOk(std::u16string_view status) {
  if (status == u"200") return true;
  // Nine digits at most keep value within an int: 999999999 still fits.
  if (status.empty() || status.size() > 9) return false;
  int value = 0;
  for (char16_t c : status) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
  }
  return value >= 200 && value <= 299;
}

// Turns the configured cache folder into its sibling temporary folder, adds the version and then
// the name. Returns 0 on success and 32768 otherwise, and out is written on success alone. Whether
// the named file exists is not checked.
int disciplineUpdate_getWorkFolder(std::u16string& out, std::u16string_view name, bool create) {
  WChar fallback[512] = {};
  rt_swprintf(fallback, 512, disciplineUpdateText::kCacheDefault, u"QUORVEX_CURRENT_CAD_PLATFORM");
  WChar value[512] = {};
  qvConfig_getExpandedWithDefault(value, u"QUORVEX_CACHE_DIR", fallback, nullptr, ConfigurationVariableLevel::User,
                                  true, true, true, 256);
  std::u16string folder = value;
  // The closing separator is needed for the marker search: "/data/Cache" becomes "\data\Cache\",
  // in which "\Cache\" is found and replaced to give "\data\Temp\".
  if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  for (char16_t& c : folder)
    if (c == u'/') c = u'\\';
  size_t marker = folder.find(disciplineUpdateText::kCacheMarker);
  if (marker == std::u16string::npos) return 32768;
  folder.replace(marker, std::char_traits<char16_t>::length(disciplineUpdateText::kCacheMarker),
                 disciplineUpdateText::kTempMarker);
  const int version = gSettings.runtime.iAppVersion;
  WChar versionText[32] = {};
  // The top two bytes give the folder name: 0x080B0000 yields "8.11\".
  rt_swprintf(versionText, 32, u"%d.%d\\", (version >> 24) & 0xff, (version >> 16) & 0xff);
  folder += versionText;
  std::error_code ec;
  std::filesystem::path system(rt::osPath(folder));
  if (create) std::filesystem::create_directories(system, ec);
  // This test decides the outcome whether or not create was asked, so an error from
  // create_directories needs no check of its own.
  if (!std::filesystem::is_directory(system, ec)) return 32768;
  out = folder;
  out += name;
  return 0;
}

// A limit that is unset, zero or negative leaves the manager's value alone. Megabytes become bytes
// by the shift: 5 << 20 is 5242880.
void disciplineUpdate_readLimits(DisciplineUpdateManager& m) {
  int value = 0;
  if (qvConfig_getInteger(disciplineUpdateText::kLimitMaxDownload, &value) == 0 && value > 0)
    m.maxDownloadBytes = uint64_t(value) << 20;
  if (qvConfig_getInteger(disciplineUpdateText::kLimitDownloadSeconds, &value) == 0 && value > 0)
    m.downloadSeconds = value;
  if (qvConfig_getInteger(disciplineUpdateText::kLimitMaxUnpacked, &value) == 0 && value > 0)
    m.maxUnpackedBytes = uint64_t(value) << 20;
}

std::string disciplineUpdate_systemProxy(std::u16string const& url) {
  // Without the library the user's configuration is unknown: the request goes direct.
  rt::LibproxyApi const* px = rt::libproxyApi();
  if (!px) return {};
  pxProxyFactory* factory = px->factory_new();
  if (!factory) return {};
  std::string found;
  if (char** proxies = px->factory_get_proxies(factory, rt::toUtf8(url).c_str())) {
    // The first entry is the configuration's choice; "direct://" means no proxy.
    if (proxies[0] && std::strncmp(proxies[0], "direct://", 9) != 0) found = proxies[0];
    // The list and its strings go back to libproxy here, so the chosen entry has been copied into
    // found before.
    px->factory_free_proxies(proxies);
  }
  px->factory_free(factory);
  return found;
}

// Fetches url into target within one overall time bound. It returns true once a 2xx body has been
// saved; on false, error holds a text for the causes named below and stays empty for others, a
// cancel among them.
bool disciplineUpdate_download(DisciplineUpdateManager const& m, std::u16string const& url,
                               std::u16string const& target, std::u16string& error,
                               std::atomic<bool> const* cancel, bool (*cancelPoll)()) {
  error.clear();
  // Checked before the library is loaded or a connection made, so a refused address causes no
  // traffic.
  if (!isHttps(url) && !(m.allowHttp && isHttp(url))) {
    error = formatted(disciplineUpdateText::kPlainHttpRefused, url);
    return false;
  }
  std::string missing;
  rt::CurlApi const* lib = rt::curlApi(&missing);
  if (!lib) {
    error = rt::fromUtf8(missing);
    return false;
  }
  const std::string body = rt::toUtf8(disciplineUpdateText::kRequestBody);
  const std::string credentials = m.proxySet && m.credentialsSet ? disciplineUpdate_proxyCredentials(m) : std::string();
  const std::string authorization =
      rt::toUtf8(disciplineUpdateText::kHeaderProxyAuthorization) + credentials;
  curl_slist* headers = nullptr;
  headers = lib->slist_append(headers, (rt::toUtf8(disciplineUpdateText::kHeaderContentLength) +
                                        std::to_string(body.size())).c_str());
  headers = lib->slist_append(headers, rt::toUtf8(disciplineUpdateText::kHeaderContentType).c_str());
  curl_slist* proxyHeaders = nullptr;
  if (m.proxySet && m.credentialsSet) {
    // A tunnelled (HTTPS) request gives it to the proxy alone, never to the origin server.
    if (isHttps(url))
      proxyHeaders = lib->slist_append(proxyHeaders, authorization.c_str());
    else
      headers = lib->slist_append(headers, authorization.c_str());
  }
  std::string proxy;
  // Gives "host:8080", or just "host" when no port was named.
  if (m.proxySet) proxy = rt::toUtf8(m.proxyHost) + (m.proxyPort.empty() ? "" : ":" + rt::toUtf8(m.proxyPort));

  // Shared by all attempts: send() empties the body each time, while tooLarge and cancelled
  // persist and end the loop.
  Transfer transfer;
  transfer.limit = m.maxDownloadBytes;
  transfer.cancel = cancel;
  transfer.cancelPoll = cancelPoll;
  long status = 0;
  bool arrived = false;
  CURLcode result = CURLE_OK;
  // One time bound over every attempt; an attempt is not begun in its last tenth of a second.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m.downloadSeconds);
  auto overTime = [&] { return std::chrono::steady_clock::now() + std::chrono::milliseconds(100) >= deadline; };
  // The user's proxy configuration (libproxy: an automatic configuration script, a named proxy
  // and its bypass list, the environment's proxy variables), asked once the first send fails.
  // Curl never reads the environment itself: without a proxy it goes direct.
  std::string systemProxy;
  bool systemProxyAsked = false;
  // Each send uses a fresh handle, so no option or connection carries over from a failed attempt.
  auto send = [&](std::string const& through, long long left) {
    CURL* curl = lib->easy_init();
    if (!curl) return CURLE_FAILED_INIT;
    transfer.body.clear();
    const std::string address = rt::toUtf8(url);
    lib->easy_setopt(curl, CURLOPT_URL, address.c_str());
    lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, m.allowHttp ? "http,https" : "https");
    // Setting POSTFIELDS alone would turn the request into a POST; this keeps the method GET
    // although a body is sent.
    lib->easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "GET");
    // libcurl keeps this pointer without copying the text, so body must live until easy_perform
    // returns.
    lib->easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    lib->easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    lib->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (proxyHeaders) {
      lib->easy_setopt(curl, CURLOPT_PROXYHEADER, proxyHeaders);
      // Without the separate mode the ordinary headers would also go to the proxy in its CONNECT
      // request.
      lib->easy_setopt(curl, CURLOPT_HEADEROPT, CURLHEADER_SEPARATE);
    }
    lib->easy_setopt(curl, CURLOPT_USERAGENT, rt::toUtf8(disciplineUpdateText::kUserAgent).c_str());
    // A redirect is not followed; its 3xx status comes back and fails the status check below.
    lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which would be unsafe on the worker
    // thread.
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMs);
    // Sending and receiving each give up after 10 s without a byte moving.
    lib->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kTimeoutMs / 1000);
    lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
    // A body announced as larger than the bound is refused before it comes.
    lib->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m.maxDownloadBytes));
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // An empty string, unlike an unset option, switches off the proxy variables of the
    // environment.
    lib->easy_setopt(curl, CURLOPT_PROXY, through.c_str());
    lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeBody);
    lib->easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // libcurl calls the progress function only when this is 0, so cancelling depends on it.
    lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &progressCancel);
    lib->easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode code = lib->easy_perform(curl);
    lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    lib->easy_cleanup(curl);
    return code;
  };
  for (int attempt = 0; attempt < kAttempts && !arrived; ++attempt) {
    if (cancel && cancel->load(std::memory_order_acquire)) break;
    const long long left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    // Past this test about a tenth of a second or more was left. That matters because a
    // CURLOPT_TIMEOUT_MS of 0 would mean no limit.
    if (overTime()) {
      result = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    // The named proxy, else the system's once it is known, else direct.
    result = send(proxy.empty() ? systemProxy : proxy, left);
    if (result != CURLE_OK && proxy.empty() && !systemProxyAsked && !transfer.cancelled && !transfer.tooLarge &&
        result != CURLE_ABORTED_BY_CALLBACK && !overTime()) {
      // The first failed send asks the system; a proxy it names gets the request again at once.
      systemProxyAsked = true;
      systemProxy = disciplineUpdate_systemProxy(url);
      if (!systemProxy.empty()) {
        const long long rest =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        result = send(systemProxy, rest);
      }
    }
    // An HTTP answer of whatever status, 404 included, ends the attempts; the status is judged
    // after the loop.
    if (result == CURLE_OK && status != 0) arrived = true;
    // This code comes from an announced length above the limit; writeBody has already set the flag
    // for a body that merely grew past it.
    if (result == CURLE_FILESIZE_EXCEEDED) transfer.tooLarge = true;
    // A bound that was passed, or a cancel, ends the download: another attempt would do the same.
    if (result == CURLE_ABORTED_BY_CALLBACK || transfer.tooLarge || transfer.cancelled) break;
    // Connecting too slowly or a stalled transfer gives the same code, so the clock tells them
    // apart from the overall bound; those two may be tried again.
    if (result == CURLE_OPERATION_TIMEDOUT && overTime()) break;
  }
  lib->slist_free_all(headers);
  lib->slist_free_all(proxyHeaders);
  if (!arrived) {
    if (transfer.tooLarge)
      error = filled(disciplineUpdateText::kDownloadTooLarge, {url, decimal(m.maxDownloadBytes >> 20)});
    else if (result == CURLE_OPERATION_TIMEDOUT && overTime())
      error = filled(disciplineUpdateText::kDownloadTooLong, {url, decimal(uint64_t(m.downloadSeconds))});
    else if (result == CURLE_PARTIAL_FILE)
      error = filled(disciplineUpdateText::kDownloadCutOff, {url});
    return false;
  }

  const std::u16string statusText = rt::fromUtf8(std::to_string(status));
  if (!disciplineUpdate_isHttpStatusOk(statusText)) {
    error = std::u16string(disciplineUpdateText::kStatusRefused) +
            formatted(disciplineUpdateText::kStatusCode, statusText);
    // Caps the refusal text at 255 characters.
    if (error.size() > 255) error.resize(255);
    return false;
  }
  if (!saveBody(transfer.body, target)) {
    error = std::u16string(disciplineUpdateText::kSaveFailed) + u" '" + target + u"'";
    return false;
  }
  return true;
}

std::shared_ptr<DisciplineUpdateManager> disciplineUpdate_manager() { return managerSlot(); }

void disciplineUpdate_forgetManager() { managerSlot().reset(); }

int disciplineUpdate_pollCount() { return fetch().pollCount.load(); }
// Also true for a worker that has finished but is not yet joined, since joinable() changes at the
// join and not when the thread's function returns.
bool disciplineUpdate_fetchRunning() { return fetch().thread.joinable(); }

void disciplineUpdate_fetchThread() {
  CatalogueFetch& f = fetch();
  const std::shared_ptr<DisciplineUpdateManager const> settings = f.settings;
  std::u16string error;
  const bool saved = settings && disciplineUpdate_download(*settings, f.url, f.target, error, &f.cancel);
  // The error and the success flag are stored before done; after that release store the host may
  // read them, so nothing may be written to the record behind it.
  f.error = error;
  f.success.store(saved);
  f.done.store(true, std::memory_order_release);
}

void disciplineUpdate_pollFetch(void*, int timerHandle) {
  rt::guarded([&] {
    CatalogueFetch& f = fetch();
    if (!f.done.load(std::memory_order_acquire)) {
      // The fiftieth unfinished poll gives up: fetch_add returns 49 and the sum reaches the
      // budget.
      if (f.pollCount.fetch_add(1) + 1 >= kPollBudget) {
        // Abandoned: the worker's outcome is ignored; it is cancelled and joined at unload.
        mdlSystem_cancelTimer(timerHandle);
        f.watching = false;
        f.cancel.store(true, std::memory_order_release);
      }
      return;
    }
    // The timer is stopped before the outcome is handled, so it cannot bring the same result round
    // again. The join is short, as done is the worker's last store.
    mdlSystem_cancelTimer(timerHandle);
    f.watching = false;
    joinWorker(f);
    if (f.success.load()) {
      disciplineUpdate_showAndProcess(f.target);
    } else {
      comLog_print(true, 0, disciplineUpdateText::kCatalogueNotFetched, f.url.c_str(), f.error.c_str());
      managerSlot().reset();
    }
  });
}

void disciplineUpdate_shutdown() {
  CatalogueFetch& f = fetch();
  // Cancel, then join, then tidy up: the record is reset after the worker can no longer touch it.
  f.cancel.store(true, std::memory_order_release);
  joinWorker(f);
  if (f.watching) mdlSystem_cancelTimer(f.timer);
  f.watching = false;
  f.done.store(true, std::memory_order_release);
  managerSlot().reset();
}

extern "C" QV_EXPORT bool disciplines_updateHttpStart(WCharCP urlText, WCharCP proxyText) {
  return rt::guarded(false, [&] {
    CatalogueFetch& f = fetch();
    // A worker that was abandoned but not yet joined also blocks a new start, because it still
    // uses the record and the cancel flag.
    if (f.thread.joinable() || f.watching) return false;  // one fetch at a time
    std::u16string target;
    if (disciplineUpdate_getWorkFolder(target, disciplineUpdateText::kCatalogueFile) != 0) return false;
    const std::u16string url = trimmed(urlText ? urlText : u"", u" \t\"");
    const std::u16string proxy = trimmed(proxyText ? proxyText : u"", u" \t\"");
    std::shared_ptr<DisciplineUpdateManager>& manager = managerSlot();
    if (!manager) manager = std::make_shared<DisciplineUpdateManager>();
    if (!proxy.empty()) {
      if (!disciplineUpdate_parseProxy(*manager, proxy)) {
        qvDialogMsgBox_promptOKCancel(nullptr, u"", disciplineUpdateText::kInvalidProxy, nullptr, nullptr,
                                      nullptr, kIconInvalidProxy);
        return false;
      }
      // Credentials from the file replace those given in the proxy text.
      disciplineUpdate_readCredentialsFile(*manager);
      if (manager->credentialsSet && (manager->proxyUser + u":" + manager->proxyPassword).size() > kCredentialsLimit)
        win_messageBox(nullptr, disciplineUpdateText::kCredentialsTooLong,
                       disciplineUpdateText::kCredentialsTooLongTitle, WIN_MB_OK | WIN_MB_ICONERROR);
    }
    // Starts as false, so plain HTTP stays refused unless the setting turns it on.
    bool allow = false;
    qvConfig_getBoolean(u"_QUORVEX_DISCIPLINES_ALLOW_HTTP", &allow);
    manager->allowHttp = allow;
    disciplineUpdate_readLimits(*manager);
    static std::once_flag curlReady;
    std::call_once(curlReady, [] {
      // Without the library the fetch tells why (disciplineUpdate_download).
      if (rt::CurlApi const* lib = rt::curlApi()) lib->global_init(CURL_GLOBAL_DEFAULT);
    });

    // No worker exists at this point, so the fields can be rewritten freely; starting the thread
    // makes them visible to it.
    f.done.store(true);
    f.error.clear();
    f.success.store(false);
    f.pollCount.store(0);
    f.cancel.store(false);
    f.url = url;
    f.target = target;
    f.timer = 0;
    if (mdlSystem_setTimerFunction(&f.timer, kPollTicks, &disciplineUpdate_pollFetch, nullptr, true) != 0)
      return false;
    f.watching = true;
    // Cleared before the thread starts; otherwise a poll could take the reset success flag for a
    // failed fetch, or the worker's own store could be overwritten.
    f.done.store(false, std::memory_order_release);
    // Copied after the proxy, HTTP and limit settings are complete, so the worker sees all of them
    // and later changes to the manager do not reach it.
    f.settings = std::make_shared<DisciplineUpdateManager const>(*manager);
    try {
      f.thread = std::thread(disciplineUpdate_fetchThread);
    } catch (std::system_error const&) {
      // Undoes the timer and the watching flag, or each later start would be refused as if a fetch
      // were still running.
      mdlSystem_cancelTimer(f.timer);
      f.watching = false;
      f.done.store(true);
      return false;
    }
    return true;
  });
}
