// Design files on disk: exact round trips, the property sets outside readers see, atomic
// writes, and clear errors for damaged, truncated, foreign and newer files.
#include <gsf/gsf.h>
#include <gsf/gsf-doc-meta-data.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-meta-names.h>
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-timestamp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "host/dgn/DgnFileIO.h"
#include "host/dgn/DgnJson.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "platform/win/win_olestg.h"

namespace {

using dgnTest::readFileBytes;
using dgnTest::tempPath;
using dgnTest::wide;

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file,
// so a caller may open the path as soon as this returns. Opening for output truncates, so a longer
// earlier file under the same path leaves no tail behind.
void writeBytes(std::string const& path, std::vector<uint8_t> const& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()), std::streamsize(bytes.size()));
}

// Builds the fixture under the path it is written to and stores it with write rather than save, so
// no time is stamped and tests can rely on fixed values such as the created time 1700000000. The
// check is an EXPECT because gtest's ASSERT macros need a function returning void.
std::string everythingOnDisk(std::string const& name) {
  std::string path = tempPath(name);
  auto file = dgnTest::buildEverythingFile(wide(path).c_str());
  EXPECT_EQ(dgnFileIO::write(*file, wide(path).c_str(), nullptr), DGN_SUCCESS);
  return path;
}

// Opens for writing (readOnly is false) and passes status and message straight through; message
// may be null, as some tests use it.
std::unique_ptr<DgnFile> openPath(std::string const& path, int* status, WString* message) {
  return dgnFileIO::open(wide(path).c_str(), false, status, message);
}

// Searches for the text as raw UTF-16 bytes in the host's byte order, two per code unit, so
// u"Floor plan" is a run of 20 bytes. The result is the byte offset of the first match, at any
// alignment, or npos. Callers must rule out npos before they use it as an index.
size_t find(std::vector<uint8_t> const& bytes, std::u16string const& text) {
  auto const* p = reinterpret_cast<uint8_t const*>(text.data());
  auto it = std::search(bytes.begin(), bytes.end(), p, p + text.size() * 2);
  return it == bytes.end() ? std::string::npos : size_t(it - bytes.begin());
}

// Compares two generations of the file byte for byte, so the writer's output may depend only on
// the drawing's content: a clock reading, a random value or an unstable table order in the output
// would fail here.
TEST(DgnFileIO, AFileReadAndWrittenAgainIsByteIdentical) {
  std::string first = everythingOnDisk("first.dgn");
  int status = -1;
  WString message;
  auto file = openPath(first, &status, &message);
  ASSERT_TRUE(file) << rt::toUtf8(message.str());
  EXPECT_EQ(status, DGN_SUCCESS);
  EXPECT_EQ(file->GetModelCount(), 3u);
  EXPECT_EQ(file->GetLevelCache().Count(), 40u);
  // Opening must not count as a change, or a drawing that was merely looked at would seem to need
  // saving.
  EXPECT_FALSE(file->IsDirty());
  std::string second = tempPath("second.dgn");
  ASSERT_EQ(dgnFileIO::write(*file, wide(second).c_str(), nullptr), DGN_SUCCESS);
  EXPECT_EQ(readFileBytes(first), readFileBytes(second));
}

