// Resource files: round trips through real files, the documented header, loads across files,
// corrupt and foreign files refused with a reason, failed writes that change nothing, files of a
// removed task, and the string-list and icon resources.
#include "host/resource/ResourceFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "host/dgn/mdlModelRef.h"
#include "host/resource/ResourceFormat.h"
#include "host/resource/ResourceTypes.h"
#include "host/system/HostTasks.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

using rt::testing::readBytes;
using rt::testing::writeBytes;

// Drives the resource-file calls against real files in a temporary folder and checks both what the
// calls return and what is on disk. Most tests make a file with create, change it through its
// handle, then read the bytes back past the handle, through listing or readBytes, so a change kept
// only in memory would show. Damage tests edit those bytes and reopen the file. Tests may end with
// handles open: TearDown resets the session after each one, while dir_ and its files still exist,
// because gtest runs TearDown before it destroys the fixture's members.
class ResourceFileTest : public ::testing::Test {
 protected:
  void TearDown() override { dgnHost_resetSession(); }
  std::u16string path(std::string const& name) const { return rt::fromUtf8(dir_.file(name)); }
  // Creating only makes the file, so a second call opens it. The EXPECT checks do not stop the
  // test, so a failed open comes back as a null handle.
  RscFileHandle create(std::string const& name, int mode = RSC_READWRITE) {
    EXPECT_EQ(mdlResource_createFile(path(name).c_str()), 0);
    RscFileHandle h = nullptr;
    EXPECT_EQ(mdlResource_openFile(&h, path(name).c_str(), mode), 0);
    return h;
  }
  // Decodes the file straight from disk, without any open handle. When the bytes do not decode,
  // the reason is returned in place of the listing, so a failed comparison prints why.
  std::string listing(std::string const& name) const {
    rscFormat::Resources resources;
    std::string why;
    return rscFormat::decode(readBytes(dir_.file(name)), resources, why) ? rscFormat::describe(resources) : why;
  }
  std::string lastError() const {
    char16_t text[512];
    return rscHost_getLastError(text, 512) == 0 ? rt::toUtf8(text) : "";
  }
  rt::testing::TempDir dir_;
};

