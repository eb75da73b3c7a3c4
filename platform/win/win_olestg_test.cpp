// Compound files and property sets: a file written with libgsf's own writer is read back by
// FMTID; hand-built streams cover the stored types, code pages and malformed data.
#include "platform/win/win_olestg.h"

#include <gsf/gsf.h>
#include <gsf/gsf-doc-meta-data.h>
#include <gsf/gsf-meta-names.h>
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-timestamp.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/win/win_test_support.h"

namespace {

// Checks the property reader from two sides: a compound file that libgsf writes to disk, and byte
// streams assembled by hand. Both paths hand the reader the same callback, collect, which copies
// each property into a Collected, so the expectations run on owned data after the read has
// returned. The CompoundFile tests go through a file path and a FMTID. The PropertyStream tests
// build a value with typed, wrap it with streamOf and pass the bytes to read, which lets them
// control every length and offset.
struct Seen {
  uint16_t vt;
  int64_t i;
  double r;
  uint64_t ft;
  std::u16string text;
  std::string bytes;
  uint32_t cf;
};

// Every property of a set, by id, and the names of the dictionary.
struct Collected {
  std::map<uint32_t, Seen> byId;
  std::map<std::u16string, Seen> byName;
};

// The name is null for a property without a dictionary entry, so such a property lands in byId
// alone. A repeated id replaces the earlier entry, and entries from earlier reads stay in the
// collector.
int collect(void* ctx, uint32_t id, const char16_t* name, const win_PropVariant* v) {
  auto* c = static_cast<Collected*>(ctx);
  // The initialisers follow the field order of Seen, so a field added there must be added here at
  // the same place. A null text becomes an empty one, and bytes are copied by count so that
  // embedded zeros survive.
  Seen s{v->vt, v->intValue, v->realValue, v->fileTime, v->text ? v->text : u"",
         v->bytes ? std::string(v->bytes, v->byteCount) : "", v->clipboardFormat};
  c->byId[id] = s;
  if (name) c->byName[name] = s;
  return 0;
}

// The meta data takes ownership of both the name and the value, so the name must be a heap copy
// and v must not be freed by the caller.
void insert(GsfDocMetaData* meta, const char* name, GValue* v) { gsf_doc_meta_data_insert(meta, g_strdup(name), v); }

GValue* text(const char* s) {
  // g_value_init needs zero-filled memory, hence g_new0. The value lives on the heap because
  // insert gives it away.
  GValue* v = g_new0(GValue, 1);
  g_value_init(v, G_TYPE_STRING);
  g_value_set_string(v, s);
  return v;
}
GValue* integer(int n) {
  GValue* v = g_new0(GValue, 1);
  g_value_init(v, G_TYPE_INT);
  g_value_set_int(v, n);
  return v;
}
GValue* boolean(bool b) {
  GValue* v = g_new0(GValue, 1);
  g_value_init(v, G_TYPE_BOOLEAN);
  g_value_set_boolean(v, b);
  return v;
}
GValue* stamp(guint64 unixSeconds) {
  GsfTimestamp* ts = gsf_timestamp_new();
  gsf_timestamp_set_time(ts, unixSeconds);
  GValue* v = g_new0(GValue, 1);
  g_value_init(v, GSF_TIMESTAMP_TYPE);
  gsf_timestamp_to_value(ts, v);
  // The value holds its own copy of the boxed timestamp, so ts can be freed here.
  gsf_timestamp_free(ts);
  return v;
}

constexpr guint64 kCreated = 1700000000;  // 2023-11-14 22:13:20 UTC

// A drawing-like compound file: storage "Dgn-Md" and the three property sets, written by libgsf.
void writeCompound(const std::string& path) {
  // Children are closed and released before their parent, and the compound file before its sink.
  // The ASSERT macros below need a void function, and a failing one leaves only this function.
  gsf_init();
  GError* err = nullptr;
  GsfOutput* sink = gsf_output_stdio_new(path.c_str(), &err);
  ASSERT_TRUE(sink);
  GsfOutfile* ole = gsf_outfile_msole_new(sink);
  GsfOutput* storage = gsf_outfile_new_child(ole, "Dgn-Md", TRUE);
  // This stream sits inside the storage, so a search among the root elements must not find it.
  GsfOutput* inner = gsf_outfile_new_child(GSF_OUTFILE(storage), "Models", FALSE);
  gsf_output_write(inner, 4, reinterpret_cast<const guint8*>("data"));
  gsf_output_close(inner);
  g_object_unref(inner);
  gsf_output_close(storage);
  g_object_unref(storage);

  GsfDocMetaData* summary = gsf_doc_meta_data_new();
  insert(summary, GSF_META_NAME_TITLE, text("Bridge Plan"));
  insert(summary, GSF_META_NAME_DATE_CREATED, stamp(kCreated));
  insert(summary, GSF_META_NAME_PAGE_COUNT, integer(3));
  GsfOutput* s = gsf_outfile_new_child(ole, "\005SummaryInformation", FALSE);
  // FALSE selects the summary set; the document set further down passes TRUE.
  ASSERT_TRUE(gsf_doc_meta_data_write_to_msole(summary, s, FALSE));
  gsf_output_close(s);
  g_object_unref(s);
  g_object_unref(summary);

  GsfDocMetaData* doc = gsf_doc_meta_data_new();
  insert(doc, GSF_META_NAME_COMPANY, text("Norlith"));
  insert(doc, "Project Number", text("P-17"));
  insert(doc, "Approved", boolean(true));
  insert(doc, "Sheets", integer(12));
  // The octal escape ends after three digits. A hexadecimal one would also swallow the D that
  // follows, since D is a hex digit.
  GsfOutput* d = gsf_outfile_new_child(ole, "\005DocumentSummaryInformation", FALSE);
  ASSERT_TRUE(gsf_doc_meta_data_write_to_msole(doc, d, TRUE));
  gsf_output_close(d);
  g_object_unref(d);
  g_object_unref(doc);

  // Closing the outfile completes the compound file's directory and allocation tables, so it must
  // happen before the file is read.
  gsf_output_close(GSF_OUTPUT(ole));
  g_object_unref(ole);
  g_object_unref(sink);
}

class CompoundFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The same file is named in two ways: a host path for libgsf, and a UTF-16 path for the
    // functions under test.
    writeCompound(dir / "plan.dgn");
    file = dir.win("plan.dgn");
  }
  wintest::TempDir dir;
  std::u16string file;
};

