// Discipline update: the proxy grammar and its credentials, the exact request a real local web
// server sees, the status rules, the worker fetch with its poll budget and its cancel at unload,
// the catalogue and manifests, the offer list, unzip refusing unsafe entries, and the
// installation run with its checksum check and report.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/disciplineUpdate.h"
#include "MicroStation/Server/disciplineUpdateTexts.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/testdata/updateServerTesting.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/events/HostTimers.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/file/mdlSystemTicks.h"
#include "host/system/SystemServices.h"
#include "host/ui/CompletionBar.h"
#include "platform/rt_base64.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDialog/qvDialogTestResources.h"

namespace {

namespace fs = std::filesystem;

std::u16string u16(std::string const& s) { return rt::fromUtf8(s); }

// A text's format with each "%s" replaced by the next argument.
std::u16string fill(std::u16string format, std::initializer_list<std::u16string> args) {
  for (std::u16string const& a : args) format.replace(format.find(u"%s"), 2, a);
  return format;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
std::string u8(std::u16string const& s) { return rt::toUtf8(s); }

void write(std::string const& path, std::string const& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string read(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using updateTest::WebServer;

class DisciplineUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_ALL, "C.UTF-8");
    unsetenv("http_proxy");
    unsetenv("https_proxy");
    unsetenv("HTTP_PROXY");
    unsetenv("HTTPS_PROXY");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    saved = gSettings;
    gSettings.runtime.iAppVersion = (8 << 24) | (3 << 16);
    dlgHost_reset();
    mdlSystem_resetCfgVars();
    mdlSystem_defineCfgVar(u"QUORVEX_CACHE_DIR", dir.win("Cache\\").c_str(), ConfigurationVariableLevel::User);
    mdlSystem_defineCfgVar(u"_QUORVEX_DISCIPLINES_ALLOW_HTTP", u"1", ConfigurationVariableLevel::User);
    fs::create_directories(dir / "Disciplines");
    disciplines_setFolder(dir.win("Disciplines\\").c_str());
    fs::create_directories(dir / "site");
    manager.allowHttp = true;
    resources = std::make_unique<qvtest::DialogResources>(QV_DIALOG_RESOURCES);
    ASSERT_TRUE(resources->ok());
  }
  void TearDown() override {
    disciplineUpdate_shutdown();
    disciplines_resetForTests();
    mdlSystem_resetCfgVars();
    EXPECT_EQ(0, dlgHost_unansweredCount());
    dialogMgr_clearScript();
    dlgHost_reset();
    gSettings = saved;
  }
  std::string work() const { return dir / "Temp/8.3/"; }
  // The host's timer poll, one poll interval at a time, until the fetch is handed over (the
  // budget of 50 polls gives the local server a second).
  static void pollUntilHandedOver() {
    for (int i = 0; i < 60 && disciplineUpdate_fetchRunning(); ++i) {
      mdlSystem_advanceTicks(3);
      timerHost_runDue();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // A table file with its checksum, and a manifest listing tables (name, crc).
  void table(std::string const& folder, std::string const& name, std::string const& crc) {
    write(folder + "/" + name + ".xml", "<ECSchema><CRCchecksum CRC=\"" + crc + "\"/></ECSchema>");
  }
  void manifest(std::string const& folder, std::string const& name, std::string const& version,
                std::vector<std::pair<std::string, std::string>> const& tables) {
    std::string xml = "<ECSchema><Name>" + name + "</Name><Version>" + version + "</Version><FeatureTables>";
    for (auto const& [t, crc] : tables) xml += "<Table><NAME>" + t + "</NAME><Crc>" + crc + "</Crc></Table>";
    write(folder + "/manifest.xml", xml + "</FeatureTables></ECSchema>");
  }
  // A zip of the files below folder (names relative to it), or of explicit entries.
  void zipFolder(std::string const& folder, std::string const& archive) {
    ASSERT_EQ(0, std::system(("cd '" + folder + "' && zip -qr '" + archive + "' .").c_str()));
  }
  void zipEntries(std::string const& archive, std::vector<std::pair<std::string, std::string>> const& entries) {
    std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n";
    for (auto const& [name, text] : entries) script += "z.writestr('" + name + "','" + text + "')\n";
    write(dir / "mkzip.py", script + "z.close()\n");
    ASSERT_EQ(0, std::system(("python3 '" + (dir / "mkzip.py") + "' '" + archive + "'").c_str()));
  }

  DICTIONARY_SETTINGS saved;
  rt::testing::TempDir dir;
  DisciplineUpdateManager manager;
  std::unique_ptr<qvtest::DialogResources> resources;
};

TEST_F(DisciplineUpdate, ProxyGrammar) {
  struct Case {
    const char16_t* text;
    bool valid;
    const char16_t *host, *port;
    bool credentials;
    const char16_t *user, *password;
  } const cases[] = {
      {u"proxy.example", true, u"proxy.example", u"", false, u"", u""},
      {u"proxy.example:8080", true, u"proxy.example", u"8080", false, u"", u""},
      {u"proxy:8080;username=anna", true, u"proxy", u"8080", true, u"anna", u""},
      {u"proxy:8080;username=anna;password=s3cret", true, u"proxy", u"8080", true, u"anna", u"s3cret"},
      {u"proxy:8080; UserName  = anna ;  PASSWORD =  s3 cret ", true, u"proxy", u"8080", true, u"anna", u"s3 cret"},
      {u"proxy:8080;password=s3cret", false, u"", u"", false, u"", u""},
      {u"proxy:80:81", false, u"", u"", false, u"", u""},
      {u"proxy;username=a;password=b;extra=c", false, u"", u"", false, u"", u""},
      {u"proxy;username=", false, u"", u"", false, u"", u""},
      {u"proxy;username", false, u"", u"", false, u"", u""},
      {u"proxy;user=anna", false, u"", u"", false, u"", u""},
      {u"proxy;username=a=b", false, u"", u"", false, u"", u""},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(u8(c.text));
    DisciplineUpdateManager m;
    EXPECT_EQ(c.valid, disciplineUpdate_parseProxy(m, c.text));
    EXPECT_EQ(c.valid, m.proxySet);
    EXPECT_EQ(c.host, m.proxyHost);
    EXPECT_EQ(c.port, m.proxyPort);
    EXPECT_EQ(c.credentials, m.credentialsSet);
    EXPECT_EQ(c.user, m.proxyUser);
    EXPECT_EQ(c.password, m.proxyPassword);
  }
}

TEST_F(DisciplineUpdate, CredentialsEncodingAndPrivateFile) {
  EXPECT_EQ("", rt::base64(""));
  EXPECT_EQ("Zg==", rt::base64("f"));
  EXPECT_EQ("Zm8=", rt::base64("fo"));
  EXPECT_EQ("Zm9vYmFy", rt::base64("foobar"));
  DisciplineUpdateManager m;
  ASSERT_TRUE(disciplineUpdate_parseProxy(m, u"proxy:1;username=Åsa;password=pässword"));
  EXPECT_EQ(rt::base64("Åsa:pässword"), disciplineUpdate_proxyCredentials(m));
  m.proxyPassword = std::u16string(300, u'x');
  EXPECT_EQ("", disciplineUpdate_proxyCredentials(m));

  // The per-user file replaces the setting's credentials only while it is private.
  const std::string file = disciplineUpdate_credentialsFile();
  ASSERT_EQ(dir / "config/quorvex/proxy-credentials", file);
  write(file, "username = filed\r\npassword= secret two\n");
  chmod(file.c_str(), 0644);
  DisciplineUpdateManager open;
  EXPECT_FALSE(disciplineUpdate_readCredentialsFile(open));
  EXPECT_FALSE(open.credentialsSet);
  chmod(file.c_str(), 0600);
  DisciplineUpdateManager owned;
  EXPECT_TRUE(disciplineUpdate_readCredentialsFile(owned));
  EXPECT_EQ(u"filed", owned.proxyUser);
  EXPECT_EQ(u"secret two", owned.proxyPassword);
}

TEST_F(DisciplineUpdate, StatusRule) {
  for (auto const* ok : {u"200", u"204", u"299", u"250"}) EXPECT_TRUE(disciplineUpdate_isHttpStatusOk(ok)) << u8(ok);
  for (auto const* no : {u"199", u"300", u"302", u"404", u"", u"2x0", u"-200"})
    EXPECT_FALSE(disciplineUpdate_isHttpStatusOk(no)) << u8(no);
}

TEST_F(DisciplineUpdate, WorkFolder) {
  std::u16string folder;
  ASSERT_EQ(0, disciplineUpdate_getWorkFolder(folder));
  EXPECT_EQ(dir.win("Temp\\8.3\\"), folder);
  EXPECT_TRUE(fs::is_directory(work()));
  ASSERT_EQ(0, disciplineUpdate_getWorkFolder(folder, u"available.xml"));
  EXPECT_EQ(dir.win("Temp\\8.3\\available.xml"), folder);
  mdlSystem_defineCfgVar(u"QUORVEX_CACHE_DIR", dir.win("Elsewhere\\").c_str(), ConfigurationVariableLevel::User);
  EXPECT_EQ(32768, disciplineUpdate_getWorkFolder(folder));
  EXPECT_FALSE(disciplines_updateHttpStart(u"https://example.invalid/available.xml", u""));
}

TEST_F(DisciplineUpdate, ExactRequestThroughTheProxy) {
  WebServer server(dir / "site", dir / "requests.log");
  ASSERT_GT(server.port(), 0);
  write(dir / "site/available.xml", "<ECSchema/>");
  ASSERT_TRUE(disciplineUpdate_parseProxy(manager, u16(server.address() + ";username=user;password=password")));
  std::u16string error;
  const std::u16string target = dir.win("got.xml");
  ASSERT_TRUE(disciplineUpdate_download(manager, u"http://update.example/files/available.xml", target, error))
      << u8(error);
  EXPECT_EQ(u"", error);
  EXPECT_EQ("<ECSchema/>", read(dir / "got.xml"));
  const std::string seen = server.requests();
  EXPECT_NE(std::string::npos, seen.find("\"line\": \"GET http://update.example/files/available.xml HTTP/1.1\""));
  EXPECT_NE(std::string::npos, seen.find("[\"User-Agent\", \"WinHttpClient\"]"));
  // The three added headers in their order, then the body.
  const size_t length = seen.find("[\"Content-Length\", \"23\"]");
  const size_t type = seen.find("[\"Content-Type\", \"application/x-www-form-urlencoded\"]");
  const size_t auth = seen.find("[\"Proxy-Authorization\", \"Basic dXNlcjpwYXNzd29yZA==\"]");
  ASSERT_NE(std::string::npos, length);
  ASSERT_NE(std::string::npos, type);
  ASSERT_NE(std::string::npos, auth);
  EXPECT_LT(length, type);
  EXPECT_LT(type, auth);
  EXPECT_NE(std::string::npos, seen.find("\"body\": \"applicationname=quorvex\""));
}

// Without a named proxy a failed send asks the user's proxy configuration (libproxy; here the
// environment's proxy variable names the local server) and sends the request again through it.
TEST_F(DisciplineUpdate, ASendThatFailsDirectGoesAgainThroughTheUsersProxy) {
  WebServer server(dir / "site", dir / "requests.log");
  ASSERT_GT(server.port(), 0);
  write(dir / "site/available.xml", "<ECSchema/>");
  const std::u16string url = u"http://update.example/files/available.xml";
  const std::u16string target = dir.win("got.xml");
  std::u16string error;
  // No configuration: direct only, and the name does not resolve.
  unsetenv("http_proxy");
  EXPECT_EQ(disciplineUpdate_systemProxy(url), "");
  EXPECT_FALSE(disciplineUpdate_download(manager, url, target, error));
  EXPECT_EQ(server.requests().find("update.example"), std::string::npos);
  ASSERT_EQ(setenv("http_proxy", ("http://" + server.address()).c_str(), 1), 0);
  EXPECT_EQ(disciplineUpdate_systemProxy(url), "http://" + server.address());
  ASSERT_TRUE(disciplineUpdate_download(manager, url, target, error)) << u8(error);
  EXPECT_EQ("<ECSchema/>", read(dir / "got.xml"));
  EXPECT_NE(server.requests().find("\"line\": \"GET http://update.example/files/available.xml HTTP/1.1\""),
            std::string::npos);
  unsetenv("http_proxy");
}

TEST_F(DisciplineUpdate, StatusAndSaveFailures) {
  WebServer server(dir / "site", dir / "requests.log");
  ASSERT_GT(server.port(), 0);
  const std::u16string target = dir.win("out.xml");
  std::u16string error;
  // 204 is a success status, but there is nothing to save.
  EXPECT_FALSE(disciplineUpdate_download(manager, u16(server.url("/status/204")), target, error));
  EXPECT_EQ(std::u16string(disciplineUpdateText::kSaveFailed) + u" '" + target + u"'", error);
  EXPECT_FALSE(fs::exists(dir / "out.xml"));
  // 302 is not followed.
  EXPECT_FALSE(disciplineUpdate_download(manager, u16(server.url("/status/302")), target, error));
  EXPECT_EQ(u"WARNING: The Discipline Update Manager cannot complete the requested update.\nStatus code : '302'.",
            error);
  const std::string seen = server.requests();
  EXPECT_EQ(2, std::count(seen.begin(), seen.end(), '\n'));  // the 204 and the 302, nothing followed
  EXPECT_FALSE(disciplineUpdate_download(manager, u16(server.url("/files/missing.zip")), target, error));
  EXPECT_NE(std::u16string::npos, error.find(u"'404'"));
  // No server at all: no response and no text.
  EXPECT_FALSE(disciplineUpdate_download(manager, u"http://127.0.0.1:1/x", target, error));
  EXPECT_EQ(u"", error);
  // Plain HTTP needs the switch; other schemes never pass.
  DisciplineUpdateManager strict;
  EXPECT_FALSE(disciplineUpdate_download(strict, u16(server.url("/status/200")), target, error));
  EXPECT_NE(std::u16string::npos, error.find(u"_QUORVEX_DISCIPLINES_ALLOW_HTTP"));
  EXPECT_FALSE(disciplineUpdate_download(manager, u"file:///etc/passwd", target, error));
  EXPECT_FALSE(fs::exists(dir / "out.xml"));
}

// A download is bounded: its body (announced or streamed without a length) and its time over
// every attempt; a body cut off before its announced end is named too. Each error names the
// bound's setting, and nothing is saved.
TEST_F(DisciplineUpdate, DownloadsAreBoundedAndTheErrorNamesTheBound) {
  WebServer server(dir / "site", dir / "requests.log");
  ASSERT_GT(server.port(), 0);
  write(dir / "site/large.xml", std::string(3 << 20, 'x'));
  write(dir / "site/whole.xml", "<ECSchema/>");
  manager.maxDownloadBytes = uint64_t(1) << 20;
  manager.downloadSeconds = 2;
  const std::u16string target = dir.win("out.xml");
  const struct {
    std::string path;
    const char16_t* text;
    std::u16string bound;
  } cases[] = {
      {"/big/8", disciplineUpdateText::kDownloadTooLarge, u"1"},
      {"/files/large.xml", disciplineUpdateText::kDownloadTooLarge, u"1"},
      {"/drip/40", disciplineUpdateText::kDownloadTooLong, u"2"},
      {"/cut/whole.xml", disciplineUpdateText::kDownloadCutOff, u""},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.path);
    const std::u16string url = u16(server.url(c.path));
    std::u16string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(disciplineUpdate_download(manager, url, target, error));
    EXPECT_LT(secondsSince(start), 8.0);
    EXPECT_EQ(u8(c.bound.empty() ? fill(c.text, {url}) : fill(c.text, {url, c.bound})), u8(error));
    EXPECT_FALSE(fs::exists(dir / "out.xml"));
  }
  // Within the bounds the same server's file arrives whole.
  std::u16string error;
  EXPECT_TRUE(disciplineUpdate_download(manager, u16(server.url("/files/whole.xml")), target, error)) << u8(error);
}

// The run takes its bounds from the settings: a package larger than the download bound, and one
// that unpacks to more than the unpacking bound (a small archive of zeros), are reported so.
TEST_F(DisciplineUpdate, TheRunTakesItsBoundsFromTheSettings) {
  WebServer server(dir / "site", dir / "requests.log");
  ASSERT_GT(server.port(), 0);
  mdlSystem_defineCfgVar(disciplineUpdateText::kLimitMaxDownload, u"2", ConfigurationVariableLevel::User);
  mdlSystem_defineCfgVar(disciplineUpdateText::kLimitMaxUnpacked, u"1", ConfigurationVariableLevel::User);
  mdlSystem_defineCfgVar(disciplineUpdateText::kLimitDownloadSeconds, u"30", ConfigurationVariableLevel::User);
  DisciplineUpdateManager read;
  disciplineUpdate_readLimits(read);
  EXPECT_EQ(read.maxDownloadBytes, uint64_t(2) << 20);
  EXPECT_EQ(read.maxUnpackedBytes, uint64_t(1) << 20);
  EXPECT_EQ(read.downloadSeconds, 30);
  ASSERT_EQ(0, std::system(("python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED);"
                            "z.writestr('manifest.xml', b'\\0'*(3<<20)); z.close()\" '" + (dir / "site/bomb.zip") + "'")
                               .c_str()));
  EXPECT_LT(fs::file_size(dir / "site/bomb.zip"), 100000u);
  DisciplineListEntry big, bomb;
  big.package = {u"Big", u"", u"1", u"", u16(server.url("/big/4")), false, 1};
  bomb.package = {u"Bomb", u"", u"1", u"", u16(server.url("/files/bomb.zip")), false, 1};
  dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  ASSERT_EQ(0, dialogMgr_loadScript("dialog 59001\npress pBtn 60000\n", nullptr));
  disciplineUpdate_startProcessing({big, bomb});
  EXPECT_EQ(u8(std::u16string(disciplineUpdateText::kReportErrors) + u"Big 1 : " +
               fill(disciplineUpdateText::kDownloadTooLarge, {big.package.url, u"2"}) + u"\r\nBomb 1 : " +
               fill(disciplineUpdateText::kUnpackTooLarge, {u"1"}) + u"\r\n"),
            u8(disciplineUpdate_reportText().substr(2)));
  EXPECT_FALSE(fs::exists(dir / "Disciplines/Bomb"));
}

// The bar's Cancel during a package download ends the download at once, as between packages.
TEST_F(DisciplineUpdate, CancelDuringAPackageDownloadEndsItAtOnce) {
  WebServer server(dir / "site", dir / "requests.log");
  ASSERT_GT(server.port(), 0);
  dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  // Confirms the cancel the host asks, then closes the report.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  ASSERT_EQ(0, dialogMgr_loadScript("dialog 59001\npress pBtn 60000\n", nullptr));
  DisciplineListEntry slow;
  slow.package = {u"Slow", u"", u"1", u"", u16(server.url("/slow/30/slow.zip")), false, 1};
  systemHost_scheduleAbortKey(2);  // the first poll is before the download, the second during it
  const auto start = std::chrono::steady_clock::now();
  disciplineUpdate_startProcessing({slow, slow});
  EXPECT_LT(secondsSince(start), 6.0);
  EXPECT_EQ(u8(std::u16string(u"\r\n") + disciplineUpdateText::kReportErrors + u"User canceled.\r\n"),
            u8(disciplineUpdate_reportText()));
}

TEST_F(DisciplineUpdate, AnHttpsServerWithAnUntrustedCertificateIsRefused) {
  const std::string pem = dir / "server.pem";
  ASSERT_EQ(0, std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                            "-addext subjectAltName=IP:127.0.0.1 -keyout '" + pem + "' -out '" + pem +
                            ".crt' 2>/dev/null && cat '" + pem + ".crt' >> '" + pem + "'").c_str()));
  write(dir / "site/available.xml", "<ECSchema/>");
  WebServer server(dir / "site", dir / "requests.log", pem);
  ASSERT_GT(server.port(), 0);
  const std::u16string url = u16("https://127.0.0.1:" + std::to_string(server.port()) + "/files/available.xml");
  std::u16string error;
  DisciplineUpdateManager strict;
  EXPECT_FALSE(disciplineUpdate_download(strict, url, dir.win("got.xml"), error));
  EXPECT_EQ(u"", error);  // no response: the handshake failed
  EXPECT_FALSE(fs::exists(dir / "got.xml"));
  EXPECT_EQ("", server.requests());
}

