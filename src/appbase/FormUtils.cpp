#include "appbase/FormUtils.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "controls/audioctl32.h"
#include "platform/forms/buttons.h"
#include "platform/win/sysmenu.h"
#include "platform/win/winpos.h"

namespace app {
namespace {

constexpr win::UINT kFirstComponentCommand = 0x0100;

bool Persisted(forms::TComponent* c, int tagMask) {
  return !c->Name().empty() && (c->Tag() & tagMask) == tagMask;
}

void ReadComponent(forms::TComponent* c, win::TRegIniFile& settings, const std::string& section) {
  const std::string& name = c->Name();
  if (auto* box = dynamic_cast<forms::TCheckBox*>(c)) {
    box->SetChecked(settings.ReadBool(section, name, box->Checked()));
  } else if (auto* panel = dynamic_cast<forms::TPanel*>(c)) {
    panel->SetVisible(settings.ReadBool(section, name, panel->Visible()));
  } else if (auto* edit = dynamic_cast<forms::TEdit*>(c)) {
    edit->SetText(settings.ReadString(section, name, edit->Text()));
  } else if (auto* pages = dynamic_cast<forms::TPageControl*>(c)) {
    // A stored index past the pages (a damaged or stale value) is ignored.
    const int index = settings.ReadInteger(section, name, 0);
    if (index >= 0 && index < pages->PageCount()) pages->SetActivePage(PageByIndex(pages, index));
  } else if (auto* button = dynamic_cast<forms::TSpeedButton*>(c)) {
    button->SetDown(settings.ReadBool(section, name, button->Down()));
    if (button->OnClick) button->OnClick(button);
  } else if (auto* fader = dynamic_cast<controls::TSlider*>(c)) {
    fader->SetPosition(settings.ReadInteger(section, name, fader->Position()));
  } else if (auto* list = dynamic_cast<forms::TComboBox*>(c)) {
    // As for pages: an index past the items never selects anything.
    const int index = settings.ReadInteger(section, name, list->ItemIndex());
    if (index >= -1 && index < list->Items.Count()) list->SetItemIndex(index);
  }
}

void WriteComponent(forms::TComponent* c, win::TRegIniFile& settings, const std::string& section) {
  const std::string& name = c->Name();
  if (auto* box = dynamic_cast<forms::TCheckBox*>(c)) {
    settings.WriteBool(section, name, box->Checked());
  } else if (auto* panel = dynamic_cast<forms::TPanel*>(c)) {
    settings.WriteBool(section, name, panel->Visible());
  } else if (auto* pages = dynamic_cast<forms::TPageControl*>(c)) {
    settings.WriteInteger(section, name, PageIndexOf(pages, pages->ActivePage()));
  } else if (auto* button = dynamic_cast<forms::TSpeedButton*>(c)) {
    settings.WriteBool(section, name, button->Down());
  } else if (auto* fader = dynamic_cast<controls::TSlider*>(c)) {
    settings.WriteInteger(section, name, fader->Position());
  } else if (auto* edit = dynamic_cast<forms::TEdit*>(c)) {
    settings.WriteString(section, name, edit->Text());
  } else if (auto* list = dynamic_cast<forms::TComboBox*>(c)) {
    settings.WriteInteger(section, name, list->ItemIndex());
  }
}

void ModifyItem(forms::TForm* form, win::UINT command, const std::string& text, bool checked) {
  const win::HMENU menu = win::GetSystemMenu(form->Handle(), win::FALSE);
  win::ModifyMenu(
      menu, command,
      win::MF_BYCOMMAND | win::MF_STRING | (checked ? win::MF_CHECKED : win::MF_UNCHECKED), command,
      text);
}

// A window restored where no part of its title bar is on a screen (a screen that has gone, a
// damaged value) could never be reached, nor moved back: it goes onto the nearest screen. One
// that the user can reach keeps its stored place to the pixel.
void KeepReachable(forms::TForm* form) {
  const win::RECT bounds{form->Left(), form->Top(), form->Left() + form->Width(),
                         form->Top() + form->Height()};
  const forms::TPoint frame = form->FrameSize();
  // The top border and the caption; a window without a frame is held by all of it.
  const win::LONG titleBar = frame.Y > 0 ? frame.Y - frame.X / 2 : form->Height();
  const win::POINT place =
      win::ReachablePosition(bounds, titleBar, win::CurrentWindowPosService()->Screens());
  if (place.x != form->Left() || place.y != form->Top()) {
    form->SetBounds(place.x, place.y, form->Width(), form->Height());
  }
}

}  // namespace

void ReadFormSettings(forms::TForm* form, win::TRegIniFile& settings,
                      const std::string& sectionSuffix, int tagMask, bool withPlacement) {
  const std::string section = form->Caption() + sectionSuffix;
  // By index: a restored box may open a window owned by this one, which joins the end.
  for (int i = 0; i < form->ComponentCount(); ++i) {
    forms::TComponent* c = form->Components(i);
    if (Persisted(c, tagMask)) ReadComponent(c, settings, section);
    forms::Application->ProcessMessages();
  }
  if (!withPlacement) return;
  form->SetTop(settings.ReadInteger(section, "Top", form->Top()));
  form->SetLeft(settings.ReadInteger(section, "Left", form->Left()));
  // A stored size smaller than the window can be made (0, -1: a damaged value) was never the
  // user's: the window keeps its designed size, as a window off every screen comes back on,
  // rather than shrinking to its smallest and being stored so.
  const win::POINT smallest = win::QueryMinMaxInfo(form->Handle()).ptMinTrackSize;
  const int width = settings.ReadInteger(section, "Width", form->Width());
  if (width >= smallest.x) form->SetWidth(width);
  const int height = settings.ReadInteger(section, "Height", form->Height());
  if (height >= smallest.y) form->SetHeight(height);
  KeepReachable(form);
  form->SetShowHint(settings.ReadInteger(section, "Hints", form->ShowHint() ? 1 : 0) != 0);
}

void WriteFormSettings(forms::TForm* form, win::TRegIniFile& settings,
                       const std::string& sectionSuffix, int tagMask, bool withPlacement) {
  const std::string section = form->Caption() + sectionSuffix;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    forms::TComponent* c = form->Components(i);
    if (Persisted(c, tagMask)) WriteComponent(c, settings, section);
  }
  if (!withPlacement) return;
  settings.WriteInteger(section, "Top", form->Top());
  settings.WriteInteger(section, "Left", form->Left());
  settings.WriteInteger(section, "Width", form->Width());
  settings.WriteInteger(section, "Height", form->Height());
  settings.WriteInteger(section, "Hints", form->ShowHint() ? 1 : 0);
}

