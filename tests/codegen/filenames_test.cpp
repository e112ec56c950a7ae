// The file names Generate Code proposes and completes.
#include <gtest/gtest.h>

#include "codegen/formats.h"

namespace tavlin {
namespace {

// The empty path and a path ending in a slash fall back to "keypad". Only the last extension of
// the file part is dropped, so "front.v2.tkd" keeps "front.v2". A name made of a leading dot keeps
// it as the name, and the Arduino format gets no extension at all.
TEST(ProposedFileName, TakesTheDesignsNameOrKeypad) {
  EXPECT_EQ(ProposedFileName("", OutputFormat::C), "keypad.c");
  EXPECT_EQ(ProposedFileName("/home/me/front.tkd", OutputFormat::Zephyr), "front.overlay");
  EXPECT_EQ(ProposedFileName("front.v2.tkd", OutputFormat::Linux), "front.v2.dtsi");
  EXPECT_EQ(ProposedFileName("/home/me/front", OutputFormat::Json), "front.json");
  EXPECT_EQ(ProposedFileName("/home/me/.hidden", OutputFormat::C), ".hidden.c");
  EXPECT_EQ(ProposedFileName("/home/me/", OutputFormat::C), "keypad.c");
  EXPECT_EQ(ProposedFileName("/home/me/front.tkd", OutputFormat::Arduino), "front");
}

// An extension is added only when the last path part has none. A dot in a folder ("a.b") or a lone
// leading dot does not count, another format's extension (".h") is kept, and a path ending in a
// slash is returned as it is.
TEST(WithExtension, AddsTheFormatsExtensionToANameWithout) {
  EXPECT_EQ(WithExtension("keys", OutputFormat::C), "keys.c");
  EXPECT_EQ(WithExtension("/tmp/a.b/keys", OutputFormat::EspIdf), "/tmp/a.b/keys.c");
  EXPECT_EQ(WithExtension("/tmp/keys.h", OutputFormat::C), "/tmp/keys.h");
  EXPECT_EQ(WithExtension("/tmp/keys.c", OutputFormat::C), "/tmp/keys.c");
  EXPECT_EQ(WithExtension("/tmp/.keys", OutputFormat::Json), "/tmp/.keys.json");
  EXPECT_EQ(WithExtension("/tmp/Panel", OutputFormat::Arduino), "/tmp/Panel");
  EXPECT_EQ(WithExtension("/tmp/", OutputFormat::C), "/tmp/");
}

}  // namespace
}  // namespace tavlin