TEST_F(DisciplineUpdate, AnInvalidProxySettingIsShownAndStartsNothing) {
  dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  ASSERT_EQ(0, dialogMgr_loadScript("dialog 59001\npress pBtn 60000\n", nullptr));
  EXPECT_FALSE(disciplines_updateHttpStart(u"https://example.invalid/available.xml", u"\"proxy;password=x\""));
  EXPECT_EQ(0, dialogMgr_pendingStepCount());
  EXPECT_FALSE(disciplineUpdate_fetchRunning());
  EXPECT_EQ(0, timerHost_activeCount());
}

TEST_F(DisciplineUpdate, WorkerFetchIsHandedOverOnThePoll) {
  WebServer server(dir / "site", dir / "requests.log");
  ASSERT_GT(server.port(), 0);
  write(dir / "site/available.xml", "<ECSchema></ECSchema>");
  mdlSystem_setManualTicks(true);
  dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  ASSERT_TRUE(disciplines_updateHttpStart(u16("\" " + server.url("/files/available.xml") + " \"").c_str(), u""));
  EXPECT_TRUE(disciplineUpdate_fetchRunning());
  pollUntilHandedOver();
  EXPECT_FALSE(disciplineUpdate_fetchRunning());
  EXPECT_EQ("<ECSchema></ECSchema>", read(work() + "available.xml"));
  EXPECT_EQ(0, timerHost_activeCount());
  mdlSystem_setManualTicks(false);
}

