#include "design/designapply.h"

#include <algorithm>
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

std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

// What a window shows of a design typed into it before Check: the size fields coloured as
// their edits colour them, the grid kept where a key lies beyond the typed rows or columns,
// Generate Code disabled until the values pass Check.
DesignShown ShownBeforeCheck(const Design& d) {
  auto fieldValue = [&d](std::string_view name) {
    const auto* it = std::find(kDesignFields.begin(), kDesignFields.end(), name);
    return d.fields[static_cast<std::size_t>(it - kDesignFields.begin())];
  };
  const std::string rows = fieldValue("NumRowEF");
  const std::string columns = fieldValue("NumColEF");
  DesignShown shown;
  shown.columnsRed = SizeValue(columns) > 8;
  shown.rowsRed = SizeValue(rows) > 8;
  for (int k = 0; k < 64; ++k) {
    if (!d.keys.test(static_cast<std::size_t>(k))) continue;
    if (KeyRow(k) + 1 > PlainValue(rows)) shown.keepGridOnRowEdit = true;
    if (KeyColumn(k) + 1 > PlainValue(columns)) shown.keepGridOnColumnEdit = true;
  }
  return shown;
}

}  // namespace

namespace {

// The design's settings as the window holds them, without what it shows.
Design CaptureSettings(const KbdCalcWI& w) {
  Design d;
  for (std::size_t i = 0; i < kDesignFields.size(); ++i) d.fields[i] = w.text(kDesignFields[i]);
  for (std::size_t i = 0; i < d.hi.size(); ++i) d.hi[i] = w.HiSideREF(static_cast<int>(i)).text;
  for (std::size_t i = 0; i < d.lo.size(); ++i) d.lo[i] = w.LoSideREF(static_cast<int>(i)).text;
  d.seriesRow = w.ui.at("SeriesPU").row;
  d.enhanced = w.ui.at("MaxDistRB").value;
  d.hex = w.ui.at("ADHexCB").value;
  for (int k = 0; k < 64; ++k) {
    const auto at = static_cast<std::size_t>(k);
    d.keys.set(at, w.keyPresent(k));
    d.names[at] = w.KeyNameEF(k).text;
  }
  d.codeStyle = w.ReadCodeStyle();
  d.lastAssignment = w.ConstantAssignmentOperator;
  return d;
}

}  // namespace

Design CaptureDesign(const KbdCalcWI& w) {
  Design d = CaptureSettings(w);
  DesignShown& shown = d.shown.emplace();
  for (int k = 0; k < 64; ++k) {
    shown.overlapping.set(static_cast<std::size_t>(k), w.picture(k) == Picture::KeySwitchHiLite);
  }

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
  // A design that keeps no view (version 2) is shown as a window that had its values typed in:
  // size fields in red above 8, the grid kept on the next size edit that a key goes beyond (as
  // a key added by hand keeps it), the counts in the display the user chose; its marks and
  // results come from a Check below.
  const bool computed = !d.shown;
  const DesignShown shown = computed ? ShownBeforeCheck(d) : *d.shown;
  const bool hex = computed ? ui.at("ADHexCB").value : d.hex;
  {
    const ControlModel::PausedEvents paused(ui);
    for (std::size_t i = 0; i < kDesignFields.size(); ++i) {
      ui.setText(ui.at(kDesignFields[i]), d.fields[i]);
    }
    ui.setTextColor(ui.at("NumColEF"), shown.columnsRed ? kRed : kBlack);
    ui.setTextColor(ui.at("NumRowEF"), shown.rowsRed ? kRed : kBlack);
    const Rgb resistorColor = shown.resistorsCurrent ? kBlack : kGrey;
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
    ui.setValue(ui.at("ADHexCB"), hex);

    for (int k = 0; k < 64; ++k) {
      const auto at = static_cast<std::size_t>(k);
      const Picture picture = !d.keys.test(at)             ? Picture::qqqqq
                              : shown.overlapping.test(at) ? Picture::KeySwitchHiLite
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
    if (!computed) ui.setText(ui.at("WarningsST"), shown.results);
    ui.setEnabled(ui.at("GenCodePB"), shown.generateEnabled);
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
  w.DisableKeyRedrawRow = shown.keepGridOnRowEdit;
  w.DisableKeyRedrawCol = shown.keepGridOnColumnEdit;

  w.SetCodeStyle(d.codeStyle);
  w.ConstantAssignmentOperator = d.lastAssignment;

  w.RecountExtent();
  // The key inspection starts afresh.
  w.inspectionBasis.reset();
  w.resultsBasis.reset();
  if (computed) {
    if (HoldsResistorValues(d)) {
      // What Check shows of the values; never a search. Generate Code then writes the keys
      // Check found apart. A converter that Check refuses leaves its message and the values
      // grey, as values not checked against the inputs. Check's results describe the design.
      const ControlModel::PausedEvents paused(ui);
      if (w.CheckConverter()) {
        w.RunCheck();
        ui.setEnabled(ui.at("GenCodePB"), true);
      } else {
        w.ClearResistors();
      }
    }
  } else if (shown.generateEnabled || shown.overlapping.any() ||
             shown.results.find(" good keys and ") != std::string::npos) {
    // A version 1 file: the report and the marks shown are those of the design as it was saved,
    // which is the design opened. A window shows results once a search has run (an inspection
    // since then empties the results line) or a Check has reported or marked keys.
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

namespace tavlin {

DesignModel KbdCalcWI::ReadDesignModel() const {
  return ReadDesign(CaptureSettings(*this));
}

}  // namespace tavlin