// tests/golden/everything.dgn was written from the fixture of buildEverythingFile, and
// everything.json is its dump. Reading, dumping, writing and importing them must give exactly
// these bytes: any change to the stored format or its JSON form shows here. The file header
// names the writing host's version, so a version change means writing the golden files anew.
TEST(DgnFileIO, TheGoldenDrawingReadsDumpsAndWritesBackExactly) {
  // Without QV_SOURCE_DIR the golden files are looked up from the current directory, so the test
  // then has to run at the top of the source tree.
  char const* root = std::getenv("QV_SOURCE_DIR");
  std::string dir = std::string(root ? root : ".") + "/tests/golden/";
  std::vector<uint8_t> golden = readFileBytes(dir + "everything.dgn");
  std::ifstream jsonIn(dir + "everything.json");
  ASSERT_FALSE(golden.empty());
  ASSERT_TRUE(jsonIn);
  nlohmann::json const goldenJson = nlohmann::json::parse(jsonIn);
  int status = -1;
  WString message;
  auto file = dgnFileIO::openMemory(golden.data(), golden.size(), u"everything.dgn", &status, &message);
  ASSERT_TRUE(file) << rt::toUtf8(message.str());
  // The dump is turned into text and parsed again so that both sides have been through the same
  // parser; key order inside objects does not matter to the comparison. EXPECT_TRUE with == keeps
  // gtest from printing two whole drawings on a mismatch.
  EXPECT_TRUE(nlohmann::json::parse(dgnJson::dump(*file).dump()) == goldenJson) << "the dump differs from everything.json";
  std::string written = tempPath("golden-written.dgn");
  ASSERT_EQ(dgnFileIO::write(*file, wide(written).c_str(), nullptr), DGN_SUCCESS);
  EXPECT_TRUE(readFileBytes(written) == golden) << "the writer no longer reproduces everything.dgn";
  std::string why;
  auto imported = dgnJson::import(goldenJson, u"everything.dgn", &status, &why);
  ASSERT_TRUE(imported) << why;
  // Goes over the file written above, so the comparison below sees the import's bytes and not
  // those of the first write.
  ASSERT_EQ(dgnFileIO::write(*imported, wide(written).c_str(), nullptr), DGN_SUCCESS);
  EXPECT_TRUE(readFileBytes(written) == golden) << "importing everything.json no longer gives everything.dgn";
}

TEST(DgnFileIO, TheSmallestTableRecordsReadBack) {
  // One record of each table with the shortest texts: a count check must not take it for damage.
  std::string path = tempPath("small.dgn");
  dgnTest::FileBuilder fb(wide(path).c_str());
  // A default-constructed record, with its texts and ids as the type sets them. It also has to
  // pass the reader's check that a reference's parent model exists, which a made-up id fails in a
  // later test.
  fb.File().Tables().references.push_back(DgnReferenceRecord{});
  fb.File().Tables().properties.user.push_back({WString(u"A"), DgnProperty_Text, WString(), 0, 0});
  ASSERT_EQ(fb.Write(path), DGN_SUCCESS);
  int status = -1;
  WString message;
  auto file = openPath(path, &status, &message);
  ASSERT_TRUE(file) << rt::toUtf8(message.str());
  EXPECT_EQ(file->Tables().references.size(), 1u);
  EXPECT_EQ(file->Tables().properties.user.size(), 1u);
}

// Reads the file through libgsf alone, so an error shared by this library's own reader and writer
// cannot hide. Both property streams are loaded into one metadata object, and the lookups after
// the loop therefore span summary, document summary and user-defined properties.
TEST(DgnFileIO, OutsideReadersFindTheStorageAndThePropertySets) {
  std::string path = everythingOnDisk("props.dgn");
  GError* err = nullptr;
  GsfInput* in = gsf_input_stdio_new(path.c_str(), &err);
  ASSERT_NE(in, nullptr);
  GsfInfile* ole = gsf_infile_msole_new(in, &err);
  ASSERT_NE(ole, nullptr);
  GsfInput* storage = gsf_infile_child_by_name(ole, "Dgn-Md");
  ASSERT_NE(storage, nullptr);
  EXPECT_TRUE(GSF_IS_INFILE(storage));
  GsfDocMetaData* md = gsf_doc_meta_data_new();
  // The stream names begin with the character 5. The escape is octal because it ends after three
  // digits; a hexadecimal escape would swallow the D of "Document" as a further digit.
  for (char const* set : {"\005SummaryInformation", "\005DocumentSummaryInformation"}) {
    GsfInput* s = gsf_infile_child_by_name(ole, set);
    ASSERT_NE(s, nullptr) << set;
    // The call returns a GError, so null is success.
    EXPECT_EQ(gsf_doc_meta_data_read_from_msole(md, s), nullptr) << set;
    g_object_unref(s);
  }
  GsfDocProp* title = gsf_doc_meta_data_lookup(md, GSF_META_NAME_TITLE);
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(g_value_get_string(gsf_doc_prop_get_val(title)), "Everything");
  GsfDocProp* author = gsf_doc_meta_data_lookup(md, GSF_META_NAME_CREATOR);
  ASSERT_NE(author, nullptr);
  EXPECT_STREQ(g_value_get_string(gsf_doc_prop_get_val(author)), "Fixture \u00c5") << "no text lost to a code page";
  GsfDocProp* created = gsf_doc_meta_data_lookup(md, GSF_META_NAME_DATE_CREATED);
  ASSERT_NE(created, nullptr);
  // The boxed timestamp stays owned by the property's value, and the looked-up properties by md;
  // none of them is released here, and they must not be used after md is.
  GsfTimestamp* ts = static_cast<GsfTimestamp*>(g_value_get_boxed(gsf_doc_prop_get_val(created)));
  EXPECT_EQ(ts->timet, 1700000000);
  EXPECT_NE(gsf_doc_meta_data_lookup(md, GSF_META_NAME_DATE_MODIFIED), nullptr);
  GsfDocProp* project = gsf_doc_meta_data_lookup(md, "Project");
  ASSERT_NE(project, nullptr) << "user-defined properties";
  EXPECT_STREQ(g_value_get_string(gsf_doc_prop_get_val(project)), "P-100");
  g_object_unref(md);
  g_object_unref(storage);
  g_object_unref(ole);
  g_object_unref(in);
  EXPECT_TRUE(mdlFile_validDesignFile(wide(path).c_str()));
}