TEST_F(DisciplineUpdate, AFailedCatalogueFetchShowsNothingAndForgetsTheManager) {
  WebServer server(dir / "site", dir / "requests.log");
  ASSERT_GT(server.port(), 0);
  dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  mdlSystem_setManualTicks(true);
  ASSERT_TRUE(disciplines_updateHttpStart(u16(server.url("/files/missing.xml")).c_str(), u""));
  EXPECT_TRUE(disciplineUpdate_manager());
  pollUntilHandedOver();
  mdlSystem_setManualTicks(false);
  EXPECT_FALSE(disciplineUpdate_fetchRunning());
  EXPECT_FALSE(disciplineUpdate_manager());
  EXPECT_EQ(0, dlgHost_shownCount());
  EXPECT_EQ(0, timerHost_activeCount());
}

TEST_F(DisciplineUpdate, SlowFetchIsAbandonedAndUnloadReturnsPromptly) {
  WebServer server(dir / "site", dir / "requests.log");
  ASSERT_GT(server.port(), 0);
  write(dir / "site/available.xml", "<ECSchema/>");
  mdlSystem_setManualTicks(true);
  ASSERT_TRUE(disciplines_updateHttpStart(u16(server.url("/slow/30/available.xml")).c_str(), u""));
  for (int i = 0; i < 60; ++i) {
    mdlSystem_advanceTicks(3);
    timerHost_runDue();
  }
  EXPECT_EQ(50, disciplineUpdate_pollCount());
  EXPECT_EQ(0, timerHost_activeCount());
  const auto start = std::chrono::steady_clock::now();
  disciplineUpdate_shutdown();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(disciplineUpdate_fetchRunning());
  EXPECT_FALSE(disciplineUpdate_manager());
  mdlSystem_setManualTicks(false);
}

