/*
 * Resolves the libcurl functions into one process-wide table on the first curlApi call; later
 * calls from any thread get that same table or the same failure.
 */
#include "platform/dyn/rt_curl.h"

#include "platform/dyn/rt_library.h"

namespace rt {

namespace {
LoadedApi<CurlApi> loaded;
}  // namespace

CurlApi const* curlApi(std::string* error) {
  return libraryApi<CurlApi>(loaded, QV_SONAME_CURL, libraryText::kCurl, [](LibraryBinder& b, CurlApi& api) {
    // Only looked up here, never called: libcurl's global setup is left to the caller.
    b.bind(api.global_init, "curl_global_init");
    b.bind(api.easy_init, "curl_easy_init");
    b.bind(api.easy_setopt, "curl_easy_setopt");
    b.bind(api.easy_perform, "curl_easy_perform");
    b.bind(api.easy_getinfo, "curl_easy_getinfo");
    b.bind(api.easy_cleanup, "curl_easy_cleanup");
    b.bind(api.slist_append, "curl_slist_append");
    b.bind(api.slist_free_all, "curl_slist_free_all");
  }, error);
}

}  // namespace rt
