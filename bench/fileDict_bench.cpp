// Benchmark of dictionary files: a table of 10,000 features in 100 groups, each with a key-in
// script, saved and loaded as a format-4 dictionary file and as an XML dictionary. Items are
// features, so the rate is features per second each way. Anchors beside them, with the same
// items: the raw read of the saved file's bytes (load and import) and the synced write of as
// many bytes (save and export), so that each ratio can be read off; and the records alone (as
// many zeroed feature records as a load makes nodes, made and freed), the floor of any reader
// that builds its nodes as feature records; and, for the XML import, what the XML library alone
// does with the same bytes: the document parse the host's DOM starts from (parsed and freed), and
// the bare tokenizer with no handlers, the floor of any reader built on the library.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileDictXml.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "errorMsg/errorMsg.h"
#include "platform/rt_convert.h"
#include "benchTempFolder.h"
#include "rawAnchors.h"
#include "recordAnchor.h"

namespace {

constexpr int kGroups = 100, kPerGroup = 100;

struct Table {
  BenchFolder folder;  // the files in a folder of their own, so no other file weighs on a save
  FeatureTableEntry entry{};
  QVLIB_SYMBOLOGYFEATURE* root = nullptr;
  std::u16string dictPath, xmlPath;
  Table() {
    ERRORMSG_MODE mode{};
    mode.batchActive = 1;
    errorMsg_setMode(&mode);
    root = featureTable_createList(u"Bench");
    QVLIB_SYMBOLOGYDIALOG o;
    for (int g = 0; g < kGroups; ++g) {
      std::memset(&o, 0, sizeof o);
      std::snprintf(o.name, sizeof o.name, "Group%d", g);
      QVLIB_SYMBOLOGYFEATURE* group = feature_addNewUnderFeature(root, &o, root, FEATURE_FLAG_Group);
      for (int f = 0; f < kPerGroup; ++f) {
        std::memset(&o, 0, sizeof o);
        o.featureType = FEATURE_TYPE_Linear;
        o.customKeyinOrder = -1;
        o.symbology.elementType = 4;
        std::snprintf(o.name, sizeof o.name, "Feature%d_%d", g, f);
        std::snprintf(o.description, sizeof o.description, "Linear feature %d of group %d", f, g);
        std::snprintf(o.keyinScript, sizeof o.keyinScript,
                      "active level Level%d;active color %d;active weight %d;active style 0", f, f % 255, f % 16);
        feature_addNewUnderFeature(root, &o, group, 0);
      }
    }
    featureTable_addListIds(root);
    std::strcpy(entry.name, "Bench");
    std::strcpy(entry.versionText, "1.0");
    entry.root = root;
    std::string stem = folder.path + "/bench";
    dictPath = rt::fromUtf8(stem + ".dict");
    xmlPath = rt::fromUtf8(stem + ".xml");
  }
  ~Table() { featureTable_destroyList(&root); }
};

Table& table() {
  static Table t;
  return t;
}

constexpr int64_t kFeatures = int64_t(kGroups) * (kPerGroup + 1);

void BM_SaveDictionary(benchmark::State& state) {
  Table& t = table();
  for (auto _ : state) benchmark::DoNotOptimize(fDict_saveDictionary(&t.entry, t.dictPath.c_str(), u"Bench", 4));
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

void BM_LoadDictionary(benchmark::State& state) {
  Table& t = table();
  if (fDict_saveDictionary(&t.entry, t.dictPath.c_str(), u"Bench", 4) != 0)
    return state.SkipWithError("the dictionary was not written");
  for (auto _ : state) {
    QVLIB_SYMBOLOGYFEATURE* dest = featureTable_createList(u"Dest");
    benchmark::DoNotOptimize(fDict_loadDictionary(dest, 0, t.dictPath.c_str(), nullptr, nullptr, nullptr));
    featureTable_destroyList(&dest);
  }
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

void BM_ExportXml(benchmark::State& state) {
  Table& t = table();
  for (auto _ : state) benchmark::DoNotOptimize(dictXml_exportTable(&t.entry, t.xmlPath.c_str(), u"Bench"));
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

void BM_ImportXml(benchmark::State& state) {
  Table& t = table();
  dictXml_exportTable(&t.entry, t.xmlPath.c_str(), u"Bench");
  for (auto _ : state) {
    QVLIB_SYMBOLOGYFEATURE* dest = featureTable_createList(u"Dest");
    benchmark::DoNotOptimize(dictXml_importFileInto(dest, 0, t.xmlPath.c_str()));
    featureTable_destroyList(&dest);
  }
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

// The anchors: the bytes of the file a save or an export leaves.
void rawRead(benchmark::State& state, std::u16string const& path) {
  for (auto _ : state)
    if (!benchAnchors::rawRead(rt::osPath(path))) state.SkipWithError("raw read failed");
  state.SetItemsProcessed(state.iterations() * kFeatures);
}
void rawWrite(benchmark::State& state, std::u16string const& path) {
  benchAnchors::RawSyncedWrite raw(rt::osPath(path), rt::osPath(path));
  for (auto _ : state)
    if (!raw()) state.SkipWithError("raw write failed");
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

void BM_SaveDictionary_RawSyncedWrite(benchmark::State& state) {
  Table& t = table();
  if (fDict_saveDictionary(&t.entry, t.dictPath.c_str(), u"Bench", 4) != 0)
    return state.SkipWithError("the dictionary was not written");
  rawWrite(state, t.dictPath);
}
void BM_LoadDictionary_RawRead(benchmark::State& state) {
  Table& t = table();
  if (fDict_saveDictionary(&t.entry, t.dictPath.c_str(), u"Bench", 4) != 0)
    return state.SkipWithError("the dictionary was not written");
  rawRead(state, t.dictPath);
}
void BM_ExportXml_RawSyncedWrite(benchmark::State& state) {
  Table& t = table();
  dictXml_exportTable(&t.entry, t.xmlPath.c_str(), u"Bench");
  rawWrite(state, t.xmlPath);
}
void BM_LoadDictionary_ClearedRecords(benchmark::State& state) {
  benchAnchors::ClearedRecords records{size_t(kFeatures)};
  if (records.size() != size_t(kFeatures)) return state.SkipWithError("out of memory");
  for (auto _ : state) records.clear();
  state.SetItemsProcessed(state.iterations() * kFeatures);
}
void BM_ImportXml_RawRead(benchmark::State& state) {
  Table& t = table();
  dictXml_exportTable(&t.entry, t.xmlPath.c_str(), u"Bench");
  rawRead(state, t.xmlPath);
}

// The exported document's bytes, read once.
std::string exportedXml() {
  Table& t = table();
  dictXml_exportTable(&t.entry, t.xmlPath.c_str(), u"Bench");
  std::string bytes;
  if (FILE* f = std::fopen(rt::osPath(t.xmlPath).c_str(), "rb")) {
    char block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) bytes.append(block, n);
    std::fclose(f);
  }
  return bytes;
}

void BM_ImportXml_LibraryParse(benchmark::State& state) {
  std::string bytes = exportedXml();
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return state.SkipWithError("the document does not parse");
    xmlFreeDoc(doc);
  }
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

void BM_ImportXml_LibraryTokenize(benchmark::State& state) {
  std::string bytes = exportedXml();
  xmlSAXHandler none;
  std::memset(&none, 0, sizeof none);
  none.initialized = XML_SAX2_MAGIC;
  for (auto _ : state)
    if (xmlSAXUserParseMemory(&none, nullptr, bytes.data(), int(bytes.size())) != 0)
      return state.SkipWithError("the document does not tokenize");
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

}  // namespace

// The dictionary file's save and load run straight after their anchors, so that the changing
// load of a shared machine weighs on a case and its anchors alike.
BENCHMARK(BM_SaveDictionary_RawSyncedWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDictionary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDictionary_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDictionary_ClearedRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDictionary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXml_RawSyncedWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXml_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXml_LibraryParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXml_LibraryTokenize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXml)->Unit(benchmark::kMillisecond);
