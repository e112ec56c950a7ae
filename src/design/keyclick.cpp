// Key inspection: a click shows a key's voltage, window and gap; a contextual click adds or
// removes the key.
#include <cmath>
#include <cstdio>

#include "design/kbdcalcwi.h"
#include "values/numformat.h"

namespace tavlin {

namespace {

// Counts in decimal, or in hexadecimal digits without prefix.
std::string CountText(std::int64_t count, bool hex) {
  return hex ? FormatHex(count) : std::to_string(count);
}

// The decimal text of a whole number held in a double (the gap between two windows).
std::string WholeText(double value) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", value);
  return buffer;
}

}  // namespace

bool KbdCalcWI::KeyCA_MouseDown(Control& canvas, int, int, bool contextual) {
  const int k = canvas.index;
  if (k < 0 || k > 63) return false;
  const int r = KeyRow(k);
  const int c = KeyColumn(k);

  if (contextual) {
    if (keyPresent(k)) {
      ui.setPicture(canvas, Picture::qqqqq);
      ui.setVisible(KeyNameEF(k), false);
    } else {
      ui.setPicture(canvas, Picture::KeySwitch);
      ui.setVisible(KeyNameEF(k), true);
      // Keep the hand-made grid through the next edit of a size field it goes beyond.
      if (r + 1 > plainValue("NumRowEF")) DisableKeyRedrawRow = true;
      if (c + 1 > plainValue("NumColEF")) DisableKeyRedrawCol = true;
    }
    setText("WarningsST", "");
    setText("DeltaEF", "");
    RecountExtent();
    RenameKeys();
    ClearResistors();
    return false;
  }

  if (!CheckCalcRs()) {
    setText("DeltaEF", "");
    return false;
  }
  const KeyInspection inspection = session.inspect(ReadDesignModel(), k);
  PullDownSum = inspection.pullDown;
  setText("ADOutputVoltageEF", FormatVoltage(inspection.voltage));
  const KeyWindow& window = inspection.window;
  const bool hex = ui.at("ADHexCB").value;
  setText("ADCntMinEF", CountText(window.low, hex));
  setText("ADCntMaxEF", CountText(window.high, hex));
  // The gap between the facing ends of this window and the previous one.
  const double low = static_cast<double>(window.low);
  const double high = static_cast<double>(window.high);
  const double gap = high > LastHigh ? low - LastHigh : LastLow - high;
  if (!NoKeysPressed) setText("DeltaEF", WholeText(gap));
  NoKeysPressed = false;
  LastLow = low;
  LastHigh = high;
  ADCountMax = window.high;
  ADCountMin = window.low;
  inspectionBasis = inspection.basis;
  return false;
}

void KbdCalcWI::ADHexCB_Action() {
  const bool hex = ui.at("ADHexCB").value;
  setText("ADCntMinEF", CountText(ADCountMin, hex));
  setText("ADCntMaxEF", CountText(ADCountMax, hex));
}

}  // namespace tavlin
