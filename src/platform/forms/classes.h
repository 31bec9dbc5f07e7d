// The classes a form description may name, each with its property table (name → setter) and a
// way to create it. Property tables are inherited: a class finds a property in its own table
// first, then in its parent's.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/forms/component.h"
#include "platform/forms/controls.h"
#include "platform/forms/dfm.h"
#include "platform/forms/publish.h"

namespace forms {

class TForm;

// What a property setter may ask while a description is applied: typed values, handlers by
// name, references resolved at the end, and errors that name the description and line.
class LoadContext {
 public:
  LoadContext(std::string description, TForm& root, const Publisher& published)
      : description_(std::move(description)), root_(root), published_(published) {}

  [[noreturn]] void Fail(const std::string& message) const;
  void SetLine(int line) { line_ = line; }
  int Line() const { return line_; }
  const std::string& Description() const { return description_; }
  TForm& Root() const { return root_; }
  std::string RootClassName() const;

  int Int(const DfmValue& v) const;
  double Float(const DfmValue& v) const;
  bool Bool(const DfmValue& v) const;
  std::string String(const DfmValue& v) const;
  std::string Ident(const DfmValue& v) const;
  TColor Color(const DfmValue& v) const;
  std::vector<std::string> Set(const DfmValue& v) const;
  std::vector<std::string> Strings(const DfmValue& v) const;
  std::vector<std::uint8_t> Binary(const DfmValue& v) const;
  // An identifier out of a table of enumeration names.
  template <class E>
  E Enum(const DfmValue& v, std::initializer_list<std::pair<const char*, E>> names) const {
    const std::string ident = Ident(v);
    for (const auto& [name, value] : names) {
      if (SameText(ident, name)) return value;
    }
    Fail("Invalid property value '" + ident + "'");
  }
  // A published handler of the form, of exactly the event's type.
  template <class Event>
  Event Handler(const DfmValue& v) const {
    const std::string name = Ident(v);
    const std::any* handler = published_.FindHandler(name);
    if (!handler) Fail("Handler " + name + " is not published by " + RootClassName());
    const Event* typed = std::any_cast<Event>(handler);
    if (!typed) Fail("Handler " + name + " does not fit the event");
    return *typed;
  }
  // A component of the form named by the value, handed over once the whole tree is read.
  void Reference(const DfmValue& v, std::function<void(TComponent*)> assign);
  // Runs the deferred references; raises for a name that names no component.
  void ResolveReferences();

 private:
  struct Fixup {
    std::string name;
    int line;
    std::function<void(TComponent*)> assign;
  };
  std::string description_;
  TForm& root_;
  const Publisher& published_;
  int line_ = 0;
  std::vector<Fixup> fixups_;
};

using PropertySetter = std::function<void(TComponent&, const DfmValue&, LoadContext&)>;

struct ClassInfo {
  std::string name;
  const ClassInfo* parent = nullptr;
  std::function<TComponent*(TComponent* owner)> create;  // null: cannot be named in a description
  std::map<std::string, PropertySetter> properties;      // keys in lower case

  // The class's own setter or the nearest ancestor's; null when none has the property.
  const PropertySetter* FindProperty(const std::string& property) const;
  bool InheritsFrom(const std::string& className) const;

 private:
  // The answers given so far, by the name as the descriptions spell it: a form built again and
  // again asks the same names each time, and walking the ancestors' tables for each took much
  // of the time of building one. Forgotten whenever any class's table changes.
  mutable std::mutex foundMutex_;
  mutable std::unordered_map<std::string, const PropertySetter*> found_;
  mutable std::uint64_t foundGeneration_ = 0;
};

// Builder for one class's table.
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}
  ClassBuilder& Prop(const std::string& name, PropertySetter setter);
  // Known properties that only matter at design time on the old platform.
  ClassBuilder& Ignore(const std::string& name);

 private:
  ClassInfo& info_;
};

class ClassRegistry {
 public:
  // The registry with the standard classes of the platform in it.
  static ClassRegistry& Instance();

  // Registers a class; its parent must be registered already (empty for none).
  template <class T>
  ClassBuilder Register(const std::string& name, const std::string& parent) {
    return Add(name, parent, [](TComponent* owner) -> TComponent* { return new T(owner); });
  }
  // A class that exists only to carry properties for its descendants.
  ClassBuilder RegisterAbstract(const std::string& name, const std::string& parent);
  const ClassInfo* Find(const std::string& name) const;

