/*
 * Fills one table with the libzip calls for opening an archive, naming its entries and reading
 * them by index; a failed load is remembered and not tried again.
 */
#include "platform/dyn/rt_libzip.h"

#include "platform/dyn/rt_library.h"

namespace rt {

namespace {
LoadedApi<LibzipApi> loaded;
}  // namespace

LibzipApi const* libzipApi(std::string* error) {
  return libraryApi<LibzipApi>(loaded, QV_SONAME_LIBZIP, libraryText::kLibzip, [](LibraryBinder& b, LibzipApi& api) {
    b.bind(api.open, "zip_open");
    b.bind(api.get_num_entries, "zip_get_num_entries");
    b.bind(api.get_name, "zip_get_name");
    b.bind(api.fopen_index, "zip_fopen_index");
    b.bind(api.fread, "zip_fread");
    b.bind(api.fclose, "zip_fclose");
    b.bind(api.close, "zip_close");
  }, error);
}

}  // namespace rt
