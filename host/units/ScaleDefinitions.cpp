// ScaleDefinitions: the host's named drawing scales of a unit system and the user's custom ones.
#include "host/units/ScaleDefinitions.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/DgnTypes.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "platform/rt_trim.h"
#include "platform/rt_wholefile.h"

struct ScaleDefinition {
  std::u16string name;
  double factor;
};

struct ScaleCollection {
  std::vector<ScaleDefinition> definitions;
};

namespace {

constexpr int kError = DGN_ERROR;
constexpr char16_t kCustomFileVariable[] = u"MS_CUSTOMSCALEDEF";
// A custom line of this name asks for the host's own name of its factor; it names no scale.
constexpr std::string_view kAskSystemName = "_[SYSTEM]_";
// The custom definitions file is small; anything larger is no such file.
constexpr uint64_t kCustomFileLimit = uint64_t(1) << 20;

// The host's own definitions: metric plot ratios, and the architectural and engineering scales
// of the English and US survey systems (the drawing's inches per real foot, as factors).
const ScaleDefinition kMetric[] = {
    {u"10:1", 0.1},      {u"5:1", 0.2},       {u"2:1", 0.5},       {u"1:1", 1},         {u"1:2", 2},
    {u"1:5", 5},         {u"1:10", 10},       {u"1:20", 20},       {u"1:25", 25},       {u"1:50", 50},
    {u"1:100", 100},     {u"1:200", 200},     {u"1:250", 250},     {u"1:500", 500},     {u"1:1000", 1000},
    {u"1:1250", 1250},   {u"1:2000", 2000},   {u"1:2500", 2500},   {u"1:5000", 5000},   {u"1:10000", 10000},
};
const ScaleDefinition kImperial[] = {
    {u"FULL SIZE", 1},           {u"6\"=1'-0\"", 2},          {u"3\"=1'-0\"", 4},
    {u"1-1/2\"=1'-0\"", 8},      {u"1\"=1'-0\"", 12},         {u"3/4\"=1'-0\"", 16},
    {u"1/2\"=1'-0\"", 24},       {u"3/8\"=1'-0\"", 32},       {u"1/4\"=1'-0\"", 48},
    {u"3/16\"=1'-0\"", 64},      {u"1/8\"=1'-0\"", 96},       {u"3/32\"=1'-0\"", 128},
    {u"1/16\"=1'-0\"", 192},     {u"1\"=10'", 120},           {u"1\"=20'", 240},
    {u"1\"=30'", 360},           {u"1\"=40'", 480},           {u"1\"=50'", 600},
    {u"1\"=100'", 1200},
};

std::string_view trimmed(std::string_view text) { return rt::trimmed(text, " \t\r\n"); }

// Whether the ',' list of unit-system numbers holds the system.
bool listsSystem(std::string_view list, int system) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    double number = 0;
    if (rt::parseDouble(trimmed(list.substr(start, comma - start)), number) && number == system) return true;
    start = comma + 1;
  }
  return false;
}

// One custom line "name;pre:post;systems" ("#" ends it): the definition of the system, or false.
// The factor is pre / post (post 1 when left out); a factor not above 0 is no scale.
bool readCustomLine(std::string_view line, int system, ScaleDefinition* out) {
  line = line.substr(0, line.find('#'));
  const size_t first = line.find(';');
  if (first == std::string_view::npos) return false;
  const size_t second = line.find(';', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view name = trimmed(line.substr(0, first));
  if (name.empty() || name == kAskSystemName || !listsSystem(line.substr(second + 1), system)) return false;
  const std::string_view ratio = line.substr(first + 1, second - first - 1);
  const size_t colon = ratio.find(':');
  double pre = 0, post = 1;
  if (!rt::parseDouble(trimmed(ratio.substr(0, colon)), pre)) return false;
  if (colon != std::string_view::npos && !rt::parseDouble(trimmed(ratio.substr(colon + 1)), post)) return false;
  if (!(pre > 0) || !(post > 0) || !std::isfinite(pre / post)) return false;
  out->name = rt::fromUtf8(std::string(name));
  out->factor = pre / post;
  return true;
}

void addCustom(ScaleCollection& c, int system) {
  WString path;
  if (mdlSystem_getCfgVar(&path, kCustomFileVariable) != 0 || !path.c_str()[0]) return;
  std::string text;
  if (rt::readWholeFile(path.c_str(), text, kCustomFileLimit) != RT_WHOLEFILE_OK) return;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ScaleDefinition d;
    if (readCustomLine(std::string_view(text).substr(start, end - start), system, &d)) c.definitions.push_back(d);
    start = end + 1;
  }
}

void copyName(WCharP name, size_t size, std::u16string const& text) {
  const size_t n = std::min(text.size(), size - 1);
  text.copy(name, n);
  name[n] = 0;
}

}  // namespace

extern "C" {

ScaleCollectionP mdlScaleCollection_create(int unitSystem) {
  return rt::guarded<ScaleCollectionP>(nullptr, [&]() -> ScaleCollectionP {
    auto* c = new (std::nothrow) ScaleCollection;
    if (!c) return nullptr;
    if (unitSystem == 1) c->definitions.assign(std::begin(kMetric), std::end(kMetric));
    if (unitSystem == 2 || unitSystem == 3) c->definitions.assign(std::begin(kImperial), std::end(kImperial));
    addCustom(*c, unitSystem);
    return c;
  });
}

void mdlScaleCollection_free(ScaleCollectionP* collection) {
  if (!collection || !*collection) return;
  delete *collection;
  *collection = nullptr;
}

int mdlScaleCollection_count(ScaleCollectionP collection) {
  return collection ? static_cast<int>(collection->definitions.size()) : 0;
}

int mdlScaleCollection_getAt(ScaleCollectionP collection, int index, WCharP name, size_t size, double* factor) {
  if (!collection || index < 0 || size_t(index) >= collection->definitions.size()) return kError;
  ScaleDefinition const& d = collection->definitions[size_t(index)];
  if (name && size) copyName(name, size, d.name);
  if (factor) *factor = d.factor;
  return 0;
}

int mdlScaleCollection_findNameByFactor(ScaleCollectionP collection, double factor, WCharP name, size_t size) {
  if (!name || !size) return kError;
  name[0] = 0;
  if (!collection || !(factor > 0)) return kError;
  for (ScaleDefinition const& d : collection->definitions)
    if (std::fabs(d.factor - factor) < 1e-9 * factor) {
      copyName(name, size, d.name);
      return 0;
    }
  return kError;
}

}  // extern "C"
