/*
 * Slides live entries down over the gaps in one pass, keeping their order and updating each moved
 * object's listIndex_.
 */
#include "engine/core/ObjectList.h"

namespace engine {

void ObjectList::CloseUp() {
  size_t write = 0;
  for (size_t read = 0; read < entries_.size(); ++read) {
    if (!entries_[read]) continue;
    if (write != read) {
      entries_[write] = std::move(entries_[read]);
      entries_[write]->listIndex_ = write;
    }
    ++write;
  }
  entries_.resize(write);
  gaps_ = 0;
}

}  // namespace engine
