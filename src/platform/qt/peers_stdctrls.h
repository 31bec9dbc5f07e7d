// The peers of the standard controls (stdctrls): check boxes, radio buttons, buttons, combo
// boxes and edits. Group boxes are painted peers.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/forms/stdctrls.h"
#include "platform/qt/peers.h"

namespace qtui {

class CheckBoxPeer : public Peer, public QCheckBox {
 public:
  CheckBoxPeer(forms::TCheckBox& control, QWidget* parent);
  QWidget* Widget() override { return this; }

 protected:
  void SyncOwn(forms::TChange change) override;
  // The click's change of state is the model's to make.
  void nextCheckState() override;
};

class RadioButtonPeer : public Peer, public QRadioButton {
 public:
  RadioButtonPeer(forms::TRadioButton& control, QWidget* parent);
  QWidget* Widget() override { return this; }

 protected:
  void SyncOwn(forms::TChange change) override;
  void nextCheckState() override;
};

class ButtonPeer : public Peer, public QPushButton {
 public:
  ButtonPeer(forms::TButton& control, QWidget* parent);
  QWidget* Widget() override { return this; }
  // The user's press of the button, by mouse, Space or Enter.
  void UserClick();

 protected:
  void SyncOwn(forms::TChange change) override;
};

class ComboBoxPeer : public Peer, public QComboBox {
 public:
  ComboBoxPeer(forms::TComboBox& control, QWidget* parent);
  QWidget* Widget() override { return this; }

 protected:
  void SyncOwn(forms::TChange change) override;
};

class EditPeer : public Peer, public QLineEdit {
 public:
  EditPeer(forms::TEdit& control, QWidget* parent);
  QWidget* Widget() override { return this; }

 protected:
  void SyncOwn(forms::TChange change) override;
};

}  // namespace qtui
