// The decoder generator of the design window: the decoded keys and the header's texts read from
// the window, the text written by the plain generator, the key tables left in the properties.
#include "design/appinfo.h"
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
  const std::vector<DecoderKey> keys = DecodedKeys();
  KeySet decoded;
  for (const DecoderKey& key : keys) decoded.set(static_cast<std::size_t>(key.position));
  const DesignData design = PlainDesignOf(*this);
  const std::array<double, 64> pullDowns = PullDownsOf(design);
  const WindowModel model = ModelOf(design);

  // Traces: the last key by position leaves its pull-down and nominal voltage behind.
  for (int k = 63; k >= 0; --k) {
    if (!decoded.test(static_cast<std::size_t>(k))) continue;
    PullDownSum = pullDowns[static_cast<std::size_t>(k)];
    setText("ADOutputVoltageEF",
            FormatVoltage(NominalVoltage(model.conditions().V, TopOf(design), PullDownSum)));
    break;
  }
  // The keys in decoder order; rows beyond the key count keep what an earlier run left.
  for (std::size_t n = 0; n < keys.size(); ++n) {
    KeysInAssendingADValue[n] = {keys[n].high, keys[n].low, keys[n].position, 0};
    KeyNamesInAssendingADValue[n] = keys[n].name;
  }
  // The function head and the tree need the last key's name: without a key there is no decoder.
  if (keys.empty()) return std::nullopt;

  DecoderDocument document;
  document.contact = text("ContactREF");
  document.bits = text("ADResEF");
  document.accuracy = text("ADAccEF");
  document.tolerance = text("RPercent");
  document.tempco = text("RTempCoEF");
  document.tempMin = text("TempMinEF");
  document.tempMax = text("TempMaxEF");
  document.vref = text("EVoltageEF");
  for (int i = 0; i < 8; ++i) document.hi[static_cast<std::size_t>(i)] = HiSideREF(i).text;
  for (int i = 0; i < 7; ++i) document.lo[static_cast<std::size_t>(i)] = LoSideREF(i).text;
  document.minimumValues = ui.at("MinNumValRB").value;
  document.maxRow = static_cast<int>(std::clamp<std::int64_t>(MaxRow, 0, 7));
  document.maxColumn = static_cast<int>(std::clamp<std::int64_t>(MaxColumn, 0, 7));
  document.drawn = decoded;
  document.version = std::string(kShortVersion);
  document.makerAddress = std::string(kMakerAddress);
  DescribeChain(document);
  return DecoderText(document, keys, ReadCodeStyle());
}

std::int64_t KbdCalcWI::GenCCodeTree(std::int64_t hi, std::int64_t lo, const std::string& indent,
                                     std::int64_t& line, std::array<std::string, 1401>& lines) {
  WriteDecisionTree(TableKeys(*this), hi, lo, indent, line, lines);
  return 0;
}

}  // namespace tavlin
