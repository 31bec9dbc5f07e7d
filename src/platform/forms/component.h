// TObject and TComponent: ownership, names, tags and the loading state.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace forms {

class TObject {
 public:
  virtual ~TObject() = default;
  // The class name as form descriptions spell it ("TPanel").
  virtual std::string ClassName() const { return "TObject"; }
};

// A method pointer of the form library: code and object, held as a callable.
using TNotifyEvent = std::function<void(TObject* Sender)>;

enum class TOperation { opInsert, opRemove };

// A component owns the components created with it as owner. Destroying an owner destroys what
// it owns, the last created first; a component that is destroyed on its own leaves its owner's
// list at once, and the owner's other components are told (Notification), so references to it
// can be cleared.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  std::string ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  // Raises EComponentError for a name that is not an identifier or is taken within the owner.
  virtual void SetName(const std::string& name);
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const {
    return components_.at(static_cast<std::size_t>(index));
  }
  // The owned component with that name (names compare without regard to case), or null.
  TComponent* FindComponent(const std::string& name) const;
  // Takes over ownership; the component leaves its former owner.
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  // Loading: while a form description is read into the component, setters only store.
  bool Loading() const { return loading_; }
  bool Destroying() const { return destroying_; }
  void BeginLoading() { loading_ = true; }
  // End of loading; descendants finish their set-up after calling this.
  virtual void Loaded();

  // Frees a component: BeforeDestruction while it is still whole, then the destructors.
  // Components are always freed this way (owners and parents do so too), so that handlers
  // that run at destruction see the complete object.
  static void Free(TComponent* component);

 protected:
  // Told about components inserted into or removed from the owner this component belongs to.
  virtual void Notification(TComponent* component, TOperation operation);
  // Runs before any destructor; the component is marked as going away.
  virtual void BeforeDestruction() { destroying_ = true; }
  // Marks the component as going away before its descendants' destructors run.
  void BeginDestroy() { destroying_ = true; }
  // Destroys the owned components now, the last first; subclasses that must tear down owned
  // components while they are still fully themselves call it from their destructor.
  void DestroyComponents();

 private:
  void NotifyAll(TComponent* component, TOperation operation);

  TComponent* owner_ = nullptr;
  std::string name_;
  int tag_ = 0;
  std::vector<TComponent*> components_;
  bool loading_ = false;
  bool destroying_ = false;
};

bool IsValidIdent(const std::string& name);
bool SameText(const std::string& a, const std::string& b);

class ClassRegistry;
// Registers TComponent and its property for form descriptions.
void RegisterComponentClass(ClassRegistry& registry);

}  // namespace forms
