// The browser's local storage for the unit tests under Node: items in a Map, with switches to
// make it refuse every write (switched off) or hold at most so many characters (full). Plain
// old JavaScript: the toolchain's optimiser reads this file too.
"use strict";

globalThis.storageShim = { items: new Map(), disabled: false, quota: Infinity };

// Characters held, names and values, with `name` holding `value` instead of what it holds now.
function storedSize(name, value) {
  var size = 0;
  storageShim.items.forEach(function (v, n) {
    if (n !== name) size += n.length + v.length;
  });
  return size + name.length + value.length;
}

globalThis.localStorage = {
  get length() {
    return storageShim.items.size;
  },
  key: function (i) {
    return i < storageShim.items.size ? Array.from(storageShim.items.keys())[i] : null;
  },
  getItem: function (name) {
    return storageShim.items.has(name) ? storageShim.items.get(name) : null;
  },
  setItem: function (name, value) {
    name = String(name);
    value = String(value);
    if (storageShim.disabled || storedSize(name, value) > storageShim.quota) throw new Error("QuotaExceededError");
    storageShim.items.set(name, value);
  },
  removeItem: function (name) {
    storageShim.items.delete(name);
  },
};
