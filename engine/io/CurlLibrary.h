#pragma once
// The URL transfer library, loaded on the first transfer rather than at start-up: it and the
// libraries it pulls in cost several milliseconds to load, and most runs read no URL.
// Internal to engine/io (WebRequest uses it).

#include <curl/curl.h>

#include <string>

namespace engine {

struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
  CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
  const char* (*easy_strerror)(CURLcode code);
  void (*easy_cleanup)(CURL* easy);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
  CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
  CURLMcode (*multi_perform)(CURLM* multi, int* running);
  CURLMsg* (*multi_info_read)(CURLM* multi, int* queued);
  CURLMcode (*multi_poll)(CURLM* multi, struct curl_waitfd* fds, unsigned int count, int timeoutMs,
                          int* ready);
  const char* (*multi_strerror)(CURLMcode code);
  CURLMcode (*multi_cleanup)(CURLM* multi);

  // The library, loaded and initialised once; null when it cannot be, with the reason in `why`.
  static const CurlLibrary* Get(std::string& why);
};

}  // namespace engine
