/*
 * Looks up a form's published fields, handlers and message handlers, and returns null for anything
 * not registered. Field and handler names are lowercased before lookup, so "Button1" and "BUTTON1"
 * find the same entry. Message lookups use the number exactly. TypeName turns a type_info into a
 * readable class name for error texts.
 */
#include "platform/forms/publish.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <memory>

namespace forms {

std::string TypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  // A failed demangle gives a nonzero status or a null pointer, and then the raw name from
  // type_info is kept.
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Only the part after the last "::" is returned, so "forms::TCheckBox" becomes "TCheckBox".
  const auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string Publisher::Key(const std::string& name) {
  // Names are matched without regard to case, as the form library's identifiers are.
  std::string key = name;
  for (char& c : key)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

const Publisher::FieldBinding* Publisher::FindField(const std::string& name) const {
  auto it = fields_.find(Key(name));
  return it == fields_.end() ? nullptr : &it->second;
}

const std::any* Publisher::FindHandler(const std::string& name) const {
  auto it = handlers_.find(Key(name));
  return it == handlers_.end() ? nullptr : &it->second;
}

const std::function<void(TMessage&)>* Publisher::FindMessage(win::UINT message) const {
  auto it = messages_.find(message);
  return it == messages_.end() ? nullptr : &it->second;
}

}  // namespace forms