// Property sets store a time as a 64-bit count of 100-nanosecond steps, which ends near 1.8e19, so
// 5.7e247 and 1e300 have no form there. The write must still succeed, and the reopened drawing
// must return the same doubles exactly, not clamped or zeroed.
TEST(DgnFileIO, TimesNoPropertySetHoldsAreKeptInTheDrawingAndLeftOutOfThePropertySets) {
  auto file = DgnFile::CreateNew(u"times.dgn", true);
  file->Tables().properties.created = 5.7e247;
  DgnUserProperty late;
  late.name = WString(u"Far");
  late.kind = DgnProperty_Time;
  late.real = 1e300;
  file->Tables().properties.user.push_back(late);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(dgnFileIO::writeMemory(*file, &bytes), DGN_SUCCESS);
  int status = 0;
  WString message;
  auto back = dgnFileIO::openMemory(bytes.data(), bytes.size(), u"times.dgn", &status, &message);
  ASSERT_TRUE(back) << rt::toUtf8(message.str());
  EXPECT_EQ(back->Tables().properties.created, 5.7e247);
  ASSERT_EQ(back->Tables().properties.user.size(), 1u);
  EXPECT_EQ(back->Tables().properties.user[0].real, 1e300);
}

TEST(DgnFileIO, SaveStampsTheSavedTimeAndLeavesNoTemporaryFile) {
  std::filesystem::path dir = tempPath("save-dir");
  std::filesystem::create_directories(dir);
  std::string path = (dir / "drawing.dgn").string();
  auto file = DgnFile::CreateNew(wide(path).c_str(), true);
  ASSERT_EQ(dgnFileIO::save(*file, nullptr), DGN_SUCCESS);
  // The stamp is set on the file object in memory as well as on disk; the reopened copy at the end
  // must hold the identical double.
  double first = file->Tables().properties.saved;
  EXPECT_GT(first, 0);
  EXPECT_EQ(file->Tables().properties.created, first) << "a new file is created when first saved";
  EXPECT_FALSE(file->IsDirty());
  // Counts the entries of the folder. It was made for this test, so 1 means the drawing alone,
  // with no temporary beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  int status;
  auto back = openPath(path, &status, nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Tables().properties.saved, first);
}

