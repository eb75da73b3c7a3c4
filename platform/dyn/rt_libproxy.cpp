/*
 * Binds the libproxy calls that create a factory, query it and free the results and the factory;
 * if one is missing, libproxyApi gives null, not a partial table.
 */
#include "platform/dyn/rt_libproxy.h"

#include "platform/dyn/rt_library.h"

namespace rt {

namespace {
LoadedApi<LibproxyApi> loaded;
}  // namespace

LibproxyApi const* libproxyApi(std::string* error) {
  return libraryApi<LibproxyApi>(loaded, QV_SONAME_LIBPROXY, libraryText::kLibproxy, [](LibraryBinder& b, LibproxyApi& api) {
    b.bind(api.factory_new, "px_proxy_factory_new");
    b.bind(api.factory_get_proxies, "px_proxy_factory_get_proxies");
    b.bind(api.factory_free_proxies, "px_proxy_factory_free_proxies");
    b.bind(api.factory_free, "px_proxy_factory_free");
  }, error);
}

}  // namespace rt
