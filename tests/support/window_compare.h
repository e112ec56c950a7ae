// Compares the whole state of two design windows: every control and every property.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "design/kbdcalcwi.h"

namespace tavlin::testing {

// What the key inspection and the search leave behind, which an opened design shows as a
// window just opened does: the output controls and the properties behind them.
inline constexpr std::string_view kTransientControls[] = {"ADOutputVoltageEF", "ADCntMinEF",
                                                          "ADCntMaxEF", "DeltaEF", "WorstST"};
// IsTransient looks names up here as well as in kTransientControls. WindowDifferences passes each
// of these names to its property lambda, so with `withTransient` false they are skipped.
// KeysInAssendingADValue, KeyNamesInAssendingADValue and formatTables are instead compared inside
// the block that runs only when `withTransient` is true.
inline constexpr std::string_view kTransientProperties[] = {"PullDownSum",
                                                            "LastLow",
                                                            "LastHigh",
                                                            "ADCountMin",
                                                            "ADCountMax",
                                                            "WorstKeyIndex",
                                                            "NoKeysPressed",
                                                            "KeysInAssendingADValue",
                                                            "KeyNamesInAssendingADValue",
                                                            "formatTables",
                                                            "ResultsCurrent",
                                                            "InspectionCurrent"};

// A name in either list counts, and both control names and property names go through here. So a
// control whose name equals one of the property names would be skipped too.
inline bool IsTransient(std::string_view name) {
  // The generic lambda takes both string_view arrays; std::find compares by string_view equality,
  // so the match is exact and case-sensitive.
  auto in = [name](const auto& list) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
  };
  return in(kTransientControls) || in(kTransientProperties);
}