// The seeds of the property-set fuzz target (tests/fuzz/fuzz_olepropset) are the two property
// streams a save writes; each must read through the decoder for its sets, so the fuzzer starts
// with every stored type a drawing carries. With QV_WRITE_FUZZ_SEEDS set they are taken anew
// from a saved drawing first.
TEST(DgnFileIO, TheFuzzSeedsAreThePropertyStreamsASaveWrites) {
  char const* root = std::getenv("QV_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::string seeds = std::string(root) + "/tests/fuzz/fuzz_olepropset/";
  // One row per seed: the seed's file name, the stream it is taken from and the property sets to
  // decode out of it. The second stream carries two sets, so its bytes are read twice below, once
  // per set.
  struct Seed {
    char const* file;
    char const* stream;
    std::vector<win_FMTID const*> sets;
  } const all[] = {
      {"summary.bin", "\005SummaryInformation", {&WIN_FMTID_SummaryInformation}},
      {"document-and-user.bin", "\005DocumentSummaryInformation",
       {&WIN_FMTID_DocSummaryInformation, &WIN_FMTID_UserDefinedProperties}},
  };
  // This branch writes into the source tree, so it runs only on request. The checks after it read
  // the seeds from disk either way, so fresh seeds are tested in the same run.
  if (std::getenv("QV_WRITE_FUZZ_SEEDS")) {
    std::string path = everythingOnDisk("seeds.dgn");
    GError* err = nullptr;
    GsfInput* in = gsf_input_stdio_new(path.c_str(), &err);
    ASSERT_NE(in, nullptr);
    GsfInfile* ole = gsf_infile_msole_new(in, &err);
    ASSERT_NE(ole, nullptr);
    for (Seed const& seed : all) {
      GsfInput* s = gsf_infile_child_by_name(ole, seed.stream);
      ASSERT_NE(s, nullptr) << seed.stream;
      std::vector<uint8_t> bytes(size_t(gsf_input_size(s)));
      ASSERT_NE(gsf_input_read(s, bytes.size(), bytes.data()), nullptr);
      writeBytes(seeds + seed.file, bytes);
      g_object_unref(s);
    }
    g_object_unref(ole);
    g_object_unref(in);
  }
  // What each set must show: the summary its properties, the user-defined set its properties
  // by name (the document summary of a drawing holds only its code page).
  for (Seed const& seed : all)
    for (win_FMTID const* set : seed.sets) {
      std::vector<uint8_t> bytes = readFileBytes(seeds + seed.file);
      // Declared inside the loop so that both counts start at zero for each set.
      struct Count {
        int all = 0, named = 0;
      } seen;
      // The decoder takes a plain function and a context pointer, so the lambda captures nothing
      // and reaches the counts through c. The sum adds 1 to named only when the name is neither
      // null nor empty, and a return of 0u means the set was read.
      EXPECT_EQ(win_propertySetStreamRead(bytes.data(), bytes.size(), set,
                                          [](void* c, uint32_t, char16_t const* name, win_PropVariant const*) {
                                            auto* n = static_cast<Count*>(c);
                                            n->all++, n->named += name && *name;
                                            return 0;
                                          },
                                          &seen),
                0u)
          << seed.file;
      if (set == &WIN_FMTID_SummaryInformation) {
        EXPECT_GT(seen.all, 0);
      }
      if (set == &WIN_FMTID_UserDefinedProperties) {
        EXPECT_GT(seen.all, 0);
        // Together with the check above, this cannot pass on an empty set: at least one property
        // must be seen, and each one seen must have a name.
        EXPECT_EQ(seen.named, seen.all) << "user-defined properties are read with their names";
      }
    }
}

// A save killed before its rename leaves its temporary; the next save of the drawing removes it.
// Saves keep the drawing's permissions.
TEST(DgnFileIO, ASaveRemovesWhatAKilledSaveLeftAndKeepsTheMode) {
  std::filesystem::path dir = tempPath("killed-dir");
  std::filesystem::create_directories(dir);
  std::string path = (dir / "drawing.dgn").string();
  auto file = dgnTest::buildEverythingFile(wide(path).c_str());
  ASSERT_EQ(dgnFileIO::write(*file, wide(path).c_str(), nullptr), DGN_SUCCESS);
  // A mode that a freshly created file is unlikely to have by itself (0644 under the common umask
  // of 022), so finding it again at the end shows it was carried over from the old file.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  // Where the kill lands is left to chance: before, during or after the child's write. The test
  // does not depend on it, because it plants a leftover of its own afterwards.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dgnFileIO::write(*file, wide(path).c_str(), nullptr);
    // Leaves without running exit handlers or flushing the stdio buffers copied from the parent;
    // returning instead would let the child carry on with the rest of the test run.
    _exit(0);
  }
  // Kill the saving child at once; whatever it left is named for the drawing.
  kill(child, SIGKILL);
  // Waits until the child is really gone, so it cannot touch the folder any more and its process
  // id belongs to no running save when the planted name uses it.
  waitpid(child, nullptr, 0);
  // The planted name is the drawing's path, ".tmp-", the dead child's process id and a hex suffix,
  // so child 4321 gives drawing.dgn.tmp-4321-0badf00d. The next write has to recognise this
  // pattern; if the writer's naming of temporaries changes, this line must change with it.
  std::ofstream(path + ".tmp-" + std::to_string(child) + "-0badf00d") << "a torn save";
  ASSERT_EQ(dgnFileIO::write(*file, wide(path).c_str(), nullptr), DGN_SUCCESS);
  // One entry means that the planted file, whatever the child left and this write's own temporary
  // are all gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file-type bits of st_mode and keeps the permission bits together with
  // set-user-id, set-group-id and sticky.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(DgnFileIO, AFailedWriteKeepsTheTargetAndLeavesNoTemporaryFile) {
  std::filesystem::path dir = tempPath("fail-dir");
  // A file cannot be renamed over a directory, so this makes the replacement of the target fail
  // without relying on permissions, which would not stop a test run as root.
  std::filesystem::create_directories(dir / "drawing.dgn");   // a folder where the file should go
  auto file = DgnFile::CreateNew(u"x.dgn", true);
  WString message;
  EXPECT_EQ(dgnFileIO::write(*file, wide((dir / "drawing.dgn").string()).c_str(), &message), DGN_FILE_WRITE_FAILED);
  EXPECT_NE(rt::toUtf8(message.str()).find("cannot replace"), std::string::npos) << rt::toUtf8(message.str());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "drawing.dgn"));
  // The one entry is the folder standing in the drawing's place; a temporary left by the failed
  // write would make it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  // Here the parent folder is missing, so there is nowhere to put even the temporary; the caller
  // gets the same status as for a failed replacement.
  EXPECT_EQ(dgnFileIO::write(*file, wide(tempPath("no-such-folder/x.dgn")).c_str(), &message), DGN_FILE_WRITE_FAILED);
}

