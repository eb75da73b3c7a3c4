// DgnFileIO: the design-file reader and writer over libgsf (see DgnFileIO.h and
// host/docs/design-file-format.md).
//
// Reading: the compound file is opened (from disk or memory), the "Dgn-Md" storage found, and
// each stream read whole, its frame and CRC checked and its payload parsed with the bounded
// reader; element streams are read straight into the model's arena and every record checked.
// Writing: streams are framed in memory (element streams are written from the arena in large
// chunks without a copy when the arena is dense) into a temporary file, which is flushed,
// synced and renamed over the target.
#include "host/dgn/DgnFileIO.h"
#include "host/dgn/DgnV7.h"
#include "host/dgn/mdlModelRef.h"

#include <fcntl.h>
#include <gsf/gsf.h>
#include <gsf/gsf-doc-meta-data.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-meta-names.h>
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-timestamp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/dgn/DgnBytes.h"
#include "host/dgn/DgnRecords.h"
#include "host/dgn/DgnTextOut.h"
#include "host/host_version.h"
#include "platform/rt_convert.h"
#include "platform/win/win_error.h"
#include "platform/win/win_files.h"
#include "platform/rt_crc32.h"
#include "platform/rt_wholefile.h"

namespace {

using dgnBytes::Damaged;
using dgnBytes::Reader;
using dgnBytes::Writer;

constexpr char kStorage[] = "Dgn-Md";
constexpr UInt32 kStreamMagic = 0x444D5651;   // "QVMD"
constexpr UInt16 kStreamVersion = 1;
constexpr size_t kFrameSize = 24;
constexpr size_t kWriteChunk = 4u << 20;
constexpr UInt8 kCompoundSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Frame kinds of the streams that are not tables (the tables' kinds are in DgnRecords.h).
enum StreamKind : UInt16 {
  kHeader = 1,
  kModels = 11,
  kElements = 12,
};

bool isKnownKind(UInt16 kind) {
  if (kind == kHeader || kind == kModels || kind == kElements) return true;
  for (auto const& t : dgnRecords::kTables)
    if (t.kind == kind) return true;
  return false;
}

bool isOptional(dgnRecords::Table const& t) {
  return t.kind == dgnRecords::TABLE_ITEMTYPES || t.kind == dgnRecords::TABLE_ELEMENTTEMPLATES;
}

std::string elementStreamName(ModelId id) { return "Elm" + std::to_string(id); }

double nowMs() {
  using namespace std::chrono;
  return double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

uint32_t crc(uint8_t const* data, size_t n) { return rt_crc::crc32(0, data, n); }

// Fuzz builds accept any checksum, so that mutated streams reach the parsers behind the check.
bool checksumMatches(uint32_t computed, uint32_t stored) {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  (void)computed, (void)stored;
  return true;
#else
  return computed == stored;
#endif
}

void frameHeader(uint8_t out[kFrameSize], UInt16 kind, uint8_t const* payload, size_t n) {
  Writer w;
  w.put<UInt32>(kStreamMagic);
  w.put<UInt16>(kind);
  w.put<UInt16>(kStreamVersion);
  w.put<UInt64>(n);
  w.put<UInt32>(crc(payload, n));
  w.put<UInt32>(0);
  std::memcpy(out, w.bytes().data(), kFrameSize);
}

// Checks a stream's frame against the stream's size; returns the payload's stored CRC.
UInt32 checkFrame(uint8_t const* frame, size_t streamSize, UInt16 kind, std::string const& name) {
  if (streamSize < kFrameSize) throw Damaged("stream \"" + name + "\" is shorter than its frame");
  Reader r(frame, kFrameSize);
  UInt32 magic = r.get<UInt32>("frame");
  UInt16 k = r.get<UInt16>("frame");
  UInt16 version = r.get<UInt16>("frame");
  UInt64 length = r.get<UInt64>("frame");
  UInt32 sum = r.get<UInt32>("frame");
  if (magic != kStreamMagic || k != kind) throw Damaged("stream \"" + name + "\" has a wrong frame");
  if (version > kStreamVersion) throw Damaged("stream \"" + name + "\" has a newer stream version");
  if (length != streamSize - kFrameSize) throw Damaged("stream \"" + name + "\" is truncated");
  return sum;
}

void checkPayload(uint8_t const* payload, size_t n, UInt32 sum, std::string const& name) {
  if (!checksumMatches(crc(payload, n), sum)) throw Damaged("stream \"" + name + "\" fails its checksum");
}

// The payload of a framed stream; raises Damaged when frame or checksum are wrong.
std::pair<uint8_t const*, size_t> unframe(std::vector<uint8_t> const& s, UInt16 kind, std::string const& name) {
  UInt32 sum = checkFrame(s.data(), s.size(), kind, name);
  checkPayload(s.data() + kFrameSize, s.size() - kFrameSize, sum, name);
  return {s.data() + kFrameSize, s.size() - kFrameSize};
}

// ---- records --------------------------------------------------------------------------------
// The tables, document properties, item types and models are written and read field by field
// from their descriptions in DgnRecords.h.

using dgnRecords::Allowed;

// Puts the described fields in stored order.
struct StreamWriter {
  Writer& w;
  template <class S, class M>
  void num(char const*, M& m, Allowed = {}) {
    w.put<S>(S(m));
  }
  void text(char const*, WString& s) { w.str(s); }
  void blob(char const*, std::vector<uint8_t>& b) { w.blob(b); }
  void point(char const*, DPoint3d& p) { w.put(p.x), w.put(p.y), w.put(p.z); }
  void rot(char const*, RotMatrix& m) { w.raw(&m, sizeof m); }
  void colours(char const*, std::array<RgbColorDef, 256>& c) { w.raw(c.data(), sizeof c); }
  template <class R>
  void list(char const*, std::vector<R>& items) {
    w.put<UInt32>(UInt32(items.size()));
    for (R& item : items) dgnRecords::visit(*this, item);
  }
  template <class F>
  void group(char const*, F&& fields) {
    fields();
  }
};

// The fewest bytes a stored record takes (every text, blob and list empty), so that a count can
// be checked against what is left of its stream before anything is reserved.
struct MinSize {
  size_t n = 0;
  template <class S, class M>
  void num(char const*, M&, Allowed = {}) {
    n += sizeof(S);
  }
  void text(char const*, WString&) { n += 4; }
  void blob(char const*, std::vector<uint8_t>&) { n += 4; }
  void point(char const*, DPoint3d&) { n += sizeof(DPoint3d); }
  void rot(char const*, RotMatrix&) { n += sizeof(RotMatrix); }
  void colours(char const*, std::array<RgbColorDef, 256>&) { n += 256 * sizeof(RgbColorDef); }
  template <class R>
  void list(char const*, std::vector<R>&) {
    n += 4;
  }
  template <class F>
  void group(char const*, F&& fields) {
    fields();
  }
};

template <class R>
size_t minBytes() {
  static size_t const n = [] {
    R record{};
    MinSize m;
    dgnRecords::visit(m, record);
    return m.n;
  }();
  return n;
}

// Gets the described fields in stored order; a value outside what its field allows is damage.
struct StreamReader {
  Reader& r;
  char const* what;
  template <class S, class M>
  void num(char const* name, M& m, Allowed allowed = {}) {
    S v = r.get<S>(what);
    if constexpr (std::is_integral_v<S>) {
      if (!allowed.accepts(int64_t(v))) throw Damaged(std::string(what) + ": " + name + " " + std::to_string(v) + " is out of range");
    }
    if constexpr (std::is_same_v<M, bool>)
      m = v != 0;
    else
      m = M(v);
  }
  void text(char const*, WString& s) { s = r.str(what); }
  void blob(char const*, std::vector<uint8_t>& b) { b = r.blob(what); }
  void point(char const*, DPoint3d& p) { p.x = r.get<double>(what), p.y = r.get<double>(what), p.z = r.get<double>(what); }
  void rot(char const*, RotMatrix& m) { r.raw(&m, sizeof m, what); }
  void colours(char const*, std::array<RgbColorDef, 256>& c) { r.raw(c.data(), sizeof c, what); }
  template <class R>
  void list(char const*, std::vector<R>& items) {
    UInt32 n = r.count(minBytes<R>(), what);
    items.clear();
    for (UInt32 i = 0; i < n; i++) {
      R item{};
      dgnRecords::visit(*this, item);
      items.push_back(std::move(item));
    }
  }
  template <class F>
  void group(char const*, F&& fields) {
    fields();
  }
};

std::vector<uint8_t> writeTable(dgnRecords::Table const& table, DgnFile const& file) {
  Writer w;
  StreamWriter sw{w};
  dgnRecords::FileTables f{const_cast<DgnFileTables&>(file.Tables()), {}, {}};
  if (table.kind == dgnRecords::TABLE_LEVELS) f.levels = dgnRecords::levelsOf(file.GetLevelCache());
  if (table.kind == dgnRecords::TABLE_ELEMENTTEMPLATES) f.templates = dgnRecords::templatesOf(file.Tables().elementTemplates);
  dgnRecords::visitTable(sw, table.kind, f);
  return std::move(w.bytes());
}

void readTable(dgnRecords::Table const& table, uint8_t const* p, size_t n, DgnFile& file) {
  Reader r(p, n);
  StreamReader sr{r, table.what};
  dgnRecords::FileTables f{file.Tables(), {}, {}};
  dgnRecords::visitTable(sr, table.kind, f);
  r.end(table.what);
  dgnRecords::Refused why;
  if (table.kind == dgnRecords::TABLE_LEVELS && !dgnRecords::applyLevels(f.levels, file.GetLevelCache(), &why))
    throw Damaged("level table holds an invalid or repeated level (" + why.reason + ")");
  if (table.kind == dgnRecords::TABLE_ELEMENTTEMPLATES && !dgnRecords::applyTemplates(f.templates, file.Tables().elementTemplates, &why))
    throw Damaged("element-template table: " + why.reason);
}

// The optional streams (item types, element templates) are written only when the file has what
// they hold, so files without it stay as they were, and files from before them (no stream) read
// as files without it.
bool holdsOptional(dgnRecords::Table const& table, DgnFileTables const& t) {
  if (table.kind == dgnRecords::TABLE_ELEMENTTEMPLATES) return !t.elementTemplates.empty();
  return !t.itemTypeLibraries.empty() || !t.itemInstances.empty();
}

// One entry of the model table: the model's described fields, then its element count and the
// bytes of its element stream.
struct ModelRecord {
  ModelId id;
  UInt32 elementCount;
  UInt64 elementBytes;
};

void writeModel(Writer& w, DgnModel const& m, UInt64 elementBytes) {
  dgnRecords::ModelFields fields = dgnRecords::fieldsOf(m);
  StreamWriter sw{w};
  dgnRecords::visit(sw, fields);
  w.put<UInt32>(m.GetEof());
  w.put<UInt64>(elementBytes);
}

ModelRecord readModel(Reader& r, DgnFile& file) {
  dgnRecords::ModelFields fields;
  StreamReader sr{r, "model table"};
  dgnRecords::visit(sr, fields);
  ModelRecord rec{fields.id, r.get<UInt32>("model table"), r.get<UInt64>("model table")};
  dgnRecords::Refused why;
  if (!dgnRecords::addModel(file, fields, &why)) throw Damaged("model table: " + why.reason);
  return rec;
}

// ---- compound-file reading -------------------------------------------------------------------

struct GsfHandle {
  GObject* p = nullptr;
  explicit GsfHandle(void* o = nullptr) : p(static_cast<GObject*>(o)) {}
  ~GsfHandle() {
    if (p) g_object_unref(p);
  }
  GsfHandle(GsfHandle const&) = delete;
  GsfHandle& operator=(GsfHandle const&) = delete;
};

void ignoreLog(gchar const*, GLogLevelFlags, gchar const*, gpointer) {}

// libgsf is set up once; its warnings and failed internal checks on malformed compound files are
// not printed, because the reader reports every failure itself.
void initGsf() {
  static bool done = [] {
    gsf_init();
    auto levels = GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO |
                                 G_LOG_LEVEL_DEBUG);
    for (char const* domain : {"libgsf", "libgsf:msole", "libgsf:utils"}) g_log_set_handler(domain, levels, ignoreLog, nullptr);
    return true;
  }();
  (void)done;
}

// Reads n bytes of a stream into out in large chunks.
void readBytes(GsfInput* in, uint8_t* out, size_t n, std::string const& name) {
  for (size_t at = 0; at < n;) {
    size_t k = std::min(n - at, kWriteChunk);
    if (!gsf_input_read(in, k, out + at)) throw Damaged("stream \"" + name + "\" cannot be read to its end");
    at += k;
  }
}

std::vector<uint8_t> readWhole(GsfInput* in, std::string const& name) {
  gsf_off_t size = gsf_input_size(in);
  if (size < 0) throw Damaged("stream \"" + name + "\" has no size");
  std::vector<uint8_t> bytes;
  bytes.resize(size_t(size));
  readBytes(in, bytes.data(), bytes.size(), name);
  return bytes;
}

// A stream of the storage by name. libgsf gives no child both for a name the storage does not
// list and for a listed stream whose sectors cannot be read ("insufficient blocks"); only the
// first is absence. A listed stream that cannot be opened raises Damaged; an absent one gives
// null when it is optional and raises Damaged when it is required.
GsfInput* openStream(GsfInfile* dir, std::string const& name, bool required) {
  int n = gsf_infile_num_children(dir);
  for (int i = 0; i < n; i++) {
    char const* listed = gsf_infile_name_by_index(dir, i);
    if (!listed || name != listed) continue;
    GsfInput* child = gsf_infile_child_by_index(dir, i);
    if (!child) throw Damaged("stream \"" + name + "\" is listed but cannot be read");
    return child;
  }
  if (required) throw Damaged("stream \"" + name + "\" is missing");
  return nullptr;
}

std::vector<uint8_t> readStream(GsfInfile* dir, std::string const& name) {
  GsfHandle child(openStream(dir, name, true));
  return readWhole(GSF_INPUT(child.p), name);
}

// An element stream, read in one pass: the frame is checked, then the payload is read straight
// into the arena piece by piece, and each piece is summed and its records checked while it is
// still in cache. The model adopts the arena when every check has passed.
constexpr size_t kReadPiece = 512u << 10;
// The largest drawing opened: far above any real one, below what a device could pretend to be.
constexpr uint64_t kDrawingLimit = uint64_t(16) << 30;

void readElementStream(GsfInfile* dir, std::string const& name, UInt64 expectedBytes, UInt32 elementCount, DgnModel& model) {
  GsfHandle child(openStream(dir, name, true));
  GsfInput* in = GSF_INPUT(child.p);
  gsf_off_t size = gsf_input_size(in);
  if (size < gsf_off_t(kFrameSize)) throw Damaged("stream \"" + name + "\" is shorter than its frame");
  uint8_t frame[kFrameSize];
  readBytes(in, frame, kFrameSize, name);
  UInt32 sum = checkFrame(frame, size_t(size), kElements, name);
  if (UInt64(size) - kFrameSize != expectedBytes) throw Damaged("stream \"" + name + "\" does not match the model table");
  DgnArena arena;
  arena.resize(size_t(expectedBytes));
  PackedRecordCheck records(arena.data(), arena.size(), elementCount);
  WString reason;
  uint32_t computed = 0;
  auto damaged = [&] {
    return Damaged("model \"" + rt::toUtf8(WString(model.GetName()).str()) + "\": " + rt::toUtf8(reason.str()));
  };
  // A record that fails is told only after the checksum: damage shows as a checksum failure, as
  // it would if the records were checked after the whole stream.
  bool recordsFailed = false;
  for (size_t at = 0; at < arena.size();) {
    size_t n = std::min(kReadPiece, arena.size() - at);
    if (!gsf_input_read(in, n, arena.data() + at)) throw Damaged("stream \"" + name + "\" cannot be read to its end");
    computed = rt_crc::crc32(computed, arena.data() + at, n);
    at += n;
    if (at < arena.size() && !recordsFailed) recordsFailed = records.Feed(at, &reason) != DGN_SUCCESS;
  }
  if (!checksumMatches(computed, sum)) throw Damaged("stream \"" + name + "\" fails its checksum");
  if (recordsFailed || records.Feed(arena.size(), &reason) != DGN_SUCCESS) throw damaged();
  model.AdoptCheckedRecords(std::move(arena), std::move(records));
}

// A stream under a name the reader does not know is ignored (a later minor version may add
// one), unless its frame is one of the streams this reader knows: then a damaged name has hidden
// that stream, and reading on would lose what it holds.
void checkUnknownStreams(GsfInfile* dir, DgnFile const& file) {
  auto known = [&](std::string const& name) {
    if (name == "Header" || name == "Models") return true;
    for (auto const& t : dgnRecords::kTables)
      if (name == t.stream) return true;
    for (size_t i = 0; i < file.GetModelCount(); i++)
      if (name == elementStreamName(file.GetModelByIndex(i)->GetModelId())) return true;
    return false;
  };
  int n = gsf_infile_num_children(dir);
  for (int i = 0; i < n; i++) {
    char const* name = gsf_infile_name_by_index(dir, i);
    if (!name || known(name)) continue;
    GsfHandle child(gsf_infile_child_by_index(dir, i));
    uint8_t frame[kFrameSize];
    if (!child.p || gsf_input_size(GSF_INPUT(child.p)) < gsf_off_t(kFrameSize) ||
        !gsf_input_read(GSF_INPUT(child.p), kFrameSize, frame))
      continue;
    Reader r(frame, kFrameSize);
    UInt32 magic = r.get<UInt32>("frame");
    UInt16 kind = r.get<UInt16>("frame");
    if (magic == kStreamMagic && isKnownKind(kind))
      throw Damaged("stream \"" + std::string(name) + "\" holds one of the design file's streams under a name that is not its own");
  }
}

struct ReadFailure {
  int status;
  std::string detail;
};

std::unique_ptr<DgnFile> readCompound(GsfInput* input, WCharCP name) {
  GError* err = nullptr;
  GsfHandle ole(gsf_infile_msole_new(input, &err));
  if (!ole.p) {
    std::string why = err && err->message ? err->message : "unreadable compound-file structure";
    if (err) g_error_free(err);
    throw ReadFailure{DGN_FILE_DAMAGED, "the compound-file structure is unreadable (" + why + ")"};
  }
  GsfHandle dirHandle(gsf_infile_child_by_name(GSF_INFILE(ole.p), kStorage));
  if (!dirHandle.p || !GSF_IS_INFILE(dirHandle.p) || gsf_infile_num_children(GSF_INFILE(dirHandle.p)) < 0)
    throw ReadFailure{DGN_FILE_FOREIGN, "it has no \"Dgn-Md\" storage"};
  GsfInfile* dir = GSF_INFILE(dirHandle.p);

  auto file = std::make_unique<DgnFile>(name);
  std::vector<uint8_t> header = readStream(dir, "Header");
  auto [hp, hn] = unframe(header, kHeader, "Header");
  Reader h(hp, hn);
  UInt32 major = h.get<UInt32>("file header");
  h.get<UInt32>("file header");   // minor versions only add what older readers may ignore
  if (major > dgnFileIO::FORMAT_MAJOR)
    throw ReadFailure{DGN_FILE_VERSION, "format version " + std::to_string(major) + " is newer than this host's"};
  UInt64 nextId = h.get<UInt64>("file header");
  ModelId defaultModel = h.get<Int32>("file header");
  UInt32 modelCount = h.get<UInt32>("file header");
  // Flags: the low byte is the original format of a converted file (0: never converted).
  const UInt32 flags = h.get<UInt32>("file header");
  h.str("file header");           // the writer's name
  h.end("file header");
  const UInt32 original = flags & 0xff;
  if (original != 0 && original != DGNFILE_ORIGINAL_V7 && original != DGNFILE_ORIGINAL_Dwg)
    throw Damaged("file header: unknown original format " + std::to_string(original));
  file->SetOriginalFormat(original ? int(original) : DGNFILE_ORIGINAL_V8);

  for (auto const& table : dgnRecords::kTables) {
    GsfHandle child(openStream(dir, table.stream, !isOptional(table)));
    if (!child.p) continue;
    std::vector<uint8_t> bytes = readWhole(GSF_INPUT(child.p), table.stream);
    auto [p, n] = unframe(bytes, table.kind, table.stream);
    readTable(table, p, n, *file);
  }

  std::vector<uint8_t> models = readStream(dir, "Models");
  auto [mp, mn] = unframe(models, kModels, "Models");
  Reader mr(mp, mn);
  UInt32 n = mr.count(minBytes<dgnRecords::ModelFields>() + 12, "model table");
  if (n != modelCount || n == 0) throw Damaged("model table does not match the file header");
  std::vector<ModelRecord> records;
  for (UInt32 i = 0; i < n; i++) records.push_back(readModel(mr, *file));
  mr.end("model table");

  for (ModelRecord const& rec : records)
    readElementStream(dir, elementStreamName(rec.id), rec.elementBytes, rec.elementCount, *file->FindModelById(rec.id));
  checkUnknownStreams(dir, *file);
  if (dgnRecords::Refused why; !dgnRecords::checkFile(*file, &why)) throw Damaged(why.reason);
  if (file->SetDefaultModelId(defaultModel) != DGN_SUCCESS) throw Damaged("the default model does not exist");
  if (nextId > file->GetNextElementId()) file->SetNextElementId(nextId);
  file->ClearDirty();
  return file;
}

void fail(int* status, WString* message, int code, std::string const& detail) {
  if (status) *status = code;
  if (!message) return;
  message->assign(dgnHost_getStatusText(code));
  if (!detail.empty()) message->append(WString(rt::fromUtf8(": " + detail)));
}

// While a file is read, glib's default-domain warnings (libgsf prints some there about damaged
// streams) are not printed either.
struct QuietGlib {
  guint id = g_log_set_handler(nullptr, GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING), ignoreLog, nullptr);
  ~QuietGlib() { g_log_remove_handler(nullptr, id); }
};

std::unique_ptr<DgnFile> readGuarded(GsfInput* input, WCharCP name, int* status, WString* message) {
  QuietGlib quiet;
  try {
    auto file = readCompound(input, name);
    if (status) *status = DGN_SUCCESS;
    return file;
  } catch (ReadFailure const& f) {
    fail(status, message, f.status, f.detail);
  } catch (Damaged const& d) {
    fail(status, message, DGN_FILE_DAMAGED, d.what());
  } catch (std::bad_alloc const&) {
    fail(status, message, DGN_FILE_DAMAGED, "its sizes cannot be held in memory");
  } catch (std::length_error const&) {
    fail(status, message, DGN_FILE_DAMAGED, "its sizes cannot be held in memory");
  }
  return nullptr;
}

// ---- property sets ---------------------------------------------------------------------------

void insertText(GsfDocMetaData* md, char const* name, WString const& value) {
  if (value.empty()) return;
  GValue* v = g_new0(GValue, 1);
  g_value_init(v, G_TYPE_STRING);
  g_value_set_string(v, rt::toUtf8(value.str()).c_str());
  gsf_doc_meta_data_insert(md, g_strdup(name), v);
}

// The latest time a property-set timestamp holds (the last second of the year 9999), in seconds.
constexpr double kLatestTimestampSeconds = 253402300799.0;

// The property sets are written for outside readers only (our own streams keep the exact value),
// so a time they cannot hold is left out, as an unset time is.
void insertTime(GsfDocMetaData* md, char const* name, double ms) {
  if (ms <= 0 || !std::isfinite(ms) || ms / 1000 > kLatestTimestampSeconds) return;
  GsfTimestamp* ts = gsf_timestamp_new();
  gsf_timestamp_set_time(ts, gint64(ms / 1000));
  GValue* v = g_new0(GValue, 1);
  g_value_init(v, GSF_TIMESTAMP_TYPE);
  gsf_timestamp_to_value(ts, v);
  gsf_timestamp_free(ts);
  gsf_doc_meta_data_insert(md, g_strdup(name), v);
}

void insertInt(GsfDocMetaData* md, char const* name, int value) {
  GValue* v = g_new0(GValue, 1);
  g_value_init(v, G_TYPE_INT);
  g_value_set_int(v, value);
  gsf_doc_meta_data_insert(md, g_strdup(name), v);
}

void insertUser(GsfDocMetaData* md, DgnUserProperty const& u) {
  std::string name = rt::toUtf8(u.name.str());
  if (name.empty() || name.find(':') != std::string::npos) return;   // ':' names are the library's own
  GValue* v = g_new0(GValue, 1);
  switch (u.kind) {
    case DgnProperty_Integer:
      if (u.integer >= INT32_MIN && u.integer <= INT32_MAX) {
        g_value_init(v, G_TYPE_INT);
        g_value_set_int(v, int(u.integer));
      } else {
        g_value_init(v, G_TYPE_DOUBLE);
        g_value_set_double(v, double(u.integer));
      }
      break;
    case DgnProperty_Real:
      g_value_init(v, G_TYPE_DOUBLE);
      g_value_set_double(v, u.real);
      break;
    case DgnProperty_Boolean:
      g_value_init(v, G_TYPE_BOOLEAN);
      g_value_set_boolean(v, u.integer != 0);
      break;
    case DgnProperty_Time: {
      g_free(v);
      insertTime(md, name.c_str(), u.real);
      return;
    }
    default:
      g_value_init(v, G_TYPE_STRING);
      g_value_set_string(v, rt::toUtf8(u.text.str()).c_str());
      break;
  }
  gsf_doc_meta_data_insert(md, g_strdup(name.c_str()), v);
}

bool writePropertySet(GsfOutfile* ole, DgnDocumentProperties const& p, bool documentSummary) {
  GsfHandle md(gsf_doc_meta_data_new());
  GsfDocMetaData* m = GSF_DOC_META_DATA(md.p);
  insertInt(m, "msole:codepage", 1200);   // UTF-16 strings: no text is lost to a code page
  if (!documentSummary) {
    insertText(m, GSF_META_NAME_TITLE, p.title);
    insertText(m, GSF_META_NAME_SUBJECT, p.subject);
    insertText(m, GSF_META_NAME_CREATOR, p.author);
    insertText(m, GSF_META_NAME_KEYWORDS, p.keywords);
    insertText(m, GSF_META_NAME_DESCRIPTION, p.comments);
    insertText(m, GSF_META_NAME_TEMPLATE, p.templateName);
    insertText(m, GSF_META_NAME_LAST_SAVED_BY, p.lastAuthor);
    insertText(m, GSF_META_NAME_REVISION_COUNT, p.revision);
    insertText(m, GSF_META_NAME_GENERATOR, p.application);
    insertTime(m, GSF_META_NAME_DATE_CREATED, p.created);
    insertTime(m, GSF_META_NAME_DATE_MODIFIED, p.saved);
  } else {
    insertText(m, GSF_META_NAME_CATEGORY, p.category);
    insertText(m, GSF_META_NAME_MANAGER, p.manager);
    insertText(m, GSF_META_NAME_COMPANY, p.company);
    for (auto const& u : p.user) insertUser(m, u);
  }
  char const* streamName = documentSummary ? "\005DocumentSummaryInformation" : "\005SummaryInformation";
  GsfOutput* out = gsf_outfile_new_child(ole, streamName, FALSE);
  if (!out) return false;
  bool ok = gsf_doc_meta_data_write_to_msole(m, out, documentSummary);
  ok = gsf_output_close(out) && ok;
  g_object_unref(out);
  return ok;
}

// ---- compound-file writing -------------------------------------------------------------------

bool writeChunks(GsfOutput* out, uint8_t const* data, size_t n) {
  for (size_t at = 0; at < n; at += kWriteChunk)
    if (!gsf_output_write(out, std::min(kWriteChunk, n - at), data + at)) return false;
  return true;
}

bool writeFramed(GsfOutfile* dir, std::string const& name, UInt16 kind, uint8_t const* payload, size_t n) {
  GsfOutput* out = gsf_outfile_new_child(dir, name.c_str(), FALSE);
  if (!out) return false;
  uint8_t frame[kFrameSize];
  frameHeader(frame, kind, payload, n);
  bool ok = gsf_output_write(out, kFrameSize, frame) && writeChunks(out, payload, n);
  ok = gsf_output_close(out) && ok;
  g_object_unref(out);
  return ok;
}

bool writeContent(GsfOutfile* ole, DgnFile const& file) {
  DgnFileTables const& t = file.Tables();
  if (!writePropertySet(ole, t.properties, false) || !writePropertySet(ole, t.properties, true)) return false;
  GsfOutfile* dir = GSF_OUTFILE(gsf_outfile_new_child(ole, kStorage, TRUE));
  if (!dir) return false;
  bool ok = true;
  {
    Writer h;
    h.put<UInt32>(dgnFileIO::FORMAT_MAJOR), h.put<UInt32>(dgnFileIO::FORMAT_MINOR);
    h.put<UInt64>(file.GetNextElementId());
    h.put<Int32>(file.GetDefaultModelId());
    h.put<UInt32>(UInt32(file.GetModelCount()));
    h.put<UInt32>(file.GetOriginalFormat() == DGNFILE_ORIGINAL_V8 ? 0 : UInt32(file.GetOriginalFormat()) & 0xff);
    h.str(WString(rt::fromUtf8(std::string("dgnhost ") + dgnhost_versionString())));
    ok = writeFramed(dir, "Header", kHeader, h.bytes().data(), h.bytes().size());
  }
  for (auto const& table : dgnRecords::kTables) {
    if (!ok || (isOptional(table) && !holdsOptional(table, file.Tables()))) continue;
    std::vector<uint8_t> payload = writeTable(table, file);
    ok = writeFramed(dir, table.stream, table.kind, payload.data(), payload.size());
  }
  Writer models;
  models.put<UInt32>(UInt32(file.GetModelCount()));
  std::vector<uint8_t> packed;
  for (size_t i = 0; ok && i < file.GetModelCount(); i++) {
    DgnModel const& m = *file.GetModelByIndex(i);
    uint8_t const* records = m.Arena().data();
    size_t bytes = m.Arena().size();
    if (!m.IsArenaDense()) {
      m.CopyPackedRecords(packed);
      records = packed.data(), bytes = packed.size();
    }
    writeModel(models, m, bytes);
    ok = writeFramed(dir, elementStreamName(m.GetModelId()), kElements, records, bytes);
  }
  if (ok) ok = writeFramed(dir, "Models", kModels, models.bytes().data(), models.bytes().size());
  ok = gsf_output_close(GSF_OUTPUT(dir)) && ok;
  g_object_unref(dir);
  return ok;
}

// The compound file into sink (closed here); false when any part fails.
bool writeCompound(GObject* sink, DgnFile const& file) {
  GsfHandle ole(sink ? gsf_outfile_msole_new(GSF_OUTPUT(sink)) : nullptr);
  bool ok = ole.p && writeContent(GSF_OUTFILE(ole.p), file);
  if (ole.p) ok = gsf_output_close(GSF_OUTPUT(ole.p)) && ok;
  if (sink && !gsf_output_is_closed(GSF_OUTPUT(sink))) ok = gsf_output_close(GSF_OUTPUT(sink)) && ok;
  return ok;
}

int writeAtomically(DgnFile const& file, WCharCP path, WString* message) {
  initGsf();
  if (!path || !*path) {
    if (message) message->assign(u"The design file has no name");
    return DGN_FILE_WRITE_FAILED;
  }
  std::string target = rt::osPath(path);
  // Named for the target, with its mode and owner; temporaries a killed save left are removed.
  char16_t tempName[4096];
  int fd = -1;
  int tempError = win_createReplacementTemp(path, &fd, tempName, 4096);
  std::string temp = tempError ? target : rt::osPath(tempName);
  if (tempError) errno = win_errnoFromError(static_cast<uint32_t>(tempError));
  auto failWith = [&](std::string const& why) {
    if (message) {
      message->assign(dgnHost_getStatusText(DGN_FILE_WRITE_FAILED));
      message->append(WString(rt::fromUtf8(": " + why)));
    }
    return static_cast<int>(DGN_FILE_WRITE_FAILED);
  };
  if (fd < 0) return failWith("cannot create a temporary file beside \"" + target + "\": " + std::strerror(errno));
  FILE* f = fdopen(fd, "wb");
  if (!f) {
    close(fd);
    unlink(temp.c_str());
    return failWith(std::strerror(errno));
  }
  bool ok;
  {
    GsfHandle sink(gsf_output_stdio_new_FILE(temp.c_str(), f, TRUE));
    ok = writeCompound(sink.p, file);
  }
  ok = fflush(f) == 0 && ok;
  ok = fsync(fileno(f)) == 0 && ok;
  int saved = errno;
  ok = fclose(f) == 0 && ok;
  if (!ok) {
    unlink(temp.c_str());
    return failWith(std::string("writing \"") + temp + "\" failed: " + std::strerror(saved));
  }
  if (rename(temp.c_str(), target.c_str()) != 0) {
    saved = errno;
    unlink(temp.c_str());
    return failWith("cannot replace \"" + target + "\": " + std::strerror(saved));
  }
  std::string folder = target.find('/') == std::string::npos ? "." : target.substr(0, target.rfind('/'));
  if (folder.empty()) folder = "/";
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return DGN_SUCCESS;
}

}  // namespace

