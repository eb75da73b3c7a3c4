// Design-file properties from a compound file written with libgsf, colour tables, quoted and
// short paths, and program launching without a shell.
#include "nlFile.h"

#include <gsf/gsf-doc-meta-data.h>
#include <gsf/gsf-meta-names.h>
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-timestamp.h>
#include <gsf/gsf-utils.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "platform/win/win_error.h"
#include "base/nlStatus.h"

using nl::kError;

namespace {

// The tests build their input files on disk, pass them to the C functions and compare both the
// status and the output buffer. writeDrawing and writeSet produce compound files through libgsf,
// so the property reader is checked against data it did not write itself. Fixture tests work
// inside a temporary directory, while the quoting test needs no files. Several output buffers
// start with or still hold old text, which lets a test tell an emptied buffer from an untouched
// one.
constexpr guint64 kCreated = 1710000000;  // 2024-03-09 16:00:00 UTC

// g_value_init requires zero-filled memory, hence g_new0. The value is heap-allocated because the
// metadata object takes it over on insertion, so a caller must neither free it afterwards nor
// insert it twice.
GValue* newValue(GType type) {
  GValue* v = g_new0(GValue, 1);
  g_value_init(v, type);
  return v;
}

// One property set stream of the compound file.
void writeSet(GsfOutfile* ole, const char* stream, bool documentSet,
              const std::vector<std::pair<const char*, GValue*>>& values) {
  // Inserting hands over both name and value, so the literal name is copied with g_strdup and
  // neither is freed here; releasing meta releases them.
  GsfDocMetaData* meta = gsf_doc_meta_data_new();
  for (const auto& [name, value] : values) gsf_doc_meta_data_insert(meta, g_strdup(name), value);
  GsfOutput* out = gsf_outfile_new_child(ole, stream, FALSE);
  // ASSERT macros leave the function with a plain return, so this helper and writeDrawing must
  // stay void.
  ASSERT_TRUE(gsf_doc_meta_data_write_to_msole(meta, out, documentSet));
  gsf_output_close(out);
  g_object_unref(out);
  g_object_unref(meta);
}

// A compound file with or without the design storage and with the three property sets.
void writeDrawing(const std::string& path, bool designStorage) {
  gsf_init();
  GError* error = nullptr;
  GsfOutput* sink = gsf_output_stdio_new(path.c_str(), &error);
  ASSERT_NE(nullptr, sink);
  GsfOutfile* ole = gsf_outfile_msole_new(sink);
  // TRUE makes the child a storage (a directory) instead of a stream. Its name is the one
  // difference between the two kinds of file, so the answer of nlFile_isV8Dgn hinges on that name
  // alone.
  GsfOutput* storage = gsf_outfile_new_child(ole, designStorage ? "Dgn-Md" : "Other", TRUE);
  gsf_output_close(storage);
  g_object_unref(storage);

  GValue* title = newValue(G_TYPE_STRING);
  g_value_set_string(title, "Site Plan");
  GValue* pages = newValue(G_TYPE_INT);
  g_value_set_int(pages, 4);
  // The value receives its own copy of the timestamp, which is why stamp can be freed before the
  // set is written.
  GsfTimestamp* stamp = gsf_timestamp_new();
  gsf_timestamp_set_time(stamp, kCreated);
  GValue* created = newValue(GSF_TIMESTAMP_TYPE);
  gsf_timestamp_to_value(stamp, created);
  gsf_timestamp_free(stamp);
  writeSet(ole, "\005SummaryInformation", false,
           {{GSF_META_NAME_TITLE, title}, {GSF_META_NAME_PAGE_COUNT, pages}, {GSF_META_NAME_DATE_CREATED, created}});

  // This stream carries two of the three sets: the company is a standard document-summary
  // property, while "Job Number" and "Approved" are no names libgsf knows and go into the
  // user-defined section.
  GValue* company = newValue(G_TYPE_STRING);
  g_value_set_string(company, "Norlith");
  GValue* job = newValue(G_TYPE_STRING);
  g_value_set_string(job, "J-42");
  GValue* approved = newValue(G_TYPE_BOOLEAN);
  g_value_set_boolean(approved, TRUE);
  writeSet(ole, "\005DocumentSummaryInformation", true,
           {{GSF_META_NAME_COMPANY, company}, {"Job Number", job}, {"Approved", approved}});

  // The container is closed after its children, because closing it writes the directory that
  // describes them, and before the sink is released, because that is where it writes.
  gsf_output_close(GSF_OUTPUT(ole));
  g_object_unref(ole);
  g_object_unref(sink);
}

// GoogleTest constructs a new fixture object for each test, so file names such as v8.dgn can be
// reused between tests.
class NlFileTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir.file(name); }
  rt::testing::TempDir dir;
};

