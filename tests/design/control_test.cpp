/*
 * Exercises ControlModel with small hand-built controls: lookup by name and optional index, the
 * ids findById accepts, events held back until enableEvents, radio buttons that share a parent,
 * and a disabled push button.
 */
#include "design/control.h"

#include <gtest/gtest.h>

namespace tavlin {
namespace {

// Index -1 is the default; as the lookups below show, such a control is found by its bare name,
// and its id carries no brackets.
Control Field(std::string name, int index = -1) {
  Control c;
  c.kind = ControlKind::TextField;
  c.name = std::move(name);
  c.index = index;
  return c;
}

TEST(ControlModel, LooksUpByNameAndIndex) {
  ControlModel m;
  m.add(Field("A"));
  m.add(Field("B", 0));
  m.add(Field("B", 1));
  EXPECT_EQ(m.at("B", 1).id(), "B(1)");
  EXPECT_EQ(m.findById("B(0)"), &m.at("B", 0));
  EXPECT_EQ(m.findById("A"), &m.at("A"));
  // Each of these must miss: an index past the array, a missing or non-numeric index, a negative
  // one, an unclosed bracket and one too large for the index range.
  for (const char* bad :
       {"B(2)", "B(", "B()", "(1)", "B(-1)", "B(x)", "C", "B(1", "B(99999999999)"}) {
    EXPECT_EQ(m.findById(bad), nullptr) << bad;
  }
  EXPECT_EQ(m.arraySize("B"), 2);
  // B exists only as indexed members, so a lookup without an index throws.
  EXPECT_THROW(m.at("B"), std::out_of_range);
  EXPECT_THROW(m.add(Field("A")), std::invalid_argument);
}

TEST(ControlModel, RaisesEventsOnlyAfterTheyAreEnabledAndOnlyOnRealChanges) {
  ControlModel m;
  Control& a = m.add(Field("A"));
  int changes = 0, notes = 0;
  m.on("A", ControlEvent::TextChange, [&](Control&) { ++changes; });
  m.subscribe([&](const Control&, ControlProperty) { ++notes; });
  m.setText(a, "initial");
  EXPECT_EQ(changes, 0);
  m.enableEvents();
  m.setText(a, "initial");
  EXPECT_EQ(changes, 0);
  m.setText(a, "edited");
  EXPECT_EQ(changes, 1);
  // Three setText calls gave the subscriber two notifications; it is counted apart from the
  // TextChange handler.
  EXPECT_EQ(notes, 2);
}

TEST(ControlModel, RadioButtonsOfOneContainerExcludeEachOther) {
  ControlModel m;
  auto radio = [](std::string name, std::string parent, bool on) {
    Control c;
    c.kind = ControlKind::RadioButton;
    c.name = std::move(name);
    c.parent = std::move(parent);
    c.value = on;
    return c;
  };
  Control& a = m.add(radio("A", "G1", true));
  Control& b = m.add(radio("B", "G1", false));
  Control& c = m.add(radio("C", "G2", true));
  m.enableEvents();
  int actions = 0;
  m.on("B", ControlEvent::Action, [&](Control&) { ++actions; });
  // Only A shares B's parent G1, so only A is switched off; C in G2 keeps its value.
  m.setValue(b, true);
  EXPECT_FALSE(a.value);
  EXPECT_TRUE(b.value);
  EXPECT_TRUE(c.value);
  EXPECT_EQ(actions, 1);
  // B is already on, so setting it again changes nothing and raises no second Action.
  m.setValue(b, true);
  EXPECT_EQ(actions, 1);
}

TEST(ControlModel, DisabledButtonDoesNothing) {
  ControlModel m;
  Control b;
  b.kind = ControlKind::PushButton;
  b.name = "P";
  b.enabled = false;
  Control& p = m.add(b);
  m.enableEvents();
  int actions = 0;
  m.on("P", ControlEvent::Action, [&](Control&) { ++actions; });
  EXPECT_FALSE(m.press(p));
  m.setEnabled(p, true);
  EXPECT_TRUE(m.press(p));
  EXPECT_EQ(actions, 1);
}

}  // namespace
}  // namespace tavlin