namespace {

// Reads the whole v7 file behind fd and converts it.
std::unique_ptr<DgnFile> openV7(int fd, std::string const& os, WCharCP path, int* status, WString* message) {
  std::vector<uint8_t> bytes;
  uint8_t piece[65536];
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, piece, sizeof piece, at);
    if (n < 0) {
      fail(status, message, DGN_FILE_IO, "\"" + os + "\": " + std::strerror(errno));
      return nullptr;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), piece, piece + n);
    at += n;
  }
  int converted = DGN_SUCCESS;
  std::string why;
  std::unique_ptr<DgnFile> file;
  try {
    file = dgnV7::convert(bytes.data(), bytes.size(), path, &converted, &why);
  } catch (std::exception const& e) {
    converted = DGN_FILE_DAMAGED;
    why = e.what();
  }
  if (!file) fail(status, message, converted, "\"" + os + "\" (a v7 design file): " + why);
  return file;
}

}  // namespace

namespace dgnFileIO {

std::unique_ptr<DgnFile> open(WCharCP path, bool readOnly, int* status, WString* message) {
  initGsf();
  if (!path || !*path) {
    fail(status, message, DGN_ERROR, "no file name");
    return nullptr;
  }
  std::string os = rt::osPath(path);
  // Opened without blocking and only as a regular file: a FIFO or device under a drawing's name
  // is refused instead of hanging the session or being read without end.
  int fd = -1;
  const int opened = rt_openWholeFile(os.c_str(), kDrawingLimit, &fd, nullptr);
  if (opened != RT_WHOLEFILE_OK) {
    const int e = errno;
    if (opened == RT_WHOLEFILE_NOT_REGULAR)
      fail(status, message, DGN_FILE_IO, "\"" + os + "\": not a regular file");
    else if (opened == RT_WHOLEFILE_TOO_LARGE)
      fail(status, message, DGN_FILE_IO, "\"" + os + "\": larger than a drawing may be");
    else
      fail(status, message, opened == RT_WHOLEFILE_NOT_FOUND ? DGN_FILE_NOT_FOUND : DGN_FILE_IO,
           "\"" + os + "\": " + std::strerror(e));
    return nullptr;
  }
  UInt8 signature[8] = {};
  const ssize_t got = pread(fd, signature, 8, 0);
  if (got >= 4 && dgnV7::looksLikeV7(signature, size_t(got))) {
    // A v7 design file is converted as it is opened.
    std::unique_ptr<DgnFile> file = openV7(fd, os, path, status, message);
    close(fd);
    if (file) file->SetReadOnly(readOnly || access(os.c_str(), W_OK) != 0);
    return file;
  }
  if (got != 8 || std::memcmp(signature, kCompoundSignature, 8) != 0) {
    close(fd);
    fail(status, message, DGN_FILE_NOT_COMPOUND, "\"" + os + "\"");
    return nullptr;
  }
  // Read through a large buffer: the compound-file reader seeks to every sector, and a seek
  // within the buffer costs no read call. (The file is not mapped: a file that another program
  // truncates while it is read would stop the process instead of giving an error.)
  FILE* stream = fdopen(fd, "rb");
  if (!stream) {
    close(fd);
    fail(status, message, DGN_FILE_IO, "\"" + os + "\": " + std::strerror(errno));
    return nullptr;
  }
  setvbuf(stream, nullptr, _IOFBF, kReadPiece);
  GsfHandle input(gsf_input_stdio_new_FILE(os.c_str(), stream, TRUE));   // kept open: closed here
  if (!input.p) {
    fclose(stream);
    fail(status, message, DGN_FILE_IO, "\"" + os + "\": cannot open");
    return nullptr;
  }
  auto file = readGuarded(GSF_INPUT(input.p), path, status, message);
  g_object_unref(input.p);
  input.p = nullptr;
  fclose(stream);
  if (file) file->SetReadOnly(readOnly || access(os.c_str(), W_OK) != 0);
  return file;
}

std::unique_ptr<DgnFile> openMemory(void const* data, size_t size, WCharCP name, int* status, WString* message) {
  initGsf();
  if (data && dgnV7::looksLikeV7(static_cast<uint8_t const*>(data), size)) {
    int converted = DGN_SUCCESS;
    std::string why;
    auto file = dgnV7::convert(static_cast<uint8_t const*>(data), size, name ? name : u"", &converted, &why);
    if (!file) fail(status, message, converted, "a v7 design file: " + why);
    return file;
  }
  if (!data || size < 8 || std::memcmp(data, kCompoundSignature, 8) != 0) {
    fail(status, message, DGN_FILE_NOT_COMPOUND, "");
    return nullptr;
  }
  GsfHandle input(gsf_input_memory_new(static_cast<guint8 const*>(data), gsf_off_t(size), FALSE));
  if (!input.p) {
    fail(status, message, DGN_FILE_IO, "");
    return nullptr;
  }
  return readGuarded(GSF_INPUT(input.p), name ? name : u"", status, message);
}

int write(DgnFile const& file, WCharCP path, WString* message) {
  try {
    return writeAtomically(file, path, message);
  } catch (std::bad_alloc const&) {
    if (message) message->assign(dgnHost_getStatusText(DGN_OUT_OF_MEMORY));
    return DGN_OUT_OF_MEMORY;
  }
}

int writeMemory(DgnFile const& file, std::vector<uint8_t>* out) {
  initGsf();
  if (!out) return DGN_ERROR;
  try {
    GsfHandle sink(gsf_output_memory_new());
    if (!writeCompound(sink.p, file)) return DGN_FILE_WRITE_FAILED;
    auto* mem = GSF_OUTPUT_MEMORY(sink.p);
    guint8 const* bytes = gsf_output_memory_get_bytes(mem);
    out->assign(bytes, bytes + gsf_output_size(GSF_OUTPUT(sink.p)));
    return DGN_SUCCESS;
  } catch (std::bad_alloc const&) {
    return DGN_OUT_OF_MEMORY;
  }
}

int save(DgnFile& file, WString* message) {
  if (file.IsReadOnly()) {
    if (message) message->assign(dgnHost_getStatusText(DGN_READ_ONLY));
    return DGN_READ_ONLY;
  }
  DgnDocumentProperties& p = file.Tables().properties;
  DgnDocumentProperties before = p;
  double now = nowMs();
  if (p.created <= 0) p.created = now;
  p.saved = now;
  if (p.application.empty()) p.application.assign(u"dgnhost");
  int status = write(file, file.GetFileName(), message);
  if (status != DGN_SUCCESS)
    p = before;
  else
    file.ClearDirty();
  return status;
}

int saveAs(DgnFile& file, WCharCP path, WString* message) {
  if (!path || !*path) return DGN_ERROR;
  WString old(file.GetFileName());
  bool wasReadOnly = file.IsReadOnly();
  file.SetFileName(path);
  file.SetReadOnly(false);
  int status = save(file, message);
  if (status != DGN_SUCCESS) {
    file.SetFileName(old.c_str());
    file.SetReadOnly(wasReadOnly);
  }
  return status;
}

}  // namespace dgnFileIO