TEST_F(DisciplineUpdate, UnloadDuringATransfer) {
  WebServer server(dir / "site", dir / "requests.log");
  ASSERT_GT(server.port(), 0);
  ASSERT_TRUE(disciplines_updateHttpStart(u16(server.url("/slow/30/available.xml")).c_str(), u""));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto start = std::chrono::steady_clock::now();
  disciplineUpdate_shutdown();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(0, timerHost_activeCount());
  EXPECT_FALSE(fs::exists(work() + "available.xml"));
}

TEST_F(DisciplineUpdate, CatalogueAndOfferList) {
  const std::string root = dir / "Disciplines";
  // Installed: Same (unchanged), Broken (a table missing), Changed (other server checksum),
  // Both (missing table and other checksum), Older (another version).
  for (std::string name : {"Same", "Broken", "Changed", "Both", "Older"}) {
    table(root + "/" + name, "roads", "100");
    table(root + "/" + name, "rails", "23");
    manifest(root + "/" + name, name, name == "Older" ? "1.0" : "2.0", {{"roads", "100"}, {"rails", "23"}});
  }
  fs::remove(root + "/Broken/rails.xml");
  fs::remove(root + "/Both/rails.xml");
  write(root + "/NoManifest/x.xml", "<ECSchema/>");
  std::string xml = "<Root><ECSchema>";
  auto entry = [&](std::string const& name, std::string const& version, std::string const& crc,
                   std::string const& url = "https://h/p.zip") {
    xml += "<Discipline><Name>" + name + "</Name><Version>" + version + "</Version><URL>" + url +
           "</URL><CRC>" + crc + "</CRC><Description>d " + name + "</Description><Other/></Discipline>";
  };
  entry("Same", "2.0", "123");
  entry("Broken", "2.0", "100");
  entry("Changed", "2.0", "999");
  entry("Both", "2.0", "999");
  entry("Older", "2.0", "123");
  entry("New", "1.0", "not a number");
  entry("New", "1.1", "5");
  entry("NoUrl", "1.0", "5", "");
  write(dir / "available.xml", xml + "<Misc/></ECSchema></Root>");
  ASSERT_TRUE(disciplineUpdate_loadCatalogue(manager, dir.win("available.xml")));
  EXPECT_EQ(7u, manager.catalogue.size());
  EXPECT_EQ(0, manager.catalogue.find(u"New")->second.crc);

  struct Row {
    const char16_t* name;
    const char16_t* version;
    const char16_t* installed;
    bool client, server;
  } const expected[] = {
      {u"Both", u"2.0", u"2.0", true, true},     {u"Broken", u"2.0", u"2.0", true, false},
      {u"Changed", u"2.0", u"2.0", false, true}, {u"New", u"1.0", u"", false, false},
      {u"New", u"1.1", u"", false, false},       {u"Older", u"2.0", u"1.0", false, false},
  };
  const std::vector<DisciplineListEntry> offers = disciplineUpdate_buildOfferList(manager);
  ASSERT_EQ(std::size(expected), offers.size());
  for (size_t i = 0; i < offers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].name, offers[i].package.name);
    EXPECT_EQ(expected[i].version, offers[i].package.version);
    EXPECT_EQ(expected[i].installed, offers[i].installedVersion);
    EXPECT_EQ(expected[i].client, offers[i].clientModified);
    EXPECT_EQ(expected[i].server, offers[i].serverModified);
  }

  std::u16string warning;
  EXPECT_FALSE(disciplineUpdate_validateSelection(manager, {{u"New", u"1.0"}, {u"Older", u"2.0"}, {u"New", u"1.1"},
                                                           {u"New", u"1.0"}}, warning));
  EXPECT_EQ(std::u16string(disciplineUpdateText::kOneVersionOnly) + disciplineUpdateText::kOneVersionOnly,
            warning);
  EXPECT_TRUE(disciplineUpdate_validateSelection(manager, {{u"Older", u"2.0"}, {u"New", u"1.1"}}, warning));
  const std::vector<DisciplineListEntry> queue = disciplineUpdate_getSelectedPackages(manager);
  ASSERT_EQ(2u, queue.size());
  EXPECT_EQ(u"Older", queue[0].package.name);
  EXPECT_EQ(u"1.1", queue[1].package.version);

  EXPECT_FALSE(disciplineUpdate_loadCatalogue(manager, dir.win("missing.xml")));
  EXPECT_TRUE(manager.catalogue.empty());
}

