/*
 * Runs the logging functions against real files in a temporary folder and compares what they leave
 * on disk, with the time texts masked. Two kinds of log are covered: sections, which begin and end
 * calls nest inside one general log, and named logs, which are opened as a stream or written one
 * text at a time. Both take a level that is held against a configured threshold. The configuration
 * and the log's state outlive a test, so the fixture resets them before and after each one.
 * Variables that choose the path must be defined before the first section opens.
 */
#include "com/comLog.h"
#include "com/comLogTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/app/AppLoader.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/output/MessageCenter.h"
#include "host/text/HostConvert.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using rt::testing::readBytes;
using rt::testing::writeBytes;

// Configuration values are UTF-16 while the temporary folder's path is narrow text, so paths pass
// through here before they are defined.
std::u16string wide(const std::string& text) {
  return hostText::fromLocale(text);
}

using comLogTesting::masked;

// A private log folder set through the configuration; the log's state starts afresh.
class ComLog : public ::testing::Test {
 protected:
  // The reset comes before the define, which it would otherwise wipe out. Only the folder's name
  // is set here: nothing creates it, so tests that find files in it also show that the log makes
  // its own folder. The size test calls this again for each of its cases.
  void SetUp() override {
    mdlSystem_resetCfgVars();
    comLog_resetForTests();
    m_folder = m_dir.path() + "/logs";
    define(u"QUORVEX_LOG_FILE_DIR", wide(m_folder));
  }
  void TearDown() override {
    comLog_resetForTests();
    mdlSystem_resetCfgVars();
  }
  // A failed ASSERT leaves only this helper, not the test that called it; the test goes on with
  // the failure recorded.
  static void define(const char16_t* name, const std::u16string& value) {
    ASSERT_EQ(mdlSystem_defineCfgVar(name, value.c_str(), ConfigurationVariableLevel::User), 0);
  }
  // Holds only for the default file name in the private folder; tests that move the log read their
  // own path. The bytes come back untranslated, which is why the expected texts spell out \r\n.
  std::string general() const { return readBytes(m_folder + "/General.log"); }

  rt::testing::TempDir m_dir;
  std::string m_folder;
};

}  // namespace

TEST_F(ComLog, NestedSectionsNoteInterruptionAndResumption) {
  // The outer section stays open while the inner one runs: the inner begin writes the interruption
  // note, and the inner end writes the resumption note before control returns to the outer
  // section.
  ASSERT_EQ(comLog_begin(u"Startup Log", 0), 0);
  EXPECT_EQ(comLog_print(true, 0, u"%d) loaded from '%s'", 1, u"/opt/qv"), 0);
  ASSERT_EQ(comLog_begin(u"Update client files", 0), 0);
  // With false as first argument neither a time nor a line ending is added, so these two calls
  // form one line. The \n in the second text reaches the file as \r\n.
  EXPECT_EQ(comLog_print(false, 0, u"two calls "), 0);
  EXPECT_EQ(comLog_print(false, 0, u"share a line\n"), 0);
  EXPECT_EQ(comLog_end(u"Update client files", 0), 0);
  EXPECT_EQ(comLog_print(true, 0, u"after"), 0);
  EXPECT_EQ(comLog_end(u"Startup Log", 0), 0);
  // The outermost end has closed the log, so a further print fails, and so does an end with no
  // section left to match.
  EXPECT_EQ(comLog_print(true, 0, u"closed"), kError);
  EXPECT_EQ(comLog_end(u"Startup Log", 0), kError);
  EXPECT_EQ(masked(general()),
            "TIME> ***** Begin log 'Startup Log' *****\r\n"
            "TIME> 1) loaded from '/opt/qv'\r\n"
            "TIME> *** Log file interrupted by 'Update client files'\r\n"
            "TIME> ***** Begin log 'Update client files' *****\r\n"
            "two calls share a line\r\n"
            "\r\nTIME> ***** End log 'Update client files' *****\r\n\r\n"
            "\r\nTIME> *** Resuming previous log\r\n"
            "TIME> after\r\n"
            "\r\nTIME> ***** End log 'Startup Log' *****\r\n\r\n");

  // The next outermost section appends to the same file.
  ASSERT_EQ(comLog_begin(u"Shutdown Log", 0), 0);
  EXPECT_EQ(comLog_end(u"Shutdown Log", 0), 0);
  // Finding the new header after two line endings shows that it follows the earlier section's end
  // line; in an emptied file nothing would stand before it.
  EXPECT_NE(masked(general()).find("\r\n\r\nTIME> ***** Begin log 'Shutdown Log' *****\r\n"), std::string::npos);
}

