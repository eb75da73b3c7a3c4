// rt_libproxy: the user's proxy configuration (libproxy), loaded where it is first used
// (rt_library.h).
#pragma once

#include <proxy.h>

#include <string>

namespace rt {

struct LibproxyApi {
  decltype(&::px_proxy_factory_new) factory_new;
  decltype(&::px_proxy_factory_get_proxies) factory_get_proxies;
  decltype(&::px_proxy_factory_free_proxies) factory_free_proxies;
  decltype(&::px_proxy_factory_free) factory_free;
};

// libproxy's table; null when it cannot be used (*error the message).
LibproxyApi const* libproxyApi(std::string* error = nullptr);

}  // namespace rt
