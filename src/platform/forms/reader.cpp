#include "platform/forms/reader.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/forms/classes.h"
#include "platform/forms/dfm.h"
#include "platform/forms/forms.h"
#include "platform/forms/resources.h"

namespace forms {
namespace {

class Reader {
 public:
  Reader(TForm& form, const std::string& description)
      : form_(form), ctx_(description, form, form.Published()) {}

  void Read(const DfmObject& root) {
    const std::string formClass = TypeName(typeid(form_));
    if (!SameText(root.className, formClass)) {
      throw EReadError(ctx_.Description(), root.line,
                       "The description is of " + root.className + ", not of " + formClass);
    }
    form_.BeginLoading();
    created_.push_back(&form_);
    Guard(root.line, [&] { form_.SetName(root.name); });
    const ClassInfo* formInfo = ClassRegistry::Instance().Find("TForm");
    ApplyProperties(form_, *formInfo, root);
    for (const DfmObject& child : root.children)
      CreateComponent(child, &form_);
    ctx_.ResolveReferences();
    for (TComponent* c : created_)
      c->Loaded();
  }

 private:
  template <class Fn>
  void Guard(int line, Fn fn) {
    try {
      fn();
    } catch (const EReadError&) {
      throw;
    } catch (const std::exception& e) {
      throw EReadError(ctx_.Description(), line, e.what());
    }
  }

  void ApplyProperties(TComponent& component, const ClassInfo& info, const DfmObject& obj) {
    for (const DfmProperty& prop : obj.properties) {
      ctx_.SetLine(prop.line);
      const PropertySetter* setter = info.FindProperty(prop.name);
      if (!setter) {
        throw EReadError(ctx_.Description(), prop.line,
                         "Property " + prop.name + " does not exist in " + info.name);
      }
      Guard(prop.line, [&] { (*setter)(component, prop.value, ctx_); });
    }
  }

  void CreateComponent(const DfmObject& obj, TComponent* parent) {
    const ClassInfo* info = ClassRegistry::Instance().Find(obj.className);
    if (!info)
      throw EReadError(ctx_.Description(), obj.line, "Class " + obj.className + " not found");
    if (!info->create || info->InheritsFrom("TForm")) {
      throw EReadError(ctx_.Description(), obj.line,
                       "Class " + obj.className + " cannot be placed in a description");
    }
    TComponent* component = info->create(&form_);
    component->BeginLoading();
    created_.push_back(component);
    Guard(obj.line, [&] { component->SetName(obj.name); });
    // A named component without a published field lives on unbound: the form's code finds it
    // by name (FindComponent) or by class and tag. A field of another class is still an error.
    const Publisher::FieldBinding* field =
        obj.name.empty() ? nullptr : form_.Published().FindField(obj.name);
    if (field) {
      if (!field->bind(component)) {
        throw EReadError(ctx_.Description(), obj.line,
                         "Field " + obj.name + " is a " + field->typeName +
                             ", but the description makes a " + obj.className);
      }
    }
    if (auto* control = dynamic_cast<TControl*>(component)) {
      auto* parentControl = dynamic_cast<TWinControl*>(parent);
      if (!parentControl) {
        throw EReadError(ctx_.Description(), obj.line,
                         obj.className + " must lie on a windowed control");
      }
      Guard(obj.line, [&] { control->SetParent(parentControl); });
    } else if (!obj.children.empty()) {
      throw EReadError(ctx_.Description(), obj.children.front().line,
                       obj.className + " cannot contain components");
    }
    ApplyProperties(*component, *info, obj);
    for (const DfmObject& child : obj.children)
      CreateComponent(child, component);
  }

  TForm& form_;
  LoadContext ctx_;
  std::vector<TComponent*> created_;
};

// A resource's description, parsed on its first use only. Resources are compiled into the program
// and never change, and a form may be built from the same description again and again (a dialog
// opened once per card, over and over): parsing took most of the time of building one. Keyed by
// where the bytes lie, so a name registered anew with other bytes is parsed anew.
const DfmObject& ParsedResource(std::span<const std::uint8_t> bytes,
                                const std::string& resourceName) {
  static std::mutex mutex;
  static std::map<const std::uint8_t*, std::unique_ptr<const DfmObject>> parsed;
  std::lock_guard lock(mutex);
  std::unique_ptr<const DfmObject>& slot = parsed[bytes.data()];
  if (!slot) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    slot = std::make_unique<const DfmObject>(ParseFormDescription(text, resourceName));
  }
  // Entries are never removed or replaced, so the tree stays where it is.
  return *slot;
}

}  // namespace

void ReadForm(TForm& form, std::string_view text, const std::string& descriptionName) {
  const DfmObject root = ParseFormDescription(text, descriptionName);
  Reader(form, descriptionName).Read(root);
}

void ReadFormResource(TForm& form, const std::string& resourceName) {
  const auto bytes = Resources::View(resourceName);
  if (!bytes) throw EReadError(resourceName, 0, "Resource " + resourceName + " not found");
  Reader(form, resourceName).Read(ParsedResource(*bytes, resourceName));
}

}  // namespace forms