TEST_F(ComLog, LevelsAboveTheThresholdAreNotWritten) {
  // Threshold 0: the level-1 section writes no begin or end line but opens and closes the log.
  ASSERT_EQ(comLog_begin(u"Certification", 1), 0);
  // The print's own level decides, not the section's: level 0 passes inside a level-1 section,
  // while level 1 is over the threshold and returns kError.
  EXPECT_EQ(comLog_print(true, 0, u"level 0"), 0);
  EXPECT_EQ(comLog_print(true, 1, u"level 1"), kError);
  // A nested section above the threshold still succeeds but leaves no interruption or resumption
  // note, as the expected text of a single line shows.
  ASSERT_EQ(comLog_begin(u"Watermark update", 2), 0);
  EXPECT_EQ(comLog_end(u"Watermark update", 2), 0);
  EXPECT_EQ(comLog_end(u"Certification", 1), 0);
  EXPECT_EQ(comLog_print(true, 0, u"closed"), kError);
  EXPECT_EQ(masked(general()), "TIME> level 0\r\n");
}

TEST_F(ComLog, ThresholdComesFromTheConfiguration) {
  // The value carries its own quotation marks and must still be read as 2. A level equal to the
  // threshold is written, so 2 passes and 3 does not.
  define(u"_QUORVEX_LOG_FILE_DEBUGLEVEL", u"\"2\"");
  ASSERT_EQ(comLog_begin(u"CellCache", 2), 0);
  EXPECT_EQ(comLog_print(true, 2, u"Search for Feature: '%s'", u"Kerb"), 0);
  EXPECT_EQ(comLog_print(true, 3, u"too detailed"), kError);
  EXPECT_EQ(comLog_end(u"CellCache", 2), 0);
  EXPECT_EQ(masked(general()),
            "TIME> ***** Begin log 'CellCache' *****\r\n"
            "TIME> Search for Feature: 'Kerb'\r\n"
            "\r\nTIME> ***** End log 'CellCache' *****\r\n\r\n");
}

TEST_F(ComLog, ALogLargerThanTheMaximumIsEmptiedWhenOpened) {
  // The limit counts kilobytes of 1024 bytes and is exceeded only by a larger file: with "1", 1025
  // bytes are emptied and 1024 are kept. The default allows 10240 * 1024 = 10485760 bytes, so 11
  // MiB (11534336) is emptied and 9 MiB (9437184) is kept.
  struct Case {
    const char16_t* maxSize;  // null: the default, 10240 kilobytes
    uintmax_t existing;
    bool emptied;
  } cases[] = {
      {nullptr, 11u << 20, true},
      {nullptr, 9u << 20, false},
      {u"1", 1025, true},
      {u"1", 1024, false},
      {u"0", 11u << 20, false},  // no limit
  };
  for (const Case& c : cases) {
    // Each case needs a log that has not been opened yet and no size variable left from the case
    // before, so the fixture is restarted by hand. The temporary folder stays the same throughout.
    SetUp();
    if (c.maxSize) define(u"QUORVEX_LOG_FILE_MAXSIZE", c.maxSize);
    std::filesystem::create_directories(m_folder);
    std::string path = m_folder + "/General.log";
    writeBytes(path, "old");
    // Sets the exact size without writing megabytes; the three bytes of "old" stay in front as the
    // mark that the contents survived.
    std::filesystem::resize_file(path, c.existing);
    ASSERT_EQ(comLog_begin(u"Size", 0), 0);
    EXPECT_EQ(comLog_end(u"Size", 0), 0);
    uintmax_t size = std::filesystem::file_size(path);
    if (c.emptied) {
      EXPECT_EQ(masked(general()),
                "TIME> ***** Begin log 'Size' *****\r\n\r\nTIME> ***** End log 'Size' *****\r\n\r\n");
    } else {
      EXPECT_GT(size, c.existing) << "appended to";
      EXPECT_EQ(readBytes(path).substr(0, 3), "old");
    }
    TearDown();
  }
}

