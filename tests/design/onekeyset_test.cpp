// One key set: Generate Code (the C file and every other format), the verification, the A/D map
// and the model's Check decode the same keys, those that the values now in the fields tell
// apart, on random designs whose key pictures may come from a Check of an earlier design.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "analysis/verify.h"
#include "codegen/admap.h"
#include "design/designapply.h"
#include "design/outputs.h"
#include "design/plaindesign.h"
#include "model/analysis.h"
#include "support/design_helpers.h"

namespace tavlin {
namespace {

using tavlin::testing::Press;
using tavlin::testing::RightClick;
using tavlin::testing::Type;

constexpr std::uint64_t kSeed = 20261213;
constexpr int kDesigns = 300;

// Draws whole numbers and picks from lists; the same sequence on every standard library.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : engine_(seed) {}
  int between(int low, int high) {
    return low + static_cast<int>(engine_() % static_cast<std::uint64_t>(high - low + 1));
  }
  bool chance(int percent) { return between(1, 100) <= percent; }
  template <std::size_t N>
  const char* pick(const char* const (&texts)[N]) {
    return texts[between(0, static_cast<int>(N) - 1)];
  }

 private:
  std::mt19937_64 engine_;
};

// A resistor text of 1 ohm to 99.9k, sometimes empty (an open chain).
std::string ResistorText(Draw& d) {
  if (d.chance(5)) return "";
  static const char* const kSuffixes[] = {"", "k", "k", "k"};
  const char* suffix = d.pick(kSuffixes);
  const int value = d.between(10, 999);
  return std::to_string(value / 10) + "." + std::to_string(value % 10) + suffix;
}

// Types a random design into the window, as a user would, and writes the steps to `script`.
void EnterDesign(KbdCalcWI& w, Draw& d, std::ostringstream& script) {
  auto type = [&](const char* name, const std::string& text, int index = -1) {
    Type(w, name, text, index);
    script << "type " << name;
    if (index >= 0) script << "(" << index << ")";
    script << " \"" << text << "\"\n";
  };
  type("NumColEF", std::to_string(d.between(2, 8)));
  type("NumRowEF", std::to_string(d.between(1, 8)));
  for (int toggles = d.between(0, 3); toggles > 0; --toggles) {
    const int k = d.between(0, 63);
    RightClick(w, k);
    script << "rclick KeyCA(" << k << ")\n";
  }
  type("ADResEF", std::to_string(d.between(6, 12)));
  static const char* const kAccuracies[] = {"0", "0.5", "1", "2", "4"};
  type("ADAccEF", d.pick(kAccuracies));
  static const char* const kTolerances[] = {"0.1", "0.5", "1", "2", "5"};
  type("RPercent", d.pick(kTolerances));
  static const char* const kContacts[] = {"0", "5", "50", "200"};
  type("ContactREF", d.pick(kContacts));
  type("HiSideREF", ResistorText(d), 0);
  for (int c = 1; c < 8; ++c) type("HiSideREF", ResistorText(d), c);
  for (int r = 0; r < 7; ++r) type("LoSideREF", ResistorText(d), r);
}

KeySet PositionsOf(const std::vector<DecoderKey>& keys) {
  KeySet set;
  for (const DecoderKey& key : keys) set.set(static_cast<std::size_t>(key.position));
  return set;
}

KeySet VerifiedKeys(const DesignData& design) {
  VerifyOptions options;
  options.builds = 1;  // which keys the decoder holds does not depend on the builds
  options.threads = 1;
  const Verification v = VerifyDesign(design, options);
  KeySet set;
  for (const KeyReadings& r : v.keys) {
    if (r.decoded) set.set(static_cast<std::size_t>(r.position));
  }
  return set;
}

KeySet MappedKeys(const DesignData& design) {
  KeySet set;
  for (const MapBar& bar : AdMapOf(design).bars) {
    if (bar.kind == MapBarKind::Good) set.set(static_cast<std::size_t>(bar.position));
  }
  return set;
}

TEST(OneKeySet, GenerateVerifyAndTheMapDecodeTheSameKeys) {
  Draw d(kSeed);
  int stale = 0;
  for (int n = 0; n < kDesigns; ++n) {
    KbdCalcWI w;
    std::ostringstream script;
    EnterDesign(w, d, script);
    // Most designs are checked, and some of them changed afterwards: their pictures then show
    // the marks of an earlier design.
    const bool checked = d.chance(70);
    if (checked) {
      Press(w, "CheckPB");
      script << "press CheckPB\n";
    }
    if (checked && d.chance(50)) {
      const int i = d.between(0, 7);
      const std::string text = ResistorText(d);
      Type(w, "HiSideREF", text, i);
      script << "type HiSideREF(" << i << ") \"" << text << "\"\n";
    }
    SCOPED_TRACE("design " + std::to_string(n) + ", seed " + std::to_string(kSeed) + ":\n" +
                 script.str());

    const DesignData design = PlainDesignOf(w);
    const KeySet generated = PositionsOf(OutputDesignOf(w).keys);
    EXPECT_EQ(generated, PositionsOf(w.DecodedKeys()));
    EXPECT_EQ(generated, VerifiedKeys(design));
    EXPECT_EQ(generated, MappedKeys(design));
    EXPECT_EQ(generated, design.keys & ~OverlappingKeysOf(design));
    EXPECT_EQ(generated, PositionsOf(DecodedKeys(Analyse(ReadDesign(CaptureDesign(w))))));
    // The C file lists the same keys.
    const std::optional<std::string> code = w.GenCCode();
    ASSERT_EQ(code.has_value(), generated.any());
    KeySet inFile;
    for (std::size_t i = 0; i < generated.count(); ++i) {
      inFile.set(static_cast<std::size_t>(w.KeysInAssendingADValue[i][2]));
    }
    EXPECT_EQ(inFile, generated);

    // Right after a Check the pictures show exactly these keys as good; after a change, a key
    // still shown as good that is no longer decoded makes Generate Code refuse.
    const KeySet shownGood = w.KeysShowing(Picture::KeySwitch);
    if (w.ResultsCurrent()) {
      if (checked) {
        EXPECT_EQ(shownGood, generated);
      }
    } else {
      ++stale;
    }
    EXPECT_EQ(w.DecodedKeysAreApart(), (shownGood & ~generated).none());
  }
  // The draw covers both kinds of design.
  EXPECT_GT(stale, kDesigns / 10);
}

}  // namespace
}  // namespace tavlin
