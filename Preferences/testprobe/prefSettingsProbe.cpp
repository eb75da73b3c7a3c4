// The settings probe: a test application the round-trip test loads into dgnhost after the
// plug-in. Its MdlMain finds the plug-in's settings record (gSettings) and member table in the
// loaded plug-in and writes every member that a configuration variable sets, one
// "VARIABLE=value" line each, to the file named by QV_SETTINGS_PROBE_OUT. It links nothing of
// the plug-in: both come from the plug-in library already in the process.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"

namespace {

std::string valueOf(const MainSettingsMember& m, const unsigned char* base) {
  const unsigned char* p = base + m.offset;
  char number[64];
  switch (m.kind) {
    case MAINSETTINGS_KIND_TEXT:
      return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), m.size));
    case MAINSETTINGS_KIND_WTEXT: {
      std::string out;
      for (const char16_t* c = reinterpret_cast<const char16_t*>(p); *c && out.size() < m.size; ++c)
        out += *c < 0x80 ? static_cast<char>(*c) : '?';
      return out;
    }
    case MAINSETTINGS_KIND_PTEXT: {
      const char* text = *reinterpret_cast<char* const*>(p);
      return text ? text : "";
    }
    case MAINSETTINGS_KIND_INT: std::snprintf(number, sizeof number, "%d", *reinterpret_cast<const int32_t*>(p)); break;
    case MAINSETTINGS_KIND_UINT: std::snprintf(number, sizeof number, "%u", *reinterpret_cast<const uint32_t*>(p)); break;
    case MAINSETTINGS_KIND_BYTE: std::snprintf(number, sizeof number, "%u", *p); break;
    case MAINSETTINGS_KIND_SBYTE: std::snprintf(number, sizeof number, "%d", *reinterpret_cast<const int8_t*>(p)); break;
    case MAINSETTINGS_KIND_SHORT: std::snprintf(number, sizeof number, "%d", *reinterpret_cast<const int16_t*>(p)); break;
    case MAINSETTINGS_KIND_DOUBLE: std::snprintf(number, sizeof number, "%g", *reinterpret_cast<const double*>(p)); break;
    default: return "?";
  }
  return number;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void MdlMain(int, const char16_t**) {
  const char* outPath = std::getenv("QV_SETTINGS_PROBE_OUT");
  const char* plugin = std::getenv("QV_SETTINGS_PROBE_PLUGIN");
  if (!outPath || !plugin) return;
  FILE* out = std::fopen(outPath, "w");
  if (!out) return;
  void* library = dlopen(plugin, RTLD_NOW | RTLD_NOLOAD);
  using Members = const MainSettingsMember* (*)(int*);
  auto members = library ? reinterpret_cast<Members>(dlsym(library, "mainSettings_getMembers")) : nullptr;
  auto* record = library ? static_cast<const unsigned char*>(dlsym(library, "gSettings")) : nullptr;
  if (!members || !record) {
    std::fprintf(out, "error=the plug-in is not loaded\n");
  } else {
    int count = 0;
    const MainSettingsMember* table = members(&count);
    for (int i = 0; i < count; ++i)
      if (table[i].variable) std::fprintf(out, "%s=%s\n", table[i].variable, valueOf(table[i], record).c_str());
  }
  if (library) dlclose(library);
  std::fclose(out);
}
