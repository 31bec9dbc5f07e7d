#include "platform/forms/component.h"

#include <algorithm>
#include <cctype>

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
  NotifyAll(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it == components_.end()) return;
  components_.erase(it);
  component->owner_ = nullptr;
  NotifyAll(component, TOperation::opRemove);
}

void TComponent::NotifyAll(TComponent* component, TOperation operation) {
  if (destroying_) return;
  Notification(component, operation);
  // Copy: a notification may destroy or insert components.
  const std::vector<TComponent*> others = components_;
  for (TComponent* c : others) {
    if (c != component) c->Notification(component, operation);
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
