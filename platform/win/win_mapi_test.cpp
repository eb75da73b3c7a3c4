// The simple-MAPI stand-in: the message file in the outbox, its headers and attachment.
#include "platform/win/win_mapi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/win_test_support.h"

namespace {

// Sends messages through win_mapiSendMail and reads the resulting files back from disk. The
// fixture points the outbox into a temporary folder, so each test starts without messages. One
// test compares headers literally and decodes the base64 parts to compare their bytes. The others
// check that line breaks in texts start no new header and that refused messages leave no file.
std::string base64Decode(const std::string& in) {
  std::string out;
  int bits = 0, value = 0;
  for (char c : in) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // strchr also finds the terminating zero, so a zero byte has to be kept from it; padding and
    // line breaks are not digits and are skipped.
    const char* p = c ? strchr(digits, c) : nullptr;
    if (!p) continue;
    value = value << 6 | static_cast<int>(p - digits);
    // A byte comes out once eight bits are pending. For "TW" the digits 19 and 22 give 1238 with
    // 12 bits; shifting by the 4 left over yields 77, "M".
    if ((bits += 6) >= 8) out += static_cast<char>((value >> (bits -= 8)) & 0xFF);
  }
  return out;
}

// The base64 body of the MIME part whose headers contain marker.
std::string partBody(const std::string& msg, const std::string& marker) {
  size_t at = msg.find(marker);
  if (at == std::string::npos) return "<no part>";
  // The first blank line after the marker ends the part's headers; the 4 steps over its two line
  // breaks.
  size_t start = msg.find("\r\n\r\n", at) + 4;
  size_t end = msg.find("--=_part", start);
  return base64Decode(msg.substr(start, end - start));
}

class Mapi : public ::testing::Test {
 protected:
  void SetUp() override { win_mapiSetOutbox(dir.win("outbox").c_str()); }
  // The outbox setting outlives the fixture, so it is reset before the folder goes away.
  void TearDown() override { win_mapiSetOutbox(nullptr); }
  std::vector<std::string> outbox() {
    std::vector<std::string> files;
    // A folder not yet created counts as empty; iterating it would throw.
    if (std::filesystem::exists(dir / "outbox"))
      for (auto& e : std::filesystem::directory_iterator(dir / "outbox")) files.push_back(e.path());
    return files;
  }
  wintest::TempDir dir;
};

TEST_F(Mapi, TheMessageAndItsAttachmentAreWrittenToTheOutbox) {
  // The explicit length of 22 keeps the zero byte and what follows it in the string.
  std::string attachment("line 1\r\nbinary \x00\xFF tail", 22);
  wintest::writeFile(dir / "settings.cfg", attachment);
  std::u16string file = dir.win("settings.cfg");
  win_MapiRecipient to[] = {{WIN_MAPI_TO, u"Support \"Desk\"", u"support@example.com"},
                            {WIN_MAPI_CC, nullptr, u"copy@example.com"}};
  win_MapiFile files[] = {{file.c_str(), nullptr}};
  win_MapiMessage m = {u"Configuration caf\u00e9", u"Please look.\nThanks", to, 2, files, 1};
  char16_t written[512];
  ASSERT_EQ(WIN_MAPI_SUCCESS, win_mapiSendMail(&m, 0, written, 512));
  // Exactly one file also means that no temporary file stayed behind.
  ASSERT_EQ(1u, outbox().size());
  std::string path = wintest::u8(written);
  // The returned path may hold backslashes, while the directory listing uses slashes.
  for (char& c : path)
    if (c == '\\') c = '/';
  EXPECT_EQ(outbox()[0], path);
  EXPECT_EQ(".eml", path.substr(path.size() - 4));
  std::string msg = wintest::readFile(path);
  EXPECT_NE(std::string::npos, msg.find("\r\nTo: \"Support \\\"Desk\\\"\" <support@example.com>\r\n"));
  EXPECT_NE(std::string::npos, msg.find("\r\nCc: <copy@example.com>\r\n"));
  EXPECT_NE(std::string::npos, msg.find("\r\nSubject: =?UTF-8?B?"));
  EXPECT_NE(std::string::npos, msg.find("filename=\"settings.cfg\""));
  EXPECT_EQ("Please look.\r\nThanks", partBody(msg, "text/plain"));
  EXPECT_EQ(attachment, partBody(msg, "filename=\"settings.cfg\""));
}

TEST_F(Mapi, HeaderTextsCannotAddHeaders) {
  win_MapiRecipient to[] = {{WIN_MAPI_TO, u"Name\r\nBcc: evil@example.com", u"a@example.com"}};
  win_MapiMessage m = {u"Hi\r\nBcc: evil@example.com", u"", to, 1, nullptr, 0};
  ASSERT_EQ(WIN_MAPI_SUCCESS, win_mapiSendMail(&m, 0, nullptr, 0));
  std::string msg = wintest::readFile(outbox().at(0));
  EXPECT_EQ(std::string::npos, msg.find("\r\nBcc:"));
  // Carriage return and line feed each become one blank, hence the two blanks after "Hi".
  EXPECT_NE(std::string::npos, msg.find("Subject: Hi  Bcc: evil@example.com\r\n"));
}

TEST_F(Mapi, FailuresWriteNothing) {
  win_MapiRecipient bad[] = {{WIN_MAPI_TO, nullptr, u"a@example.com>\r\nBcc: x@y"}};
  win_MapiMessage m1 = {u"s", u"t", bad, 1, nullptr, 0};
  EXPECT_EQ(WIN_MAPI_E_INVALID_RECIPS, win_mapiSendMail(&m1, 0, nullptr, 0));
  win_MapiRecipient orig[] = {{WIN_MAPI_ORIG, nullptr, u"me@example.com"}};
  win_MapiMessage m2 = {u"s", u"t", orig, 1, nullptr, 0};
  EXPECT_EQ(WIN_MAPI_E_BAD_RECIPTYPE, win_mapiSendMail(&m2, 0, nullptr, 0));
  std::u16string missing = dir.win("missing.txt");
  win_MapiFile files[] = {{missing.c_str(), nullptr}};
  win_MapiMessage m3 = {u"s", u"t", nullptr, 0, files, 1};
  EXPECT_EQ(WIN_MAPI_E_ATTACHMENT_NOT_FOUND, win_mapiSendMail(&m3, 0, nullptr, 0));
  // Has to come before the outbox is moved below, as outbox() looks only in the first folder.
  EXPECT_TRUE(outbox().empty());

  wintest::writeFile(dir / "blocked", "");  // an outbox that cannot be made
  win_mapiSetOutbox(dir.win("blocked\\outbox").c_str());
  win_MapiMessage m4 = {u"s", u"t", nullptr, 0, nullptr, 0};
  EXPECT_EQ(WIN_MAPI_E_FAILURE, win_mapiSendMail(&m4, 0, nullptr, 0));
  EXPECT_EQ(WIN_MAPI_E_FAILURE, win_mapiSendMail(nullptr, 0, nullptr, 0));
}

}  // namespace