// Takes one file through add, load, write, delete and close, then reopens it read-only. The loaded
// copy r is kept across the close on purpose, to show that it outlives the handle but can no
// longer be written.
TEST_F(ResourceFileTest, ResourcesRoundTripThroughTheFile) {
  RscFileHandle h = create("a.rsc");
  ASSERT_NE(h, nullptr);
  const int32_t value = -2;
  ASSERT_EQ(mdlResource_add(h, RTYPE_Intg, 7, &value, 4), 0);
  // Size 3 counts the terminating zero, which is why the listing below shows 616200. The negative
  // id checks that ids are signed.
  ASSERT_EQ(mdlResource_add(h, RTYPE_Chr, -28041, "ab", 3), 0);
  ASSERT_EQ(mdlResource_add(h, RTYPE_Icon, 1, nullptr, 0), 0) << "an empty resource";
  ASSERT_EQ(mdlResource_add(h, mdlResource_typeCode('a', ' ', '\n', 0), 3, "z", 1), 0) << "any type code";
  EXPECT_EQ(mdlResource_add(h, RTYPE_Intg, 7, &value, 4), kError) << "one resource per type and id";
  // Lines follow the numeric type code, not the order of adding: 'C' is 0x43, 'I' is 0x49 and 'a'
  // is 0x61. The value -2 is stored little-endian as feffffff, and the last type prints in hex
  // because it holds a line feed and a zero.
  EXPECT_EQ(listing("a.rsc"), "Chr# -28041 616200\nIcon 1 \nIntg 7 feffffff\n0x61200A00 3 7a\n")
      << "every change is on disk";

  void* r = mdlResource_load(h, RTYPE_Intg, 7);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(mdlResource_size(r), 4u);
  const int32_t five = 5;
  std::memcpy(r, &five, 4);
  EXPECT_EQ(listing("a.rsc").find("05000000"), std::string::npos) << "a loaded copy changes nothing by itself";
  ASSERT_EQ(mdlResource_write(r), 0);
  EXPECT_NE(listing("a.rsc").find("Intg 7 05000000"), std::string::npos);
  // An empty resource still loads as a non-null pointer, so null means only that the resource is
  // absent; the size tells the two apart.
  void* empty = mdlResource_load(h, RTYPE_Icon, 1);
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(mdlResource_size(empty), 0u);
  mdlResource_free(empty);
  EXPECT_EQ(mdlResource_load(h, RTYPE_Chr, 7), nullptr) << "types are apart";
  ASSERT_EQ(mdlResource_delete(h, RTYPE_Icon, 1), 0);
  EXPECT_EQ(mdlResource_delete(h, RTYPE_Icon, 1), kError);
  EXPECT_EQ(mdlResource_count(h, 0), 3);
  uint32_t type = 0;
  int32_t id = 0;
  // With the icon gone the order is Chr#, Intg, 0x61200A00, so index 1 across all types is Intg 7.
  // The next lookup counts within Intg alone, where only index 0 exists.
  ASSERT_EQ(mdlResource_getIdByIndex(h, 0, 1, &type, &id), 0);
  EXPECT_EQ(type, RTYPE_Intg);
  EXPECT_EQ(id, 7);
  EXPECT_EQ(mdlResource_getIdByIndex(h, RTYPE_Intg, 1, &type, &id), kError);
  ASSERT_EQ(mdlResource_closeFile(h), 0);
  EXPECT_EQ(mdlResource_write(r), kError) << "its file is closed";
  mdlResource_free(r);
  EXPECT_EQ(mdlResource_size(r), 0u) << "freed";

  ASSERT_EQ(mdlResource_openFile(&h, path("a.rsc").c_str(), RSC_READONLY), 0);
  r = mdlResource_load(h, RTYPE_Intg, 7);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(mdlResource_write(r), kError) << "a file opened for reading is not written";
  EXPECT_EQ(mdlResource_add(h, RTYPE_Intg, 8, &value, 4), kError);
  EXPECT_EQ(mdlResource_delete(h, RTYPE_Intg, 7), kError);
  mdlResource_free(r);
  EXPECT_EQ(mdlResource_createFile(path("a.rsc").c_str()), kError) << "an existing file is never replaced";
  EXPECT_NE(listing("a.rsc").find("Intg 7"), std::string::npos);
}

// Checks the layout byte by byte, so that a change to the writer that the reader would also accept
// still fails here. Index entries are 16 bytes: type, id, data offset and size, four bytes each.
// With two of them the entries start at 32 and 48 and the data starts at 64.
TEST_F(ResourceFileTest, TheHeaderIsTheDocumentedOne) {
  RscFileHandle h = create("h.rsc");
  ASSERT_EQ(mdlResource_add(h, RTYPE_Intg, 1, "\x01\x00\x00\x00", 4), 0);
  ASSERT_EQ(mdlResource_add(h, RTYPE_Chr, 2, "abcde", 5), 0);
  const std::string b = readBytes(dir_.file("h.rsc"));
  // Header 32, index 2 x 16, data 8 (5 padded) + 4.
  ASSERT_EQ(b.size(), 32u + 32u + 12u);
  // The length is given explicitly here and in the padding check below, where the text holds zero
  // bytes that would otherwise end it.
  EXPECT_EQ(b.substr(0, 8), std::string("DHRSC\x1a\r\n", 8));
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  EXPECT_EQ(u32(8), 1u) << "version";
  EXPECT_EQ(u32(12), 2u) << "count";
  // The checksum covers everything after the 32-byte header, so the header fields themselves are
  // outside it.
  EXPECT_EQ(u32(16), uint32_t(crc32_z(0, reinterpret_cast<Bytef const*>(b.data() + 32), b.size() - 32)));
  // The file size is a 64-bit field; this reads its low half, which is enough for 76 bytes.
  EXPECT_EQ(u32(24), b.size());
  // Chr# was added second but comes first, as its code is smaller than that of Intg.
  EXPECT_EQ(u32(32), RTYPE_Chr) << "index sorted by type";
  EXPECT_EQ(u32(40), 64u) << "first data offset";
  EXPECT_EQ(u32(44), 5u);
  // The 5 bytes at 64 are padded to 8, so the next resource starts at 72, while the index keeps
  // the true size of 5.
  EXPECT_EQ(u32(56), 72u) << "data padded to 4 bytes";
  EXPECT_EQ(b.substr(64, 8), std::string("abcde\0\0\0", 8));
}

