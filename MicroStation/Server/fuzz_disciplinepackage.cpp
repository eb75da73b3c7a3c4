// Fuzz target: downloaded discipline files of arbitrary bytes, read as a catalogue and unpacked as
// a package archive. Every package the catalogue keeps has a name, a version and an address, and
// an archive never writes outside the folder it is unpacked into.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "MicroStation/Server/disciplineUpdate.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

// The fuzzer's own folder, removed when the process ends.
const rt::testing::TempDir& folder() {
  static const rt::testing::TempDir dir;
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  dlgHost_setMode(DLGHOST_MODE_BATCH);
  const std::string work = folder() / "work";
  std::error_code ec;
  fs::remove_all(work, ec);
  fs::create_directories(work + "/in");
  std::ofstream(work + "/in/file", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const std::u16string file = rt::fromUtf8(work + "/in/file");

  DisciplineUpdateManager manager;
  if (disciplineUpdate_loadCatalogue(manager, file))
    for (auto const& [name, package] : manager.catalogue)
      if (name.empty() || name != package.name || package.version.empty() || package.url.empty()) abort();

  disciplineUpdate_unzip(file, rt::fromUtf8(work + "/in/out/"));
  for (auto const& entry : fs::directory_iterator(work))
    if (entry.path().filename() != "in") abort();
  for (auto const& entry : fs::directory_iterator(work + "/in"))
    if (entry.path().filename() != "file" && entry.path().filename() != "out") abort();
  return 0;
}