TEST_F(CompoundFile, RecognisedAndRootElementsFound) {
  EXPECT_EQ(WIN_S_OK, win_stgIsCompoundFile(file.c_str()));
  // 4096 bytes is more than a compound file's 512-byte header, so the refusal depends on the
  // contents and not on a short file.
  wintest::writeFile(dir / "flat.dgn", std::string(4096, 'x'));
  EXPECT_EQ(WIN_STG_E_FILEALREADYEXISTS, win_stgIsCompoundFile(dir.win("flat.dgn").c_str()));
  EXPECT_EQ(WIN_STG_E_FILENOTFOUND, win_stgIsCompoundFile(dir.win("none.dgn").c_str()));
  // 1 stands for a storage, 2 for a stream and 0 for no such root element. The lower-case row
  // shows that names compare with case, the last row that nested elements do not count.
  struct Row {
    const char16_t* name;
    int found;
  } rows[] = {{u"Dgn-Md", 1}, {u"\005SummaryInformation", 2}, {u"dgn-md", 0}, {u"Models", 0}};
  for (const Row& r : rows) {
    // Starting at -1 exposes a call that leaves the result unset. A name that is not found still
    // returns WIN_S_OK.
    int found = -1;
    EXPECT_EQ(WIN_S_OK, win_stgFindRootElement(file.c_str(), r.name, &found));
    EXPECT_EQ(r.found, found) << wintest::u8(r.name);
  }
}

TEST_F(CompoundFile, TheThreeSetsAreReadByTheirFmtids) {
  Collected summary, doc, user;
  ASSERT_EQ(WIN_S_OK, win_stgReadPropertySet(file.c_str(), &WIN_FMTID_SummaryInformation, collect, &summary));
  EXPECT_EQ(WIN_VT_LPSTR, summary.byId[2].vt);  // title
  EXPECT_EQ(u"Bridge Plan", summary.byId[2].text);
  EXPECT_EQ("Bridge Plan", summary.byId[2].bytes);
  EXPECT_EQ(WIN_VT_FILETIME, summary.byId[12].vt);  // created
  // FILETIME counts 100 ns steps from 1601, which is 11644473600 seconds before 1970: (1700000000
  // + 11644473600) * 10000000 = 133444736000000000.
  EXPECT_EQ((kCreated + 11644473600ull) * 10000000ull, summary.byId[12].ft);
  EXPECT_EQ(WIN_VT_I4, summary.byId[14].vt);  // page count
  EXPECT_EQ(3, summary.byId[14].i);

  ASSERT_EQ(WIN_S_OK, win_stgReadPropertySet(file.c_str(), &WIN_FMTID_DocSummaryInformation, collect, &doc));
  EXPECT_EQ(u"Norlith", doc.byId[15].text);  // company

  // The user-defined set comes from the same stream as the document summary, as a second section
  // with its own FMTID.
  ASSERT_EQ(WIN_S_OK, win_stgReadPropertySet(file.c_str(), &WIN_FMTID_UserDefinedProperties, collect, &user));
  // These properties are looked up by name because their ids are not fixed. A missing name makes
  // operator[] create an empty Seen, so the expectation fails without a crash.
  EXPECT_EQ(u"P-17", user.byName[u"Project Number"].text);
  EXPECT_EQ(WIN_VT_BOOL, user.byName[u"Approved"].vt);
  // The format stores true as 0xFFFF, but the caller has to receive 1, not -1.
  EXPECT_EQ(1, user.byName[u"Approved"].i);
  EXPECT_EQ(WIN_VT_I4, user.byName[u"Sheets"].vt);
  EXPECT_EQ(12, user.byName[u"Sheets"].i);
}

