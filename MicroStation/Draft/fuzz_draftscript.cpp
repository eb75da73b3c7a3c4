// Fuzz target of what drafting reads from outside: a feature's key-in script (from dictionaries,
// databases and downloaded tables), the attribute words of an element (from design files) and
// the texts of a bilingual group. The first byte picks the drawing-scale handling and the
// feature type; the rest is the script as UTF-8, then read as words and as two texts. Every key-in
// sent stays within its 1023 characters, and nothing reads outside its input. Seeds
// (tests/fuzz/fuzz_draftscript) are scripts of the drafting tests.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Draft/draft.h"
#include "MicroStation/Draft/draftEngine.h"
#include "MicroStation/Draft/draftText.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"

namespace {

void quiet(WCharCP, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  static QVLIB_SYMBOLOGYFEATURE* tree = [] {
    dlgHost_setMode(DLGHOST_MODE_BATCH);
    dlgHost_setLogCallback(quiet, nullptr);
    mainSettings_setTableDefaults(&gSettings);
    auto* root = new QVLIB_SYMBOLOGYFEATURE{};
    root->id = 1;
    featureModel_getSettings()->loadedTree = root;
    return root;
  }();
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  auto& ds = gSettings.tools.ToolsDrawingScale;
  ds.UseScale = mode & 1;
  ds.ActiveScale = (mode & 2) ? 50.0 : 1.0;
  tree->options.featureType = (mode >> 2) % FEATURE_TYPE_Count;
  tree->options.textPlacement = static_cast<uint8_t>((mode >> 5) % 8);
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  inputHost_reset();
  const std::u16string script = rt::fromUtf8(bytes);
  draft_callFeatureKeyin(script.c_str(), 1);
  for (int i = 0; i < inputHost_sentCount(); ++i) {
    InputQueueEntry e{};
    if (inputHost_getSent(i, &e) && e.kind == INPUTQ_KIND_Keyin &&
        std::char_traits<char16_t>::length(e.keyin) > 1023)
      __builtin_trap();
  }
  inputHost_reset();

  std::vector<UInt16> words(bytes.size() / 2);
  for (size_t i = 0; i < words.size(); ++i)
    words[i] = UInt16(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
  DraftTextRecord record{};
  draftText_readAttribs(words.data(), int(words.size()), &record);

  char one[DRAFTTEXT_TEXT_MAX] = {}, other[DRAFTTEXT_TEXT_MAX] = {};
  draftEngine::copyBounded(one, sizeof one, bytes.c_str(), bytes.size());
  draftEngine::copyBounded(other, sizeof other, bytes.c_str() + bytes.size() / 2, bytes.size() - bytes.size() / 2);
  draftText_fillUntranslated(one, other);
  if (std::strlen(one) >= DRAFTTEXT_TEXT_MAX) __builtin_trap();
  draftText_stripUntranslated(one);
  return 0;
}