TEST_F(DisciplineUpdate, SafeNamesAndUnsafeArchives) {
  for (auto const* good : {u"Roads", u"Roads 2", u"roads.v2", u"Über"}) EXPECT_TRUE(disciplineUpdate_isSafeName(good));
  for (auto const* bad : {u"", u".", u"..", u"a/b", u"a\\b", u"..\\x", u"C:x", u"a*", u"x.", u" x"})
    EXPECT_FALSE(disciplineUpdate_isSafeName(bad)) << u8(bad);

  const std::string good = dir / "good.zip";
  zipEntries(good, {{"manifest.xml", "m"}, {"sub/deep/t.xml", "t"}, {"empty/", ""}});
  ASSERT_TRUE(disciplineUpdate_unzip(u16(good), dir.win("out\\")));
  EXPECT_EQ("t", read(dir / "out/sub/deep/t.xml"));
  EXPECT_TRUE(fs::is_directory(dir / "out/empty"));
  for (std::string hostile : {"../escape.txt", "/abs.txt", "sub/../../escape.txt", "..\\\\escape.txt"}) {
    SCOPED_TRACE(hostile);
    const std::string bad = dir / "bad.zip";
    fs::remove(bad);
    zipEntries(bad, {{"first.txt", "1"}, {hostile, "x"}});
    EXPECT_FALSE(disciplineUpdate_unzip(u16(bad), dir.win("hostile\\")));
    EXPECT_FALSE(fs::exists(dir / "hostile/first.txt"));
    EXPECT_FALSE(fs::exists(dir / "escape.txt"));
  }
  const std::string empty = dir / "empty.zip";
  zipEntries(empty, {});
  EXPECT_FALSE(disciplineUpdate_unzip(u16(empty), dir.win("none\\")));
  write(dir / "notzip.zip", "plain text");
  EXPECT_FALSE(disciplineUpdate_unzip(dir.win("notzip.zip"), dir.win("none\\")));
}

