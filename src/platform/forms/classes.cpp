#include "platform/forms/classes.h"

#include <atomic>
#include <cctype>
#include <limits>

#include "platform/forms/buttons.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/resources.h"
#include "platform/forms/stdctrls.h"

namespace forms {
namespace {

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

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
  throw EReadError(description_, line_, message);
}

std::string LoadContext::RootClassName() const {
  return TypeName(typeid(root_));
}

int LoadContext::Int(const DfmValue& v) const {
  if (v.kind != DfmValue::Kind::Integer)
    Fail(std::string("Integer expected but ") + KindName(v.kind) + " found");
  if (v.integer < std::numeric_limits<std::int32_t>::min() ||
      v.integer > std::numeric_limits<std::int32_t>::max()) {
    Fail("Integer out of range");
  }
  return static_cast<int>(v.integer);
}

double LoadContext::Float(const DfmValue& v) const {
  if (v.kind == DfmValue::Kind::Integer) return static_cast<double>(v.integer);
  if (v.kind != DfmValue::Kind::Float)
    Fail(std::string("Number expected but ") + KindName(v.kind) + " found");
  return v.number;
}

bool LoadContext::Bool(const DfmValue& v) const {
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
  fixups_.push_back(Fixup{Ident(v), line_, std::move(assign)});
}

void LoadContext::ResolveReferences() {
  for (const Fixup& f : fixups_) {
    TComponent* target = SameText(f.name, root_.Name()) ? &root_ : root_.FindComponent(f.name);
    if (!target) throw EReadError(description_, f.line, "Component " + f.name + " not found");
    try {
      f.assign(target);
    } catch (const EReadError&) {
      throw;
    } catch (const std::exception& e) {
      throw EReadError(description_, f.line, e.what());
    }
  }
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
  if (foundGeneration_ != generation) {
    found_.clear();
    foundGeneration_ = generation;
  }
  if (auto known = found_.find(property); known != found_.end()) return known->second;
  const PropertySetter* setter = nullptr;
  const std::string key = Lower(property);
  for (const ClassInfo* c = this; c && !setter; c = c->parent) {
    auto it = c->properties.find(key);
    if (it != c->properties.end()) setter = &it->second;
  }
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
  info_.properties[Lower(name)] = std::move(setter);
  ++tablesGeneration;
  return *this;
}

ClassBuilder& ClassBuilder::Ignore(const std::string& name) {
  return Prop(name, [](TComponent&, const DfmValue&, LoadContext&) {});
}

// ---------------------------------------------------------------- ClassRegistry

ClassBuilder ClassRegistry::Add(const std::string& name, const std::string& parent,
                                std::function<TComponent*(TComponent*)> create) {
  auto info = std::make_unique<ClassInfo>();
  info->name = name;
  info->create = std::move(create);
  if (!parent.empty()) {
    info->parent = Find(parent);
    if (!info->parent) throw win::EComponentError("Class " + parent + " not registered");
  }
  ClassInfo& ref = *info;
  classes_[Lower(name)] = std::move(info);
  ++tablesGeneration;
  return ClassBuilder(ref);
}

ClassBuilder ClassRegistry::RegisterAbstract(const std::string& name, const std::string& parent) {
  return Add(name, parent, nullptr);
}

const ClassInfo* ClassRegistry::Find(const std::string& name) const {
  auto it = classes_.find(Lower(name));
  return it == classes_.end() ? nullptr : it->second.get();
}

ClassRegistry& ClassRegistry::Instance() {
  static ClassRegistry registry;
  return registry;
}

namespace {

PropertySetter FontProp(void (*apply)(TFont&, const DfmValue&, LoadContext&)) {
  return [apply](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    As<TControl>(c, ctx).ModifyFont([&](TFont& f) { apply(f, v, ctx); });
  };
}

// Picture data as the old platform stored it: a length-prefixed class name, then for a bitmap
// a 32-bit size and the file; encoded image bytes without that prefix are taken as they are.
std::vector<std::uint8_t> PictureBytes(std::vector<std::uint8_t> bytes) {
  if (bytes.empty()) return bytes;
  const std::size_t nameLength = bytes[0];
  if (nameLength == 0 || nameLength + 1 > bytes.size()) return bytes;
  const std::string className(bytes.begin() + 1,
                              bytes.begin() + 1 + static_cast<std::ptrdiff_t>(nameLength));
  if (!IsValidIdent(className) || className[0] != 'T') return bytes;
  std::size_t start = 1 + nameLength;
  if (className == "TBitmap" && bytes.size() >= start + 4) start += 4;
  return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
}

PropertySetter PictureData(void (*set)(TComponent&, std::vector<std::uint8_t>)) {
  return [set](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    set(c, PictureBytes(ctx.Binary(v)));
  };
}

// Our own addition: a picture taken from the program's resources by name.
PropertySetter PictureResource(void (*set)(TComponent&, std::vector<std::uint8_t>)) {
  return [set](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    const std::string name = ctx.String(v);
    auto bytes = Resources::Find(name);
    if (!bytes) ctx.Fail("Resource " + name + " not found");
    set(c, std::move(*bytes));
  };
}

void RegisterStandardClasses(ClassRegistry& r) {
  r.RegisterAbstract("TComponent", "").Prop("Tag", IntProp(&TComponent::SetTag));

  r.RegisterAbstract("TControl", "TComponent")
      .Prop("Left", IntProp(&TControl::SetLeft))
      .Prop("Top", IntProp(&TControl::SetTop))
      .Prop("Width", IntProp(&TControl::SetWidth))
      .Prop("Height", IntProp(&TControl::SetHeight))
      .Prop("Align", EnumProp(&TControl::SetAlign, {{"alNone", TAlign::alNone},
                                                    {"alTop", TAlign::alTop},
                                                    {"alBottom", TAlign::alBottom},
                                                    {"alLeft", TAlign::alLeft},
                                                    {"alRight", TAlign::alRight},
                                                    {"alClient", TAlign::alClient}}))
      .Prop("Visible", BoolProp(&TControl::SetVisible))
      .Prop("Enabled", BoolProp(&TControl::SetEnabled))
      .Prop("Caption", StringProp(&TControl::SetCaption))
      .Prop("Hint", StringProp(&TControl::SetHint))
      .Prop("ShowHint", BoolProp(&TControl::SetShowHint))
      .Prop("ParentShowHint", BoolProp(&TControl::SetParentShowHint))
      .Prop("Color", ColorProp(&TControl::SetColor))
      .Prop("ParentColor", BoolProp(&TControl::SetParentColor))
      .Prop("ParentFont", BoolProp(&TControl::SetParentFont))
      .Prop("Cursor",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TControl>(c, ctx).SetCursor(ctx.Enum<TCursor>(v, {{"crDefault", crDefault},
                                                                   {"crArrow", crArrow},
                                                                   {"crCross", crCross},
                                                                   {"crIBeam", crIBeam},
                                                                   {"crSizeNS", crSizeNS},
                                                                   {"crSizeWE", crSizeWE},
                                                                   {"crHourGlass", crHourGlass},
                                                                   {"crHandPoint", crHandPoint}}));
            })
      .Prop("Font.Name",
            FontProp([](TFont& f, const DfmValue& v, LoadContext& ctx) { f.Name = ctx.String(v); }))
      .Prop("Font.Height",
            FontProp([](TFont& f, const DfmValue& v, LoadContext& ctx) { f.Height = ctx.Int(v); }))
      .Prop("Font.Size",
            FontProp([](TFont& f, const DfmValue& v, LoadContext& ctx) { f.SetSize(ctx.Int(v)); }))
      .Prop("Font.Color",
            FontProp([](TFont& f, const DfmValue& v, LoadContext& ctx) { f.Color = ctx.Color(v); }))
      .Prop("Font.Charset", FontProp([](TFont& f, const DfmValue& v, LoadContext& ctx) {
              f.Charset = v.kind == DfmValue::Kind::Ident
                              ? ctx.Enum<int>(v, {{"ANSI_CHARSET", 0},
                                                  {"DEFAULT_CHARSET", 1},
                                                  {"SYMBOL_CHARSET", 2},
                                                  {"OEM_CHARSET", 255}})
                              : ctx.Int(v);
            }))
      .Prop("Font.Pitch", FontProp([](TFont& f, const DfmValue& v, LoadContext& ctx) {
              f.Pitch = ctx.Enum<TFontPitch>(v, {{"fpDefault", TFontPitch::fpDefault},
                                                 {"fpVariable", TFontPitch::fpVariable},
                                                 {"fpFixed", TFontPitch::fpFixed}});
            }))
      .Prop("Font.Style", FontProp([](TFont& f, const DfmValue& v, LoadContext& ctx) {
              f.Style = {};
              for (const std::string& s : ctx.Set(v)) {
                if (SameText(s, "fsBold"))
                  f.Style.Bold = true;
                else if (SameText(s, "fsItalic"))
                  f.Style.Italic = true;
                else if (SameText(s, "fsUnderline"))
                  f.Style.Underline = true;
                else if (SameText(s, "fsStrikeOut"))
                  f.Style.StrikeOut = true;
                else
                  ctx.Fail("Invalid font style '" + s + "'");
              }
            }))
      .Prop("OnClick", EventField(&TControl::OnClick))
      .Prop("OnDblClick", EventField(&TControl::OnDblClick))
      .Prop("OnMouseDown", EventField(&TControl::OnMouseDown))
      .Prop("OnMouseMove", EventField(&TControl::OnMouseMove))
      .Prop("OnMouseUp", EventField(&TControl::OnMouseUp))
      // Help and drag-and-drop are not part of this platform; descriptions may still carry them.
      .Ignore("HelpContext")
      .Ignore("DragCursor")
      .Ignore("DragMode");

