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

#include <fcntl.h>
#include <gsf/gsf.h>
#include <gsf/gsf-doc-meta-data.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-meta-names.h>
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-timestamp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/dgn/DgnBytes.h"
#include "host/dgn/DgnTextOut.h"
#include "host/host_version.h"
#include "platform/rt_convert.h"
#include "platform/win/win_error.h"
#include "platform/win/win_files.h"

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

enum StreamKind : UInt16 {
  kHeader = 1,
  kLevels,
  kColors,
  kFonts,
  kLineStyles,
  kTextStyles,
  kDimStyles,
  kTagSets,
  kReferences,
  kProperties,
  kModels,
  kElements,
};

struct StreamName {
  StreamKind kind;
  char const* name;
};
constexpr StreamName kStreams[] = {
    {kHeader, "Header"},       {kLevels, "Levels"},         {kColors, "Colors"},       {kFonts, "Fonts"},
    {kLineStyles, "LineStyles"}, {kTextStyles, "TextStyles"}, {kDimStyles, "DimStyles"}, {kTagSets, "TagSets"},
    {kReferences, "References"}, {kProperties, "Properties"}, {kModels, "Models"},
};

std::string elementStreamName(ModelId id) { return "Elm" + std::to_string(id); }

double nowMs() {
  using namespace std::chrono;
  return double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

uint32_t crc(uint8_t const* data, size_t n) { return uint32_t(crc32_z(0, data, n)); }

// Fuzz builds accept any checksum, so that mutated streams reach the parsers behind the check.
bool checksumMatches(uint32_t computed, uint32_t stored) {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  (void)computed, (void)stored;
  return true;
#else
  return computed == stored;
#endif
}

void frameHeader(uint8_t out[kFrameSize], StreamKind kind, uint8_t const* payload, size_t n) {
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
UInt32 checkFrame(uint8_t const* frame, size_t streamSize, StreamKind kind, std::string const& name) {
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
std::pair<uint8_t const*, size_t> unframe(std::vector<uint8_t> const& s, StreamKind kind, std::string const& name) {
  UInt32 sum = checkFrame(s.data(), s.size(), kind, name);
  checkPayload(s.data() + kFrameSize, s.size() - kFrameSize, sum, name);
  return {s.data() + kFrameSize, s.size() - kFrameSize};
}

// ---- tables ----------------------------------------------------------------------------------

void writeDPoint(Writer& w, DPoint3d const& p) {
  w.put(p.x), w.put(p.y), w.put(p.z);
}
DPoint3d readDPoint(Reader& r, char const* what) {
  DPoint3d p;
  p.x = r.get<double>(what), p.y = r.get<double>(what), p.z = r.get<double>(what);
  return p;
}

std::vector<uint8_t> writeLevels(LevelCache const& levels) {
  Writer w;
  w.put<UInt64>(levels.NextUniqueId());
  w.put<UInt32>(UInt32(levels.Count()));
  for (size_t i = 0; i < levels.Count(); i++) {
    LevelDefinition const& l = levels.At(i);
    w.put(l.id), w.put(l.code);
    w.str(l.name), w.str(l.description);
    w.put(l.colour), w.put(l.weight), w.put(l.style);
    w.put(l.overrideColour), w.put(l.overrideWeight), w.put(l.overrideStyle);
    w.put(l.flags);
    w.str(l.libraryName);
    w.put(l.uniqueId);
  }
  return std::move(w.bytes());
}

void readLevels(Reader& r, LevelCache& levels) {
  UInt64 nextUnique = r.get<UInt64>("level table");
  UInt32 n = r.count(56, "level table");
  levels.Reset();
  for (UInt32 i = 0; i < n; i++) {
    LevelDefinition l;
    l.id = r.get<UInt32>("level"), l.code = r.get<UInt32>("level");
    l.name = r.str("level name"), l.description = r.str("level description");
    l.colour = r.get<UInt32>("level"), l.weight = r.get<UInt32>("level"), l.style = r.get<Int32>("level");
    l.overrideColour = r.get<UInt32>("level"), l.overrideWeight = r.get<UInt32>("level");
    l.overrideStyle = r.get<Int32>("level");
    l.flags = r.get<UInt32>("level");
    l.libraryName = r.str("level library");
    l.uniqueId = r.get<UInt64>("level");
    if (levels.Add(l) != DGN_SUCCESS) throw Damaged("level table holds an invalid or repeated level");
  }
  levels.SetNextUniqueId(std::max(levels.NextUniqueId(), nextUnique));
  r.end("level table");
}

// A counted list of records of at least minBytes each, read by one() per record.
template <typename T, typename F>
void readList(Reader& r, std::vector<T>& out, size_t minBytes, char const* what, F&& one) {
  UInt32 n = r.count(minBytes, what);
  out.clear();
  for (UInt32 i = 0; i < n; i++) out.push_back(one());
}

void writeStyles(Writer& w, std::vector<DgnStyleRecord> const& styles) {
  w.put<UInt32>(UInt32(styles.size()));
  for (auto const& s : styles) w.put(s.id), w.str(s.name), w.blob(s.data);
}

void readStyles(Reader& r, std::vector<DgnStyleRecord>& styles, char const* what) {
  readList(r, styles, 12, what, [&] {
    DgnStyleRecord s;
    s.id = r.get<UInt32>(what), s.name = r.str(what), s.data = r.blob(what);
    return s;
  });
  r.end(what);
}

std::vector<uint8_t> writeTable(StreamKind kind, DgnFileTables const& t) {
  Writer w;
  switch (kind) {
    case kColors:
      w.str(t.colorTableName);
      w.raw(t.colors.data(), sizeof t.colors);
      break;
    case kFonts:
      w.put<UInt32>(UInt32(t.fonts.size()));
      for (auto const& f : t.fonts) w.put(f.number), w.put<Int32>(f.type), w.str(f.name);
      break;
    case kLineStyles:
      w.put<UInt32>(UInt32(t.lineStyles.size()));
      for (auto const& s : t.lineStyles) w.put(s.number), w.str(s.name);
      break;
    case kTextStyles:
      writeStyles(w, t.textStyles);
      break;
    case kDimStyles:
      writeStyles(w, t.dimStyles);
      break;
    case kTagSets:
      w.put<UInt32>(UInt32(t.tagSets.size()));
      for (auto const& s : t.tagSets) {
        w.put(s.id), w.str(s.name), w.put(s.flags);
        w.put<UInt32>(UInt32(s.tags.size()));
        for (auto const& d : s.tags)
          w.put(d.id), w.put(d.valueType), w.put(d.flags), w.str(d.name), w.str(d.prompt), w.str(d.defaultValue);
      }
      break;
    case kReferences:
      w.put<UInt32>(UInt32(t.references.size()));
      for (auto const& a : t.references) {
        w.put(a.attachmentId), w.put(a.parentModelId);
        w.str(a.fileName), w.str(a.logicalName), w.str(a.modelName), w.str(a.description);
        w.put(a.scale);
        writeDPoint(w, a.masterOrigin), writeDPoint(w, a.referenceOrigin);
        w.raw(&a.rotation, sizeof a.rotation);
        w.put(a.flags), w.put(a.nestDepth), w.put(a.attachMethod);
      }
      break;
    case kProperties: {
      DgnDocumentProperties const& p = t.properties;
      for (WString const* s : {&p.title, &p.subject, &p.author, &p.keywords, &p.comments, &p.templateName,
                               &p.lastAuthor, &p.revision, &p.application, &p.category, &p.manager, &p.company})
        w.str(*s);
      w.put(p.created), w.put(p.saved);
      w.put<UInt32>(UInt32(p.user.size()));
      for (auto const& u : p.user) w.str(u.name), w.put<Int32>(u.kind), w.str(u.text), w.put(u.integer), w.put(u.real);
      break;
    }
    default:
      break;
  }
  return std::move(w.bytes());
}

void readTable(StreamKind kind, Reader& r, DgnFileTables& t) {
  switch (kind) {
    case kColors:
      t.colorTableName = r.str("colour table");
      r.raw(t.colors.data(), sizeof t.colors, "colour table");
      r.end("colour table");
      break;
    case kFonts:
      readList(r, t.fonts, 12, "font map", [&] {
        DgnFontEntry f;
        f.number = r.get<UInt32>("font"), f.type = r.get<Int32>("font"), f.name = r.str("font name");
        return f;
      });
      r.end("font map");
      break;
    case kLineStyles:
      readList(r, t.lineStyles, 8, "line-style table", [&] {
        DgnLineStyleEntry s;
        s.number = r.get<Int32>("line style"), s.name = r.str("line-style name");
        return s;
      });
      r.end("line-style table");
      break;
    case kTextStyles:
      readStyles(r, t.textStyles, "text-style table");
      break;
    case kDimStyles:
      readStyles(r, t.dimStyles, "dimension-style table");
      break;
    case kTagSets:
      readList(r, t.tagSets, 20, "tag-set table", [&] {
        DgnTagSetDefinition s;
        s.id = r.get<UInt64>("tag set"), s.name = r.str("tag set"), s.flags = r.get<UInt32>("tag set");
        readList(r, s.tags, 20, "tag set", [&] {
          DgnTagDefinition d;
          d.id = r.get<UInt16>("tag"), d.valueType = r.get<UInt16>("tag"), d.flags = r.get<UInt32>("tag");
          d.name = r.str("tag"), d.prompt = r.str("tag"), d.defaultValue = r.str("tag");
          return d;
        });
        return s;
      });
      r.end("tag-set table");
      break;
    case kReferences:
      readList(r, t.references, 168, "reference table", [&] {
        DgnReferenceRecord a;
        a.attachmentId = r.get<UInt64>("reference"), a.parentModelId = r.get<Int32>("reference");
        a.fileName = r.str("reference"), a.logicalName = r.str("reference");
        a.modelName = r.str("reference"), a.description = r.str("reference");
        a.scale = r.get<double>("reference");
        a.masterOrigin = readDPoint(r, "reference"), a.referenceOrigin = readDPoint(r, "reference");
        r.raw(&a.rotation, sizeof a.rotation, "reference");
        a.flags = r.get<UInt32>("reference"), a.nestDepth = r.get<Int32>("reference");
        a.attachMethod = r.get<Int32>("reference");
        return a;
      });
      r.end("reference table");
      break;
    case kProperties: {
      DgnDocumentProperties& p = t.properties;
      for (WString* s : {&p.title, &p.subject, &p.author, &p.keywords, &p.comments, &p.templateName, &p.lastAuthor,
                         &p.revision, &p.application, &p.category, &p.manager, &p.company})
        *s = r.str("document properties");
      p.created = r.get<double>("document properties"), p.saved = r.get<double>("document properties");
      readList(r, p.user, 28, "user properties", [&] {
        DgnUserProperty u;
        u.name = r.str("user property"), u.kind = r.get<Int32>("user property"), u.text = r.str("user property");
        u.integer = r.get<Int64>("user property"), u.real = r.get<double>("user property");
        return u;
      });
      r.end("document properties");
      break;
    }
    default:
      break;
  }
}

// ---- item types (optional stream) -----------------------------------------------------------
// The item-type libraries and the instances attached to elements. The stream is written only
// when the file has either, so files without item types stay as they were, and files from
// before it (no stream) read as files without item types.

constexpr char kItemTypeStream[] = "ItemTypes";
constexpr StreamKind kItemTypes = StreamKind(40);

bool hasItemTypes(DgnFileTables const& t) { return !t.itemTypeLibraries.empty() || !t.itemInstances.empty(); }

std::vector<uint8_t> writeItemTypes(DgnFileTables const& t) {
  Writer w;
  w.put<UInt32>(UInt32(t.itemTypeLibraries.size()));
  for (auto const& lib : t.itemTypeLibraries) {
    w.str(lib.name);
    w.put<UInt32>(UInt32(lib.itemTypes.size()));
    for (auto const& type : lib.itemTypes) {
      w.str(type.name);
      w.put<UInt32>(UInt32(type.properties.size()));
      for (auto const& p : type.properties) w.str(p.name), w.put<Int32>(p.type), w.put<UInt32>(p.isArray ? 1 : 0);
    }
  }
  w.put<UInt32>(UInt32(t.itemInstances.size()));
  for (auto const& i : t.itemInstances) {
    w.put<Int32>(i.modelId), w.put<UInt64>(i.elementId), w.str(i.library), w.str(i.itemType);
    w.put<UInt32>(UInt32(i.values.size()));
    for (auto const& v : i.values) w.str(v.property), w.str(v.value);
  }
  return std::move(w.bytes());
}

void readItemTypes(Reader& r, DgnFileTables& t) {
  char const* what = "item-type table";
  readList(r, t.itemTypeLibraries, 8, what, [&] {
    DgnItemTypeLibrary lib;
    lib.name = r.str(what);
    readList(r, lib.itemTypes, 8, what, [&] {
      DgnItemType type;
      type.name = r.str(what);
      readList(r, type.properties, 12, what, [&] {
        DgnItemTypeProperty p;
        p.name = r.str(what), p.type = r.get<Int32>(what), p.isArray = r.get<UInt32>(what) != 0;
        return p;
      });
      return type;
    });
    return lib;
  });
  readList(r, t.itemInstances, 24, what, [&] {
    DgnItemInstance i;
    i.modelId = r.get<Int32>(what), i.elementId = r.get<UInt64>(what);
    i.library = r.str(what), i.itemType = r.str(what);
    readList(r, i.values, 8, what, [&] {
      DgnItemValue v;
      v.property = r.str(what), v.value = r.str(what);
      return v;
    });
    return i;
  });
  r.end(what);
}

// One entry of the model table.
struct ModelRecord {
  ModelId id;
  UInt32 elementCount;
  UInt64 elementBytes;
};

void writeModel(Writer& w, DgnModel const& m, UInt64 elementBytes) {
  w.put<Int32>(m.GetModelId());
  w.str(WString(m.GetName())), w.str(WString(m.GetDescription()));
  w.put<Int32>(m.GetModelType()), w.put<UInt8>(m.Is3d() ? 1 : 0), w.put<Int32>(m.GetCellType());
  w.put<UInt64>(m.GetModelFlags());
  ModelUnits const& u = m.GetUnits();
  w.put(u.uorPerMaster), w.put(u.subPerMaster), w.str(u.masterLabel), w.str(u.subLabel), w.put<Int32>(u.unitSystem);
  w.put<Int32>(m.GetLinearPrecision());
  writeDPoint(w, m.GetGlobalOrigin());
  w.put(m.GetAnnotationScale());
  w.put<UInt32>(m.GetEof());
  w.put<UInt64>(elementBytes);
}

ModelRecord readModel(Reader& r, DgnFile& file) {
  ModelId id = r.get<Int32>("model");
  WString name = r.str("model name"), description = r.str("model description");
  Int32 type = r.get<Int32>("model");
  bool is3d = r.get<UInt8>("model") != 0;
  Int32 cellType = r.get<Int32>("model");
  UInt64 flags = r.get<UInt64>("model");
  ModelUnits u;
  u.uorPerMaster = r.get<double>("model units"), u.subPerMaster = r.get<double>("model units");
  u.masterLabel = r.str("model units"), u.subLabel = r.str("model units");
  u.unitSystem = r.get<Int32>("model units");
  Int32 precision = r.get<Int32>("model");
  DPoint3d origin = readDPoint(r, "model");
  double annotation = r.get<double>("model");
  ModelRecord rec{id, r.get<UInt32>("model"), r.get<UInt64>("model")};
  int status;
  DgnModel* m = file.AddModelWithId(id, name.c_str(), is3d, &status);
  if (!m) throw Damaged("model table holds an invalid or repeated model");
  if (type < DgnModelType_Normal || type > DgnModelType_Drawing || m->SetUnits(u) || m->SetLinearPrecision(precision) ||
      m->SetAnnotationScale(annotation) ||
      (cellType != DgnCellType_NotACell && cellType != DgnCellType_Graphic && cellType != DgnCellType_Point))
    throw Damaged("model \"" + rt::toUtf8(name.str()) + "\" has invalid properties");
  m->SetDescription(description.c_str());
  m->SetModelType(DgnModelType(type));
  m->SetCellType(DgnCellType(cellType));
  m->SetModelFlags(flags);
  m->SetGlobalOrigin(origin);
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

std::vector<uint8_t> readStream(GsfInfile* dir, std::string const& name) {
  GsfHandle child(gsf_infile_child_by_name(dir, name.c_str()));
  if (!child.p) throw Damaged("stream \"" + name + "\" is missing");
  return readWhole(GSF_INPUT(child.p), name);
}

// An element stream: the frame is checked and the payload read straight into an arena.
DgnArena readElementStream(GsfInfile* dir, std::string const& name, UInt64 expectedBytes) {
  GsfHandle child(gsf_infile_child_by_name(dir, name.c_str()));
  if (!child.p) throw Damaged("stream \"" + name + "\" is missing");
  GsfInput* in = GSF_INPUT(child.p);
  gsf_off_t size = gsf_input_size(in);
  if (size < gsf_off_t(kFrameSize)) throw Damaged("stream \"" + name + "\" is shorter than its frame");
  uint8_t frame[kFrameSize];
  readBytes(in, frame, kFrameSize, name);
  UInt32 sum = checkFrame(frame, size_t(size), kElements, name);
  if (UInt64(size) - kFrameSize != expectedBytes) throw Damaged("stream \"" + name + "\" does not match the model table");
  DgnArena arena;
  arena.resize(size_t(expectedBytes));
  readBytes(in, arena.data(), arena.size(), name);
  checkPayload(arena.data(), arena.size(), sum, name);
  return arena;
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
  h.get<UInt32>("file header");   // flags, none defined
  h.str("file header");           // the writer's name
  h.end("file header");

  for (auto const& s : kStreams) {
    if (s.kind == kHeader || s.kind == kModels) continue;
    std::vector<uint8_t> bytes = readStream(dir, s.name);
    auto [p, n] = unframe(bytes, s.kind, s.name);
    Reader r(p, n);
    if (s.kind == kLevels)
      readLevels(r, file->GetLevelCache());
    else
      readTable(s.kind, r, file->Tables());
  }

  if (GsfHandle items(gsf_infile_child_by_name(dir, kItemTypeStream)); items.p) {
    std::vector<uint8_t> bytes = readWhole(GSF_INPUT(items.p), kItemTypeStream);
    auto [p, n] = unframe(bytes, kItemTypes, kItemTypeStream);
    Reader r(p, n);
    readItemTypes(r, file->Tables());
  }

  std::vector<uint8_t> models = readStream(dir, "Models");
  auto [mp, mn] = unframe(models, kModels, "Models");
  Reader mr(mp, mn);
  UInt32 n = mr.count(60, "model table");
  if (n != modelCount || n == 0) throw Damaged("model table does not match the file header");
  std::vector<ModelRecord> records;
  for (UInt32 i = 0; i < n; i++) records.push_back(readModel(mr, *file));
  mr.end("model table");

  for (ModelRecord const& rec : records) {
    std::string sname = elementStreamName(rec.id);
    DgnArena stream = readElementStream(dir, sname, rec.elementBytes);
    WString reason;
    DgnModel* model = file->FindModelById(rec.id);
    if (model->AdoptPackedRecords(std::move(stream), rec.elementCount, &reason) != DGN_SUCCESS)
      throw Damaged("model \"" + rt::toUtf8(WString(model->GetName()).str()) + "\": " + rt::toUtf8(reason.str()));
  }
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

void insertTime(GsfDocMetaData* md, char const* name, double ms) {
  if (ms <= 0 || !std::isfinite(ms)) return;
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

bool writeFramed(GsfOutfile* dir, std::string const& name, StreamKind kind, uint8_t const* payload, size_t n) {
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
    h.put<UInt32>(0);
    h.str(WString(rt::fromUtf8(std::string("dgnhost ") + dgnhost_versionString())));
    ok = writeFramed(dir, "Header", kHeader, h.bytes().data(), h.bytes().size());
  }
  for (auto const& s : kStreams) {
    if (!ok || s.kind == kHeader || s.kind == kModels) continue;
    std::vector<uint8_t> payload = s.kind == kLevels ? writeLevels(file.GetLevelCache())
                                                     : writeTable(s.kind, t);
    ok = writeFramed(dir, s.name, s.kind, payload.data(), payload.size());
  }
  if (ok && hasItemTypes(t)) {
    std::vector<uint8_t> payload = writeItemTypes(t);
    ok = writeFramed(dir, kItemTypeStream, kItemTypes, payload.data(), payload.size());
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
    GsfHandle ole(sink.p ? gsf_outfile_msole_new(GSF_OUTPUT(sink.p)) : nullptr);
    ok = ole.p && writeContent(GSF_OUTFILE(ole.p), file);
    if (ole.p) ok = gsf_output_close(GSF_OUTPUT(ole.p)) && ok;
    if (sink.p && !gsf_output_is_closed(GSF_OUTPUT(sink.p))) ok = gsf_output_close(GSF_OUTPUT(sink.p)) && ok;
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

namespace dgnFileIO {

std::unique_ptr<DgnFile> open(WCharCP path, bool readOnly, int* status, WString* message) {
  initGsf();
  if (!path || !*path) {
    fail(status, message, DGN_ERROR, "no file name");
    return nullptr;
  }
  std::string os = rt::osPath(path);
  FILE* f = fopen(os.c_str(), "rb");
  if (!f) {
    int e = errno;
    fail(status, message, e == ENOENT ? DGN_FILE_NOT_FOUND : DGN_FILE_IO, "\"" + os + "\": " + std::strerror(e));
    return nullptr;
  }
  UInt8 signature[8] = {};
  size_t got = fread(signature, 1, 8, f);
  fclose(f);
  if (got != 8 || std::memcmp(signature, kCompoundSignature, 8) != 0) {
    fail(status, message, DGN_FILE_NOT_COMPOUND, "\"" + os + "\"");
    return nullptr;
  }
  GError* err = nullptr;
  GsfHandle input(gsf_input_stdio_new(os.c_str(), &err));
  if (!input.p) {
    std::string why = err && err->message ? err->message : "cannot open";
    if (err) g_error_free(err);
    fail(status, message, DGN_FILE_IO, "\"" + os + "\": " + why);
    return nullptr;
  }
  auto file = readGuarded(GSF_INPUT(input.p), path, status, message);
  if (file) file->SetReadOnly(readOnly || access(os.c_str(), W_OK) != 0);
  return file;
}

std::unique_ptr<DgnFile> openMemory(void const* data, size_t size, WCharCP name, int* status, WString* message) {
  initGsf();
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
  GError* err = nullptr;
  GsfHandle input(gsf_input_stdio_new(os.c_str(), &err));
  if (err) g_error_free(err);
  if (!input.p) return false;
  err = nullptr;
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
