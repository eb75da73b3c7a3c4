// A start-up application for tests: loaded into dgnhost after the plug-in's test build, it prints
// the link setters the plug-in's start-up called, one "handed over: NAME" line each (the record of
// MicroStation/Common/handOver.h, whose query only the test build exports).
#include <dlfcn.h>

#include <cstdio>

#include "host/text/HostTypes.h"

extern "C" __attribute__((visibility("default"))) void MdlMain(int, WCharCP[]) {
  void* plugin = dlopen(QV_PLUGIN_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  auto count = plugin ? reinterpret_cast<int (*)()>(dlsym(plugin, "handOver_countForTests")) : nullptr;
  auto name = plugin ? reinterpret_cast<const char* (*)(int)>(dlsym(plugin, "handOver_nameForTests")) : nullptr;
  if (!count || !name) {
    std::printf("handed over: the plug-in's test build is not loaded\n");
  } else {
    for (int i = 0; i < count(); ++i) std::printf("handed over: %s\n", name(i));
  }
  std::fflush(stdout);
  if (plugin) dlclose(plugin);
}
