#pragma once
// Test control of the local storage stand-in (storage-shim.js): clear it, switch it off, give it
// a quota, and read or plant raw items.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

// The JavaScript in this file is not C++: the formatter would break it.
// clang-format off

namespace storage_shim {

inline void Reset() {
  EM_ASM({
    storageShim.items.clear();
    storageShim.disabled = false;
    storageShim.quota = Infinity;
  });
}
inline void SetDisabled(bool disabled) { EM_ASM({ storageShim.disabled = !!$0; }, disabled); }
// At most this many characters more than it holds now; below 0 lifts the quota.
inline void SetRoomLeft(int characters) {
  EM_ASM(
      {
        var held = 0;
        storageShim.items.forEach(function(v, n) { held += n.length + v.length; });
        storageShim.quota = $0 < 0 ? Infinity : held + $0;
      },
      characters);
}
inline void Plant(const std::string& name, const std::string& value) {
  EM_ASM({ storageShim.items.set(UTF8ToString($0), UTF8ToString($1)); }, name.c_str(), value.c_str());
}
inline int Count() { return EM_ASM_INT({ return storageShim.items.size; }); }

inline std::optional<std::string> Item(const std::string& name) {
  char* text = reinterpret_cast<char*>(static_cast<intptr_t>(EM_ASM_INT(
      {
        var value = storageShim.items.get(UTF8ToString($0));
        if (value === undefined) return 0;
        var size = lengthBytesUTF8(value) + 1;
        var text = _malloc(size);
        stringToUTF8(value, text, size);
        return text;
      },
      name.c_str())));
  if (!text) return std::nullopt;
  std::string value(text);
  std::free(text);
  return value;
}

}  // namespace storage_shim
// clang-format on
