// Fuzz target of the default-name reader: any text is read into a feature, once into a cleared
// record taking its type from the text and once over the record as it stands; the name then
// written back from the record is read again. Seeds: tests/fuzz/fuzz_defaultname.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "MicroStation/Features/tree/featureDefaults.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"
#include "host/text/HostConvert.h"

namespace {

void activeModel() {
  static bool done = [] {
    dgnSession::activate(DgnFile::CreateNew(u"fuzz.dgn", true), -1);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  activeModel();
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();  // the reader takes zero-terminated text
  auto feature = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
  std::memset(feature.get(), 0, sizeof *feature);
  featureDefaults_getByName(feature.get(), text.c_str(), true, true);
  featureDefaults_getByName(feature.get(), text.c_str(), false, false);
  char16_t name[FEATUREDEFAULTS_NAME_WORK + 1] = {};
  if (featureSym_getDefaultName(&feature->options, name, true, FEATUREDEFAULTS_NAME_WORK) == 0) {
    char bytes[4 * (FEATUREDEFAULTS_NAME_WORK + 1)] = {};
    mdlCnv_convertUnicodeToMultibyte(name, -1, bytes, int(sizeof bytes));
    featureDefaults_getByName(feature.get(), bytes, true, true);
  }
  return 0;
}
