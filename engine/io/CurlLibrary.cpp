/*
 * Loads libcurl at run time and fills a table of function pointers from it. The first call to Get
 * does the work, and later calls return the same table or the same failure text. A missing
 * library, a missing function or a failed start gives null with the reason in `why`.
 */
#include "engine/io/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace engine {

namespace {

constexpr const char* kLibraryName = "libcurl.so.4";

// The type of `slot` decides the cast, so each field must match the function it names. Only the
// first missing name is kept in `why`.
template <class F>
bool Bind(void* library, const char* name, F& slot, std::string& why) {
  slot = reinterpret_cast<F>(dlsym(library, name));
  if (!slot && why.empty()) why = std::string(kLibraryName) + " has no " + name;
  return slot != nullptr;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string& why) {
  static CurlLibrary library;
  static std::string failure;
  static bool loaded = false;
  static std::once_flag once;
  // Concurrent callers wait here until the first has finished, so the statics can be read below
  // without a lock.
  std::call_once(once, [] {
    // RTLD_NOW resolves the library's symbols at once, so a broken one fails here rather than in a
    // later call.
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      // dlerror may return null, which must not reach std::string.
      const char* error = dlerror();
      failure = std::string("cannot load ") + kLibraryName + (error ? std::string(": ") + error : "");
      return;
    }
    CurlLibrary& l = library;
    bool ok = Bind(handle, "curl_global_init", l.global_init, failure);
    // Bind stands left of `&& ok` so that it still runs after an earlier failure.
    ok = Bind(handle, "curl_easy_init", l.easy_init, failure) && ok;
    ok = Bind(handle, "curl_easy_setopt", l.easy_setopt, failure) && ok;
    ok = Bind(handle, "curl_easy_getinfo", l.easy_getinfo, failure) && ok;
    ok = Bind(handle, "curl_easy_strerror", l.easy_strerror, failure) && ok;
    ok = Bind(handle, "curl_easy_cleanup", l.easy_cleanup, failure) && ok;
    ok = Bind(handle, "curl_multi_init", l.multi_init, failure) && ok;
    ok = Bind(handle, "curl_multi_add_handle", l.multi_add_handle, failure) && ok;
    ok = Bind(handle, "curl_multi_remove_handle", l.multi_remove_handle, failure) && ok;
    ok = Bind(handle, "curl_multi_perform", l.multi_perform, failure) && ok;
    ok = Bind(handle, "curl_multi_info_read", l.multi_info_read, failure) && ok;
    ok = Bind(handle, "curl_multi_poll", l.multi_poll, failure) && ok;
    ok = Bind(handle, "curl_multi_strerror", l.multi_strerror, failure) && ok;
    ok = Bind(handle, "curl_multi_cleanup", l.multi_cleanup, failure) && ok;
    if (!ok) return;  // the library stays loaded; it is never unloaded anyway
    if (l.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      failure = "the URL transfer library did not start";
      return;
    }
    // Set last, so a partly filled table is never handed out.
    loaded = true;
  });
  if (!loaded) {
    why = failure;
    return nullptr;
  }
  return &library;
}

}  // namespace engine
