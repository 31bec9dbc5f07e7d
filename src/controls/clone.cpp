#include "controls/clone.h"

#include <string>
#include <vector>

#include "controls/Class_b.h"
#include "controls/audioctl32.h"
#include "platform/forms/buttons.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"
#include "platform/win/sysutils.h"

namespace controls {

using forms::TComponent;
using forms::TControl;

namespace {

// Lets other windows paint and tick while many controls are copied.
void ProcessPendingMessages() {
  if (forms::Application) forms::Application->ProcessMessages();
}

void CopyHint(const TControl& from, TControl& to) {
  to.SetShowHint(from.ShowHint());
  to.SetHint(from.Hint());
}

template <class Speed>
void CopySpeedButton(const forms::TSpeedButton& from, Speed& to) {
  to.SetCaption(from.Caption());
  to.SetFont(from.Font());
  to.SetAllowAllUp(from.AllowAllUp());
  to.SetGroupIndex(from.GroupIndex());
  to.OnClick = from.OnClick;
  to.OnDblClick = from.OnDblClick;
  to.OnMouseDown = from.OnMouseDown;
  to.OnMouseUp = from.OnMouseUp;
  to.Layout = from.Layout;
  to.Margin = from.Margin;
  to.NumGlyphs = from.NumGlyphs;
  to.Spacing = from.Spacing;
  to.SetCursor(from.Cursor());
}

// Check boxes and radio buttons: the state is written before the click handler is copied, so
// the copy's handler does not run for it.
template <class From, class To>
void CopyCheckControl(const From& from, To& to) {
  to.SetCaption(from.Caption());
  to.SetFont(from.Font());
  to.SetChecked(from.Checked());
  to.OnClick = from.OnClick;
  to.OnEnter = from.OnEnter;
  to.OnExit = from.OnExit;
  to.OnMouseDown = from.OnMouseDown;
  to.OnMouseUp = from.OnMouseUp;
  CopyHint(from, to);
}

struct Copy {
  TControl* control = nullptr;
  bool container = false;  // panels and group boxes: their children are copied into it
};

// The class table: the first class the source control belongs to decides, so a descendant
// listed after its ancestor is copied as the ancestor. Null for a class not in the table.
Copy MakeCopy(TControl* source, TComponent* owner) {
  if (auto* from = dynamic_cast<forms::TLabel*>(source)) {
    auto* to = new forms::TLabel(owner);
    to->SetCaption(from->Caption());
    to->SetFont(from->Font());
    to->SetAlignment(from->Alignment());
    to->SetAutoSize(from->AutoSize());
    to->SetTransparent(from->Transparent());
    return {to};
  }
  if (auto* from = dynamic_cast<forms::TButton*>(source)) {
    auto* to = new forms::TButton(owner);
    to->SetCaption(from->Caption());
    to->SetFont(from->Font());
    CopyHint(*from, *to);
    to->OnClick = from->OnClick;
    to->OnEnter = from->OnEnter;
    to->OnExit = from->OnExit;
    return {to};
  }
  if (auto* from = dynamic_cast<TExtSpeedButton*>(source)) {
    auto* to = new TExtSpeedButton(owner);
    CopySpeedButton(*from, *to);
    CopyHint(*from, *to);
    to->SetFlat(from->Flat());
    to->OnDown = from->OnDown;
    return {to};
  }
  if (auto* from = dynamic_cast<forms::TSpeedButton*>(source)) {
    auto* to = new forms::TSpeedButton(owner);
    CopySpeedButton(*from, *to);
    CopyHint(*from, *to);
    to->SetVisible(from->Visible());
    to->SetFlat(from->Flat());
    return {to};
  }
  if (auto* from = dynamic_cast<forms::TCheckBox*>(source)) {
    auto* to = new forms::TCheckBox(owner);
    CopyCheckControl(*from, *to);
    return {to};
  }
  if (auto* from = dynamic_cast<TExtRadioButton*>(source)) {
    auto* to = new TExtRadioButton(owner);
    CopyCheckControl(*from, *to);
    return {to};
  }
  if (auto* from = dynamic_cast<forms::TRadioButton*>(source)) {
    auto* to = new forms::TRadioButton(owner);
    CopyCheckControl(*from, *to);
    return {to};
  }
  if (auto* from = dynamic_cast<TSlider*>(source)) {
    // Still 149 pixels high while its knob, range and position are written; the height comes
    // with the bounds below. OnChange last, so no owner handler runs while it is built.
    auto* to = new TSlider(owner);
    to->SetBtnHeight(from->BtnHeight());
    to->SetBtnWidth(from->BtnWidth());
    to->SetMax(from->Max());
    to->SetMin(from->Min());
    to->SetMoveRestriction(from->MoveRestriction());
    to->SetNumber(from->Number());
    to->SetBtnHeight(from->BtnHeight());
    to->SetPosition(from->Position());
    to->OnChange = from->OnChange;
    return {to};
  }
  if (auto* from = dynamic_cast<TLevelMeter*>(source)) {
    // Not yet on a form, so TimerEnable only carries the flag.
    auto* to = new TLevelMeter(owner);
    to->SetNumLumisOrange(from->NumLumisOrange());
    to->SetNumLumisRed(from->NumLumisRed());
    to->SetLumiColor(from->LumiColor());
    to->SetLumiHeight(from->LumiHeight());
    to->SetTimerEnable(from->TimerEnable());
    to->SetTimerInterval(from->TimerInterval());
    to->SetOn(from->On());
    to->SetLevelMax(from->LevelMax());
    to->SetLevelMaxHold(from->LevelMaxHold());
    to->SetLevel(from->Level());
    return {to};
  }
  if (auto* from = dynamic_cast<forms::TPanel*>(source)) {
    auto* to = new forms::TPanel(owner);
    to->SetCaption(from->Caption());
    to->SetParentColor(from->ParentColor());
    to->SetFont(from->Font());
    to->SetAlign(from->Align());
    to->SetBevelInner(from->BevelInner());
    to->SetBevelOuter(from->BevelOuter());
    to->SetBevelWidth(from->BevelWidth());
    return {to, true};
  }
  if (auto* from = dynamic_cast<forms::TGroupBox*>(source)) {
    auto* to = new forms::TGroupBox(owner);
    to->SetAlign(from->Align());
    to->SetCaption(from->Caption());
    to->SetFont(from->Font());
    to->SetCtl3D(from->Ctl3D());
    to->SetParentCtl3D(from->ParentCtl3D());
    return {to, true};
  }
  if (auto* from = dynamic_cast<forms::TBevel*>(source)) {
    auto* to = new forms::TBevel(owner);
    to->SetAlign(from->Align());
    to->SetShape(from->Shape());
    to->SetStyle(from->Style());
    return {to};
  }
  return {};
}

}  // namespace

void CloneComponents(forms::TWinControl* Source, forms::TWinControl* Dest, int DX, int DY,
                     const TCloneEvent& OnClone) {
  // The copies go with the form that holds Source; a Source on no form keeps them itself.
  TComponent* owner = Source->ParentForm();
  if (!owner) owner = Source;

  std::vector<TControl*> copies;
  const int count = Source->ControlCount();
  for (int i = 0; i < count; ++i) {
    ProcessPendingMessages();
    // The messages just handled may have taken children away.
    if (i >= Source->ControlCount()) break;
    TControl* source = Source->Controls(i);
    if (source->Name().empty()) continue;

    Copy made = MakeCopy(source, owner);
    if (!made.control) {
      throw win::EComponentError("CloneComponents: Komponentenklasse von " + source->Name() +
                                 " nicht implementiert.");
    }
    TControl* copy = made.control;
    copy->SetLeft(source->Left() + DX);
    copy->SetTop(source->Top() + DY);
    copy->SetWidth(source->Width());
    copy->SetHeight(source->Height());
    copy->SetTag(source->Tag());

    if (OnClone) OnClone(copy);
    if (!copy) continue;
    copies.push_back(copy);
    auto* sourceContainer = dynamic_cast<forms::TWinControl*>(source);
    auto* copyContainer = dynamic_cast<forms::TWinControl*>(copy);
    if (made.container && sourceContainer && copyContainer) {
      // The children land in the copy at their own places.
      CloneComponents(sourceContainer, copyContainer, 0, 0, OnClone);
    }
  }

  for (TControl* copy : copies) {
    copy->SetParent(Dest);
    ProcessPendingMessages();
  }
}

}  // namespace controls