void LoadFormSettings(forms::TForm* form, const std::string& keyName,
                      const std::string& sectionSuffix, int tagMask, bool withPlacement) {
  win::TRegIniFile settings(kSettingsRoot + keyName);
  ReadFormSettings(form, settings, sectionSuffix, tagMask, withPlacement);
}

void SaveFormSettings(forms::TForm* form, const std::string& keyName,
                      const std::string& sectionSuffix, int tagMask, bool withPlacement) {
  win::TRegIniFile settings(kSettingsRoot + keyName);
  // The whole window in one write: a crash never leaves its new and old values mixed, and a
  // large file is written once, not once per value.
  win::RegistryUpdate update(settings.Registry());
  try {
    WriteFormSettings(form, settings, sectionSuffix, tagMask, withPlacement);
  } catch (...) {
    // What was written before the walk stopped is kept, as it would be value by value.
    update.Commit();
    throw;
  }
  update.Commit();
}

namespace {

// The user-interface thread's closes: how deeply they nest, and the first save that failed.
int saveFailureScopes = 0;
std::exception_ptr keptSaveFailure;

std::exception_ptr TakeKeptFailure() {
  if (saveFailureScopes != 1) return nullptr;
  return std::exchange(keptSaveFailure, nullptr);
}

}  // namespace

SaveFailureScope::SaveFailureScope() {
  ++saveFailureScopes;
}

SaveFailureScope::~SaveFailureScope() {
  if (--saveFailureScopes == 0) keptSaveFailure = nullptr;
}

void SaveFailureScope::Raise() {
  if (const std::exception_ptr failure = TakeKeptFailure()) std::rethrow_exception(failure);
}

void SaveFailureScope::Report() {
  const std::exception_ptr failure = TakeKeptFailure();
  if (!failure) return;
  try {
    std::rethrow_exception(failure);
  } catch (...) {
    if (!forms::Application) throw;
    forms::Application->HandleException(nullptr);
  }
}

void SaveAsItCloses(bool& failedBefore, const std::function<void()>& save) {
  if (failedBefore) return;
  try {
    save();
  } catch (...) {
    failedBefore = true;
    if (saveFailureScopes == 0) throw;
    if (!keptSaveFailure) keptSaveFailure = std::current_exception();
  }
}

