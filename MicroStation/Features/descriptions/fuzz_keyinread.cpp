// Fuzz target of the key-in script reader: any bytes are read as a script into an options block
// (deriving the type, with and without shapes as linear, with a decimal mapping), and the block's
// script is regenerated from what was read and read once more. Seeds (tests/fuzz/fuzz_keyinread)
// are scripts of every feature type.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"

namespace {

void activeModel() {
  static bool done = [] {
    std::unique_ptr<DgnFile> file = DgnFile::CreateNew(u"fuzz.dgn", true);
    file->Tables().fonts.push_back({3, WString(u"Arial"), 0});
    dgnSession::activate(std::move(file), -1);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  activeModel();
  std::u16string script(data, data + size);  // bytes as characters, NULs end the text
  auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  options->customKeyinOrder = -1;
  bool shapes = size > 0 && (data[0] & 1);
  featureKeyin_getDialogFromKeyin(options.get(), script.c_str(), shapes, true, true, u",", u".");
  featureKeyin_getKeyinFromDialog(options.get(), options->keyinScript);
  std::u16string again(options->keyinScript, options->keyinScript + std::char_traits<char>::length(options->keyinScript));
  featureKeyin_getDialogFromKeyin(options.get(), again.c_str(), shapes, false, false, nullptr, nullptr);
  return 0;
}