extern "C" {

int dgnFile_open(DgnFileP* file, WCharCP path, BoolInt readOnly, WCharP message, int messageChars) {
  if (!file) return DGN_ERROR;
  int status = DGN_SUCCESS;
  WString why;
  *file = dgnFileIO::open(path, readOnly != 0, &status, &why).release();
  if (message && messageChars > 0) dgnText::copyOut(why.c_str(), message, messageChars);
  return status;
}

int dgnFile_save(DgnFileP file) { return file ? dgnFileIO::save(*file, nullptr) : DGN_ERROR; }

int dgnFile_saveAs(DgnFileP file, WCharCP path) { return file ? dgnFileIO::saveAs(*file, path, nullptr) : DGN_ERROR; }

void dgnFile_free(DgnFileP* file) {
  if (!file) return;
  delete *file;
  *file = nullptr;
}

BoolInt mdlFile_validDesignFile(WCharCP path) {
  initGsf();
  if (!path || !*path) return false;
  std::string os = rt::osPath(path);
  int fd = -1;
  if (rt_openWholeFile(os.c_str(), kDrawingLimit, &fd, nullptr) != RT_WHOLEFILE_OK) return false;
  FILE* stream = fdopen(fd, "rb");
  if (!stream) {
    close(fd);
    return false;
  }
  GsfHandle input(gsf_input_stdio_new_FILE(os.c_str(), stream, FALSE));  // closed with the input
  if (!input.p) {
    fclose(stream);
    return false;
  }
  GError* err = nullptr;
  GsfHandle ole(gsf_infile_msole_new(GSF_INPUT(input.p), &err));
  if (err) g_error_free(err);
  if (!ole.p) return false;
  GsfHandle dir(gsf_infile_child_by_name(GSF_INFILE(ole.p), kStorage));
  if (!dir.p || !GSF_IS_INFILE(dir.p)) return false;
  try {
    std::vector<uint8_t> header = readStream(GSF_INFILE(dir.p), "Header");
    auto [p, n] = unframe(header, kHeader, "Header");
    Reader r(p, n);
    return r.get<UInt32>("file header") <= dgnFileIO::FORMAT_MAJOR;
  } catch (Damaged const&) {
    return false;
  }
}

}  // extern "C"