TEST_F(ComLog, ALogThatGrewIsEmptiedAtTheNextOutermostSection) {
  define(u"QUORVEX_LOG_FILE_MAXSIZE", u"1");
  ASSERT_EQ(comLog_begin(u"Long", 0), 0);
  // 1500 characters pass the 1024-byte limit yet stay under the 4096 at which a text argument is
  // cut, so the whole line arrives.
  std::u16string line(1500, u'x');
  EXPECT_EQ(comLog_print(true, 0, u"%s", line.c_str()), 0);
  EXPECT_EQ(comLog_end(u"Long", 0), 0);
  // Confirms that the file did outgrow the limit and was left alone when its section closed; the
  // emptying below therefore belongs to the next begin.
  ASSERT_GT(general().size(), 1024u);
  ASSERT_EQ(comLog_begin(u"Next", 0), 0);
  EXPECT_EQ(comLog_end(u"Next", 0), 0);
  EXPECT_EQ(masked(general()), "TIME> ***** Begin log 'Next' *****\r\n\r\nTIME> ***** End log 'Next' *****\r\n\r\n");
}

TEST_F(ComLog, LogFileVariableAndMissingFoldersAreCreated) {
  std::string path = m_dir.path() + "/elsewhere/deeper/Run.log";
  define(u"QUORVEX_LOG_FILE", wide(path));
  ASSERT_EQ(comLog_begin(u"Batch", 0), 0);
  EXPECT_EQ(comLog_end(u"Batch", 0), 0);
  // The log folder is made even though the general log itself goes to another path.
  EXPECT_TRUE(std::filesystem::is_directory(m_folder));
  EXPECT_NE(readBytes(path).find("Begin log 'Batch'"), std::string::npos);
  // The path is fixed when the first section opens.
  define(u"QUORVEX_LOG_FILE", wide(m_dir.path() + "/other.log"));
  // Nothing resets the log's state between the two sections, so the changed variable has no effect
  // and the text lands in the first file.
  ASSERT_EQ(comLog_begin(u"Again", 0), 0);
  EXPECT_EQ(comLog_end(u"Again", 0), 0);
  EXPECT_FALSE(std::filesystem::exists(m_dir.path() + "/other.log"));
  EXPECT_NE(readBytes(path).find("Begin log 'Again'"), std::string::npos);
}

TEST_F(ComLog, TheDefaultFolderNeedsNoFolderVariable) {
  // Drops the folder variable that SetUp defined. APPDATA then points into the temporary folder,
  // so that the default location is built there and not in the user's real profile.
  mdlSystem_resetCfgVars();
  define(u"APPDATA", wide(m_dir.path() + "/roaming"));
  ASSERT_EQ(comLog_begin(u"Startup Log", 0), 0);
  EXPECT_EQ(comLog_end(u"Startup Log", 0), 0);
  std::string log = readBytes(m_dir.path() + "/roaming/Norlith Software/Quorvex Client/Log Files/General.log");
  EXPECT_NE(log.find("Begin log 'Startup Log'"), std::string::npos);
}