// A file opened again while open (the host's handle of an application's file, then the
// application's own) shows what the file holds now: the same resources while it is unchanged, a
// change through either handle or from outside once it has changed.
TEST_F(ResourceFileTest, AFileOpenedAgainShowsWhatItHoldsNow) {
  RscFileHandle first = create("a.rsc");
  const int32_t one = 1, two = 2, three = 3;
  ASSERT_EQ(mdlResource_add(first, RTYPE_Intg, 1, &one, 4), 0);
  ASSERT_EQ(mdlResource_closeFile(first), 0);
  // Returns 0 when the resource is missing, which differs from the values 1, 2 and 3 used here.
  auto value = [](RscFileHandle h) {
    void* r = mdlResource_load(h, RTYPE_Intg, 1);
    int32_t v = 0;
    if (r) std::memcpy(&v, r, 4);
    mdlResource_free(r);
    return v;
  };
  auto open = [&](int mode) {
    RscFileHandle h = nullptr;
    EXPECT_EQ(mdlResource_openFile(&h, path("a.rsc").c_str(), mode), 0);
    return h;
  };
  // Both handles are opened while the file holds 1, so each starts from the same content before
  // one of them changes it.
  RscFileHandle readOnly = open(RSC_READONLY), writable = open(RSC_READWRITE);
  EXPECT_EQ(value(writable), 1);
  void* r = mdlResource_load(writable, RTYPE_Intg, 1);
  std::memcpy(r, &two, 4);
  ASSERT_EQ(mdlResource_write(r), 0);
  mdlResource_free(r);
  EXPECT_EQ(value(writable), 2);
  EXPECT_EQ(value(readOnly), 1) << "a handle keeps what it read";
  // A fresh open sees 2 although the older read-only handle still answers 1: content is fixed per
  // handle when it opens, not shared by path.
  EXPECT_EQ(value(open(RSC_READONLY)), 2);

  // Rewritten from outside with the same size: the next open reads it.
  RscFileHandle before = open(RSC_READONLY);
  std::string bytes = readBytes(dir_.file("a.rsc"));
  rscFormat::Resources resources;
  std::string why;
  ASSERT_TRUE(rscFormat::decode(bytes, resources, why));
  resources[{RTYPE_Intg, 1}] = std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&three),
                                                    reinterpret_cast<const uint8_t*>(&three) + 4);
  // Equal sizes matter: a host that compared only file sizes to decide whether to read again would
  // miss this change and answer 2.
  ASSERT_EQ(rscFormat::encode(resources).size(), bytes.size());
  writeBytes(dir_.file("a.rsc"), rscFormat::encode(resources));
  EXPECT_EQ(value(open(RSC_READWRITE)), 3);
  EXPECT_EQ(value(before), 2);
}