win::UINT SysMenuCommand(forms::TComponent* component) {
  if (auto* form = dynamic_cast<forms::TForm*>(component)) {
    (void)form;
    return kHintsCommand;
  }
  forms::TComponent* owner = component->Owner();
  if (!owner) return 0;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    if (owner->Components(i) == component)
      return kFirstComponentCommand + static_cast<win::UINT>(i) * 16;
  }
  return 0;
}

forms::TComponent* SysMenuObject(forms::TForm* form, win::UINT command) {
  command &= 0xFFF0;
  if (command == kHintsCommand) return form;
  if (command < kFirstComponentCommand || command >= 0xF000) return nullptr;
  const int index = static_cast<int>((command - kFirstComponentCommand) / 16);
  return index < form->ComponentCount() ? form->Components(index) : nullptr;
}

win::HMENU AddSysMenuItems(forms::TPanel* panel, forms::TForm* aboutBox, bool extraSeparator) {
  (void)aboutBox;  // the about box's item carries its fixed identifier
  forms::TForm* form = panel->ParentForm();
  const win::HMENU menu = win::GetSystemMenu(form->Handle(), win::FALSE);
  win::AppendMenu(menu, win::MF_SEPARATOR, 0);
  std::vector<forms::TCheckBox*> boxes = forms::ChildrenOfType<forms::TCheckBox>(panel);
  // Left, then top: the key left × 65536 + top, compared as an unsigned 32-bit number.
  auto key = [](forms::TCheckBox* b) {
    return static_cast<std::uint32_t>(b->Left()) * 65536u + static_cast<std::uint32_t>(b->Top());
  };
  std::stable_sort(boxes.begin(), boxes.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
  for (forms::TCheckBox* box : boxes) {
    win::AppendMenu(menu, win::MF_STRING | (box->Checked() ? win::MF_CHECKED : win::MF_UNCHECKED),
                    SysMenuCommand(box), box->Caption());
  }
  if (extraSeparator) win::AppendMenu(menu, win::MF_SEPARATOR, 0);
  win::AppendMenu(menu, win::MF_SEPARATOR, 0);
  win::AppendMenu(menu, win::MF_STRING | (panel->Visible() ? win::MF_CHECKED : win::MF_UNCHECKED),
                  SysMenuCommand(panel), " Show Window Control Area");
  win::AppendMenu(menu, win::MF_STRING | (form->ShowHint() ? win::MF_CHECKED : win::MF_UNCHECKED),
                  kHintsCommand, " Show Hints");
  win::AppendMenu(menu, win::MF_SEPARATOR, 0);
  win::AppendMenu(menu, win::MF_STRING, kAboutCommand, " About...");
  return menu;
}

void UpdateSysMenuItem(forms::TControl* control) {
  if (!control) return;
  if (auto* form = dynamic_cast<forms::TForm*>(control)) {
    ModifyItem(form, kHintsCommand, " Show Hints", form->ShowHint());
    return;
  }
  forms::TForm* form = control->ParentForm();
  if (!form) return;
  if (auto* box = dynamic_cast<forms::TCheckBox*>(control)) {
    ModifyItem(form, SysMenuCommand(box), box->Caption(), box->Checked());
  } else if (auto* panel = dynamic_cast<forms::TPanel*>(control)) {
    ModifyItem(form, SysMenuCommand(panel), " Show Window Control Area", panel->Visible());
  }
}

void LimitWindowSize(forms::TMessage& message, win::POINT smallest, win::POINT largest) {
  win::MINMAXINFO& info = win::MinMaxInfoOf(message.LParam);
  info.ptMaxSize = largest;
  info.ptMaxPosition = {0, 0};
  info.ptMinTrackSize = smallest;
  info.ptMaxTrackSize = largest;
}

void SetStayOnTop(forms::TForm* form, bool on) {
  win::SetWindowPos(form->Handle(), on ? win::HWND_TOPMOST : win::HWND_NOTOPMOST, 0, 0, 0, 0,
                    win::SWP_NOACTIVATE | win::SWP_NOMOVE | win::SWP_NOSIZE);
}

forms::TTabSheet* PageByIndex(forms::TPageControl* pages, int index) {
  return pages->Pages(index);
}

int PageIndexOf(forms::TPageControl* pages, forms::TTabSheet* page) {
  for (int i = 0; i < pages->PageCount(); ++i) {
    if (pages->Pages(i) == page) return i;
  }
  win::Abort();
}

}  // namespace app
