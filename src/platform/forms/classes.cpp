/*
 * Applies the values of a form description to components and keeps the table of classes a
 * description may name. LoadContext checks each value's kind, converts it, and raises EReadError
 * naming the description and the line last given to SetLine. Component references are queued and
 * resolved against the root form only when ResolveReferences runs after the tree is read.
 * ClassRegistry stores ClassInfo entries under lower-cased names, each linked to an already
 * registered parent, and ClassBuilder fills a class's property table. FindProperty walks that
 * parent chain and caches its answers per class; a shared generation counter, bumped by every Prop
 * and Add, drops those cached answers after any table changes.
 */
#include "platform/forms/classes.h"

#include <atomic>
#include <cctype>
#include <limits>

#include "platform/forms/buttons.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/component.h"
#include "platform/forms/controls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/resources.h"
#include "platform/forms/stdctrls.h"

namespace forms {
namespace {

// Lower-cases byte by byte through unsigned char, since tolower on a negative char is undefined;
// class and property tables are keyed in this form so that lookups ignore case.
std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Gives the found half of a mismatch message, e.g. "Integer expected but a string found"; the
// trailing return covers a kind outside the listed enumerators.
const char* KindName(DfmValue::Kind kind) {
  switch (kind) {
    case DfmValue::Kind::Integer:
      return "an integer";
    case DfmValue::Kind::Float:
      return "a number";
    case DfmValue::Kind::String:
      return "a string";
    case DfmValue::Kind::Ident:
      return "an identifier";
    case DfmValue::Kind::Set:
      return "a set";
    case DfmValue::Kind::List:
      return "a list";
    case DfmValue::Kind::Binary:
      return "binary data";
  }
  return "a value";
}

}  // namespace

// ---------------------------------------------------------------- LoadContext

void LoadContext::Fail(const std::string& message) const {
  // The line is whatever SetLine last stored, so it must be set before each property is applied;
  // because Fail is declared noreturn, Bool and Color can end without a return.
  throw EReadError(description_, line_, message);
}

std::string LoadContext::RootClassName() const {
  return TypeName(typeid(root_));
}

int LoadContext::Int(const DfmValue& v) const {
  // Accepts only integer values and rejects those outside 32 bits rather than truncating them:
  // 3000000000 fails with "Integer out of range".
  if (v.kind != DfmValue::Kind::Integer)
    Fail(std::string("Integer expected but ") + KindName(v.kind) + " found");
  if (v.integer < std::numeric_limits<std::int32_t>::min() ||
      v.integer > std::numeric_limits<std::int32_t>::max()) {
    Fail("Integer out of range");
  }
  return static_cast<int>(v.integer);
}

double LoadContext::Float(const DfmValue& v) const {
  // An integer is accepted where a number is wanted, so 12 reads as 12.0.
  if (v.kind == DfmValue::Kind::Integer) return static_cast<double>(v.integer);
  if (v.kind != DfmValue::Kind::Float)
    Fail(std::string("Number expected but ") + KindName(v.kind) + " found");
  return v.number;
}

bool LoadContext::Bool(const DfmValue& v) const {
  // Only the identifiers True and False, in any case, are booleans; a string "True" or the integer
  // 1 fails.
  if (v.kind == DfmValue::Kind::Ident) {
    if (SameText(v.text, "True")) return true;
    if (SameText(v.text, "False")) return false;
  }
  Fail("True or False expected");
}

std::string LoadContext::String(const DfmValue& v) const {
  if (v.kind != DfmValue::Kind::String)
    Fail(std::string("String expected but ") + KindName(v.kind) + " found");
  return v.text;
}

std::string LoadContext::Ident(const DfmValue& v) const {
  if (v.kind != DfmValue::Kind::Ident)
    Fail(std::string("Identifier expected but ") + KindName(v.kind) + " found");
  return v.text;
}

TColor LoadContext::Color(const DfmValue& v) const {
  // An integer colour goes through Int, so the same 32-bit range check applies; otherwise only an
  // identifier that IdentToColor knows is accepted.
  if (v.kind == DfmValue::Kind::Integer) return Int(v);
  TColor color = 0;
  if (v.kind == DfmValue::Kind::Ident && IdentToColor(v.text, color)) return color;
  Fail("Invalid colour value");
}

std::vector<std::string> LoadContext::Set(const DfmValue& v) const {
  if (v.kind != DfmValue::Kind::Set)
    Fail(std::string("Set expected but ") + KindName(v.kind) + " found");
  return v.set;
}

std::vector<std::string> LoadContext::Strings(const DfmValue& v) const {
  if (v.kind != DfmValue::Kind::List)
    Fail(std::string("List of strings expected but ") + KindName(v.kind) + " found");
  std::vector<std::string> out;
  // Every item must itself be a string; the first one that is not fails with String's message at
  // the current line.
  for (const DfmValue& item : v.list)
    out.push_back(String(item));
  return out;
}

std::vector<std::uint8_t> LoadContext::Binary(const DfmValue& v) const {
  if (v.kind != DfmValue::Kind::Binary)
    Fail(std::string("Binary data expected but ") + KindName(v.kind) + " found");
  return v.bytes;
}

void LoadContext::Reference(const DfmValue& v, std::function<void(TComponent*)> assign) {
  // The name's kind is checked now, and the current line is stored so that a failure during
  // resolution still points at the property's own line.
  fixups_.push_back(Fixup{Ident(v), line_, std::move(assign)});
}

void LoadContext::ResolveReferences() {
  for (const Fixup& f : fixups_) {
    // The root form's own name, compared without case, refers to the form itself; any other name
    // goes through the root's FindComponent.
    TComponent* target = SameText(f.name, root_.Name()) ? &root_ : root_.FindComponent(f.name);
    if (!target) throw EReadError(description_, f.line, "Component " + f.name + " not found");
    // An EReadError from an assigner, such as a RefProp type mismatch, already names its line and
    // passes through; any other std::exception is rewrapped with this fixup's line.
    try {
      f.assign(target);
    } catch (const EReadError&) {
      throw;
    } catch (const std::exception& e) {
      throw EReadError(description_, f.line, e.what());
    }
  }
  // Cleared only after every fixup has run, so a second call does nothing; if one throws, the list
  // keeps all of them.
  fixups_.clear();
}

// ---------------------------------------------------------------- ClassInfo

namespace {
// Changes with every property or class added, so that remembered lookups are not trusted past
// a change of the tables they came from.
std::atomic<std::uint64_t> tablesGeneration{1};
}  // namespace

const PropertySetter* ClassInfo::FindProperty(const std::string& property) const {
  std::lock_guard lock(foundMutex_);
  const std::uint64_t generation = tablesGeneration.load();
  // foundGeneration_ starts at 0 and the counter at 1, so the first lookup always starts from an
  // empty cache.
  if (foundGeneration_ != generation) {
    found_.clear();
    foundGeneration_ = generation;
  }
  // Keyed by the spelling asked for, not the lowered key, so Caption and caption are cached
  // separately but give the same pointer.
  if (auto known = found_.find(property); known != found_.end()) return known->second;
  const PropertySetter* setter = nullptr;
  const std::string key = Lower(property);
  for (const ClassInfo* c = this; c && !setter; c = c->parent) {
    auto it = c->properties.find(key);
    if (it != c->properties.end()) setter = &it->second;
  }
  // Misses are remembered as null too; a pointer to a std::map value stays valid when other
  // entries are inserted.
  found_.emplace(property, setter);
  return setter;
}

bool ClassInfo::InheritsFrom(const std::string& className) const {
  for (const ClassInfo* c = this; c; c = c->parent) {
    if (SameText(c->name, className)) return true;
  }
  return false;
}

ClassBuilder& ClassBuilder::Prop(const std::string& name, PropertySetter setter) {
  // A second Prop for the same name, in any case, replaces the first setter in this table; the
  // counter bump drops every class's cached lookups.
  info_.properties[Lower(name)] = std::move(setter);
  ++tablesGeneration;
  return *this;
}

ClassBuilder& ClassBuilder::Ignore(const std::string& name) {
  // The setter does nothing and does not even check the value's kind.
  return Prop(name, [](TComponent&, const DfmValue&, LoadContext&) {});
}

// ---------------------------------------------------------------- ClassRegistry

ClassBuilder ClassRegistry::Add(const std::string& name, const std::string& parent,
                                std::function<TComponent*(TComponent*)> create) {
  auto info = std::make_unique<ClassInfo>();
  info->name = name;
  info->create = std::move(create);
  // The parent is looked up before the class is stored, so a missing parent throws without leaving
  // an entry behind.
  if (!parent.empty()) {
    info->parent = Find(parent);
    if (!info->parent) throw win::EComponentError("Class " + parent + " not registered");
  }
  // The ClassInfo lives in its own heap block, so this reference and the parent pointers of
  // descendants stay valid as the map grows.
  ClassInfo& ref = *info;
  classes_[Lower(name)] = std::move(info);
  ++tablesGeneration;
  return ClassBuilder(ref);
}

ClassBuilder ClassRegistry::RegisterAbstract(const std::string& name, const std::string& parent) {
  // A null create marks the class as one that a description cannot name.
  return Add(name, parent, nullptr);
}

const ClassInfo* ClassRegistry::Find(const std::string& name) const {
  auto it = classes_.find(Lower(name));
  return it == classes_.end() ? nullptr : it->second.get();
}

ClassRegistry& ClassRegistry::Instance() {
  // Built on the first call; a function-local static is initialised once, even with concurrent
  // callers.
  static ClassRegistry registry;
  return registry;
}

// Each unit registers its own classes; a parent's unit comes before its descendants'.
ClassRegistry::ClassRegistry() {
  // Add throws when a parent is missing, so a call naming a parent that only a later call
  // registers would fail.
  RegisterComponentClass(*this);
  RegisterControls(*this);
  RegisterForms(*this);
  RegisterStdCtrls(*this);
  RegisterExtCtrls(*this);
  RegisterButtons(*this);
  RegisterComCtrls(*this);
}

// ---------------------------------------------------------------- shared property helpers

PropertySetter FontProp(void (*apply)(TFont&, const DfmValue&, LoadContext&)) {
  // The component must be a TControl, or As fails; the value is applied to the font inside
  // ModifyFont.
  return [apply](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    As<TControl>(c, ctx).ModifyFont([&](TFont& f) { apply(f, v, ctx); });
  };
}

namespace {

// Picture data as the old platform stored it: a length-prefixed class name, then for a bitmap
// a 32-bit size and the file; encoded image bytes without that prefix are taken as they are.
std::vector<std::uint8_t> PictureBytes(std::vector<std::uint8_t> bytes) {
  if (bytes.empty()) return bytes;
  const std::size_t nameLength = bytes[0];
  // A zero first byte, or a length running past the data, means there is no prefix, and the bytes
  // are returned unchanged.
  if (nameLength == 0 || nameLength + 1 > bytes.size()) return bytes;
  const std::string className(bytes.begin() + 1,
                              bytes.begin() + 1 + static_cast<std::ptrdiff_t>(nameLength));
  // The bytes are also returned unchanged unless the prefix forms an identifier starting with T.
  if (!IsValidIdent(className) || className[0] != 'T') return bytes;
  std::size_t start = 1 + nameLength;
  // A byte 7, then TBitmap, then four size bytes and the file give start = 1 + 7 + 4 = 12, so only
  // the file is returned; with fewer than four bytes after the name, the size is not skipped.
  if (className == "TBitmap" && bytes.size() >= start + 4) start += 4;
  return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
}

}  // namespace

PropertySetter PictureData(void (*set)(TComponent&, std::vector<std::uint8_t>)) {
  // The value must be binary data; the prefix is stripped before set sees the bytes.
  return [set](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    set(c, PictureBytes(ctx.Binary(v)));
  };
}

// Our own addition: a picture taken from the program's resources by name.
PropertySetter PictureResource(void (*set)(TComponent&, std::vector<std::uint8_t>)) {
  return [set](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    // The value is a resource name string; a name that Resources::Find does not know fails at the
    // current line.
    const std::string name = ctx.String(v);
    auto bytes = Resources::Find(name);
    if (!bytes) ctx.Fail("Resource " + name + " not found");
    set(c, std::move(*bytes));
  };
}

}  // namespace forms
