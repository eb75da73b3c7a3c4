// The settings file's shape: one element with many attributes. Write adds N typed attributes to
// an element of a new document and saves it; read loads the file and reads every attribute back
// by name; add and get are the same without the save and the load. Items are attributes, so a
// rate that stays flat from 100 to 10,000 attributes shows time per attribute that does not grow
// with the element.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/xml/XmlDom.h"
#include "platform/rt_convert.h"

namespace {

std::u16string benchPath(int n) {
  const char* base = std::getenv("TMPDIR");
  return rt::fromUtf8(std::string(base && *base ? base : "/tmp") + "/hostXml_bench." + std::to_string(getpid()) + "." +
                      std::to_string(n) + ".xml");
}

std::vector<std::u16string> names(int n) {
  std::vector<std::u16string> out;
  for (int i = 0; i < n; ++i) out.push_back(u"setting" + rt::fromUtf8(std::to_string(i)));
  return out;
}

// path empty: the document is made and dropped without a save.
bool write(std::u16string const& path, std::vector<std::u16string> const& attributes) {
  XmlDomRef dom = nullptr;
  XmlNodeRef root = nullptr;
  bool ok = mdlXMLDom_create(&dom) == 0 && mdlXMLDom_createElement(&root, dom, u"Settings") == 0 &&
            mdlXMLDom_setRootElement(dom, root) == 0;
  for (size_t i = 0; ok && i < attributes.size(); ++i) {
    int32_t value = int32_t(i);
    ok = mdlXMLDomElement_addAttribute(root, attributes[i].c_str(), XMLVALUE_Int32, &value) == 0;
  }
  ok = ok && (path.empty() || mdlXMLDom_save(dom, XMLDOM_TARGET_File, path.c_str(), nullptr, nullptr, u"UTF-8", true, true, true) == 0);
  mdlXMLDomNode_free(root);
  mdlXMLDom_free(dom);
  return ok;
}

bool getAll(XmlNodeRef root, std::vector<std::u16string> const& attributes) {
  bool ok = root != nullptr;
  for (size_t i = 0; ok && i < attributes.size(); ++i) {
    int32_t value = -1;
    int size = int(sizeof value);
    ok = mdlXMLDomElement_getAttribute(root, attributes[i].c_str(), XMLVALUE_Int32, &value, &size) == 0 &&
         value == int32_t(i);
  }
  return ok;
}

struct Loaded {
  XmlDomRef dom = nullptr;
  XmlNodeRef root = nullptr;
  explicit Loaded(std::u16string const& path) {
    if (mdlXMLDom_create(&dom) == 0 && mdlXMLDom_load(dom, XMLDOM_SOURCE_File, path.c_str()) == 0)
      mdlXMLDom_getRootNode(&root, dom);
  }
  ~Loaded() {
    mdlXMLDomNode_free(root);
    mdlXMLDom_free(dom);
  }
};

bool read(std::u16string const& path, std::vector<std::u16string> const& attributes) {
  Loaded doc(path);
  return getAll(doc.root, attributes);
}

void BM_WriteAttributes(benchmark::State& state) {
  int n = int(state.range(0));
  std::u16string path = benchPath(n);
  std::vector<std::u16string> attributes = names(n);
  for (auto _ : state)
    if (!write(path, attributes)) state.SkipWithError("write failed");
  std::remove(rt::osPath(path).c_str());
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ReadAttributes(benchmark::State& state) {
  int n = int(state.range(0));
  std::u16string path = benchPath(n);
  std::vector<std::u16string> attributes = names(n);
  if (!write(path, attributes)) state.SkipWithError("write failed");
  for (auto _ : state)
    if (!read(path, attributes)) state.SkipWithError("read failed");
  std::remove(rt::osPath(path).c_str());
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_AddAttributes(benchmark::State& state) {
  int n = int(state.range(0));
  std::vector<std::u16string> attributes = names(n);
  for (auto _ : state)
    if (!write(u"", attributes)) state.SkipWithError("add failed");
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_GetAttributes(benchmark::State& state) {
  int n = int(state.range(0));
  std::u16string path = benchPath(n);
  std::vector<std::u16string> attributes = names(n);
  if (!write(path, attributes)) state.SkipWithError("write failed");
  {
    Loaded doc(path);
    for (auto _ : state)
      if (!getAll(doc.root, attributes)) state.SkipWithError("get failed");
  }
  std::remove(rt::osPath(path).c_str());
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_AddAttributes)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetAttributes)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAttributes)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAttributes)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond);

}  // namespace