// The differences between two windows, one line each ("NumRowEF.text: "4" vs "5""); empty when
// they are the same. With `withTransient` false, the inspection's and search's traces are
// left out.
inline std::vector<std::string> WindowDifferences(const KbdCalcWI& a, const KbdCalcWI& b,
                                                  bool withTransient = true) {
  std::vector<std::string> out;
  // Every compared value is first turned into text, so this one lambda serves numbers, flags,
  // colours and strings alike, and adds a line only when the two texts differ.
  auto note = [&out](const std::string& what, const std::string& x, const std::string& y) {
    if (x != y) out.push_back(what + ": \"" + x + "\" vs \"" + y + "\"");
  };
  auto flag = [](bool v) { return std::string(v ? "true" : "false"); };
  // A colour becomes "r,g,b", so one line reports a change in any of its three channels.
  auto rgb = [](Rgb c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
  };
  const auto& ca = a.ui.controls();
  const auto& cb = b.ui.controls();
  // Controls are paired by their index in the two lists. When the counts differ, that pairing
  // means nothing, so only this single line is returned and no other difference is looked at.
  if (ca.size() != cb.size()) {
    out.push_back("control counts differ");
    return out;
  }
  for (std::size_t i = 0; i < ca.size(); ++i) {
    const Control& x = *ca[i];
    const Control& y = *cb[i];
    // Every line about a pair is labelled with the first window's id. Comparing the ids themselves
    // first shows where the two lists hold their controls in a different order.
    const std::string id = x.id();
    // The skip goes by the first window's control name and drops every check of that control, its
    // id included.
    if (!withTransient && IsTransient(x.name)) continue;
    note(id + ".id", id, y.id());
    note(id + ".text", x.text, y.text);
    note(id + ".color", rgb(x.textColor), rgb(y.textColor));
    note(id + ".visible", flag(x.visible), flag(y.visible));
    note(id + ".enabled", flag(x.enabled), flag(y.enabled));
    note(id + ".picture", std::string(PictureName(x.picture)), std::string(PictureName(y.picture)));
    note(id + ".selection", std::to_string(x.selStart) + "+" + std::to_string(x.selLength),
         std::to_string(y.selStart) + "+" + std::to_string(y.selLength));
    note(id + ".focusRing", flag(x.focusRing), flag(y.focusRing));
    note(id + ".value", flag(x.value), flag(y.value));
    note(id + ".row", std::to_string(x.row), std::to_string(y.row));
    note(id + ".cursor", std::to_string(static_cast<int>(x.cursor)),
         std::to_string(static_cast<int>(y.cursor)));
  }

  // Properties not in either transient list are always compared; listed ones only when
  // `withTransient` is true.
  auto property = [&](const char* name, const std::string& x, const std::string& y) {
    if (withTransient || !IsTransient(name)) note(name, x, y);
  };
  // std::to_string prints a double with six decimals, so two values that differ only beyond the
  // sixth decimal give equal texts and no line.
  auto number = [](double v) { return std::to_string(v); };
  property("MaxRow", std::to_string(a.MaxRow), std::to_string(b.MaxRow));
  property("MaxColumn", std::to_string(a.MaxColumn), std::to_string(b.MaxColumn));
  property("PullDownSum", number(a.PullDownSum), number(b.PullDownSum));
  property("LastLow", number(a.LastLow), number(b.LastLow));
  property("LastHigh", number(a.LastHigh), number(b.LastHigh));
  property("EseriesPercent", number(a.EseriesPercent), number(b.EseriesPercent));
  property("DisableKeyRedrawRow", flag(a.DisableKeyRedrawRow), flag(b.DisableKeyRedrawRow));
  property("DisableKeyRedrawCol", flag(a.DisableKeyRedrawCol), flag(b.DisableKeyRedrawCol));
  property("ADCountMin", std::to_string(a.ADCountMin), std::to_string(b.ADCountMin));
  property("ADCountMax", std::to_string(a.ADCountMax), std::to_string(b.ADCountMax));
  property("WorstKeyIndex", std::to_string(a.WorstKeyIndex), std::to_string(b.WorstKeyIndex));
  property("NoKeysPressed", flag(a.NoKeysPressed), flag(b.NoKeysPressed));
  property("ConstantKeyword", a.ConstantKeyword, b.ConstantKeyword);
  property("ConstantLineDelimiter", a.ConstantLineDelimiter, b.ConstantLineDelimiter);
  property("ConstantKeycodeKeyword", a.ConstantKeycodeKeyword, b.ConstantKeycodeKeyword);
  property("KeycodeConstantLineDelim", a.KeycodeConstantLineDelim, b.KeycodeConstantLineDelim);
  property("KeyCodeReturnType", a.KeyCodeReturnType, b.KeyCodeReturnType);
  property("DataTypeFromAD", a.DataTypeFromAD, b.DataTypeFromAD);
  property("ConstantAssignmentOperator", a.ConstantAssignmentOperator,
           b.ConstantAssignmentOperator);
  // Whether the results and the inspection describe the design as it stands. An opened design's
  // results are taken as describing it, whatever the saving window knew.
  property("ResultsCurrent", flag(a.ResultsCurrent()), flag(b.ResultsCurrent()));
  property("InspectionCurrent", flag(a.InspectionCurrent()), flag(b.InspectionCurrent()));
  // These members are compared as wholes, so a difference yields one line with no detail of where
  // it lies.
  if (withTransient) {
    if (a.KeysInAssendingADValue != b.KeysInAssendingADValue) {
      out.push_back("KeysInAssendingADValue differ");
    }
    if (a.KeyNamesInAssendingADValue != b.KeyNamesInAssendingADValue) {
      out.push_back("KeyNamesInAssendingADValue differ");
    }
    // Only these four members of the format tables are compared.
    const FormatTables& fa = a.formatTables;
    const FormatTables& fb = b.formatTables;
    if (fa.DecadeDelta != fb.DecadeDelta || fa.SuffixTxt != fb.SuffixTxt || fa.Zeros != fb.Zeros ||
        fa.UnitsSuffix != fb.UnitsSuffix) {
      out.push_back("formatTables differ");
    }
  }
  return out;
}

}  // namespace tavlin::testing