// A log that cannot be written warns once a run, on the host's error stream and in the message
// centre; printing into it is then a no-op.
TEST_F(ComLog, ALogThatCannotBeOpenedWarnsOnceAndPrintingIsANoOp) {
  // Static because a lambda that is passed as a plain function pointer cannot capture; cleared
  // because a static keeps its contents if the test is repeated in one process.
  static std::vector<std::string> reports;
  reports.clear();
  appHost_setReporter([](CharCP line) { reports.push_back(line); });
  outputHost_reset();
  std::filesystem::create_directories(m_dir.path() + "/General.log");  // a folder in the way
  define(u"QUORVEX_LOG_FILE", wide(m_dir.path() + "/General.log"));
  EXPECT_EQ(comLog_begin(u"Startup Log", 0), kError);
  EXPECT_EQ(comLog_print(true, 0, u"lost"), kError);
  EXPECT_EQ(comLog_end(u"Startup Log", 0), kError);
  EXPECT_EQ(comLog_print(true, 0, nullptr), kError);
  EXPECT_EQ(comLog_begin(u"Startup Log", 0), kError) << "a second try";
  // A second obstacle, this time for a named log. Its failure also prints to standard output,
  // which is captured to keep the test's own output readable, and it must not add a second
  // warning.
  std::filesystem::create_directories(m_folder + "/Blocked.log");
  testing::internal::CaptureStdout();
  EXPECT_EQ(comLog_printToNamedLog(u"Blocked", 0, true, u"x"), kError) << "a named log of the same folder";
  testing::internal::GetCapturedStdout();

  ASSERT_EQ(reports.size(), 1u) << "warned once";
  EXPECT_NE(reports[0].find("Quorvex cannot write its log files: '" + m_dir.path() + "/General.log' cannot be written"),
            std::string::npos) << reports[0];
  ASSERT_EQ(outputHost_messageCenterCount(), 1);
  const MessageCenterEntry* entry = outputHost_getMessageCenterEntry(0);
  EXPECT_EQ(entry->priority, OUTPUT_MESSAGE_Warning);
  EXPECT_EQ(rt::toUtf8(entry->brief), "Quorvex cannot write its log files");

  // The settings warning is counted apart from the log folder's: the first call reports, the
  // repeat is silent and COMLOG_FOLDER_Count reports nothing, so three calls raise the total from
  // 1 to 2.
  comLog_warnUnwritable(COMLOG_FOLDER_Settings, u"/settings/Quorvex.xml");
  comLog_warnUnwritable(COMLOG_FOLDER_Settings, u"/settings/Quorvex.xml");
  comLog_warnUnwritable(COMLOG_FOLDER_Count, u"/nowhere");
  ASSERT_EQ(reports.size(), 2u) << "the settings folder warns once too";
  EXPECT_NE(reports[1].find("Quorvex cannot save its settings: '/settings/Quorvex.xml' cannot be written"),
            std::string::npos) << reports[1];
  EXPECT_EQ(outputHost_messageCenterCount(), 2);
  // Later tests must not go on reporting into this test's list.
  appHost_setReporter(nullptr);
  outputHost_reset();
}

TEST_F(ComLog, LongTextsAreCutExceptALongFormat) {
  // Level 1 is above the default threshold, so the section opens the log without begin or end
  // lines and the file holds only the printed texts.
  ASSERT_EQ(comLog_begin(u"Long", 1), 0);
  std::u16string format(5000, u'f');
  EXPECT_EQ(comLog_print(false, 0, format.c_str()), 0);  // written whole
  EXPECT_EQ(comLog_print(false, 0, u"\n"), 0);
  std::u16string argument(5000, u'a');
  EXPECT_EQ(comLog_print(false, 0, u"%s", argument.c_str()), 0);  // cut at 4096
  EXPECT_EQ(comLog_end(u"Long", 1), 0);
  EXPECT_EQ(general(), std::string(5000, 'f') + "\r\n" + std::string(4096, 'a'));
}

