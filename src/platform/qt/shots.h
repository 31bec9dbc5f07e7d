// Pictures of the program's forms as the real windows draw them, for people to look at and for
// tests to keep: each form inside a classic window frame with its caption.
#pragma once

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace qtui {

// One form of the program: its picture's name and how to create it (owned by the application).
struct FormShot {
  std::string name;
  std::function<forms::TForm*()> create;
};

// The showing form as its window looks: the client area as drawn, inside the frame and caption
// that its border style gives it, FrameSize pixels larger than the client area.
QImage GrabForm(forms::TForm& form);

// Creates, shows and pictures each form as <directory>/<name>.png, then frees it. Returns the
// number of forms that could not be pictured (each is reported on standard error).
int SaveFormShots(const std::vector<FormShot>& shots, const std::string& directory);

}  // namespace qtui