TEST_F(NlFileTest, DesignFilesAreCompoundFilesWithTheDesignStorage) {
  writeDrawing(path("v8.dgn"), true);
  writeDrawing(path("other.cmp"), false);
  // 2048 bytes of 0x08 do not begin with the compound-file signature, so this covers a file that
  // is long enough but of another format.
  rt::testing::writeBytes(path("v7.dgn"), std::string(2048, '\x08'));
  EXPECT_EQ(1, nlFile_isV8Dgn(path("v8.dgn").c_str()));
  EXPECT_EQ(0, nlFile_isV8Dgn(path("other.cmp").c_str()));
  EXPECT_EQ(0, nlFile_isV8Dgn(path("v7.dgn").c_str()));
  EXPECT_EQ(0, nlFile_isV8Dgn(path("none.dgn").c_str()));
  EXPECT_EQ(0, nlFile_isV8Dgn(nullptr));
}

TEST_F(NlFileTest, PropertiesAreReadFromTheThreeSets) {
  writeDrawing(path("v8.dgn"), true);
  time_t created = static_cast<time_t>(kCreated);
  // The reader gives dates in local time, so the expected text is computed in the zone of the
  // machine. Fields are not zero-padded, the month counts from 0 and the year from 1900: in UTC
  // the text is "16:0:0:0 9/3/2024".
  struct tm local;
  localtime_r(&created, &local);
  char createdText[64];
  snprintf(createdText, sizeof createdText, "%d:%d:%d:0 %d/%d/%d", local.tm_hour, local.tm_min, local.tm_sec,
           local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  // "Subject" is never set by writeDrawing, yet it must count as found with an empty text; "title"
  // must be missed because only its case differs from "Title".
  struct Case {
    const char* name;
    int found;
    std::string text;
  } cases[] = {
      {"Title", 1, "Site Plan"},       {"Page Count", 1, "4"},   {"Created", 1, createdText},
      {"Subject", 1, ""},              {"Company", 1, "Norlith"}, {"Job Number", 1, "J-42"},
      {"Approved", 1, "TRUE"},         {"title", 0, ""},          {"Nothing Here", 0, ""},
  };
  for (const Case& c : cases) {
    char out[1024] = "stale";
    EXPECT_EQ(c.found, dgnV8_getProperty(path("v8.dgn").c_str(), c.name, out)) << c.name;
    EXPECT_EQ(c.text, out) << c.name;
  }
  char out[1024] = "stale";
  // Standard output is captured so that the two diagnostics can be compared, in call order: first
  // the missing file, then a file that exists but is no compound file.
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, dgnV8_getProperty(path("none.dgn").c_str(), "Title", out));
  rt::testing::writeBytes(path("flat.dgn"), "flat");
  EXPECT_EQ(0, dgnV8_getProperty(path("flat.dgn").c_str(), "Title", out));
  EXPECT_EQ("File not found.\nNot a compound file.\n", testing::internal::GetCapturedStdout());
  EXPECT_STREQ("", out);
}

TEST_F(NlFileTest, ColourTablesAreExactly256Triples) {
  std::string table;
  // Entry i is (i, 255 - i, 16), so red and green run in opposite directions and swapped channels
  // or a shifted triple would show up in the last entry, which is (255, 0, 16).
  for (int i = 0; i < 256; ++i) table += {static_cast<char>(i), static_cast<char>(255 - i), '\x10'};
  rt::testing::writeBytes(path("full.tbl"), table);
  // 767 bytes are 255 whole triples (765 bytes) and two bytes of the last one. Entry 254 must
  // therefore arrive, while byte 767 keeps its initial 0 instead of 16.
  rt::testing::writeBytes(path("short.tbl"), table.substr(0, 767));
  unsigned char rgb[768] = {};
  EXPECT_EQ(0, msapiFile_readColourTableToRGBArray(rgb, path("full.tbl").c_str()));
  EXPECT_EQ(255, rgb[3 * 255]);
  EXPECT_EQ(0, rgb[3 * 255 + 1]);
  unsigned char partial[768] = {};
  EXPECT_EQ(kError, msapiFile_readColourTableToRGBArray(partial, path("short.tbl").c_str()));
  EXPECT_EQ(254, partial[3 * 254]);
  EXPECT_EQ(0, partial[3 * 255 + 2]);  // the last triple was cut short
  EXPECT_EQ(kError, msapiFile_readColourTableToRGBArray(rgb, path("none.tbl").c_str()));
  EXPECT_EQ(kError, msapiFile_readColourTableToRGBArray(nullptr, path("full.tbl").c_str()));
}

