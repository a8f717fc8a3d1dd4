// The multicast event: order, duplicates, removal, changes during a raise, dead targets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/scene.h"

using namespace platform;

namespace {

// Listeners append their names to this shared log, and each test compares it with the expected
// sequence, so both the order and the number of calls are checked. The fixture empties it before
// each test; a test that raises more than once must clear it or look only at its end.
std::vector<std::string> g_calls;

struct Listener {
  std::string name;
  void OnLevel() { g_calls.push_back(name); }
  void OnOther() { g_calls.push_back(name + ".other"); }
  void OnSize(int level) { g_calls.push_back(name + ":" + std::to_string(level)); }
};

void FreeCallback() { g_calls.push_back("free"); }

struct EventTest : ::testing::Test {
  void SetUp() override { g_calls.clear(); }
};

TEST_F(EventTest, RaisesInOrderWithDuplicatesAndArguments) {
  Event<> levelStarted;
  Listener a{"a"}, b{"b"};
  levelStarted.Add(&a, &Listener::OnLevel);
  levelStarted.Add(&b, &Listener::OnLevel);
  levelStarted.Add(&FreeCallback);
  levelStarted.Add(&a, &Listener::OnLevel);
  levelStarted.Raise();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b", "free", "a"}));

  Event<int> sizeUp;
  sizeUp.Add(&b, &Listener::OnSize);
  sizeUp.Raise(3);
  // The four entries of the first raise are still in the log, so only the last one is compared.
  EXPECT_EQ(g_calls.back(), "b:3");
}

TEST_F(EventTest, RemoveTakesOneMatchingRegistration) {
  Event<> e;
  Listener a{"a"}, b{"b"};
  e.Add(&a, &Listener::OnLevel);
  e.Add(&b, &Listener::OnLevel);
  e.Add(&a, &Listener::OnLevel);
  EXPECT_FALSE(e.Remove(&a, &Listener::OnOther));  // same target, other method
  EXPECT_FALSE(e.Remove(&FreeCallback));
  EXPECT_TRUE(e.Remove(&a, &Listener::OnLevel));
  e.Raise();
  // The registrations were a, b, a. The order a, b shows that Remove took the latest match; taking
  // the first would leave b, a.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(e.count(), 2u);
}

// Listeners that change the event they are called from.
struct Mutator {
  Event<>* event = nullptr;
  Listener* other = nullptr;
  // Selects what Act does after logging; a mode that matches no branch only logs.
  std::string mode;
  void Act() {
    g_calls.push_back("mutator");
    if (mode == "add") event->Add(other, &Listener::OnLevel);
    if (mode == "remove-other") event->Remove(other, &Listener::OnLevel);
    if (mode == "remove-self") event->Remove(this, &Mutator::Act);
    if (mode == "clear") event->Clear();
    // The size check ends the recursion: the outer call sees two entries and raises again, the
    // inner one sees four and stops.
    if (mode == "nested" && g_calls.size() < 3) event->Raise();
  }
};

TEST_F(EventTest, ChangesDuringARaise) {
  struct Case {
    const char* mode;
    // The logs of two successive raises of one event. An added listener waits for the second
    // raise, while a removed one is already skipped in the first.
    std::vector<std::string> first, second;
  };
  // Registrations: before, mutator, after.
  const Case cases[] = {
      {"add", {"before", "mutator", "after"}, {"before", "mutator", "after", "x"}},
      {"remove-other", {"before", "mutator"}, {"before", "mutator"}},
      {"remove-self", {"before", "mutator", "after", "x"}, {"before", "after", "x"}},
      {"clear", {"before", "mutator"}, {}},
      {"nested",
       {"before", "mutator", "before", "mutator", "after", "after"},
       {"before", "mutator", "after"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Event<> e;
    Listener before{"before"}, after{"after"}, x{"x"};
    Mutator m{&e, nullptr, c.mode};
    // In the add case x is not registered beforehand, so its name can only come from the mutator's
    // Add.
    m.other = std::string(c.mode) == "remove-other" ? &after : &x;
    e.Add(&before, &Listener::OnLevel);
    e.Add(&m, &Mutator::Act);
    e.Add(&after, &Listener::OnLevel);
    // With two listeners behind the mutator, the case shows that removing the running entry skips
    // neither of them.
    if (std::string(c.mode) == "remove-self") e.Add(&x, &Listener::OnLevel);
    g_calls.clear();
    e.Raise();
    EXPECT_EQ(g_calls, c.first);
    g_calls.clear();
    // The log was just cleared, so the size check would let the mutator nest again; changing the
    // mode gives a plain second raise.
    if (std::string(c.mode) == "nested") m.mode = "";
    e.Raise();
    EXPECT_EQ(g_calls, c.second);
  }
}

class Subscriber : public Component {
  SINKHOLE_COMPONENT(Subscriber)
 public:
  void OnLevel() { g_calls.push_back(gameObject().name()); }
};

TEST_F(EventTest, DestroyedComponentsAreSkippedAndDropped) {
  Scene s("t");
  Event<> e;
  auto& gone = s.CreateGameObject("gone").AddComponent<Subscriber>();
  auto& kept = s.CreateGameObject("kept").AddComponent<Subscriber>();
  e.Add(&gone, &Subscriber::OnLevel);
  e.Add(&kept, &Subscriber::OnLevel);
  s.Destroy(gone.gameObject());
  s.FlushDestroyed();
  // Nothing called Remove: the count leaves the dead component out even before the next raise.
  EXPECT_EQ(e.count(), 1u);
  e.Raise();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"kept"}));
}

}  // namespace
