/*
 * Passes a component's requests on to the engine of the object it sits on, and keeps its enabled
 * flag and its named operations itself. Before there is an object, SetEnabled and SetTicking only
 * store their value, which the engine reads when it attaches and activates the component.
 */
#include "engine/core/Component.h"

#include "engine/core/BlockPool.h"
#include "engine/core/Engine.h"

namespace engine {

Component::~Component() = default;

void* Component::operator new(std::size_t size) { return BlockPool::TakeSized(size); }

void Component::operator delete(void* block, std::size_t size) { BlockPool::GiveSized(block, size); }

Engine& Component::GetEngine() const { return object_->GetEngine(); }
const std::string& Component::Name() const { return object_->Name(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_) GetEngine().SetComponentEnabled(*this, enabled);
}

// live_ is set only on an attached component, so testing it first keeps a null object_ from being
// read. Marking an object for destruction leaves live_ set, hence the other two tests.
bool Component::IsActiveAndEnabled() const { return live_ && !destroying_ && !object_->IsDestroying(); }

bool Component::IsDestroying() const { return destroying_ || (object_ && object_->IsDestroying()); }

void Component::Invoke(const std::string& name, float delay) { GetEngine().AddInvoke(*this, name, delay); }

void Component::CancelInvoke(const std::string& name) { GetEngine().CancelInvoke(*this, name); }

bool Component::IsInvoking(const std::string& name) const { return GetEngine().IsInvoking(*this, name); }

bool Component::CallOperation(const std::string& name) {
  auto it = operations_.find(name);
  if (it == operations_.end()) return false;
  auto operation = it->second;  // the call may register or replace operations
  operation();
  return true;
}

void Component::SetTicking(unsigned mask) {
  ticking_ = mask;
  // Only adds to the engine's tick lists: a bit taken out of the mask leaves its entry there, and
  // RunTicks skips it.
  if (object_) GetEngine().RegisterTicks(*this);
}

void Component::RegisterOperation(const std::string& name, std::function<void()> operation) {
  operations_[name] = std::move(operation);
}

}  // namespace engine
