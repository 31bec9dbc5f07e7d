/*
 * Exercises the forms layer's application object headless: a form's published message table,
 * thread-posted messages, exception reporting through message boxes, close actions and main-form
 * termination, modal loops, deferred and view-clipped painting, activation events, virtual-clock
 * timers, Release and resize limits. Each test makes its forms owned by Application inside a
 * HeadlessScope, whose backend records message boxes, paint counts and form events, runs an idle
 * hook and moves a virtual clock. Results are read back from that backend or from the forms
 * themselves after the loop has been pumped with ProcessMessages, HandleMessage or ShowModal.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/win/winpos.h"
#include "support/headless_scope.h"

namespace forms {
namespace {

// A message number above WM_USER, so no standard message shares it.
constexpr win::UINT UM_PING = win::WM_USER + 7;

// Records every UM_PING and WM_SYSCOMMAND it gets; Publish binds both numbers to its members, so
// the form's table sees them before any default handling.
class TProbeForm : public TForm {
 public:
  explicit TProbeForm(TComponent* owner) : TForm(owner) { SetName("ProbeForm"); }
  std::vector<win::WPARAM> pings;
  std::vector<std::string> events;
  void UMPing(TMessage& m) {
    pings.push_back(m.WParam);
    // This is what SendMessage hands back to the sender.
    m.Result = 42;
  }
  void WMSysCommand(TMessage& m) {
    events.push_back("syscommand " + std::to_string(m.WParam));
    // Without this call SC_CLOSE would stop here and the form would stay visible, which the
    // SC_CLOSE test expects not to happen.
    DefaultHandler(m);  // the platform's own handling of the standard commands
  }
  void Publish(Publisher& p) override {
    p.Message(UM_PING, &TProbeForm::UMPing);
    p.Message(win::WM_SYSCOMMAND, &TProbeForm::WMSysCommand);
  }
};

class ApplicationTest : public ::testing::Test {
 protected:
  testsupport::HeadlessScope env;
};

// The poster thread only posts; the main thread pumps until all 2000 pings are in, so the order
// check shows the queue keeps the posting order across threads.
TEST_F(ApplicationTest, MessagesPostedFromAnotherThreadArriveInOrderThroughHandleMessage) {
  auto* form = new TProbeForm(Application);
  const win::HWND hwnd = form->Handle();
  constexpr win::WPARAM kCount = 2000;
  std::thread poster([hwnd] {
    for (win::WPARAM i = 0; i < kCount; ++i)
      win::PostMessage(hwnd, UM_PING, i, 0);
  });
  // Stops at the exact count, so the loop never waits for a message that will not come.
  while (form->pings.size() < kCount)
    Application->HandleMessage();
  poster.join();
  for (win::WPARAM i = 0; i < kCount; ++i)
    ASSERT_EQ(form->pings[i], i);
}

TEST_F(ApplicationTest, MessageTableFirstThenTheDefaultHandler) {
  auto* form = new TProbeForm(Application);
  EXPECT_EQ(win::SendMessage(form->Handle(), UM_PING, 3, 0), 42);
  form->Show();
  win::SendMessage(form->Handle(), win::WM_SYSCOMMAND, SC_CLOSE, 0);
  // 61536 is SC_CLOSE (0xF060) as std::to_string prints it.
  EXPECT_EQ(form->events, (std::vector<std::string>{"syscommand 61536"}));
  EXPECT_FALSE(form->Visible()) << "the default handling closed (hid) the form";
}

TEST_F(ApplicationTest, SilentAbortIsSwallowedAndOtherExceptionsReachTheMessageBox) {
  struct Case {
    const char* name;
    std::function<void()> raise;
    std::vector<std::string> texts;
  };
  // Abort raises no box; other texts get a full stop unless they already end in '.' or '!', so
  // "Why?" becomes "Why?.", and the UTF-8 text of the range case passes through unchanged before
  // its stop.
  const Case cases[] = {
      {"abort", [] { win::Abort(); }, {}},
      {"conversion",
       [] { throw win::EConvertError("'x' is not a valid integer value"); },
       {"'x' is not a valid integer value."}},
      {"full stop kept", [] { throw win::Exception("Done."); }, {"Done."}},
      {"exclamation mark kept", [] { throw win::Exception("Wow!"); }, {"Wow!"}},
      {"question mark gets one", [] { throw win::Exception("Why?"); }, {"Why?."}},
      {"range",
       [] {
         throw win::ERangeError(
             "Wert f\xC3\xBCr Position liegt au\xC3\x9F"
             "erhalb von Min und Max");
       },
       {"Wert f\xC3\xBCr Position liegt au\xC3\x9F"
        "erhalb von Min und Max."}},
  };
  // The title becomes the caption of every box.
  Application->Title = "Orvano Manager";
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    env.boxes().boxes.clear();
    auto* form = new TForm(Application);
    // The handler throws during Show, so the exception starts inside the action run by UserAction.
    form->OnShow = [&](TObject*) { tc.raise(); };
    const win::HWND hwnd = form->Handle();
    form->OnClick = nullptr;
    // Raised inside a dispatched message, as a handler of the user's action would.
    const auto proc = [&] { form->Show(); };
    // UserAction catches what the action throws and reports it, so the loop below only reads the
    // boxes it made.
    Application->UserAction(proc);
    (void)hwnd;
    std::vector<std::string> texts;
    for (const auto& box : env.boxes().boxes) {
      texts.push_back(box.text);
      EXPECT_EQ(box.caption, "Orvano Manager");
      EXPECT_EQ(box.style, win::MB_OK | win::MB_ICONSTOP);
    }
    EXPECT_EQ(texts, tc.texts);
    // Freed each round, so the next case starts with a form that never threw.
    TComponent::Free(form);
  }
}

// CreateForm still assigns the form though its OnCreate threw, and the text is shown once with the
// stop added.
TEST_F(ApplicationTest, ExceptionInOnCreateIsReportedAndCreationGoesOn) {
  struct TFailing : TForm {
    explicit TFailing(TComponent* owner) : TForm(owner) {
      OnCreate = [](TObject*) { throw win::EConvertError("'-' is not a valid integer value"); };
    }
  };
  TFailing* form = nullptr;
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(env.boxes().boxes.size(), 1u);
  EXPECT_EQ(env.boxes().boxes[0].text, "'-' is not a valid integer value.");
}

// The middle message throws from OnCloseQuery during SC_CLOSE handling; its box appears and the
// third message is still delivered. OnCloseQuery is set after posting, which works because it is
// read only when the message is handled.
TEST_F(ApplicationTest, ExceptionFromADispatchedMessageIsShownAndTheLoopGoesOn) {
  auto* form = new TProbeForm(Application);
  auto* thrower = new TForm(Application);
  win::PostMessage(form->Handle(), UM_PING, 1, 0);
  win::PostMessage(thrower->Handle(), win::WM_SYSCOMMAND, SC_CLOSE, 0);
  thrower->OnCloseQuery = [](TObject*, bool&) { throw win::Exception("refused"); };
  win::PostMessage(form->Handle(), UM_PING, 2, 0);
  Application->ProcessMessages();
  EXPECT_EQ(form->pings, (std::vector<win::WPARAM>{1, 2}));
  ASSERT_EQ(env.boxes().boxes.size(), 1u);
  EXPECT_EQ(env.boxes().boxes[0].text, "refused.");
}

TEST_F(ApplicationTest, CloseActionsDecideWhatHappensToTheForm) {
  struct Case {
    TCloseAction action;
    bool visibleAfter;
    bool freed;
  };
  struct TPlain : TForm {
    using TForm::TForm;
  };
  TPlain* main = nullptr;
  // Made first so it is the main form; closing any later form therefore does not end the
  // application.
  Application->CreateForm(main);  // the main form ends the application when closed
  for (const Case& tc :
       {Case{TCloseAction::caHide, false, false}, Case{TCloseAction::caNone, true, false},
        Case{TCloseAction::caFree, false, true}}) {
    TPlain* plain = nullptr;
    Application->CreateForm(plain);
    TForm* form = plain;
    form->OnClose = [&](TObject*, TCloseAction& a) { a = tc.action; };
    form->Show();
    form->Close();
    // caFree frees the form only when the loop runs, not inside Close.
    Application->ProcessMessages();
    // Membership is tested instead of touching the form, whose pointer dangles once it has been
    // freed.
    const bool stillThere = std::find(Application->Forms().begin(), Application->Forms().end(),
                                      form) != Application->Forms().end();
    EXPECT_EQ(!stillThere, tc.freed);
    if (stillThere) {
      EXPECT_EQ(form->Visible(), tc.visibleAfter);
    }
  }
}

TEST_F(ApplicationTest, ClosingTheMainFormTerminatesTheApplication) {
  TForm* main = nullptr;
  struct TMain : TForm {
    using TForm::TForm;
  };
  TMain* created = nullptr;
  // The first form made through CreateForm is the main form.
  Application->CreateForm(created);
  main = created;
  main->Show();
  main->Close();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(main->Visible()) << "the main form is not hidden; the application ends";
}

TEST_F(ApplicationTest, ShowModalRunsItsOwnLoopUntilAModalResult) {
  auto* dialog = new TForm(Application);
  dialog->SetName("Dialog");
  auto* ok = new TButton(dialog);
  ok->SetParent(dialog);
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  int idles = 0;
  // The modal loop calls this hook when it goes idle; Enter fires the default button, whose mrOk
  // ends the loop after one idle round.
  env.backend().OnIdle = [&] {
    ++idles;
    EXPECT_TRUE(dialog->Visible());
    EXPECT_TRUE(dialog->Modal());
    dialog->UserDialogKey(TForm::TDialogKey::Enter);  // the user presses Enter
  };
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(idles, 1);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_EQ(env.backend().FormEvents, (std::vector<std::string>{"+Dialog modal", "-Dialog"}));

  // Close on a modal form only cancels; a refusing OnClose keeps it open for another round.
  int rounds = 0;
  // The first Close is refused with caNone, so the loop idles again; the second is accepted, and
  // Close on a modal form yields mrCancel.
  dialog->OnClose = [&](TObject*, TCloseAction& a) {
    if (++rounds == 1) a = TCloseAction::caNone;
  };
  env.backend().OnIdle = [&] { dialog->Close(); };
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_EQ(rounds, 2);
  // A form that is already showing cannot be shown modally.
  EXPECT_THROW(
      {
        dialog->Show();
        dialog->ShowModal();
      },
      EInvalidOperation);
}

TEST_F(ApplicationTest, FirstPaintHappensWhenMessagesAreProcessed) {
  auto* form = new TForm(Application);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  // Made without a parent, so nothing paints it until it is given one.
  auto* late = new TPanel(form);
  EXPECT_EQ(env.backend().PaintCount(panel), 0);
  form->Show();
  EXPECT_EQ(env.backend().PaintCount(panel), 0) << "painting waits for the loop";
  Application->ProcessMessages();
  EXPECT_EQ(env.backend().PaintCount(panel), 1);
  late->SetParent(form);  // a control made at run time on a showing form
  EXPECT_EQ(env.backend().PaintCount(late), 0);
  Application->ProcessMessages();
  EXPECT_EQ(env.backend().PaintCount(late), 1);
  panel->Invalidate();
  panel->Invalidate();  // requests before the paint are merged
  Application->ProcessMessages();
  EXPECT_EQ(env.backend().PaintCount(panel), 2);
  form->Hide();
  panel->Invalidate();
  Application->ProcessMessages();
  EXPECT_EQ(env.backend().PaintCount(panel), 2) << "a hidden form does not paint";
}

// Only what a screen would show is painted: a control scrolled, widened or made visible into
// view gets its first paint then, and a control clipped away paints nothing when it asks.
TEST_F(ApplicationTest, ControlsArePaintedWhenTheyComeIntoView) {
  auto* form = new TForm(Application);
  form->SetClientWidth(200);
  form->SetClientHeight(100);
  auto* box = new TScrollBox(form);  // 196 x 96 inside its border
  box->SetParent(form);
  box->SetBounds(0, 0, 200, 100);
  auto make = [&](TWinControl* parent, int left, int top, int width, int height) {
    auto* panel = new TPanel(form);
    panel->SetParent(parent);
    panel->SetBounds(left, top, width, height);
    return panel;
  };
  TPanel* near = make(box, 10, 10, 40, 40);
  TPanel* card2 = make(box, 300, 0, 100, 80);  // past the box's right edge
  TPanel* fader = make(card2, 10, 10, 20, 50);
  TPanel* beyond = make(form, 250, 10, 20, 20);  // past the form's client area
  TPanel* hidden = make(box, 60, 10, 40, 40);
  TPanel* inHidden = make(hidden, 5, 5, 10, 10);
  hidden->SetVisible(false);
  form->Show();
  Application->ProcessMessages();
  auto counts = [&] {
    std::vector<int> c;
    for (TControl* control : {near, card2, fader, beyond, hidden, inHidden})
      c.push_back(env.backend().PaintCount(control));
    return c;
  };
  EXPECT_EQ(counts(), (std::vector<int>{1, 0, 0, 0, 0, 0})) << "shown";

  fader->Invalidate();
  inHidden->Invalidate();
  Application->ProcessMessages();
  EXPECT_EQ(counts(), (std::vector<int>{1, 0, 0, 0, 0, 0})) << "asked while out of view";

  box->SetHorzPosition(250);  // clamped to 204: card 2 at 96..196, the near panel out of view
  EXPECT_EQ(counts(), (std::vector<int>{1, 0, 0, 0, 0, 0})) << "painting waits for the loop";
  Application->ProcessMessages();
  EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 0, 0, 0})) << "scrolled";
  // Near spans 10..50, which is -194..-154 after a shift of 204, so it is wholly out of view.
  EXPECT_FALSE(env.backend().Exposed(near));

  // The form's client area now reaches 300, bringing beyond (250..270) into view; the box itself
  // stays 200 wide.
  form->SetClientWidth(300);
  Application->ProcessMessages();
  EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1, 0, 0})) << "widened";

  box->SetHorzPosition(0);
  hidden->SetVisible(true);
  Application->ProcessMessages();
  // Near is painted again on scrolling back; hidden and its child get their first paint on
  // becoming visible.
  EXPECT_EQ(counts(), (std::vector<int>{2, 1, 1, 1, 1, 1})) << "scrolled back, made visible";

  form->Hide();
  form->Show();
  Application->ProcessMessages();
  // Showing again repaints only what is in view: with the box back at 0, card 2 and its fader stay
  // unpainted.
  EXPECT_EQ(counts(), (std::vector<int>{3, 1, 1, 2, 2, 2})) << "shown again";
}

TEST_F(ApplicationTest, ActivationEventsFollowTheActiveForm) {
  std::vector<std::string> log;
  auto* a = new TForm(Application);
  auto* b = new TForm(Application);
  a->OnActivate = [&](TObject*) { log.push_back("a+"); };
  a->OnDeactivate = [&](TObject*) { log.push_back("a-"); };
  b->OnActivate = [&](TObject*) { log.push_back("b+"); };
  Application->OnActivate = [&](TObject*) { log.push_back("app+"); };
  Application->OnDeactivate = [&](TObject*) { log.push_back("app-"); };
  a->Show();
  b->Show();
  Application->ActivateForm(b);  // already active: nothing
  Application->SetActive(true);
  Application->SetActive(false);
  // b has no OnDeactivate, and a's second activation never happens, so this is the whole log.
  EXPECT_EQ(log, (std::vector<std::string>{"a+", "a-", "b+", "app+", "app-"}));
}

TEST_F(ApplicationTest, TimerTicksOnTheVirtualClockAndStopsWhenDisabled) {
  auto* form = new TForm(Application);
  auto* timer = new TTimer(form);
  timer->SetInterval(40);
  int ticks = 0;
  timer->SetOnTimer([&](TObject*) { ++ticks; });
  // With a 40 ms interval, 100 ms holds ticks at 40 and 80: two.
  env.backend().AdvanceTime(100);
  Application->ProcessMessages();
  EXPECT_EQ(ticks, 2);
  env.backend().AdvanceTime(20);  // 120 ms: the third tick
  timer->SetEnabled(false);       // disabled before the queued tick is handled
  Application->ProcessMessages();
  EXPECT_EQ(ticks, 2);
  // A disabled timer stays silent however far the clock moves.
  env.backend().AdvanceTime(1000);
  Application->ProcessMessages();
  EXPECT_EQ(ticks, 2);
}

TEST_F(ApplicationTest, ReleaseFreesTheFormAfterQueuedMessages) {
  auto* form = new TProbeForm(Application);
  win::PostMessage(form->Handle(), UM_PING, 1, 0);
  // Ping 1 is already queued, so it is delivered before the form is freed; ping 2 comes after and
  // finds it gone.
  form->Release();
  win::PostMessage(form->Handle(), UM_PING, 2, 0);  // after the release: never delivered
  std::vector<win::WPARAM> seen;
  // Set after Release, which works since nothing is freed until the loop runs; it captures the
  // pings as they stand at destruction.
  form->OnDestroy = [&](TObject*) { seen = form->pings; };
  Application->ProcessMessages();
  EXPECT_EQ(seen, (std::vector<win::WPARAM>{1}));
  EXPECT_TRUE(Application->Forms().empty());
}

}  // namespace
}  // namespace forms

namespace forms {
namespace {

// Answers every size query with the same minimum and maximum, 200 x 100, so any resize ends at
// that size; queries counts the asks.
class TFixedForm : public TForm {
 public:
  explicit TFixedForm(TComponent* owner) : TForm(owner) {}
  int queries = 0;
  void WMGetMinMaxInfo(TMessage& m) {
    ++queries;
    auto* info = reinterpret_cast<win::MINMAXINFO*>(m.LParam);
    info->ptMinTrackSize = {200, 100};
    info->ptMaxTrackSize = {200, 100};
  }
  void Publish(Publisher& p) override {
    p.Message(win::WM_GETMINMAXINFO, &TFixedForm::WMGetMinMaxInfo);
  }
};

TEST(FormSizeTest, EveryResizeAsksTheWindowForItsLimits) {
  testsupport::HeadlessScope env;
  auto* form = new TFixedForm(Application);
  form->SetBounds(5, 6, 640, 480);
  // 640 x 480 is clamped to 200 x 100 while the position 5, 6 is kept.
  EXPECT_EQ(form->BoundsRect(), (TRect{5, 6, 205, 106}));
  form->SetWidth(50);
  EXPECT_EQ(form->Width(), 200);
  form->SetLeft(30);  // a move alone is no resize
  // SetBounds and SetWidth asked once each; SetLeft did not ask.
  EXPECT_EQ(form->queries, 2);
}

}  // namespace
}  // namespace forms