// One way to spoil a good file: damage edits a copy of its bytes in place, and messageHas is a
// piece of text the reported reason must contain once converted to UTF-8.
struct DamageCase {
  char const* what;
  std::function<void(std::vector<uint8_t>&)> damage;
  std::vector<int> statuses;   // any of these
  char const* messageHas;
};

TEST(DgnFileIO, DamagedFilesGiveAClearStatusAndMessage) {
  std::string good = everythingOnDisk("good.dgn");
  std::vector<uint8_t> original = readFileBytes(good);
  // Picks a byte inside stored text. The assertion below matters because the bit-flip case uses
  // this offset as an index.
  size_t textAt = find(original, u"Floor plan");
  ASSERT_NE(textAt, std::string::npos);
  // The truncated files keep the compound signature and so count as damaged, while the empty and
  // text ones never had it and are not compound at all. 600 bytes leave the 512-byte compound
  // header and 88 bytes more. The bit flip turns the F of "Floor plan" (0x46) into B (0x42), which
  // is still valid text, so only the checksum can tell.
  std::vector<DamageCase> cases = {
      {"truncated to half", [](auto& b) { b.resize(b.size() / 2); }, {DGN_FILE_DAMAGED}, "damaged"},
      {"truncated after the compound header", [](auto& b) { b.resize(600); }, {DGN_FILE_DAMAGED}, "damaged"},
      {"a bit flipped in an element stream", [&](auto& b) { b[textAt] ^= 0x04; }, {DGN_FILE_DAMAGED}, "checksum"},
      {"empty", [](auto& b) { b.clear(); }, {DGN_FILE_NOT_COMPOUND}, "not a design file"},
      {"text", [](auto& b) { b.assign({'h', 'e', 'l', 'l', 'o', '\n', 'x', 'y', 'z'}); }, {DGN_FILE_NOT_COMPOUND}, "compound"},
  };
  for (auto const& c : cases) {
    std::vector<uint8_t> bytes = original;
    c.damage(bytes);
    std::string path = tempPath("damaged.dgn");
    writeBytes(path, bytes);
    int status = DGN_SUCCESS;
    WString message;
    EXPECT_FALSE(openPath(path, &status, &message)) << c.what;
    EXPECT_NE(std::find(c.statuses.begin(), c.statuses.end(), status), c.statuses.end()) << c.what << ": " << status;
    EXPECT_NE(rt::toUtf8(message.str()).find(c.messageHas), std::string::npos) << c.what << ": " << rt::toUtf8(message.str());
  }
}

