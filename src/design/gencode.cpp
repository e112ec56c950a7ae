// The decoder generator of the design window: the decoded keys and the header's texts read from
// the window, the text written by the plain generator, the key tables left in the properties.
#include "design/kbdcalcwi.h"
#include "design/plaindesign.h"
#include "values/numformat.h"

namespace tavlin {

namespace {

// The decision tree's keys as the window's tables hold them (rows 0..64).
std::vector<DecoderKey> TableKeys(const KbdCalcWI& w) {
  std::vector<DecoderKey> keys(w.KeysInAssendingADValue.size());
  for (std::size_t n = 0; n < keys.size(); ++n) {
    keys[n].name = w.KeyNamesInAssendingADValue[n];
    keys[n].high = w.KeysInAssendingADValue[n][0];
    keys[n].low = w.KeysInAssendingADValue[n][1];
    keys[n].position = static_cast<int>(w.KeysInAssendingADValue[n][2]);
  }
  return keys;
}

}  // namespace

std::vector<DecoderKey> KbdCalcWI::DecodedKeys() const {
  return DecodedKeysOf(PlainDesignOf(*this));
}

std::optional<std::string> KbdCalcWI::GenCCode() {
  // Only the keys the analysis of the fields tells apart take part: keys that overlap now and
  // empty positions are left out, whatever an earlier Check drew.
  const DesignModel design = ReadDesignModel();
  const OutputDesign output = OutputDesignOf(design);
  const std::vector<DecoderKey>& keys = output.keys;

  // Traces: the last key by position leaves its pull-down and nominal voltage behind.
  const KeySet& decoded = output.document.drawn;
  for (int k = 63; k >= 0; --k) {
    if (!decoded.test(static_cast<std::size_t>(k))) continue;
    PullDownSum = PullDown(output.ladder, KeyRow(k), KeyColumn(k));
    setText("ADOutputVoltageEF", FormatVoltage(NominalVoltage(output.model.conditions().V,
                                                              output.ladder.top, PullDownSum)));
    break;
  }
  // The keys in decoder order; rows beyond the key count keep what an earlier run left.
  for (std::size_t n = 0; n < keys.size(); ++n) {
    KeysInAssendingADValue[n] = {keys[n].high, keys[n].low, keys[n].position, 0};
    KeyNamesInAssendingADValue[n] = keys[n].name;
  }
  // The function head and the tree need the last key's name: without a key there is no decoder.
  const Output code = session.generate(design, OutputFormat::C);
  if (!code.refusal.empty() || code.files.empty()) return std::nullopt;
  return code.files.front().text;
}

std::int64_t KbdCalcWI::GenCCodeTree(std::int64_t hi, std::int64_t lo, const std::string& indent,
                                     std::int64_t& line, std::array<std::string, 1401>& lines) {
  WriteDecisionTree(TableKeys(*this), hi, lo, indent, line, lines);
  return 0;
}

}  // namespace tavlin
