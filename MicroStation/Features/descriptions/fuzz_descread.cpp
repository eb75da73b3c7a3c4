// Fuzz target of the description reader: any text (UTF-16LE) is read into a cleared options
// block with the reports' separator and with a line-break separator; the description written
// from the result is read again. Seeds: tests/fuzz/fuzz_descread.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "MicroStation/Features/descriptions/featureDesc.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"
#include "qvString/qvStringDynamic.h"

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
  std::u16string text(size / 2, u'\0');
  std::memcpy(text.data(), data, text.size() * 2);
  text = text.c_str();  // the reader takes zero-terminated text
  auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  featureText_getFeatureByFullDescription(options.get(), text.c_str(), u";", 1, true, true);
  featureText_getFeatureByFullDescription(options.get(), text.c_str(), u"\n", 1, false, false);
  WCharP again = nullptr;
  if (featureText_getFullDescription(&again, options.get(), u"; ", 0, false, false, 1, true, false, false) == 0) {
    featureText_getFeatureByFullDescription(options.get(), again, u";", 1, true, true);
    qvStringDynamic_free(&again);
  }
  return 0;
}
