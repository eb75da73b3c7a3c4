// Fuzz target of the settings-file reader: any bytes, saved as a settings file, either fail to
// load or load into the record without fault; every fixed text of the record stays terminated
// within its member and the heap text of earlier entries is released. Seeds
// (tests/fuzz/fuzz_settingsxml) are a file written from the defaults and a few hand-made ones.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettingsXml.h"
#include "host/dialog/MessageBox.h"

namespace {

std::string const& scratch() {
  static std::string const path = [] {
    char name[] = "/tmp/fuzz_settingsxml_XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) __builtin_trap();
    close(fd);
    return std::string(name);
  }();
  return path;
}

void quiet(WCharCP, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  static bool once = [] {
    dlgHost_setMode(DLGHOST_MODE_BATCH);
    dlgHost_setLogCallback(quiet, nullptr);
    return true;
  }();
  (void)once;
  FILE* f = fopen(scratch().c_str(), "wb");
  if (!f) __builtin_trap();
  fwrite(data, 1, size, f);
  fclose(f);
  std::u16string path(scratch().begin(), scratch().end());
  mainSettings_setTableDefaults(&gSettings);
  main_readSettingsXml(path.c_str());
  int count = 0;
  const MainSettingsMember* members = mainSettings_getMembers(&count);
  auto const* base = reinterpret_cast<const unsigned char*>(&gSettings);
  for (int i = 0; i < count; ++i) {
    MainSettingsMember const& m = members[i];
    if (m.kind != MAINSETTINGS_KIND_TEXT) continue;
    for (int r = 0; r < m.repeat; ++r)
      if (!memchr(base + m.offset + size_t(r) * m.stride, 0, m.size)) __builtin_trap();
  }
  mainSettings_freeHeapTexts(&gSettings);
  dlgHost_reset();
  dlgHost_setMode(DLGHOST_MODE_BATCH);
  return 0;
}