// Id 1 is in both files and id 2 only in the older one, so the two loads show both the preference
// for the newest file and the fall-through to the next.
TEST_F(ResourceFileTest, ANullHandleLoadsFromTheNewestOpenFile) {
  RscFileHandle older = create("older.rsc"), newer = create("newer.rsc");
  ASSERT_EQ(mdlResource_add(older, RTYPE_Intg, 1, "old", 4), 0);
  ASSERT_EQ(mdlResource_add(older, RTYPE_Intg, 2, "two", 4), 0);
  ASSERT_EQ(mdlResource_add(newer, RTYPE_Intg, 1, "new", 4), 0);
  void* one = mdlResource_load(nullptr, RTYPE_Intg, 1);
  void* two = mdlResource_load(nullptr, RTYPE_Intg, 2);
  ASSERT_TRUE(one && two);
  EXPECT_STREQ(static_cast<char*>(one), "new");
  EXPECT_STREQ(static_cast<char*>(two), "two");
  std::memcpy(two, "TWO", 4);
  ASSERT_EQ(mdlResource_write(two), 0) << "written back to the file it came from";
  // 54574f00 is "TWO" with its terminating zero. The copy remembers its source file even though it
  // was loaded with a null handle.
  EXPECT_NE(listing("older.rsc").find("54574f00"), std::string::npos);
  mdlResource_free(one);
  mdlResource_free(two);
  mdlResource_closeFile(newer);
  // With the newer file closed, the same search now reaches the older file's id 1.
  void* again = mdlResource_load(nullptr, RTYPE_Intg, 1);
  EXPECT_STREQ(static_cast<char*>(again), "old");
  mdlResource_free(again);
}

// Re-computes the checksum, so a damaged index or header field is what the reader meets.
void fixChecksum(std::string& b) {
  // Only bytes from offset 32 on are summed, the same range the header test checks, and the result
  // goes to the checksum field at 16.
  uint32_t crc = uint32_t(crc32_z(0, reinterpret_cast<Bytef const*>(b.data() + 32), b.size() - 32));
  std::memcpy(b.data() + 16, &crc, 4);
}

