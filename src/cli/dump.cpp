/*
 * Builds the state dump. StateDump walks the design window's controls in layout order, skips
 * lines, and turns each remaining control into an object through ControlState, which picks the
 * members by the control's kind. While the keys are wired as a chain, it adds one entry for each
 * chain resistor text. It then gathers the window's scalar properties under "properties".
 * JsonNumber turns non-finite doubles into null, and StateDumpLine writes the whole object on a
 * single line.
 */
#include "cli/dump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/designdata.h"

namespace tavlin::cli {

std::string ColorText(Rgb color) {
  // Each component is clamped to 0..255 so it prints as exactly two hex digits: -5 gives 00 and
  // 300 gives ff. The text therefore stays at seven characters plus the terminator, which fits the
  // eight-byte buffer.
  auto component = [](int v) { return static_cast<unsigned>(std::clamp(v, 0, 255)); };
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", component(color.r), component(color.g),
                component(color.b));
  return buffer;
}

nlohmann::ordered_json JsonNumber(double value) {
  if (!std::isfinite(value)) return nullptr;
  return value;
}

namespace {

nlohmann::ordered_json ControlState(const Control& c) {
  nlohmann::ordered_json state = nlohmann::ordered_json::object();
  // Canvases and popup menus get no "text" member, and only text fields and labels get a "color".
  const bool hasText = c.kind != ControlKind::Canvas && c.kind != ControlKind::PopupMenu;
  const bool hasColor = c.kind == ControlKind::TextField || c.kind == ControlKind::Label;
  if (hasText) state["text"] = c.text;
  if (hasColor) state["color"] = ColorText(c.textColor);
  state["visible"] = c.visible;
  state["enabled"] = c.enabled;
  if (c.kind == ControlKind::Canvas) state["picture"] = std::string(PictureName(c.picture));
  if (c.kind == ControlKind::RadioButton || c.kind == ControlKind::CheckBox) {
    state["value"] = c.value;
  }
  if (c.kind == ControlKind::PopupMenu || c.kind == ControlKind::ComboBox) state["row"] = c.row;
  return state;
}

}  // namespace

nlohmann::ordered_json StateDump(const KbdCalcWI& w) {
  nlohmann::ordered_json controls = nlohmann::ordered_json::object();
  for (const auto& c : w.ui.controls()) {
    if (c->kind == ControlKind::Line) continue;
    controls[c->id()] = ControlState(*c);
  }
  // The chain's resistor texts, only while the keys are wired as a chain, so that the dump of
  // a matrix design is what it always was.
  if (w.ChainLadder()) {
    // Every chain slot up to kMaxChainKeys is listed, and only slots below the chain's key count
    // are visible. With 5 keys, entries 0 to 4 show as visible and the rest are hidden.
    const int keys = ChainKeysOf(w.PresentKeys());
    for (int i = 0; i < kMaxChainKeys; ++i) {
      nlohmann::ordered_json state = nlohmann::ordered_json::object();
      state["text"] = w.chainTexts[static_cast<std::size_t>(i)];
      state["visible"] = i < keys;
      controls["ChainREF(" + std::to_string(i) + ")"] = std::move(state);
    }
  }

  nlohmann::ordered_json p = nlohmann::ordered_json::object();
  p["MaxRow"] = w.MaxRow;
  p["MaxColumn"] = w.MaxColumn;
  // The double-valued properties pass through JsonNumber, so an infinite or NaN value appears as
  // null.
  p["PullDownSum"] = JsonNumber(w.PullDownSum);
  p["LastLow"] = JsonNumber(w.LastLow);
  p["LastHigh"] = JsonNumber(w.LastHigh);
  p["EseriesPercent"] = JsonNumber(w.EseriesPercent);
  p["DisableKeyRedrawRow"] = w.DisableKeyRedrawRow;
  p["DisableKeyRedrawCol"] = w.DisableKeyRedrawCol;
  p["ADCountMin"] = w.ADCountMin;
  p["ADCountMax"] = w.ADCountMax;
  p["WorstKeyIndex"] = w.WorstKeyIndex;
  p["NoKeysPressed"] = w.NoKeysPressed;
  p["ConstantKeyword"] = w.ConstantKeyword;
  p["ConstantLineDelimiter"] = w.ConstantLineDelimiter;
  p["ConstantKeycodeKeyword"] = w.ConstantKeycodeKeyword;
  p["KeycodeConstantLineDelim"] = w.KeycodeConstantLineDelim;
  p["KeyCodeReturnType"] = w.KeyCodeReturnType;
  p["DataTypeFromAD"] = w.DataTypeFromAD;
  p["ConstantAssignmentOperator"] = w.ConstantAssignmentOperator;
  p["UnitsSuffix"] = w.formatTables.UnitsSuffix;
  p["Zeros"] = w.formatTables.Zeros;

  nlohmann::ordered_json dump = nlohmann::ordered_json::object();
  dump["controls"] = std::move(controls);
  dump["properties"] = std::move(p);
  return dump;
}

std::string StateDumpLine(const KbdCalcWI& w) {
  // Indent -1 gives compact output. The replace handler puts replacement characters in place of
  // invalid UTF-8 bytes instead of throwing.
  return StateDump(w).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tavlin::cli
