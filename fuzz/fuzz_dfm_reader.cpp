// Feeds arbitrary text to the form-description reader: it must either build the form or raise
// EReadError, never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/forms/buttons.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/dfm.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/reader.h"
#include "platform/forms/stdctrls.h"
#include "support/headless_scope.h"

namespace {

using namespace forms;

// Publishes a field of every kind under short names, and handlers of every event type, so
// that generated descriptions get past binding and exercise the property setters.
class TFuzzForm : public TForm {
 public:
  explicit TFuzzForm(TComponent* owner) : TForm(owner) {}
  TPanel* pn = nullptr;
  TLabel* lb = nullptr;
  TCheckBox* chk = nullptr;
  TRadioButton* rb = nullptr;
  TGroupBox* grp = nullptr;
  TComboBox* lst = nullptr;
  TEdit* ed = nullptr;
  TBevel* bv = nullptr;
  TShape* sh = nullptr;
  TImage* img = nullptr;
  TButton* btn = nullptr;
  TSpeedButton* sb = nullptr;
  TPageControl* pg = nullptr;
  TTabSheet* tab = nullptr;
  TTabSheet* tab2 = nullptr;
  TTrackBar* tck = nullptr;
  TScrollBox* sbx = nullptr;
  TTimer* tmr = nullptr;
  void Notify(TObject*) {}
  void Close(TObject*, TCloseAction&) {}
  void Mouse(TObject*, TMouseButton, TShiftState, int, int) {}
  void Publish(Publisher& p) override {
    p.Field("pn", pn);
    p.Field("lb", lb);
    p.Field("chk", chk);
    p.Field("rb", rb);
    p.Field("grp", grp);
    p.Field("lst", lst);
    p.Field("ed", ed);
    p.Field("bv", bv);
    p.Field("sh", sh);
    p.Field("img", img);
    p.Field("btn", btn);
    p.Field("sb", sb);
    p.Field("pg", pg);
    p.Field("tab", tab);
    p.Field("tab2", tab2);
    p.Field("tck", tck);
    p.Field("sbx", sbx);
    p.Field("tmr", tmr);
    p.Handler("N", &TFuzzForm::Notify);
    p.Handler("C", &TFuzzForm::Close);
    p.Handler("M", &TFuzzForm::Mouse);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Fresh services, the headless backend and the application object, kept for the whole run.
  static testsupport::HeadlessScope* env = new testsupport::HeadlessScope();
  (void)env;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto* form = new TFuzzForm(Application);
  try {
    ReadForm(*form, text, "fuzz.dfm");
    Application->ProcessMessages();
  } catch (const EReadError&) {
  } catch (const win::Exception&) {
    // Raised by a setter outside the reader's guard would be a fault: let the fuzzer see it.
    __builtin_trap();
  }
  TComponent::Free(form);
  Application->ProcessMessages();
  return 0;
}