// Each case breaks one property of a valid file and expects a reason specific to it. Cases that
// damage the index recompute the checksum, as otherwise the checksum test could refuse them first
// and the index checks would go untried.
TEST_F(ResourceFileTest, DamagedAndForeignFilesAreRefusedWithAReasonAndKept) {
  RscFileHandle h = create("good.rsc");
  ASSERT_EQ(mdlResource_add(h, RTYPE_Intg, 1, "abc", 4), 0);
  ASSERT_EQ(mdlResource_add(h, RTYPE_Intg, 2, "def", 4), 0);
  mdlResource_closeFile(h);
  const std::string good = readBytes(dir_.file("good.rsc"));
  auto put32 = [](std::string& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
  // The good file is 72 bytes: header, entries at 32 and 48, data at 64 and 68. So 36 and 52 are
  // the two ids, 40 the first offset and 44 the first size. Size 0xfffffff0 is chosen with care:
  // added to offset 64 in 32 bits it wraps to 48, which would look inside the file. Writing 3 at
  // 36 gives ids 3, 2; writing 1 at 52 gives 1, 1.
  struct Case {
    char const* what;
    std::function<void(std::string&)> damage;
    char const* reason;
  } const cases[] = {
      {"empty", [](std::string& b) { b.clear(); }, "not a resource file"},
      {"text", [](std::string& b) { b = "dgnhost user preferences 1\nIntg 1 00\n"; }, "not a resource file"},
      {"flipped data byte", [](std::string& b) { b[b.size() - 2] ^= 1; }, "checksum"},
      {"cut short", [](std::string& b) { b.resize(b.size() - 4); }, "cut short"},
      {"newer version", [&](std::string& b) { put32(b, 8, 2); }, "version 2"},
      {"count beyond the file", [&](std::string& b) { put32(b, 12, 1000); fixChecksum(b); }, "does not fit"},
      {"offset beyond the file", [&](std::string& b) { put32(b, 40, 4000); fixChecksum(b); }, "outside the file"},
      {"size beyond the file", [&](std::string& b) { put32(b, 44, 0xfffffff0u); fixChecksum(b); }, "outside the file"},
      {"offset into the index", [&](std::string& b) { put32(b, 40, 8); fixChecksum(b); }, "outside the file"},
      {"ids out of order", [&](std::string& b) { put32(b, 36, 3); fixChecksum(b); }, "out of order"},
      {"repeated id", [&](std::string& b) { put32(b, 52, 1); fixChecksum(b); }, "repeated"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from the undamaged bytes each time, so damage does not add up from case to case.
    std::string bytes = good;
    c.damage(bytes);
    writeBytes(dir_.file("bad.rsc"), bytes);
    RscFileHandle bad = nullptr;
    EXPECT_EQ(mdlResource_openFile(&bad, path("bad.rsc").c_str(), RSC_READWRITE), kError);
    EXPECT_EQ(bad, nullptr);
    EXPECT_NE(lastError().find(c.reason), std::string::npos) << lastError();
    EXPECT_NE(lastError().find("bad.rsc"), std::string::npos) << "the message names the file";
    // The open asked for write access, yet a refused file must keep its bytes, so that its content
    // is not lost.
    EXPECT_EQ(readBytes(dir_.file("bad.rsc")), bytes);
  }
  RscFileHandle none = nullptr;
  EXPECT_EQ(mdlResource_openFile(&none, path("missing.rsc").c_str(), RSC_READWRITE), kError);
  EXPECT_NE(lastError().find("does not exist"), std::string::npos);
  EXPECT_EQ(mdlResource_openFile(nullptr, path("good.rsc").c_str(), RSC_READONLY), kError);
  // 7 is neither of the two modes, and the file itself is good, so the mode alone causes the
  // refusal.
  EXPECT_EQ(mdlResource_openFile(&none, path("good.rsc").c_str(), 7), kError);
}

// Makes each kind of change fail and then checks that the handle still holds the old content. An
// implementation that changed its memory before writing the file, without undoing it, would fail
// here.
TEST_F(ResourceFileTest, AFailedWriteLeavesTheHandleAsItWas) {
  std::filesystem::create_directories(dir_.file("sub"));
  RscFileHandle h = create("sub/f.rsc");
  ASSERT_EQ(mdlResource_add(h, RTYPE_Intg, 1, "one", 4), 0);
  void* r = mdlResource_load(h, RTYPE_Intg, 1);
  std::filesystem::remove_all(dir_.file("sub"));  // no folder to write the file into
  EXPECT_EQ(mdlResource_add(h, RTYPE_Intg, 2, "two", 4), kError);
  EXPECT_EQ(mdlResource_load(h, RTYPE_Intg, 2), nullptr) << "not added in memory either";
  std::memcpy(r, "XXX", 4);
  EXPECT_EQ(mdlResource_write(r), kError);
  EXPECT_EQ(mdlResource_delete(h, RTYPE_Intg, 1), kError);
  // A fresh load gives "one", not the "XXX" put into the loaded copy, and shows that the failed
  // delete removed nothing.
  void* kept = mdlResource_load(h, RTYPE_Intg, 1);
  ASSERT_NE(kept, nullptr);
  EXPECT_STREQ(static_cast<char*>(kept), "one");
  // The reason is also recorded for failed changes, not only for a failed open or create.
  EXPECT_NE(lastError().find("cannot write"), std::string::npos);
  mdlResource_free(kept);
  mdlResource_free(r);
}

// Ownership is settled at the moment of opening: app.rsc is opened inside the task's scope and
// host.rsc outside it, so removing the task closes only the first.
TEST_F(ResourceFileTest, FilesOpenedByATaskCloseWhenItIsRemoved) {
  const int task = hostTask_create("RSCAPP");
  ASSERT_GT(task, 0);
  RscFileHandle own = nullptr, hosts = create("host.rsc");
  ASSERT_EQ(mdlResource_createFile(path("app.rsc").c_str()), 0);
  {
    hostTask::Scope scope(task);
    ASSERT_EQ(mdlResource_openFile(&own, path("app.rsc").c_str(), RSC_READWRITE), 0);
  }
  // The scope has ended, yet the handle still works; it stays usable until the task is removed.
  ASSERT_EQ(mdlResource_add(own, RTYPE_Intg, 1, "app", 4), 0);
  ASSERT_EQ(hostTask_remove(task), 0);
  EXPECT_EQ(mdlResource_add(own, RTYPE_Intg, 2, "app", 4), kError) << "closed with its task";
  EXPECT_EQ(mdlResource_add(hosts, RTYPE_Intg, 2, "hst", 4), 0) << "the host's file stays open";
}

// Member 0 has text and fields, member 1 is never set, and member 2 has empty text, so absent and
// empty text must come back as different things.
TEST_F(ResourceFileTest, StringListResourcesKeepTextsAbsentTextsAndInfoFields) {
  RscFileHandle h = create("lists.rsc");
  StringListP list = mdlStringList_create(3, 2);
  // These values need all 64 bits: -1 fills both 32-bit halves, and 1 shifted by 40 lies wholly in
  // the upper half.
  const int64_t info[2] = {-1, int64_t(1) << 40};
  ASSERT_EQ(mdlStringList_setMember(list, 0, u"Grüße", info), 0);
  ASSERT_EQ(mdlStringList_setMember(list, 2, u"", nullptr), 0);
  ASSERT_EQ(mdlStringList_saveResource(h, 12, list), 0);
  // Unlike mdlResource_add, which refuses an existing type and id, saving a list overwrites it.
  ASSERT_EQ(mdlStringList_saveResource(h, 12, list), 0) << "saved again it is replaced";
  mdlStringList_destroy(list);
  mdlResource_closeFile(h);

  ASSERT_EQ(mdlResource_openFile(&h, path("lists.rsc").c_str(), RSC_READONLY), 0);
  StringListP back = mdlStringList_loadResource(h, 12);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(mdlStringList_size(back), 3);
  ASSERT_EQ(mdlStringList_numInfoFields(back), 2);
  WCharCP text = nullptr;
  int64_t* fields = nullptr;
  ASSERT_EQ(mdlStringList_getMember(&text, &fields, back, 0), 0);
  EXPECT_EQ(std::u16string(text), u"Grüße");
  EXPECT_EQ(fields[0], -1);
  EXPECT_EQ(fields[1], int64_t(1) << 40);
  ASSERT_EQ(mdlStringList_getMember(&text, &fields, back, 1), 0);
  EXPECT_EQ(text, nullptr) << "a member without text stays without";
  ASSERT_EQ(mdlStringList_getMember(&text, &fields, back, 2), 0);
  EXPECT_EQ(std::u16string(text), u"");
  EXPECT_EQ(mdlStringList_loadResource(h, 13), nullptr);
  EXPECT_EQ(mdlStringList_saveResource(h, 13, back), kError) << "read-only";
  mdlStringList_destroy(back);
}

TEST_F(ResourceFileTest, DamagedTypedResourcesDoNotRead) {
  rscTypes::StringListData list;
  list.infoFields = 1;
  list.members.push_back({true, u"ab", {7}});
  const std::vector<uint8_t> good = rscTypes::encodeStringList(list);
  std::string why;
  // The encoding is 24 bytes: 8 of header, 4 of text length, 4 of text and 8 for the field. Cuts
  // below 8 miss the header, cuts from 8 to 19 fail the member count check, and cuts from 20 to 23
  // end within the info field.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    rscTypes::StringListData out;
    EXPECT_FALSE(rscTypes::decodeStringList(std::vector<uint8_t>(good.begin(), good.begin() + cut), out, why)) << cut;
  }
  std::vector<uint8_t> huge = good;
  // The low byte of the count turns 1 member into 255, while the 16 bytes after the header have
  // room for one.
  huge[0] = 0xff;  // members the bytes cannot hold
  rscTypes::StringListData out;
  EXPECT_FALSE(rscTypes::decodeStringList(huge, out, why));
  EXPECT_NE(why.find("do not fit"), std::string::npos);

  rscTypes::IconData icon{2, 1, std::vector<uint8_t>(8, 0x80)};
  std::vector<uint8_t> bytes = rscTypes::encodeIcon(icon);
  rscTypes::IconData iconBack;
  ASSERT_TRUE(rscTypes::decodeIcon(bytes, iconBack, why));
  EXPECT_EQ(iconBack.width, 2);
  // Leaves 7 of the 8 pixel bytes that a 2x1 icon needs at 4 bytes a pixel.
  bytes.pop_back();
  EXPECT_FALSE(rscTypes::decodeIcon(bytes, iconBack, why));
  EXPECT_NE(why.find("2x1 needs 8"), std::string::npos) << why;
}

}  // namespace
