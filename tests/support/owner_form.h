// A plain form standing in for the control window in tests of the windows it opens: it owns
// them and keeps the close notices (UM_WINDOWCLOSED) they post to it.
#pragma once

#include <cstdint>
#include <vector>

#include "appbase/AppMessages.h"
#include "platform/forms/forms.h"

namespace testsupport {

class OwnerForm : public forms::TForm {
 public:
  using forms::TForm::TForm;
  std::vector<win::LPARAM> closedNotices;
  void Dispatch(forms::TMessage& message) override {
    if (message.Msg == app::UM_WINDOWCLOSED) closedNotices.push_back(message.LParam);
    forms::TForm::Dispatch(message);
  }
};

// The LParam of a window's close notice: the window itself.
inline win::LPARAM NoticeOf(const forms::TForm* form) {
  return static_cast<win::LPARAM>(reinterpret_cast<std::intptr_t>(form));
}

}  // namespace testsupport