  r.RegisterAbstract("TGraphicControl", "TControl");
  r.RegisterAbstract("TWinControl", "TControl")
      .Prop("Ctl3D", BoolProp(&TWinControl::SetCtl3D))
      .Prop("ParentCtl3D", BoolProp(&TWinControl::SetParentCtl3D))
      .Prop("TabOrder", IntProp(&TWinControl::SetTabOrder))
      .Prop("TabStop", BoolProp(&TWinControl::SetTabStop))
      .Prop("OnEnter", EventField(&TWinControl::OnEnter))
      .Prop("OnExit", EventField(&TWinControl::OnExit))
      .Prop("OnResize", EventField(&TWinControl::OnResize));
  r.RegisterAbstract("TCustomControl", "TWinControl");

  r.RegisterAbstract("TScrollingWinControl", "TWinControl")
      .Prop("HorzScrollBar.Increment",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TScrollingWinControl>(c, ctx).HorzScrollBar.Increment = ctx.Int(v);
            })
      .Prop("HorzScrollBar.Tracking",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TScrollingWinControl>(c, ctx).HorzScrollBar.Tracking = ctx.Bool(v);
            })
      .Prop("HorzScrollBar.Visible",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TScrollingWinControl>(c, ctx).HorzScrollBar.Visible = ctx.Bool(v);
            })
      .Prop("HorzScrollBar.Margin",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TScrollingWinControl>(c, ctx).HorzScrollBar.Margin = ctx.Int(v);
            })
      .Prop("VertScrollBar.Increment",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TScrollingWinControl>(c, ctx).VertScrollBar.Increment = ctx.Int(v);
            })
      .Prop("VertScrollBar.Tracking",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TScrollingWinControl>(c, ctx).VertScrollBar.Tracking = ctx.Bool(v);
            })
      .Prop("VertScrollBar.Visible",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TScrollingWinControl>(c, ctx).VertScrollBar.Visible = ctx.Bool(v);
            })
      .Prop("VertScrollBar.Margin",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TScrollingWinControl>(c, ctx).VertScrollBar.Margin = ctx.Int(v);
            })
      .Ignore("AutoScroll");

  r.RegisterAbstract("TForm", "TScrollingWinControl")
      .Prop("ClientWidth", IntProp(&TForm::SetClientWidth))
      .Prop("ClientHeight", IntProp(&TForm::SetClientHeight))
      .Prop("BorderStyle",
            EnumProp(&TForm::SetBorderStyle, {{"bsNone", TFormBorderStyle::bsNone},
                                              {"bsSingle", TFormBorderStyle::bsSingle},
                                              {"bsSizeable", TFormBorderStyle::bsSizeable},
                                              {"bsDialog", TFormBorderStyle::bsDialog},
                                              {"bsToolWindow", TFormBorderStyle::bsToolWindow},
                                              {"bsSizeToolWin", TFormBorderStyle::bsSizeToolWin}}))
      .Prop("BorderIcons",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              TBorderIcons icons{false, false, false, false};
              for (const std::string& s : ctx.Set(v)) {
                if (SameText(s, "biSystemMenu"))
                  icons.SystemMenu = true;
                else if (SameText(s, "biMinimize"))
                  icons.Minimize = true;
                else if (SameText(s, "biMaximize"))
                  icons.Maximize = true;
                else if (SameText(s, "biHelp"))
                  icons.Help = true;
                else
                  ctx.Fail("Invalid border icon '" + s + "'");
              }
              As<TForm>(c, ctx).SetBorderIcons(icons);
            })
      .Prop("Position",
            EnumProp(&TForm::SetPosition, {{"poDesigned", TPosition::poDesigned},
                                           {"poDefault", TPosition::poDefault},
                                           {"poDefaultPosOnly", TPosition::poDefaultPosOnly},
                                           {"poDefaultSizeOnly", TPosition::poDefaultSizeOnly},
                                           {"poScreenCenter", TPosition::poScreenCenter},
                                           {"poDesktopCenter", TPosition::poDesktopCenter},
                                           {"poMainFormCenter", TPosition::poMainFormCenter},
                                           {"poOwnerFormCenter", TPosition::poOwnerFormCenter}}))
      .Prop("WindowState",
            EnumProp(&TForm::SetWindowState, {{"wsNormal", TWindowState::wsNormal},
                                              {"wsMinimized", TWindowState::wsMinimized},
                                              {"wsMaximized", TWindowState::wsMaximized}}))
      .Prop("FormStyle", EnumProp(&TForm::SetFormStyle, {{"fsNormal", TFormStyle::fsNormal},
                                                         {"fsStayOnTop", TFormStyle::fsStayOnTop}}))
      .Prop("KeyPreview", BoolField(&TForm::KeyPreview))
      .Prop("Icon.Data", PictureData([](TComponent& c, std::vector<std::uint8_t> b) {
              static_cast<TForm&>(c).Icon = std::move(b);
            }))
      .Prop("Icon.Resource", PictureResource([](TComponent& c, std::vector<std::uint8_t> b) {
              static_cast<TForm&>(c).Icon = std::move(b);
            }))
      .Prop("OnCreate", EventField(&TForm::OnCreate))
      .Prop("OnDestroy", EventField(&TForm::OnDestroy))
      .Prop("OnShow", EventField(&TForm::OnShow))
      .Prop("OnHide", EventField(&TForm::OnHide))
      .Prop("OnClose", EventField(&TForm::OnClose))
      .Prop("OnCloseQuery", EventField(&TForm::OnCloseQuery))
      .Prop("OnActivate", EventField(&TForm::OnActivate))
      .Prop("OnDeactivate", EventField(&TForm::OnDeactivate))
      // Design-time metrics of the old platform: this one does not scale forms.
      .Ignore("PixelsPerInch")
      .Ignore("TextHeight")
      .Ignore("Scaled")
      .Ignore("OldCreateOrder");

  r.Register<TScrollBox>("TScrollBox", "TScrollingWinControl")
      .Prop("BorderStyle",
            EnumProp(&TScrollBox::SetBorderStyle,
                     {{"bsNone", TBorderStyle::bsNone}, {"bsSingle", TBorderStyle::bsSingle}}));

  r.Register<TLabel>("TLabel", "TGraphicControl")
      .Prop("Alignment",
            EnumProp(&TLabel::SetAlignment, {{"taLeftJustify", TAlignment::taLeftJustify},
                                             {"taRightJustify", TAlignment::taRightJustify},
                                             {"taCenter", TAlignment::taCenter}}))
      .Prop("AutoSize", BoolProp(&TLabel::SetAutoSize))
      .Prop("Transparent", BoolProp(&TLabel::SetTransparent))
      .Prop("WordWrap", BoolProp(&TLabel::SetWordWrap))
      .Prop("Layout", EnumProp(&TLabel::SetLayout, {{"tlTop", TTextLayout::tlTop},
                                                    {"tlCenter", TTextLayout::tlCenter},
                                                    {"tlBottom", TTextLayout::tlBottom}}))
      .Prop("FocusControl", RefField(&TLabel::FocusControl));

  r.Register<TButton>("TButton", "TWinControl")
      .Prop("Default", BoolProp(&TButton::SetDefault))
      .Prop("Cancel", BoolProp(&TButton::SetCancel))
      .Prop("ModalResult", [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
        As<TButton>(c, ctx).SetModalResult(v.kind == DfmValue::Kind::Integer
                                               ? ctx.Int(v)
                                               : ctx.Enum<int>(v, {{"mrNone", mrNone},
                                                                   {"mrOk", mrOk},
                                                                   {"mrCancel", mrCancel},
                                                                   {"mrAbort", mrAbort},
                                                                   {"mrRetry", mrRetry},
                                                                   {"mrIgnore", mrIgnore},
                                                                   {"mrYes", mrYes},
                                                                   {"mrNo", mrNo}}));
      });

  auto leftRight = [](auto set) {
    return EnumProp(set, {{"taLeftJustify", TLeftRight::taLeftJustify},
                          {"taRightJustify", TLeftRight::taRightJustify}});
  };
  r.Register<TCheckBox>("TCheckBox", "TWinControl")
      .Prop("Checked", BoolProp(&TCheckBox::SetChecked))
      .Prop("State", EnumProp(&TCheckBox::SetState, {{"cbUnchecked", TCheckBoxState::cbUnchecked},
                                                     {"cbChecked", TCheckBoxState::cbChecked},
                                                     {"cbGrayed", TCheckBoxState::cbGrayed}}))
      .Prop("AllowGrayed", BoolProp(&TCheckBox::SetAllowGrayed))
      .Prop("Alignment", leftRight(&TCheckBox::SetAlignment));

  r.Register<TRadioButton>("TRadioButton", "TWinControl")
      .Prop("Checked", BoolProp(&TRadioButton::SetChecked))
      .Prop("Alignment", leftRight(&TRadioButton::SetAlignment));

  r.Register<TGroupBox>("TGroupBox", "TCustomControl");

  r.Register<TComboBox>("TComboBox", "TWinControl")
      .Prop("Items.Strings",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TComboBox>(c, ctx).Items.Assign(ctx.Strings(v));
            })
      .Prop("ItemIndex", IntProp(&TComboBox::SetItemIndex))
      .Prop("Text", StringProp(&TComboBox::SetText))
      .Prop("Style", EnumProp(&TComboBox::SetStyle,
                              {{"csDropDown", TComboBoxStyle::csDropDown},
                               {"csSimple", TComboBoxStyle::csSimple},
                               {"csDropDownList", TComboBoxStyle::csDropDownList},
                               {"csOwnerDrawFixed", TComboBoxStyle::csOwnerDrawFixed},
                               {"csOwnerDrawVariable", TComboBoxStyle::csOwnerDrawVariable}}))
      .Prop("DropDownCount", IntField(&TComboBox::DropDownCount))
      .Prop("Sorted", BoolField(&TComboBox::Sorted))
      .Ignore("ItemHeight")
      .Prop("OnChange", EventField(&TComboBox::OnChange));

  r.Register<TEdit>("TEdit", "TWinControl")
      .Prop("Text", StringProp(&TEdit::SetText))
      .Prop("MaxLength", IntField(&TEdit::MaxLength))
      .Prop("ReadOnly", BoolField(&TEdit::ReadOnly))
      .Prop("OnChange", EventField(&TEdit::OnChange));

  auto panelBevel = [](auto set) {
    return EnumProp(set, {{"bvNone", TPanelBevel::bvNone},
                          {"bvLowered", TPanelBevel::bvLowered},
                          {"bvRaised", TPanelBevel::bvRaised}});
  };
  r.RegisterAbstract("TCustomPanel", "TCustomControl")
      .Prop("BevelInner", panelBevel(&TCustomPanel::SetBevelInner))
      .Prop("BevelOuter", panelBevel(&TCustomPanel::SetBevelOuter))
      .Prop("BevelWidth", IntProp(&TCustomPanel::SetBevelWidth))
      .Prop("BorderWidth", IntProp(&TCustomPanel::SetBorderWidth))
      .Prop("BorderStyle",
            EnumProp(&TCustomPanel::SetBorderStyle,
                     {{"bsNone", TBorderStyle::bsNone}, {"bsSingle", TBorderStyle::bsSingle}}))
      .Prop("Alignment",
            EnumProp(&TCustomPanel::SetAlignment, {{"taLeftJustify", TAlignment::taLeftJustify},
                                                   {"taRightJustify", TAlignment::taRightJustify},
                                                   {"taCenter", TAlignment::taCenter}}))
      .Prop("FullRepaint", BoolField(&TCustomPanel::FullRepaint))
      .Prop("Locked", BoolField(&TCustomPanel::Locked));
  r.Register<TPanel>("TPanel", "TCustomPanel");

  r.Register<TBevel>("TBevel", "TGraphicControl")
      .Prop("Shape", EnumProp(&TBevel::SetShape, {{"bsBox", TBevelShape::bsBox},
                                                  {"bsFrame", TBevelShape::bsFrame},
                                                  {"bsTopLine", TBevelShape::bsTopLine},
                                                  {"bsBottomLine", TBevelShape::bsBottomLine},
                                                  {"bsLeftLine", TBevelShape::bsLeftLine},
                                                  {"bsRightLine", TBevelShape::bsRightLine},
                                                  {"bsSpacer", TBevelShape::bsSpacer}}))
      .Prop("Style", EnumProp(&TBevel::SetStyle, {{"bsLowered", TBevelStyle::bsLowered},
                                                  {"bsRaised", TBevelStyle::bsRaised}}));

  r.Register<TShape>("TShape", "TGraphicControl")
      .Prop("Shape", EnumProp(&TShape::SetShape, {{"stRectangle", TShapeType::stRectangle},
                                                  {"stSquare", TShapeType::stSquare},
                                                  {"stRoundRect", TShapeType::stRoundRect},
                                                  {"stRoundSquare", TShapeType::stRoundSquare},
                                                  {"stEllipse", TShapeType::stEllipse},
                                                  {"stCircle", TShapeType::stCircle}}))
      .Prop("Brush.Color",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              auto& s = As<TShape>(c, ctx);
              TBrush b = s.Brush();
              b.Color = ctx.Color(v);
              s.SetBrush(b);
            })
      .Prop("Brush.Style",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              auto& s = As<TShape>(c, ctx);
              TBrush b = s.Brush();
              b.Style = ctx.Enum<TBrushStyle>(
                  v, {{"bsSolid", TBrushStyle::bsSolid}, {"bsClear", TBrushStyle::bsClear}});
              s.SetBrush(b);
            })
      .Prop("Pen.Color",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              auto& s = As<TShape>(c, ctx);
              TPen p = s.Pen();
              p.Color = ctx.Color(v);
              s.SetPen(p);
            })
      .Prop("Pen.Width",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              auto& s = As<TShape>(c, ctx);
              TPen p = s.Pen();
              p.Width = ctx.Int(v);
              s.SetPen(p);
            })
      .Prop("Pen.Style", [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
        auto& s = As<TShape>(c, ctx);
        TPen p = s.Pen();
        p.Style = ctx.Enum<TPenStyle>(v, {{"psSolid", TPenStyle::psSolid},
                                          {"psDash", TPenStyle::psDash},
                                          {"psDot", TPenStyle::psDot},
                                          {"psClear", TPenStyle::psClear}});
        s.SetPen(p);
      });

  r.Register<TImage>("TImage", "TGraphicControl")
      .Prop("Picture.Data", PictureData([](TComponent& c, std::vector<std::uint8_t> b) {
              static_cast<TImage&>(c).SetPicture(std::move(b));
            }))
      .Prop("Picture.Resource", PictureResource([](TComponent& c, std::vector<std::uint8_t> b) {
              static_cast<TImage&>(c).SetPicture(std::move(b));
            }))
      .Prop("Stretch", BoolProp(&TImage::SetStretch))
      .Prop("Center", BoolField(&TImage::Center))
      .Prop("Transparent", BoolField(&TImage::Transparent))
      .Prop("AutoSize", BoolField(&TImage::AutoSize));

  r.Register<TSpeedButton>("TSpeedButton", "TGraphicControl")
      .Prop("GroupIndex", IntProp(&TSpeedButton::SetGroupIndex))
      .Prop("AllowAllUp", BoolProp(&TSpeedButton::SetAllowAllUp))
      .Prop("Down", BoolProp(&TSpeedButton::SetDown))
      .Prop("Flat", BoolProp(&TSpeedButton::SetFlat))
      .Prop("Layout",
            EnumField(&TSpeedButton::Layout, {{"blGlyphLeft", TButtonLayout::blGlyphLeft},
                                              {"blGlyphRight", TButtonLayout::blGlyphRight},
                                              {"blGlyphTop", TButtonLayout::blGlyphTop},
                                              {"blGlyphBottom", TButtonLayout::blGlyphBottom}}))
      .Prop("Margin", IntField(&TSpeedButton::Margin))
      .Prop("Spacing", IntField(&TSpeedButton::Spacing))
      .Prop("NumGlyphs", IntField(&TSpeedButton::NumGlyphs))
      .Prop("Transparent", BoolField(&TSpeedButton::Transparent))
      .Prop("Glyph.Data", PictureData([](TComponent& c, std::vector<std::uint8_t> b) {
              static_cast<TSpeedButton&>(c).Glyph = std::move(b);
            }));

  r.Register<TPageControl>("TPageControl", "TWinControl")
      .Prop("ActivePage", RefProp(&TPageControl::SetActivePage))
      .Prop("OnChange", EventField(&TPageControl::OnChange))
      .Prop("OnChanging", EventField(&TPageControl::OnChanging));
  r.Register<TTabSheet>("TTabSheet", "TWinControl")
      .Prop("TabVisible", BoolProp(&TTabSheet::SetTabVisible));

  r.Register<TTrackBar>("TTrackBar", "TWinControl")
      .Prop("Min", IntProp(&TTrackBar::SetMin))
      .Prop("Max", IntProp(&TTrackBar::SetMax))
      .Prop("Position", IntProp(&TTrackBar::SetPosition))
      .Prop("Frequency", IntProp(&TTrackBar::SetFrequency))
      .Prop("LineSize", IntField(&TTrackBar::LineSize))
      .Prop("PageSize", IntField(&TTrackBar::PageSize))
      .Prop("Orientation", EnumProp(&TTrackBar::SetOrientation,
                                    {{"trHorizontal", TTrackBarOrientation::trHorizontal},
                                     {"trVertical", TTrackBarOrientation::trVertical}}))
      .Prop("TickMarks",
            EnumField(&TTrackBar::TickMarks, {{"tmBottomRight", TTickMark::tmBottomRight},
                                              {"tmTopLeft", TTickMark::tmTopLeft},
                                              {"tmBoth", TTickMark::tmBoth}}))
      .Prop("TickStyle", EnumField(&TTrackBar::TickStyle, {{"tsNone", TTickStyle::tsNone},
                                                           {"tsAuto", TTickStyle::tsAuto},
                                                           {"tsManual", TTickStyle::tsManual}}))
      .Prop("ThumbLength", IntField(&TTrackBar::ThumbLength))
      .Prop("SelStart", IntField(&TTrackBar::SelStart))
      .Prop("SelEnd", IntField(&TTrackBar::SelEnd))
      .Prop("OnChange", EventField(&TTrackBar::OnChange));

  r.Register<TTimer>("TTimer", "TComponent")
      .Prop("Enabled", BoolProp(&TTimer::SetEnabled))
      .Prop("Interval",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              const int ms = ctx.Int(v);
              if (ms < 0) ctx.Fail("Interval must not be negative");
              As<TTimer>(c, ctx).SetInterval(static_cast<unsigned>(ms));
            })
      .Prop("OnTimer", EventProp(&TTimer::SetOnTimer));
}

}  // namespace

ClassRegistry::ClassRegistry() {
  RegisterStandardClasses(*this);
}

}  // namespace forms