TEST_F(NlFileTest, ExistenceDrivesAndShortPaths) {
  rt::testing::writeBytes(path("here.txt"), "x");
  EXPECT_EQ(1, nlFile_fileExists(path("here.txt").c_str()));
  EXPECT_EQ(1, nlFile_fileExists(path("h*.txt").c_str()));
  EXPECT_EQ(0, nlFile_fileExists(path("gone.txt").c_str()));
  EXPECT_EQ(1, nlFile_isDeviceRemote(u"\\\\server\\share\\"));
  // This expects the temporary directory to be on a local drive.
  EXPECT_EQ(0, nlFile_isDeviceRemote(rt::fromUtf8(dir.path()).c_str()));
  EXPECT_EQ(0, nlFile_isDeviceRemote(u""));
  char out[260] = "stale";
  EXPECT_EQ(0, qvWin32_getShortPathName(path("here.txt").c_str(), out));
  EXPECT_EQ(path("here.txt"), out);
  // out still holds the path from the successful call, so the empty text checked next proves that
  // a failure clears it.
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND, qvWin32_getShortPathName(path("gone.txt").c_str(), out));
  EXPECT_STREQ("", out);
  EXPECT_EQ(kError, qvWin32_getShortPathName(nullptr, out));
}

TEST(NlFileQuote, PathsAreQuotedWholeOrByElement) {
  // By element, only names with a blank get quotes and the two leading backslashes of a share
  // survive. As a whole, existing quotes are stripped only if the path holds a blank; the last
  // case has none and keeps them.
  struct Case {
    const char* path;
    bool perElement;
    const char* out;
  } cases[] = {
      {"C:\\Program Files\\Maker\\bin\\", true, "C:\\\"Program Files\"\\Maker\\bin"},
      {"\\\\srv\\My Share\\a b.txt", true, "\\\\srv\\\"My Share\"\\\"a b.txt\""},
      {"C:\\plain\\path", true, "C:\\plain\\path"},
      {"C:\\with \"quotes\" and blanks", false, "\"C:\\with quotes and blanks\""},
      {"C:\\noblanks\\\"q\"", false, "C:\\noblanks\\\"q\""},
  };
  for (const Case& c : cases) {
    char out[256];
    EXPECT_EQ(0, qvFile_quotePathA(out, c.path, c.perElement)) << c.path;
    EXPECT_STREQ(c.out, out) << c.path;
  }
  char out[8];
  EXPECT_EQ(kError, qvFile_quotePathA(out, "", false));
  EXPECT_EQ(kError, qvFile_quotePathA(nullptr, "x", false));
}

TEST_F(NlFileTest, ProgramsStartWithAnArgumentVectorAndAreWaitedFor) {
  const std::string marker = path("started.txt");
  // The parameters reach the program as separate arguments: nothing reads them as shell text.
  std::u16string parameters = u"-c \"echo $0 > '" + rt::fromUtf8(marker) + u"'\" \"a;b && c\"";
  char16_t error[256] = u"";
  // The shell receives "a;b && c" as $0 and echoes it as data, so the marker holds that text.
  // Waiting is required here: without it the marker could be read before the program has written
  // it.
  EXPECT_EQ(0, qvFile_launchApplication(u"/bin/sh", parameters.c_str(), false, true, false, nullptr, error));
  EXPECT_EQ("a;b && c\n", rt::testing::readBytes(marker));

  // Even with commandProcessor set, a missing program must be reported as an error of the start
  // itself, with a message in the buffer.
  std::u16string missing = rt::fromUtf8(path("no-such-program"));
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND,
            qvFile_launchApplication(missing.c_str(), nullptr, true, false, false, nullptr, error));
  EXPECT_NE(u'\0', error[0]);
  EXPECT_EQ(kError, qvFile_launchApplication(nullptr, nullptr, false, false, false, nullptr, nullptr));
}

}  // namespace
