/*
 * Tests the About window: its fixed, non-resizable layout and its link field, which shows the
 * maker's address and reverts any edit. The parameterised test subscribes to the window's property
 * notifications to count text changes, so it can see how many text changes one edit produces.
 */
#include "design/aboutwi.h"

#include <gtest/gtest.h>

#include <string>

#include "model/appinfo.h"

namespace tavlin {
namespace {

TEST(AboutTavlinTest, OpenShowsTheMakersAddress) {
  AboutTavlin about;
  const Control& link = about.ui.at("TextField1");
  EXPECT_EQ(link.text, kMakerAddress);
  EXPECT_EQ(about.layout().title, "About Tavlin Keyboard");
  EXPECT_EQ(about.layout().width, 381);
  EXPECT_EQ(about.layout().height, 234);
  EXPECT_FALSE(about.layout().resizable);
}

// The bare layout still holds the placeholder text, so the address seen after opening comes from
// the window itself.
TEST(AboutTavlinTest, LinkFieldStartsWithItsPlaceholderInTheLayout) {
  const WindowLayout layout = AboutTavlinLayout();
  bool found = false;
  for (const Control& c : layout.controls) {
    if (c.name != "TextField1") continue;
    found = true;
    EXPECT_EQ(c.text, "web link here");
    EXPECT_FALSE(c.tabStop);
    EXPECT_EQ(c.fontSize, 10);
  }
  EXPECT_TRUE(found);
}

// Every edit of the link field, whatever it leaves behind, is undone and the address selected.
struct EditCase {
  const char* name;
  std::string textAfterEdit;
};

class AboutLinkEditTest : public testing::TestWithParam<EditCase> {};

TEST_P(AboutLinkEditTest, EditIsUndoneAndAddressSelected) {
  AboutTavlin about;
  Control& link = about.ui.at("TextField1");
  int textNotes = 0;
  // Only text changes on the link field are counted; notes from other controls or properties are
  // ignored.
  about.ui.subscribe([&](const Control& c, ControlProperty p) {
    if (&c == &link && p == ControlProperty::Text) ++textNotes;
  });
  // One edit gives two notes: the edit itself and the rewrite back to the address.
  about.ui.setText(link, GetParam().textAfterEdit);
  EXPECT_EQ(link.text, kMakerAddress);
  EXPECT_EQ(link.selStart, 0);
  EXPECT_EQ(link.selLength, 99);
  // The user's text and the rewrite: two text changes, no endless repetition.
  EXPECT_EQ(textNotes, 2);
}

INSTANTIATE_TEST_SUITE_P(Edits, AboutLinkEditTest,
                         testing::Values(EditCase{"Typed", std::string(kMakerAddress) + "x"},
                                         EditCase{"Pasted", "https://elsewhere.example/page"},
                                         EditCase{"Deleted", ""},
                                         EditCase{"OneCharacterRemoved", "https://tavlin.exampl"}),
                         [](const testing::TestParamInfo<EditCase>& p) {
                           // Each case is reported under its own name, such as
                           // Edits/AboutLinkEditTest.Deleted/0.
                           return std::string(p.param.name);
                         });

// Clearing the first window's field leaves the second window's text and selection as they were.
TEST(AboutTavlinTest, TwoWindowsAreIndependent) {
  AboutTavlin first;
  AboutTavlin second;
  first.ui.setText(first.ui.at("TextField1"), "");
  EXPECT_EQ(second.ui.at("TextField1").text, kMakerAddress);
  EXPECT_EQ(second.ui.at("TextField1").selLength, 99);
}

}  // namespace
}  // namespace tavlin
