#include "platform/forms/component.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "platform/forms/classes.h"
#include "platform/win/sysutils.h"

namespace forms {

bool IsValidIdent(const std::string& name) {
  if (name.empty()) return false;
  const auto first = static_cast<unsigned char>(name[0]);
  if (!(std::isalpha(first) || first == '_')) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || u == '_';
  });
}

bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  destroying_ = true;
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* last = components_.back();
    RemoveComponent(last);
    Free(last);
  }
}

void TComponent::Free(TComponent* component) {
  if (!component) return;
  component->BeforeDestruction();
  delete component;
}

void TComponent::SetName(const std::string& name) {
  if (name == name_) return;
  if (!name.empty() && !IsValidIdent(name)) {
    throw win::EComponentError("''" + name + "'' is not a valid component name");
  }
  if (!name.empty() && owner_) {
    TComponent* other = owner_->FindComponent(name);
    if (other && other != this) {
      throw win::EComponentError("A component named " + name + " already exists");
    }
  }
  name_ = name;
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_) {
    if (SameText(c->Name(), name)) return c;
  }
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->owner_ == this) return;
  if (component->owner_) component->owner_->RemoveComponent(component);
  if (!component->name_.empty() && FindComponent(component->name_)) {
    throw win::EComponentError("A component named " + component->name_ + " already exists");
  }
  components_.push_back(component);
  component->owner_ = this;
  // While the owner reads its description, the components it gains are only being read and hold
  // no references to each other yet (they are resolved once all are read): only the owner is
  // told. Telling every component of every other made reading a form of hundreds of components
  // grow with their square.
  if (loading_) {
    Notification(component, TOperation::opInsert);
  } else {
    NotifyAll(component, TOperation::opInsert);
  }
}

void TComponent::RemoveComponent(TComponent* component) {
  // From the back: components mostly go last first, as their owner or parent frees them.
  auto it = std::find(components_.rbegin(), components_.rend(), component);
  if (it == components_.rend()) return;
  components_.erase(std::next(it).base());
  component->owner_ = nullptr;
  NotifyAll(component, TOperation::opRemove);
}

void TComponent::NotifyAll(TComponent* component, TOperation operation) {
  if (destroying_) return;
  Notification(component, operation);
  // The last first, without a copy of the list (a form of hundreds of components is told of each
  // one it gains): a notification may free or add components, so the index is kept within the
  // list as it is after each call.
  for (std::size_t i = components_.size(); i > 0;) {
    --i;
    TComponent* c = components_[i];
    if (c != component) c->Notification(component, operation);
    i = std::min(i, components_.size());
  }
}

void TComponent::Loaded() {
  loading_ = false;
}

void TComponent::Notification(TComponent*, TOperation) {}

// ---------------------------------------------------------------- registration

void RegisterComponentClass(ClassRegistry& registry) {
  registry.RegisterAbstract("TComponent", "").Prop("Tag", IntProp(&TComponent::SetTag));
}

}  // namespace forms