 private:
  ClassRegistry();
  ClassBuilder Add(const std::string& name, const std::string& parent,
                   std::function<TComponent*(TComponent*)> create);
  std::map<std::string, std::unique_ptr<ClassInfo>> classes_;
};

// Typed setters for the common shapes of property.
template <class C>
C& As(TComponent& c, const LoadContext& ctx) {
  auto* typed = dynamic_cast<C*>(&c);
  if (!typed) ctx.Fail("Property does not apply to " + c.ClassName());
  return *typed;
}

template <class C>
PropertySetter IntProp(void (C::*set)(int)) {
  return [set](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    (As<C>(c, ctx).*set)(ctx.Int(v));
  };
}
template <class C>
PropertySetter IntField(int C::*field) {
  return [field](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    As<C>(c, ctx).*field = ctx.Int(v);
  };
}
template <class C>
PropertySetter BoolProp(void (C::*set)(bool)) {
  return [set](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    (As<C>(c, ctx).*set)(ctx.Bool(v));
  };
}
template <class C>
PropertySetter BoolField(bool C::*field) {
  return [field](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    As<C>(c, ctx).*field = ctx.Bool(v);
  };
}
template <class C>
PropertySetter StringProp(void (C::*set)(const std::string&)) {
  return [set](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    (As<C>(c, ctx).*set)(ctx.String(v));
  };
}
template <class C>
PropertySetter ColorProp(void (C::*set)(TColor)) {
  return [set](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    (As<C>(c, ctx).*set)(ctx.Color(v));
  };
}
template <class C, class E>
PropertySetter EnumProp(void (C::*set)(E), std::initializer_list<std::pair<const char*, E>> names) {
  std::vector<std::pair<const char*, E>> table(names);
  return [set, table](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    const std::string ident = ctx.Ident(v);
    for (const auto& [name, value] : table) {
      if (SameText(ident, name)) {
        (As<C>(c, ctx).*set)(value);
        return;
      }
    }
    ctx.Fail("Invalid property value '" + ident + "'");
  };
}
template <class C, class E>
PropertySetter EnumField(E C::*field, std::initializer_list<std::pair<const char*, E>> names) {
  std::vector<std::pair<const char*, E>> table(names);
  return [field, table](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    const std::string ident = ctx.Ident(v);
    for (const auto& [name, value] : table) {
      if (SameText(ident, name)) {
        As<C>(c, ctx).*field = value;
        return;
      }
    }
    ctx.Fail("Invalid property value '" + ident + "'");
  };
}
// An event property held as a public member.
template <class C, class Event>
PropertySetter EventField(Event C::*member) {
  return [member](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    As<C>(c, ctx).*member = ctx.template Handler<Event>(v);
  };
}
// An event property with a setter.
template <class C, class Event>
PropertySetter EventProp(void (C::*set)(Event)) {
  return [set](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    (As<C>(c, ctx).*set)(ctx.template Handler<Event>(v));
  };
}
// A reference to another component of the form, of class T.
template <class C, class T>
PropertySetter RefProp(void (C::*set)(T*)) {
  return [set](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    C* self = &As<C>(c, ctx);
    const LoadContext* context = &ctx;
    const int line = ctx.Line();
    ctx.Reference(v, [self, set, context, line](TComponent* target) {
      T* typed = dynamic_cast<T*>(target);
      if (!typed) {
        throw EReadError(context->Description(), line,
                         target->Name() + " is not a " + TypeName(typeid(T)));
      }
      (self->*set)(typed);
    });
  };
}
template <class C, class T>
PropertySetter RefField(T* C::*field) {
  return [field](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    C* self = &As<C>(c, ctx);
    const LoadContext* context = &ctx;
    const int line = ctx.Line();
    ctx.Reference(v, [self, field, context, line](TComponent* target) {
      T* typed = dynamic_cast<T*>(target);
      if (!typed) {
        throw EReadError(context->Description(), line,
                         target->Name() + " is not a " + TypeName(typeid(T)));
      }
      self->*field = typed;
    });
  };
}

// Helpers shared by the units' registrations.

// A font property: applies the value to the control's own font, which stops following the parent.
PropertySetter FontProp(void (*apply)(TFont&, const DfmValue&, LoadContext&));
// Picture data as the old platform stored it (or encoded image bytes as they are).
PropertySetter PictureData(void (*set)(TComponent&, std::vector<std::uint8_t>));
// Our own addition: a picture taken from the program's resources by name.
PropertySetter PictureResource(void (*set)(TComponent&, std::vector<std::uint8_t>));

}  // namespace forms