// The optional item-type stream is listed in the storage but its directory entry is damaged:
// the open fails instead of reading a file without item types, which the next save would lose.
TEST(DgnFileIO, AListedOptionalStreamThatCannotBeReadFailsTheOpen) {
  std::vector<uint8_t> original = readFileBytes(everythingOnDisk("items.dgn"));
  // The name sits at the start of its directory entry, so this offset is also that of the entry,
  // and the field offsets in the cases are added to it.
  size_t entry = find(original, u"ItemTypes");
  ASSERT_NE(entry, std::string::npos);
  // Copies with memcpy because the target offset need not be aligned for a 32-bit write. The value
  // goes in host byte order, which matches the file's on a little-endian machine.
  auto putU32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
  // Start sector 0x00FFFFF0 lies about 1 GB in even with 64-byte sectors, far past this file. In
  // the last case byte 10 is the low half of the sixth character, so y (0x79) becomes i (0x69) and
  // the entry reads "ItemTipes"; the stream must then be reported as misnamed, not taken as
  // absent.
  std::vector<DamageCase> cases = {
      // Directory entry: name (64 bytes) and its length, ..., start sector at 116, size at 120.
      {"a size past the sector chain", [&](auto& b) { putU32(b, entry + 120, 4000); }, {DGN_FILE_DAMAGED}, "ItemTypes"},
      {"a start sector past the file", [&](auto& b) { putU32(b, entry + 116, 0x00FFFFF0); }, {DGN_FILE_DAMAGED}, "ItemTypes"},
      {"a changed name", [&](auto& b) { b[entry + 10] ^= 0x10; }, {DGN_FILE_DAMAGED}, "under a name that is not its own"},
  };
  for (auto const& c : cases) {
    std::vector<uint8_t> bytes = original;
    c.damage(bytes);
    int status = DGN_SUCCESS;
    WString message;
    auto file = dgnFileIO::openMemory(bytes.data(), bytes.size(), u"m.dgn", &status, &message);
    EXPECT_FALSE(file) << c.what << ": " << (file ? file->Tables().itemTypeLibraries.size() : 0) << " libraries";
    EXPECT_EQ(status, DGN_FILE_DAMAGED) << c.what;
    EXPECT_NE(rt::toUtf8(message.str()).find(c.messageHas), std::string::npos) << c.what << ": " << rt::toUtf8(message.str());
  }
}

TEST(DgnFileIO, AReferenceOfAModelTheFileDoesNotHaveIsRefused) {
  std::string path = tempPath("orphan.dgn");
  dgnTest::FileBuilder fb(wide(path).c_str());
  fb.AddModel(u"Plan", true);
  fb.Reference(u"ref.dgn", nullptr, u"Ref", 1, true, u"Plan");
  // The reference's parent model id names a model the file does not have.
  ModelId plan = fb.File().FindModelByName(u"Plan")->GetModelId();
  // The write below still succeeds, because the writer stores the record as it stands; the parent
  // id is checked when the file is read.
  fb.File().Tables().references[0].parentModelId = 99;
  ASSERT_EQ(fb.Write(path), DGN_SUCCESS);
  int status = DGN_SUCCESS;
  WString message;
  EXPECT_FALSE(openPath(path, &status, &message));
  EXPECT_EQ(status, DGN_FILE_DAMAGED);
  EXPECT_NE(rt::toUtf8(message.str()).find("a model that does not exist"), std::string::npos) << rt::toUtf8(message.str());

  // Deleting a model deletes its references with it, so a file never holds such a record.
  fb.File().Tables().references[0].parentModelId = plan;
  // The parent id was put back to the real model first, since deletion can only take along
  // references that name the deleted model.
  ASSERT_EQ(fb.File().DeleteModel(plan), DGN_SUCCESS);
  EXPECT_TRUE(fb.File().Tables().references.empty());
  ASSERT_EQ(fb.Write(path), DGN_SUCCESS);
  EXPECT_TRUE(openPath(path, &status, &message)) << rt::toUtf8(message.str());
}

// A flip is detected (no file, a message) or harmless: the file that opens holds exactly what
// the original holds.
TEST(DgnFileIO, EveryFlippedByteIsDetectedOrHarmless) {
  std::vector<uint8_t> original = readFileBytes(everythingOnDisk("flips.dgn"));
  int status = DGN_SUCCESS;
  auto unflipped = dgnFileIO::openMemory(original.data(), original.size(), u"m.dgn", &status, nullptr);
  ASSERT_TRUE(unflipped);
  // The text of the unflipped drawing's dump is the yardstick: a flip in unused or padding bytes
  // may open, but only with an identical dump.
  std::string const expected = dgnJson::dump(*unflipped).dump();
  size_t failures = 0;
  // Samples one byte in 97 to keep the run short. 97 shares no factor with 512, so the samples
  // fall at shifting positions within the sectors instead of hitting the same field each time.
  for (size_t at = 0; at < original.size(); at += 97) {
    std::vector<uint8_t> bytes = original;
    bytes[at] ^= 0x10;
    WString message;
    auto file = dgnFileIO::openMemory(bytes.data(), bytes.size(), u"m.dgn", &status, &message);
    if (!file) {
      failures++;
      EXPECT_FALSE(message.empty()) << at;
    } else {
      EXPECT_TRUE(dgnJson::dump(*file).dump() == expected) << "a flip at byte " << at << " opens with other content";
    }
  }
  // Keeps the test from passing emptily, as it would if no flip were ever noticed. The flip at
  // byte 0 alone spoils the compound signature.
  EXPECT_GT(failures, 0u);
}

