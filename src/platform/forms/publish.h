// A form's published fields, handlers and message handlers: the table through which a form
// description binds its components and events to the form, by name, and through which window
// messages reach the form's message handlers. Each form class fills it in Publish().
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>

#include "platform/forms/component.h"
#include "platform/forms/controls.h"

namespace forms {

// Readable name of a C++ class, without namespaces ("TCheckBox").
std::string TypeName(const std::type_info& type);

class Publisher {
 public:
  explicit Publisher(TObject* self) : self_(self) {}

  // A published field: the component of that name is stored into it once created.
  template <class T>
  void Field(const std::string& name, T*& field) {
    fields_[Key(name)] = FieldBinding{TypeName(typeid(T)), [&field](TComponent* c) {
                                        T* typed = dynamic_cast<T*>(c);
                                        if (typed) field = typed;
                                        return typed != nullptr;
                                      }};
  }

  // A published handler: a member function of the form, bound to events by name.
  template <class F, class... Args>
  void Handler(const std::string& name, void (F::*method)(Args...)) {
    F* object = dynamic_cast<F*>(self_);
    handlers_[Key(name)] = std::function<void(Args...)>(
        [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); });
  }

  // A message handler: runs for that message number instead of the default handling.
  template <class F>
  void Message(win::UINT message, void (F::*method)(TMessage&)) {
    F* object = dynamic_cast<F*>(self_);
    messages_[message] = [object, method](TMessage& m) { (object->*method)(m); };
  }

  struct FieldBinding {
    std::string typeName;
    std::function<bool(TComponent*)> bind;  // false: the component is of another class
  };

  const FieldBinding* FindField(const std::string& name) const;
  const std::any* FindHandler(const std::string& name) const;
  const std::function<void(TMessage&)>* FindMessage(win::UINT message) const;

 private:
  static std::string Key(const std::string& name);
  TObject* self_;
  std::map<std::string, FieldBinding> fields_;
  std::map<std::string, std::any> handlers_;
  std::map<win::UINT, std::function<void(TMessage&)>> messages_;
};

}  // namespace forms