TEST_F(ComLog, NamedLogsLieInTheLogFolder) {
  // A bare name gets ".log", a name with an extension keeps it, and the folders of a full Windows
  // path are dropped so that the file still lands in the log folder.
  struct Case {
    const char16_t* name;
    const char* file;
  } cases[] = {
      {u"Conform Find Callback", "Conform Find Callback.log"},
      {u"notes.txt", "notes.txt"},
      {u"C:\\some\\where\\Branding Renamed.dat", "Branding Renamed.dat"},
  };
  for (const Case& c : cases) {
    WChar path[256];
    ASSERT_EQ(comLog_buildNamedLogPath(path, c.name), 0);
    EXPECT_EQ(std::filesystem::path(rt::osPath(rt::view(path))), std::filesystem::path(m_folder) / c.file);
  }
  WChar path[256];
  EXPECT_EQ(comLog_buildNamedLogPath(path, nullptr), kError);

  rt_FILE* log = comLog_openNamedLog(0, u"Draft Dialog");
  ASSERT_NE(log, nullptr);
  // No line ending is added here, so the text printed two calls later continues the same line. The
  // level-1 text between them is dropped, while the last call takes no level at all.
  comLog_printToFile(log, 0, u"%s> %s", u"T", u"message");
  comLog_printToFile(log, 1, u"above the threshold");
  comLog_printToFileAlways(log, u" <%s\n", u"done");
  // Takes the stream's address so that it can set it to null, which makes the second close below
  // harmless.
  comLog_closeNamedLog(&log);
  EXPECT_EQ(log, nullptr);
  comLog_closeNamedLog(&log);  // nothing for a null stream
  comLog_closeNamedLog(nullptr);
  EXPECT_EQ(masked(readBytes(m_folder + "/Draft Dialog.log")),
            "\r\n*********** Open Draft Dialog at level 0: TIME ************\r\n"
            "T> message <done\r\n"
            "\r\n*********** Close log: TIME ************\r\n");

  EXPECT_EQ(comLog_openNamedLog(2, u"Hash_BuildWatermarkElm"), nullptr);  // above the threshold
  EXPECT_FALSE(std::filesystem::exists(m_folder + "/Hash_BuildWatermarkElm.log"));
}

TEST_F(ComLog, NamedLogWithoutANameUsesTheGeneralLogsName) {
  rt_FILE* log = comLog_openNamedLog(0, nullptr);
  ASSERT_NE(log, nullptr);
  comLog_closeNamedLog(&log);
  std::string text = masked(general());
  // Only the start and the tail of the header are compared; what precedes "General.log" in it is
  // left open.
  EXPECT_EQ(text.find("\r\n*********** Open "), 0u);
  EXPECT_NE(text.find("General.log at level 0: TIME ************\r\n"), std::string::npos);
}

TEST_F(ComLog, ANamedLogThatCannotBeOpenedIsReportedOnStandardOutput) {
  std::filesystem::create_directories(m_folder + "/Blocked.log");
  testing::internal::CaptureStdout();
  EXPECT_EQ(comLog_openNamedLog(0, u"Blocked"), nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Failed to open log file: '"), std::string::npos);
  EXPECT_NE(out.find("Blocked.log'\nCheck local user file write permissions.\n"), std::string::npos);
  EXPECT_EQ(comLog_printToNamedLog(u"Blocked", 0, true, u"x"), kError);
}

TEST_F(ComLog, PrintToNamedLogWritesOneLineAndCloses) {
  // True adds the time and the line ending, false writes the bare text. The second call appends to
  // what the first one left in the file.
  EXPECT_EQ(comLog_printToNamedLog(u"Branding Renamed", 0, true, u"%s -> %s", u"old", u"new"), 0);
  EXPECT_EQ(comLog_printToNamedLog(u"Branding Renamed", 0, false, u"plain"), 0);
  EXPECT_EQ(comLog_printToNamedLog(u"Branding Renamed", 1, true, u"above"), kError);
  // A null name is refused here, whereas comLog_openNamedLog falls back to the general log's name.
  EXPECT_EQ(comLog_printToNamedLog(nullptr, 0, true, u"x"), kError);
  EXPECT_EQ(masked(readBytes(m_folder + "/Branding Renamed.log")), "TIME> old -> new\r\nplain");
}

TEST_F(ComLog, HashLogIgnoresTheThreshold) {
  rt_FILE* log = comLog_openNamedLog(0, u"Hashlog");
  ASSERT_NE(log, nullptr);
  std::u16string long_(5000, u'h');
  // These calls take no level, so there is nothing to hold against the threshold. A long argument
  // is still cut at 4096 characters, and a null stream is ignored.
  qvMath_printToHashLog(log, u"%08X ", 0xDEADBEEFu);
  qvMath_printToHashLog(log, u"%s", long_.c_str());
  qvMath_printToHashLog(nullptr, u"nothing");
  comLog_closeNamedLog(&log);
  std::string text = masked(readBytes(m_folder + "/Hashlog.log"));
  EXPECT_NE(text.find("DEADBEEF " + std::string(4096, 'h') + "\r\n*********** Close log"), std::string::npos);
}