// A model table may claim more elements than its stream can hold; that is damage, not a reason
// to reserve gigabytes.
TEST(DgnFileIO, AnElementCountBeyondTheStreamIsDamage) {
  // Tried at two levels: first the model is handed a packed block directly, then a complete file
  // goes through the reader.
  auto file = DgnFile::CreateNew(u"x.dgn", true);
  DgnModel& m = *file->GetDefaultModel();
  DgnArena block;
  block.resize(64);
  std::memset(block.data(), 0, 64);
  WString reason;
  // 64 zero bytes cannot hold 4294967295 records, so the count has to be weighed against the
  // block's size before any memory is set aside for it.
  EXPECT_EQ(m.AdoptPackedRecords(std::move(block), 0xFFFFFFFF, &reason), DGN_FILE_DAMAGED);
  EXPECT_NE(rt::toUtf8(reason.str()).find("element count"), std::string::npos);
  // 1 is the value of a model without elements; the session test below expects 2 after drawing one
  // line.
  EXPECT_EQ(m.GetEof(), 1u) << "the model is left as it was";
  int status = DGN_SUCCESS;
  // DGN_FUZZ_SEEDS has to be a string literal, since it is joined to the file name at compile
  // time. The emptiness check keeps a missing seed from being mistaken for a wrong status.
  std::vector<uint8_t> seed = readFileBytes(DGN_FUZZ_SEEDS "/element-count-past-stream.dgn");
  ASSERT_FALSE(seed.empty());
  EXPECT_FALSE(dgnFileIO::openMemory(seed.data(), seed.size(), u"seed.dgn", &status, nullptr));
  EXPECT_EQ(status, DGN_FILE_DAMAGED);
}

// A FIFO or a device under a drawing's name is refused at once by every reader of design files
// (the session would hang on a FIFO, or read /dev/zero without end).
TEST(DgnFileIO, SpecialFilesAreRefusedAtOnce) {
  const std::string path = tempPath("special.dgn");
  for (rt::testing::SpecialFile kind : rt::testing::kSpecialFiles) {
    SCOPED_TRACE(rt::testing::specialFileName(kind));
    ASSERT_TRUE(rt::testing::makeSpecialFile(path, kind));
    int status = DGN_SUCCESS;
    WString message;
    EXPECT_FALSE(openPath(path, &status, &message));
    EXPECT_EQ(status, DGN_FILE_IO);
    EXPECT_NE(rt::toUtf8(message.str()).find("not a regular file"), std::string::npos) << rt::toUtf8(message.str());
    EXPECT_FALSE(mdlFile_validDesignFile(wide(path).c_str()));
    // This call returns a status in which 0 is success, unlike the BoolInt above, so nonzero is
    // the refusal.
    EXPECT_NE(win_stgIsCompoundFile(wide(path).c_str()), 0u);
  }
  // Removes the last special file so that nothing that walks the temporary folder later can block
  // on it.
  std::filesystem::remove_all(path);
}

