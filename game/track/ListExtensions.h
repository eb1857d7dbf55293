#pragma once
// Generic list helpers used by track building and the rivals' luck rolls.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

class ListExtensions {
 public:
  // Shared-generator shuffle. k is drawn below n, never equal to it, so every element moves:
  // the result is a single cycle through all positions (deliberately not a uniform order).
  // The draws are taken a run at a time, each run as that many Range(0, n) calls would give them.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    constexpr int32_t kRun = 128;
    int32_t draws[kRun];
    int32_t n = Count(list);
    while (n > 1) {
      const int32_t run = std::min(n - 1, kRun);
      engine::Random::RangesDown(n - 1, run, draws);
      for (int32_t i = 0; i < run; ++i) {
        n--;
        std::iter_swap(list.begin() + draws[i], list.begin() + n);
      }
    }
  }

  // Seeded uniform shuffle; the same seed on equal lists gives equal results.
  template <class T>
  static void Shuffle(std::vector<T>& list, int32_t seed) {
    engine::SeededRandom random(seed);
    int32_t n = Count(list);
    while (n > 1) {
      int32_t k = random.Next(n);
      n--;
      std::iter_swap(list.begin() + k, list.begin() + n);
    }
  }

  // Element at a seeded random position. Throws std::out_of_range for an empty list.
  template <class T>
  static const T& GetRandomItem(const std::vector<T>& list, int32_t seed) {
    if (list.empty()) throw std::out_of_range("GetRandomItem on an empty list");
    engine::SeededRandom random(seed);
    return list[static_cast<std::size_t>(random.Next(Count(list)))];
  }

  // New dictionary mapping the i-th key to the i-th value of the reversed value list, both
  // taken in the dictionary's own enumeration order. Works with std::map (key order) and with
  // an insertion-ordered list of key/value pairs (std::vector<std::pair<K, V>>).
  template <class Dict>
  static Dict DictReverse(const Dict& dict) {
    std::vector<typename Dict::const_iterator> entries;
    for (auto it = dict.begin(); it != dict.end(); ++it) entries.push_back(it);
    Dict result;
    std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
      const auto& key = entries[i]->first;
      const auto& value = entries[count - 1 - i]->second;
      if constexpr (requires { result.emplace_back(key, value); }) {
        result.emplace_back(key, value);
      } else {
        result.emplace_hint(result.end(), key, value);
      }
    }
    return result;
  }

 private:
  template <class T>
  static int32_t Count(const std::vector<T>& list) {
    return static_cast<int32_t>(std::min<std::size_t>(list.size(), INT32_MAX));
  }
};
