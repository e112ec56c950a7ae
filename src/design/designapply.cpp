#include "design/designapply.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "codegen/export.h"
#include "design/codegeneratorwi.h"
#include "io/atomicfile.h"
#include "search/classic.h"
#include "values/plainnumber.h"

namespace tavlin {

namespace {

// The output controls of the key inspection and the search, which an opened design shows as a
// window just opened does.
constexpr std::string_view kOutputs[] = {"ADOutputVoltageEF", "ADCntMinEF", "ADCntMaxEF", "DeltaEF",
                                         "WorstST"};

// A design file is a few kilobytes; anything far larger is not one.
constexpr std::streamoff kMaxDesignFileSize = 16 * 1024 * 1024;

template <std::size_t N>
const StyleButton* ButtonNamed(const StyleButton (&buttons)[N], const std::string& name) {
  for (const StyleButton& b : buttons) {
    if (b.button == name) return &b;
  }
  return nullptr;
}

std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

}  // namespace

Design CaptureDesign(const KbdCalcWI& w) {
  Design d;
  for (std::size_t i = 0; i < kDesignFields.size(); ++i) d.fields[i] = w.text(kDesignFields[i]);
  for (std::size_t i = 0; i < d.hi.size(); ++i) d.hi[i] = w.text("HiSideREF", static_cast<int>(i));
  for (std::size_t i = 0; i < d.lo.size(); ++i) d.lo[i] = w.text("LoSideREF", static_cast<int>(i));
  d.seriesRow = w.ui.at("SeriesPU").row;
  d.enhanced = w.ui.at("MaxDistRB").value;
  d.hex = w.ui.at("ADHexCB").value;
  for (int k = 0; k < 64; ++k) {
    const auto at = static_cast<std::size_t>(k);
    d.keys.set(at, w.keyPresent(k));
    d.shown.overlapping.set(at, w.picture(k) == Picture::KeySwitchHiLite);
    d.names[at] = w.text("KeyNameEF", k);
  }

  // The buttons are known by the keywords they wrote; the window always holds one of them.
  DesignCodeStyle& s = d.codeStyle;
  if (const StyleButton* limits = LimitStyleOf(w)) s.limits = limits->button;
  if (const StyleButton* keyCodes = KeycodeStyleOf(w)) s.keyCodes = keyCodes->button;
  s.assignmentOperator = w.ConstantAssignmentOperator;
  s.adType = w.DataTypeFromAD;
  s.returnType = w.KeyCodeReturnType;

  DesignShown& shown = d.shown;
  shown.results = w.text("WarningsST");
  // The resistor fields are greyed and blackened together; HiSideREF(0) never changes colour.
  shown.resistorsCurrent = w.ui.at("HiSideREF", 1).textColor != kGrey;
  shown.columnsRed = w.ui.at("NumColEF").textColor == kRed;
  shown.rowsRed = w.ui.at("NumRowEF").textColor == kRed;
  shown.generateEnabled = w.ui.at("GenCodePB").enabled;
  shown.keepGridOnRowEdit = w.DisableKeyRedrawRow;
  shown.keepGridOnColumnEdit = w.DisableKeyRedrawCol;
  return d;
}

void ApplyDesign(KbdCalcWI& w, const Design& d) {
  // A window just opened: where the inspection and the search leave their traces.
  const KbdCalcWI fresh;
  ControlModel& ui = w.ui;
  {
    const ControlModel::PausedEvents paused(ui);
    for (std::size_t i = 0; i < kDesignFields.size(); ++i) {
      ui.setText(ui.at(kDesignFields[i]), d.fields[i]);
    }
    ui.setTextColor(ui.at("NumColEF"), d.shown.columnsRed ? kRed : kBlack);
    ui.setTextColor(ui.at("NumRowEF"), d.shown.rowsRed ? kRed : kBlack);
    const Rgb resistorColor = d.shown.resistorsCurrent ? kBlack : kGrey;
    for (int i = 0; i < 8; ++i) {
      ui.setText(w.HiSideREF(i), d.hi[static_cast<std::size_t>(i)]);
      if (i > 0) ui.setTextColor(w.HiSideREF(i), resistorColor);
    }
    for (int i = 0; i < 7; ++i) {
      ui.setText(w.LoSideREF(i), d.lo[static_cast<std::size_t>(i)]);
      ui.setTextColor(w.LoSideREF(i), resistorColor);
    }
    ui.setRow(ui.at("SeriesPU"), d.seriesRow);
    ui.setValue(ui.at(d.enhanced ? "MaxDistRB" : "MinNumValRB"), true);
    ui.setValue(ui.at("ADHexCB"), d.hex);

    for (int k = 0; k < 64; ++k) {
      const auto at = static_cast<std::size_t>(k);
      const Picture picture = !d.keys.test(at)               ? Picture::qqqqq
                              : d.shown.overlapping.test(at) ? Picture::KeySwitchHiLite
                                                             : Picture::KeySwitch;
      ui.setPicture(w.KeyCA(k), picture);
      ui.setVisible(w.KeyNameEF(k), d.keys.test(at));
      ui.setText(w.KeyNameEF(k), d.names[at]);
    }

    for (std::string_view output : kOutputs) ui.setText(ui.at(output), fresh.text(output));
    ui.setCursor(ui.at("PushButton1"), MouseCursor::Standard);
    // Enables "Find Resistor Values" exactly when the inputs pass; then the results line as
    // it was shown.
    w.CheckCalcRs();
    ui.setText(ui.at("WarningsST"), d.shown.results);
    ui.setEnabled(ui.at("GenCodePB"), d.shown.generateEnabled);
  }

  // Properties: the inspection's and the generator's traces as in a window just opened.
  w.formatTables = fresh.formatTables;
  w.PullDownSum = fresh.PullDownSum;
  w.LastLow = fresh.LastLow;
  w.LastHigh = fresh.LastHigh;
  w.ADCountMin = fresh.ADCountMin;
  w.ADCountMax = fresh.ADCountMax;
  w.WorstKeyIndex = fresh.WorstKeyIndex;
  w.NoKeysPressed = fresh.NoKeysPressed;
  w.KeysInAssendingADValue = fresh.KeysInAssendingADValue;
  w.KeyNamesInAssendingADValue = fresh.KeyNamesInAssendingADValue;
  // What the series handlers leave: the tolerance of the series shown.
  w.EseriesPercent = PlainValue(SeriesOfRow(ui.at("SeriesPU").row).tolerance);
  w.DisableKeyRedrawRow = d.shown.keepGridOnRowEdit;
  w.DisableKeyRedrawCol = d.shown.keepGridOnColumnEdit;

  if (const StyleButton* limits = ButtonNamed(kLimitStyleButtons, d.codeStyle.limits)) {
    w.ConstantKeyword = limits->keyword;
    w.ConstantLineDelimiter = limits->delimiter;
    w.limitAssignment = limits->assignment;
  }
  if (const StyleButton* keyCodes = ButtonNamed(kKeycodeStyleButtons, d.codeStyle.keyCodes)) {
    w.ConstantKeycodeKeyword = keyCodes->keyword;
    w.KeycodeConstantLineDelim = keyCodes->delimiter;
    w.keycodeAssignment = keyCodes->assignment;
  }
  w.ConstantAssignmentOperator = d.codeStyle.assignmentOperator;
  w.DataTypeFromAD = d.codeStyle.adType;
  w.KeyCodeReturnType = d.codeStyle.returnType;

  w.RecountExtent();
  // The report and the marks shown are those of the design as it was saved, which is the design
  // opened; the key inspection starts afresh. A window shows results once a search has run (an
  // inspection since then empties the results line) or a Check has reported or marked keys.
  w.inspectionBasis.reset();
  w.resultsBasis.reset();
  if (d.shown.generateEnabled || d.shown.overlapping.any() ||
      d.shown.results.find(" good keys and ") != std::string::npos) {
    w.resultsBasis = w.ReadResultBasis();
  }
}

std::variant<Design, std::string> ReadDesignFile(const std::string& path) {
  const std::string cannot = "The design " + Quoted(path) + " could not be opened: ";
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return cannot + "it is a folder.";
  std::ifstream in(path, std::ios::binary);
  if (!in) return cannot + std::strerror(errno) + ".";
  std::string text;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (static_cast<std::streamoff>(text.size()) > kMaxDesignFileSize) {
      return "The file " + Quoted(path) + " is not a design file: it is far too large.";
    }
  }
  if (in.bad()) return cannot + "it could not be read.";

  std::variant<Design, DesignError> loaded = LoadDesign(text);
  if (Design* design = std::get_if<Design>(&loaded)) return std::move(*design);
  const DesignError& error = std::get<DesignError>(loaded);
  const std::string why = DescribeDesignError(error) + ".";
  switch (error.kind) {
    case DesignError::Kind::NotJson:
    case DesignError::Kind::NotDesign:
      return "The file " + Quoted(path) + " is not a design file: " + why;
    case DesignError::Kind::NewerVersion:
      return "The design " + Quoted(path) + " was saved by a newer version of the program: " + why;
    case DesignError::Kind::BadMember:
      break;
  }
  return cannot + why;
}

bool WriteDesignFile(const std::string& path, const Design& design) {
  return WriteFileAtomically(path, DesignText(design));
}

std::string DesignSaveFailedMessage(const std::string& path) {
  return "The design could not be saved to " + Quoted(path) + ".";
}

}  // namespace tavlin