TEST(DgnFileIO, MissingForeignAndNewerFilesAreTold) {
  int status = DGN_SUCCESS;
  WString message;
  EXPECT_FALSE(openPath(tempPath("absent.dgn"), &status, &message));
  EXPECT_EQ(status, DGN_FILE_NOT_FOUND);

  // A compound file without the design-file storage.
  std::string foreign = tempPath("foreign.doc");
  GError* err = nullptr;
  // With libgsf a child must be closed before its parent, and closing the compound file is what
  // completes its directory, so the order of the closes below matters. The last argument of
  // gsf_outfile_new_child is FALSE for a stream and TRUE for a storage.
  GsfOutput* sink = gsf_output_stdio_new(foreign.c_str(), &err);
  GsfOutfile* ole = gsf_outfile_msole_new(sink);
  GsfOutput* s = gsf_outfile_new_child(ole, "WordDocument", FALSE);
  gsf_output_write(s, 4, reinterpret_cast<guint8 const*>("abcd"));
  gsf_output_close(s);
  g_object_unref(s);
  gsf_output_close(GSF_OUTPUT(ole));
  g_object_unref(ole);
  g_object_unref(sink);
  EXPECT_FALSE(openPath(foreign, &status, &message));
  // Foreign is kept apart from not-compound: the container itself is sound here, but the storage
  // "Dgn-Md" is not in it.
  EXPECT_EQ(status, DGN_FILE_FOREIGN);
  EXPECT_FALSE(mdlFile_validDesignFile(wide(foreign).c_str()));

  // A design-file header of format version 2, framed and checksummed as the writer does.
  std::string newer = tempPath("newer.dgn");
  sink = gsf_output_stdio_new(newer.c_str(), &err);
  ole = gsf_outfile_msole_new(sink);
  GsfOutfile* dir = GSF_OUTFILE(gsf_outfile_new_child(ole, "Dgn-Md", TRUE));
  // Major version 2 and minor 0, against the FORMAT_MAJOR of 1 this host writes.
  uint32_t payload[2] = {2, 0};
  // The 24-byte stream frame: the magic number, kind and version as 16-bit ones, the payload
  // length 8 at offset 8 and the checksum at 16. Bytes not listed are zero.
  uint8_t frame[24] = {'Q', 'V', 'M', 'D', 1, 0, 1, 0, 8};
  // The CRC-32 covers the payload and not the frame. It has to be right, or the open would stop at
  // the checksum and never reach the version.
  uint32_t sum = uint32_t(crc32(0, reinterpret_cast<Bytef const*>(payload), 8));
  std::memcpy(frame + 16, &sum, 4);
  GsfOutput* header = gsf_outfile_new_child(dir, "Header", FALSE);
  gsf_output_write(header, 24, frame);
  gsf_output_write(header, 8, reinterpret_cast<guint8 const*>(payload));
  gsf_output_close(header);
  g_object_unref(header);
  gsf_output_close(GSF_OUTPUT(dir));
  g_object_unref(dir);
  gsf_output_close(GSF_OUTPUT(ole));
  g_object_unref(ole);
  g_object_unref(sink);
  EXPECT_FALSE(openPath(newer, &status, &message));
  EXPECT_EQ(status, DGN_FILE_VERSION) << rt::toUtf8(message.str());
}

// Works on the process-wide session. The second file is created as 3D and the first is not, so
// mdlModelRef_is3D tells which of them is active.
TEST(DgnFileIO, TheSessionSavesTheActiveFileBeforeOpeningAnother) {
  std::string a = tempPath("session-a.dgn"), b = tempPath("session-b.dgn");
  ASSERT_EQ(mdlSystem_createDesignFile(wide(b).c_str(), true), DGN_SUCCESS);
  ASSERT_EQ(mdlSystem_closeDesignFile(), DGN_SUCCESS) << "closing saves";
  ASSERT_EQ(mdlSystem_createDesignFile(wide(a).c_str(), false), DGN_SUCCESS);
  // Adds one element to the active model without saving; finding it in the reread file proves that
  // opening the other drawing wrote this one.
  dgnTest::ModelBuilder(*mdlModelRef_getActive()->GetDgnModelP()).Line({0, 0, 0}, {3, 4, 0});
  ASSERT_EQ(mdlSystem_newDesignFile(wide(b).c_str()), DGN_SUCCESS);
  EXPECT_TRUE(mdlModelRef_is3D(mdlModelRef_getActive()));
  int status;
  auto reread = openPath(a, &status, nullptr);
  ASSERT_TRUE(reread) << "the first file was written when the second was opened";
  EXPECT_EQ(reread->GetDefaultModel()->GetEof(), 2u);
  EXPECT_EQ(mdlSystem_newDesignFile(wide(tempPath("absent.dgn")).c_str()), DGN_FILE_NOT_FOUND);
  EXPECT_TRUE(mdlModelRef_is3D(mdlModelRef_getActive())) << "a failed open keeps the active file";
  // Ends the session so that no active file is carried over into later tests in the same process.
  dgnHost_resetSession();
}

}  // namespace