TEST_F(DisciplineUpdate, InstallationRunAndReport) {
  WebServer server(dir / "site", dir / "requests.log");
  ASSERT_GT(server.port(), 0);
  // Roads: a good package replacing an installed older copy; Rails: its checksum does not match
  // the catalogue's; Evil: a name that is not a folder name; Gone: no archive on the server.
  const std::string pkg = dir / "pkg";
  table(pkg + "/Roads", "roads", "100");
  table(pkg + "/Roads", "kerbs", "23");
  manifest(pkg + "/Roads", "Roads", "2.0", {{"roads", "100"}, {"kerbs", "23"}});
  zipFolder(pkg + "/Roads", dir / "site/roads.zip");
  table(pkg + "/Rails", "rails", "7");
  manifest(pkg + "/Rails", "Rails", "1.0", {{"rails", "7"}});
  zipFolder(pkg + "/Rails", dir / "site/rails.zip");
  const std::string installed = dir / "Disciplines/Roads";
  manifest(installed, "Roads", "1.0", {{"old", ""}});
  write(installed + "/old.xml", "<ECSchema/>");
  manifest(dir / "Disciplines/Rails", "Rails", "0.9", {});

  auto package = [&](std::u16string name, std::u16string version, std::string path, int64_t crc) {
    DisciplineListEntry e;
    e.package.name = name;
    e.package.version = version;
    e.package.url = u16(server.url(path));
    e.package.crc = crc;
    return e;
  };
  dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  ASSERT_EQ(0, dialogMgr_loadScript("dialog 59001\npress pBtn 60000\n", nullptr));  // the report
  disciplineUpdate_startProcessing({package(u"Roads", u"2.0", "/files/roads.zip", 123),
                                    package(u"Rails", u"1.0", "/files/rails.zip", 8),
                                    package(u"../Evil", u"1", "/files/roads.zip", 123),
                                    package(u"Gone", u"1", "/files/gone.zip", 1)});
  EXPECT_EQ("<ECSchema><CRCchecksum CRC=\"23\"/></ECSchema>", read(installed + "/kerbs.xml"));
  EXPECT_FALSE(fs::exists(installed + "/old.xml"));
  EXPECT_NE(std::string::npos, read(dir / "Disciplines/Rails/manifest.xml").find("<Version>0.9<"));
  EXPECT_FALSE(fs::exists(dir / "Evil"));
  for (auto const& e : fs::directory_iterator(dir / "Disciplines"))
    EXPECT_NE('.', e.path().filename().string()[0]) << e.path();
  const std::u16string report = disciplineUpdate_reportText();
  EXPECT_EQ(std::u16string(u"The following disciplines were successfully installed:\nRoads 2.0\r\n\r\n"
                           u"The following errors have occurred: \nRails 1.0 : ") +
                disciplineUpdateText::kChecksumMismatch + u"\r\n../Evil 1 : " +
                disciplineUpdateText::kUnsafeName + u"\r\nGone 1 : " + disciplineUpdateText::kStatusRefused +
                u"Status code : '404'.\r\n",
            report);
}