TEST_F(CompoundFile, AMissingSetIsNotFound) {
  win_FMTID other = WIN_FMTID_SummaryInformation;
  // Flipping one bit gives a well-formed FMTID that none of the three sets carries.
  other.data1 ^= 1;
  Collected c;
  EXPECT_EQ(WIN_STG_E_FILENOTFOUND, win_stgReadPropertySet(file.c_str(), &other, collect, &c));
  EXPECT_EQ(WIN_E_INVALIDARG, win_stgReadPropertySet(file.c_str(), nullptr, collect, &c));
}

// --- hand-built streams --------------------------------------------------------------------------

void put16(std::string& s, uint16_t v) { s.append({char(v & 0xFF), char(v >> 8)}); }
void put32(std::string& s, uint32_t v) {
  // Shifting byte by byte writes the low byte first whatever the host's byte order.
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}
void pad4(std::string& s) {
  while (s.size() % 4) s += '\0';
}
std::string typed(uint16_t vt, const std::string& payload) {
  // A value is a 16-bit type, two zero bytes, the payload and zeros up to a multiple of four. The
  // I2 value -5 becomes four header bytes, FB FF and two zeros, eight bytes in all.
  std::string s;
  put16(s, vt);
  put16(s, 0);
  s += payload;
  pad4(s);
  return s;
}

// One section of the summary FMTID holding the given (id, typed value) pairs.
std::string streamOf(const std::vector<std::pair<uint32_t, std::string>>& props) {
  std::string sec;
  // Offsets count from the start of the section: 8 bytes for its size and count, then 8 for each
  // table entry. With one property the first value is at 16.
  uint32_t offset = 8 + 8 * static_cast<uint32_t>(props.size());
  std::string table, values;
  for (auto& [id, value] : props) {
    put32(table, id);
    // The offset is taken before the value is appended, so it points at the value's first byte.
    put32(table, offset + static_cast<uint32_t>(values.size()));
    values += value;
  }
  put32(sec, 8 + static_cast<uint32_t>(table.size() + values.size()));
  put32(sec, static_cast<uint32_t>(props.size()));
  sec += table + values;
  std::string s;
  put16(s, 0xFFFE);
  put16(s, 0);
  put32(s, 0x00020006);
  s += std::string(16, '\0');
  put32(s, 1);
  const win_FMTID& f = WIN_FMTID_SummaryInformation;
  // The first three FMTID fields are numbers and go out low byte first; data4 is a plain byte
  // array and is copied as it is.
  put32(s, f.data1);
  put16(s, f.data2);
  put16(s, f.data3);
  s.append(reinterpret_cast<const char*>(f.data4), 8);
  // The section starts after 28 header bytes, the 16-byte FMTID and this 4-byte offset: 28 + 16 +
  // 4 = 48.
  put32(s, 48);
  return s + sec;
}

uint32_t read(const std::string& stream, Collected& c) {
  return win_propertySetStreamRead(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(),
                                   &WIN_FMTID_SummaryInformation, collect, &c);
}

