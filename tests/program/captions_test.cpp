// Every caption of every window fits the control it was designed for, in the fonts that stand in
// for the old faces on this platform: each label, check box, radio button, button and group
// box of every form description of the program is measured against its control.
#include <gmock/gmock.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "controls/Class_b.h"
#include "controls/audioctl32.h"
#include "platform/forms/buttons.h"
#include "platform/forms/dfm.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/reader.h"
#include "platform/forms/stdctrls.h"
#include "platform/qt/convert.h"
#include "platform/qt/platform.h"
#include "platform/win/messages.h"

#ifndef ORV_SOURCE_DIR
#error "ORV_SOURCE_DIR names the sources' src/ folder"
#endif

namespace program {
namespace {

namespace fs = std::filesystem;

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qtui::PrepareQtEnvironment();
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[14] = "test_captions";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// Any description, read as the design it is: its components are made and laid out, and nothing
// of the window's code runs (its handlers are left out).
class TDesign : public forms::TForm {
 public:
  TDesign(forms::TComponent* owner, const std::string& description, const std::string& name)
      : forms::TForm(owner) {
    forms::ReadForm(*this, AsDesign(description), name);
  }

 private:
  static std::string AsDesign(const std::string& description) {
    static const std::regex kRootClass(R"(^(\s*object\s+\w+\s*:\s*)\w+)");
    static const std::regex kHandler(R"(^\s*On\w+\s*=\s*\w+\s*$)");
    std::istringstream in(std::regex_replace(description, kRootClass, "$1TDesign",
                                             std::regex_constants::format_first_only));
    std::string out;
    for (std::string line; std::getline(in, line);) {
      if (!std::regex_match(line, kHandler)) out += line + "\n";
    }
    return out;
  }
};

// The system's form descriptions: every .dfm below the system's folders.
std::vector<fs::path> SystemDescriptions() {
  std::vector<fs::path> found;
  for (const char* folder : {"app", "appbase", "mixer", "settings", "controls", "driver"}) {
    const fs::path dir = fs::path(ORV_SOURCE_DIR) / folder;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.is_regular_file() && entry.path().extension() == ".dfm") {
        found.push_back(entry.path());
      }
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int DesignedWidth(const forms::DfmObject& object) {
  for (const forms::DfmProperty& p : object.properties) {
    if (p.name == "Width") return static_cast<int>(p.value.integer);
  }
  return -1;
}

bool WordWraps(const forms::DfmObject& object) {
  for (const forms::DfmProperty& p : object.properties) {
    if (p.name == "WordWrap")
      return p.value.kind == forms::DfmValue::Kind::Ident && p.value.text == "True";
  }
  return false;
}

struct Caption {
  std::string where;  // file: component
  std::string text;
  int width;  // of the text, in the font the window shows it in
  int room;   // what the control leaves for it, as designed
};

// What a control leaves for its caption: a label its width; a check box or radio button its
// width less the box and the gap after it (13 + 4, 12 + 4); a button its width less its frame;
// a group box its width less the frame's run before the caption and after it (8 each).
std::optional<int> Room(const forms::TComponent& component, int designed) {
  if (dynamic_cast<const forms::TLabel*>(&component)) return designed;
  if (dynamic_cast<const forms::TCheckBox*>(&component)) return designed - 17;
  if (dynamic_cast<const forms::TRadioButton*>(&component)) return designed - 16;
  if (dynamic_cast<const forms::TButton*>(&component)) return designed - 4;
  if (dynamic_cast<const forms::TSpeedButton*>(&component)) return designed - 4;
  if (dynamic_cast<const forms::TGroupBox*>(&component)) return designed - 16;
  return std::nullopt;
}

void Collect(const forms::TForm& form, const forms::DfmObject& object, const std::string& file,
             std::vector<Caption>& captions) {
  for (const forms::DfmObject& child : object.children) {
    Collect(form, child, file, captions);
    if (child.name.empty() || WordWraps(child)) continue;
    const auto* control = dynamic_cast<const forms::TControl*>(form.FindComponent(child.name));
    const int designed = DesignedWidth(child);
    if (!control || designed < 0) continue;
    const std::optional<int> room = Room(*control, designed);
    const std::string text = control->Caption();
    if (!room || text.empty()) continue;
    captions.push_back(
        {file + ": " + child.name, text, qtui::TextWidth(control->Font(), text), *room});
  }
}

class CaptionsTest : public ::testing::Test {
 protected:
  CaptionsTest() : platform_(argc_, argv_) {
    win::ResetMessageQueue();
    forms::InitApplication();
    controls::RegisterClass_b();
    controls::RegisterAudioctl32();
  }
  ~CaptionsTest() override { forms::DoneApplication(); }

  std::vector<Caption> Measure(const std::string& description, const std::string& name) {
    std::vector<Caption> captions;
    auto* form = new TDesign(forms::Application, description, name);
    Collect(*form, forms::ParseFormDescription(description, name), name, captions);
    forms::TComponent::Free(form);
    return captions;
  }

 private:
  int argc_ = 1;
  char name_[14] = "test_captions";
  char* argv_[2] = {name_, nullptr};
  qtui::Platform platform_;
};

TEST_F(CaptionsTest, EveryCaptionOfEveryWindowFitsItsControl) {
  const std::vector<fs::path> files = SystemDescriptions();
  // The control window, the about box, the two mixer windows and the settings dialog at least.
  ASSERT_GE(files.size(), 5u);
  std::size_t measured = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::vector<Caption> captions;
    ASSERT_NO_THROW(captions = Measure(Read(file), file.filename().string()));
    for (const Caption& c : captions) {
      ++measured;
      EXPECT_LE(c.width, c.room) << c.where << " \"" << c.text << "\" is " << c.width
                                 << " pixels wide, its control leaves " << c.room;
    }
  }
  std::cout << measured << " captions in " << files.size() << " descriptions\n";
}

// The measure catches a caption widened past its control: a check box of the control window
// with a few letters more.
TEST_F(CaptionsTest, ACaptionWidenedPastItsControlIsCaught) {
  std::string description = Read(fs::path(ORV_SOURCE_DIR) / "app" / "Mixctrl.dfm");
  const std::string caption = "CaptionEnglish = ' Always On &Top'";
  ASSERT_NE(description.find(caption), std::string::npos);
  description.replace(description.find(caption), caption.size(),
                      "CaptionEnglish = ' Always On &Top of every other window'");
  const std::vector<Caption> captions = Measure(description, "Mixctrl.dfm");
  const auto widened = std::find_if(captions.begin(), captions.end(), [](const Caption& c) {
    return c.where == "Mixctrl.dfm: chkStayOnTop";
  });
  ASSERT_NE(widened, captions.end());
  EXPECT_GT(widened->width, widened->room);
}

}  // namespace
}  // namespace program