TEST_F(DisciplineUpdate, CancelEndsTheReport) {
  WebServer server(dir / "site", dir / "requests.log");
  ASSERT_GT(server.port(), 0);
  dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  uiHost_scheduleCompletionBarCancel(2);
  // Confirms the cancel the host asks, then closes the report.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  ASSERT_EQ(0, dialogMgr_loadScript("dialog 59001\npress pBtn 60000\n", nullptr));
  DisciplineListEntry gone;
  gone.package = {u"Gone", u"", u"1", u"", u16(server.url("/files/gone.zip")), false, 1};
  disciplineUpdate_startProcessing({gone, gone, gone});
  const std::u16string report = disciplineUpdate_reportText();
  ASSERT_GT(report.size(), 16u);
  EXPECT_EQ(u"User canceled.\r\n", report.substr(report.size() - 16));
}

}  // namespace

namespace {

TEST_F(DisciplineUpdate, DialogOffersAndInstallsTheChosenVersion) {
  WebServer server(dir / "site", dir / "requests.log");
  ASSERT_GT(server.port(), 0);
  qvtest::DialogResources dialogs(QV_UPDATE_RESOURCES);
  ASSERT_TRUE(dialogs.ok());
  const DialogHookInfo hook{41258, reinterpret_cast<void*>(&disciplineUpdateHooks_dialog)};
  ASSERT_EQ(0, mdlDialog_hookPublish(1, &hook));
  for (std::string version : {"1.0", "1.1"}) {
    const std::string folder = dir / ("pkg" + version);
    table(folder, "roads", "40");
    manifest(folder, "Roads", version, {{"roads", "40"}});
    zipFolder(folder, dir / ("site/roads-" + version + ".zip"));
  }
  std::string catalogue = "<ECSchema>";
  for (std::string version : {"1.0", "1.1"})
    catalogue += "<Discipline><Name>Roads</Name><Version>" + version + "</Version><CRC>40</CRC><URL>" +
                 server.url("/files/roads-" + version + ".zip") + "</URL></Discipline>";
  write(dir / "site/available.xml", catalogue + "</ECSchema>");
  // Tick all, invert (nothing ticked), tick both versions: the one-version warning keeps the
  // dialog open; then the second version alone is installed and reported.
  const char* script =
      "dialog 97\npress pBtn 34475\npress pBtn 34477\nselect lBox 36842 0,1\npress pBtn 34473\n"
      "dialog 59001\npress pBtn 60000\n"
      "dialog 97\nselect lBox 36842 1\npress pBtn 34473\n"
      "dialog 59001\npress pBtn 60000\n";
  ASSERT_EQ(0, dialogMgr_loadScript(script, nullptr));
  mdlSystem_setManualTicks(true);
  ASSERT_TRUE(disciplines_updateHttpStart(u16(server.url("/files/available.xml")).c_str(), u""));
  pollUntilHandedOver();
  mdlSystem_setManualTicks(false);
  EXPECT_EQ(0, dialogMgr_pendingStepCount());
  EXPECT_NE(std::string::npos, read(dir / "Disciplines/Roads/manifest.xml").find("<Version>1.1<"));
  EXPECT_EQ(u"The following disciplines were successfully installed:\nRoads 1.1\r\n", disciplineUpdate_reportText());
  EXPECT_FALSE(disciplineUpdate_manager());
}

}  // namespace
