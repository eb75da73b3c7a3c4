// rt_curl: the HTTP client library (libcurl), loaded where it is first used (rt_library.h).
// Its types and constants come from its own header; its functions are called through the table.
#pragma once

#include <curl/curl.h>

#include <string>

namespace rt {

struct CurlApi {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
};

// libcurl's table; null when it cannot be used (*error the message).
CurlApi const* curlApi(std::string* error = nullptr);

}  // namespace rt