TEST(PropertyStream, StoredTypesReachTheCaller) {
  std::string i2, r8, lpstr, lpwstr, blob, cf, vec, dict, cp;
  put16(i2, static_cast<uint16_t>(-5));
  double d = 2.5;
  r8.append(reinterpret_cast<const char*>(&d), 8);
  // The length counts the terminator: c, a, f, E9 and 00. The explicit 5 keeps that zero in the
  // std::string.
  put32(lpstr, 5);
  lpstr += std::string("caf\xE9\0", 5);  // code page 1252
  // Here the length counts UTF-16 units including the terminator, so 3 units take 6 bytes.
  put32(lpwstr, 3);
  lpwstr.append(reinterpret_cast<const char*>(u"ok\0"), 6);
  // A blob has no terminator. typed adds one zero after abc, which must not show up in the bytes
  // read back.
  put32(blob, 3);
  blob += "abc";
  // The size covers the 4-byte format as well as the data, so 6 leaves two bytes, xy.
  put32(cf, 6);
  put32(cf, 0xFFFFFFFF);  // clipboard format
  cf += "xy";
  put32(vec, 0);
  put16(cp, 1252);
  // The dictionary has one entry: id 7, a length of 5 with the terminator, and the name. It
  // carries no type word and so is passed to streamOf without typed.
  put32(dict, 1);
  put32(dict, 7);
  put32(dict, 5);
  dict += std::string("Name\0", 5);
  std::string stream = streamOf({{1, typed(WIN_VT_I2, cp)},
                                 {0, dict},
                                 {2, typed(WIN_VT_I2, i2)},
                                 {3, typed(WIN_VT_R8, r8)},
                                 {4, typed(WIN_VT_LPSTR, lpstr)},
                                 {5, typed(WIN_VT_LPWSTR, lpwstr)},
                                 {6, typed(WIN_VT_BLOB, blob)},
                                 {7, typed(WIN_VT_CF, cf)},
                                 {8, typed(WIN_VT_VECTOR | WIN_VT_LPSTR, vec)},
                                 {9, typed(WIN_VT_EMPTY, "")}});
  Collected c;
  ASSERT_EQ(WIN_S_OK, read(stream, c));
  EXPECT_EQ(0u, c.byId.count(0));  // the dictionary and the code page are not properties
  EXPECT_EQ(0u, c.byId.count(1));
  EXPECT_EQ(-5, c.byId[2].i);
  EXPECT_EQ(2.5, c.byId[3].r);
  EXPECT_EQ(u"caf\u00e9", c.byId[4].text);
  EXPECT_EQ("caf\xE9", c.byId[4].bytes);  // as stored, without its terminator
  EXPECT_EQ(u"ok", c.byId[5].text);
  EXPECT_EQ("abc", c.byId[6].bytes);
  EXPECT_EQ(0xFFFFFFFFu, c.byId[7].cf);
  EXPECT_EQ("xy", c.byId[7].bytes);
  EXPECT_EQ(WIN_VT_VECTOR | WIN_VT_LPSTR, c.byId[8].vt);
  EXPECT_EQ(WIN_VT_EMPTY, c.byId[9].vt);
  EXPECT_EQ(1u, c.byName.count(u"Name"));
  EXPECT_EQ(WIN_VT_CF, c.byName[u"Name"].vt);
}

TEST(PropertyStream, MalformedStreamsAreRefusedWithoutReadingOutside) {
  std::string blob;
  put32(blob, 3);
  blob += "abc";
  std::string good = streamOf({{2, typed(WIN_VT_BLOB, blob)}});
  Collected c;
  ASSERT_EQ(WIN_S_OK, read(good, c));
  std::string hugeLength = good;
  // The length occupies the four bytes from size - 8 to size - 5, low byte first. Changing its
  // first and last byte turns 3 into 0x7F00007F.
  hugeLength[good.size() - 8] = '\x7F';  // the blob claims more bytes than the section has
  hugeLength[good.size() - 5] = '\x7F';
  EXPECT_EQ(WIN_STG_E_INVALIDHEADER, read(hugeLength, c));
  for (size_t cut = 0; cut < good.size(); ++cut)
    EXPECT_NE(WIN_S_OK, read(good.substr(0, cut), c)) << cut;  // every truncation is refused
  std::string wrongOrder = good;
  // The byte-order mark is stored as FE FF; with this change it reads 0xFFFF.
  wrongOrder[0] = '\xFF';
  EXPECT_EQ(WIN_STG_E_INVALIDHEADER, read(wrongOrder, c));
}

TEST(FileTime, ToLocalTimeWithMilliseconds) {
  // The expected hour holds only in UTC, and tzset makes the C library take up the changed
  // variable.
  setenv("TZ", "UTC", 1);
  tzset();
  win_SystemTime t;
  // 1230000 steps of 100 ns are 123 ms.
  uint64_t ft = (kCreated + 11644473600ull) * 10000000ull + 1230000;  // plus 123 ms
  ASSERT_EQ(0, win_fileTimeToLocalTime(ft, &t));
  EXPECT_EQ(2023, t.year);
  EXPECT_EQ(11, t.month);
  EXPECT_EQ(14, t.day);
  EXPECT_EQ(22, t.hour);
  EXPECT_EQ(13, t.minute);
  EXPECT_EQ(20, t.second);
  EXPECT_EQ(123, t.milliseconds);
  EXPECT_NE(0, win_fileTimeToLocalTime(0, &t));
}

}  // namespace
