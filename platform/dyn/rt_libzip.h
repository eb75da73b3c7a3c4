// rt_libzip: the ZIP archive reader (libzip), loaded where it is first used (rt_library.h).
#pragma once

#include <zip.h>

#include <string>

namespace rt {

struct LibzipApi {
  decltype(&::zip_open) open;
  decltype(&::zip_get_num_entries) get_num_entries;
  decltype(&::zip_get_name) get_name;
  decltype(&::zip_fopen_index) fopen_index;
  decltype(&::zip_fread) fread;
  decltype(&::zip_fclose) fclose;
  decltype(&::zip_close) close;
};

// libzip's table; null when it cannot be used (*error the message).
LibzipApi const* libzipApi(std::string* error = nullptr);

}  // namespace rt
