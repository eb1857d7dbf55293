#pragma once
// A list of typed callbacks. Each one is removed by its token, or bound to an owner component
// and then never called once that component is destroyed or marked for destruction.
// Callbacks added while the list runs wait for the next run; callbacks removed while it runs
// are not called after their removal.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

template <class... Args>
class Listeners {
 public:
  using Callback = std::function<void(Args...)>;

  int AddListener(Callback callback) { return Add(nullptr, std::move(callback)); }
  int AddListener(Component& owner, Callback callback) { return Add(&owner, std::move(callback)); }
  void RemoveListener(int token) {
    for (Entry& e : entries_) {
      if (e.token == token) e.removed = true;
    }
    Compact();
  }
  void RemoveAllListeners() {
    for (Entry& e : entries_) e.removed = true;
    Compact();
  }
  // Listeners still to be called (bound ones whose owner is gone do not count).
  int Count() const {
    int n = 0;
    for (const Entry& e : entries_) n += Callable(e) ? 1 : 0;
    return n;
  }

  void Invoke(Args... args) {
    ++depth_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      if (!Callable(entries_[i])) {
        entries_[i].removed = true;
        continue;
      }
      // Held here so the callback survives the list growing under it.
      std::shared_ptr<const Callback> callback = entries_[i].callback;
      (*callback)(args...);
    }
    --depth_;
    Compact();
  }

 private:
  struct Entry {
    int token = 0;
    bool bound = false;
    Ref<Component> owner;
    std::shared_ptr<const Callback> callback;
    bool removed = false;
  };

  int Add(Component* owner, Callback callback) {
    Entry e;
    e.token = nextToken_++;
    e.bound = owner != nullptr;
    e.owner = owner;
    e.callback = std::make_shared<const Callback>(std::move(callback));
    entries_.push_back(std::move(e));
    return entries_.back().token;
  }
  static bool Callable(const Entry& e) {
    if (e.removed || !e.callback || !*e.callback) return false;
    if (!e.bound) return true;
    const Component* owner = e.owner.Get();
    return owner && !owner->IsDestroying();
  }
  void Compact() {
    if (depth_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
  }

  std::vector<Entry> entries_;
  int nextToken_ = 1;
  int depth_ = 0;
};

}  // namespace engine
