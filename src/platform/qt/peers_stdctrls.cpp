/*
 * Each class here is both a Peer and a Qt widget for one standard control of the forms model.
 * SyncOwn copies one aspect of the model, picked by the TChange, into the widget. User actions go
 * the other way: a Qt signal or override calls the model inside UserInput. Most handlers then call
 * Sync on the changed aspect, so the widget shows the model's result instead of the one Qt would
 * have made itself.
 */
#include "platform/qt/peers_stdctrls.h"

#include <QStringList>
#include <algorithm>

#include "platform/qt/convert.h"

namespace qtui {

using forms::TChange;
using forms::TWinControl;

// ---------------------------------------------------------------- CheckBoxPeer

CheckBoxPeer::CheckBoxPeer(forms::TCheckBox& control, QWidget* parent)
    : Peer(control), QCheckBox(parent) {
  // Background filling makes the Window colour set by ApplyPalette show behind the box and its
  // caption.
  setAutoFillBackground(true);
}

void CheckBoxPeer::SyncOwn(TChange change) {
  auto& box = static_cast<forms::TCheckBox&>(*control_);
  switch (change) {
    case TChange::Text:
      setText(Utf8(box.Caption()));
      break;
    case TChange::State:
      // The model's three states map onto Qt's tri-state values, with grayed shown as partially
      // checked.
      setCheckState(box.State() == forms::TCheckBoxState::cbChecked  ? Qt::Checked
                    : box.State() == forms::TCheckBoxState::cbGrayed ? Qt::PartiallyChecked
                                                                     : Qt::Unchecked);
      break;
    case TChange::Style:
      // Right-to-left puts the caption on the left of the indicator for taLeftJustify.
      setLayoutDirection(box.Alignment() == forms::TLeftRight::taLeftJustify ? Qt::RightToLeft
                                                                             : Qt::LeftToRight);
      break;
    case TChange::Color:
    case TChange::Font:
      ApplyPalette(*this, QPalette::Window, QPalette::WindowText);
      break;
    default:
      break;
  }
}

// Qt calls this on a click instead of flipping the state itself, so the model decides the next
// state.
void CheckBoxPeer::nextCheckState() {
  if (!control_) return;
  auto* box = static_cast<forms::TCheckBox*>(control_);
  UserInput([&] { box->Toggle(); });
  // Syncing after the toggle shows the state the model settled on, even one Qt would not have
  // picked.
  Sync(TChange::State);
}

// ---------------------------------------------------------------- RadioButtonPeer

RadioButtonPeer::RadioButtonPeer(forms::TRadioButton& control, QWidget* parent)
    : Peer(control), QRadioButton(parent) {
  // The model unticks the siblings; Qt must not do it on its own.
  setAutoExclusive(false);
  setAutoFillBackground(true);
}

void RadioButtonPeer::SyncOwn(TChange change) {
  auto& button = static_cast<forms::TRadioButton&>(*control_);
  switch (change) {
    case TChange::Text:
      setText(Utf8(button.Caption()));
      break;
    case TChange::State:
      setChecked(button.Checked());
      ApplyFocusPolicy();  // only the chosen button of a group is a tab stop
      break;
    case TChange::Style:
      setLayoutDirection(button.Alignment() == forms::TLeftRight::taLeftJustify ? Qt::RightToLeft
                                                                                : Qt::LeftToRight);
      break;
    case TChange::Color:
    case TChange::Font:
      ApplyPalette(*this, QPalette::Window, QPalette::WindowText);
      break;
    default:
      break;
  }
}

void RadioButtonPeer::nextCheckState() {
  if (!control_) return;
  auto* button = static_cast<forms::TRadioButton*>(control_);
  // The model ticks this button and unticks its siblings, since auto-exclusive is off.
  UserInput([&] { button->UserSelect(); });
  Sync(TChange::State);
}

// ---------------------------------------------------------------- ButtonPeer

ButtonPeer::ButtonPeer(forms::TButton& control, QWidget* parent)
    : Peer(control), QPushButton(parent) {
  // Enter is the form's to handle (the default button); focus does not move the default.
  setAutoDefault(false);
  // clicked fires for presses by the mouse and by the keyboard, so both reach the model's Click
  // through UserClick.
  QObject::connect(this, &QPushButton::clicked, [this] { UserClick(); });
}

void ButtonPeer::UserClick() {
  if (!control_) return;
  TWinControl* button = control_;
  UserInput([&] { button->Click(); });
}

void ButtonPeer::SyncOwn(TChange change) {
  auto& button = static_cast<forms::TButton&>(*control_);
  switch (change) {
    case TChange::Text:
      setText(Utf8(button.Caption()));
      break;
    case TChange::Style:
      setDefault(button.Default());
      break;
    case TChange::Color:
    case TChange::Font:
      ApplyPalette(*this, QPalette::Button, QPalette::ButtonText);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- ComboBoxPeer

ComboBoxPeer::ComboBoxPeer(forms::TComboBox& control, QWidget* parent)
    : Peer(control), QComboBox(parent) {
  // With NoInsert, Enter in the edit field does not add the typed text to the list, so the list
  // always matches the model's Items.
  setInsertPolicy(QComboBox::NoInsert);
  // Only the user's choice emits this.
  QObject::connect(this, &QComboBox::activated, [this](int index) {
    if (!control_) return;
    auto* combo = static_cast<forms::TComboBox*>(control_);
    UserInput([&] { combo->UserSelect(index); });
    // Syncing the state afterwards shows the index and text the model kept, which can differ from
    // the one the user picked.
    Sync(TChange::State);
  });
}

void ComboBoxPeer::SyncOwn(TChange change) {
  auto& combo = static_cast<forms::TComboBox&>(*control_);
  switch (change) {
    case TChange::Items: {
      QStringList items;
      for (const std::string& item : combo.Items.Items())
        items << Utf8(item);
      clear();
      // Falling through is needed because clear() drops Qt's current index and text, so the
      // model's selection and edit text have to be set again.
      addItems(items);
      [[fallthrough]];
    }
    case TChange::State:
    case TChange::Text:
      setCurrentIndex(combo.ItemIndex());
      // The edit text is set only when it differs, so typing in an editable box keeps its caret.
      if (isEditable() && currentText() != Utf8(combo.Text())) setEditText(Utf8(combo.Text()));
      break;
    case TChange::Style: {
      const bool editable = combo.Style() == forms::TComboBoxStyle::csDropDown ||
                            combo.Style() == forms::TComboBoxStyle::csSimple;
      if (editable != isEditable()) {
        setEditable(editable);
        if (editable) {
          // The line edit exists only after setEditable(true), so its signal is connected here.
          // Typed text goes to the model without a Sync back.
          QObject::connect(lineEdit(), &QLineEdit::textEdited, [this](const QString& text) {
            if (!control_) return;
            auto* box = static_cast<forms::TComboBox*>(control_);
            UserInput([&] { box->SetText(Utf8(text)); });
          });
          setEditText(Utf8(combo.Text()));
        }
      }
      // A DropDownCount of zero or less still shows one visible row.
      setMaxVisibleItems(std::max(1, combo.DropDownCount));
      break;
    }
    case TChange::Color:
    case TChange::Font:
      ApplyPalette(*this, QPalette::Base, QPalette::Text);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- EditPeer

EditPeer::EditPeer(forms::TEdit& control, QWidget* parent) : Peer(control), QLineEdit(parent) {
  // textEdited fires only for the user's typing, not for setText, so the setText in SyncOwn does
  // not feed back into the model.
  QObject::connect(this, &QLineEdit::textEdited, [this](const QString& text) {
    if (!control_) return;
    auto* edit = static_cast<forms::TEdit*>(control_);
    UserInput([&] { edit->UserSetText(Utf8(text)); });
    Sync(TChange::Text);
  });
}

void EditPeer::SyncOwn(TChange change) {
  auto& edit = static_cast<forms::TEdit&>(*control_);
  switch (change) {
    case TChange::Text:
      // Only a different text is set, so the caret stays where the user is typing.
      if (text() != Utf8(edit.Text())) setText(Utf8(edit.Text()));
      // A text change also reapplies the length limit and the read-only flag.
      [[fallthrough]];
    case TChange::Style:
      // A MaxLength of zero or less means no model limit. For example, 0 becomes 32767.
      setMaxLength(edit.MaxLength > 0 ? edit.MaxLength : 32767);
      setReadOnly(edit.ReadOnly);
      break;
    case TChange::Color:
    case TChange::Font:
      ApplyPalette(*this, QPalette::Base, QPalette::Text);
      break;
    default:
      break;
  }
}
}  // namespace qtui
