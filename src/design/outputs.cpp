// The adapter from the design window to the output formats.
#include "design/outputs.h"

#include <algorithm>
#include <filesystem>

#include "codegen/export.h"
#include "design/appinfo.h"
#include "io/outputfiles.h"

namespace tavlin {

namespace {

// The header's texts exactly as typed, the goal, the drawing and the version, as GenCCode
// reads them.
DecoderDocument DocumentOf(const KbdCalcWI& w, const KeySet& decoded) {
  DecoderDocument document;
  document.contact = w.text("ContactREF");
  document.bits = w.text("ADResEF");
  document.accuracy = w.text("ADAccEF");
  document.tolerance = w.text("RPercent");
  document.tempco = w.text("RTempCoEF");
  document.tempMin = w.text("TempMinEF");
  document.tempMax = w.text("TempMaxEF");
  document.vref = w.text("EVoltageEF");
  for (int i = 0; i < 8; ++i) document.hi[static_cast<std::size_t>(i)] = w.text("HiSideREF", i);
  for (int i = 0; i < 7; ++i) document.lo[static_cast<std::size_t>(i)] = w.text("LoSideREF", i);
  document.minimumValues = w.ui.at("MinNumValRB").value;
  document.maxRow = static_cast<int>(std::clamp<std::int64_t>(w.MaxRow, 0, 7));
  document.maxColumn = static_cast<int>(std::clamp<std::int64_t>(w.MaxColumn, 0, 7));
  document.drawn = decoded;
  document.version = std::string(kShortVersion);
  document.makerAddress = std::string(kMakerAddress);
  return document;
}

}  // namespace

OutputDesign OutputDesignOf(const KbdCalcWI& w) {
  OutputDesign design;
  design.ladder = w.ReadLadder();
  design.model = WindowModel(w.ReadConditions(), design.ladder.top);
  design.keys = w.DecodedKeys();
  KeySet decoded;
  for (const DecoderKey& key : design.keys) decoded.set(static_cast<std::size_t>(key.position));
  design.document = DocumentOf(w, decoded);
  design.present = w.PresentKeys();
  for (int k = 0; k < 64; ++k) design.names[static_cast<std::size_t>(k)] = w.text("KeyNameEF", k);
  return design;
}

std::string LibraryNameOf(const std::string& path) {
  std::filesystem::path p(path);
  if (!p.has_filename()) p = p.parent_path();
  return p.filename().string();
}

Output OutputOf(const KbdCalcWI& w, OutputFormat format, const TargetOptions& options) {
  return GenerateOutput(format, OutputDesignOf(w), options, w.ReadCodeStyle());
}

SaveOutcome SaveDesignAs(const KbdCalcWI& w, OutputFormat format, const std::string& path,
                         TargetOptions options) {
  if (format == OutputFormat::Arduino) options.name = LibraryNameOf(path);
  const Output output = OutputOf(w, format, options);
  SaveOutcome outcome;
  if (!output.refusal.empty()) {
    outcome.message = output.refusal;
    return outcome;
  }
  if (!WriteOutput(output, path)) {
    outcome.message = std::string(kCannotCreateMessage);
    return outcome;
  }
  outcome.saved = true;
  outcome.summary = output.summary;
  return outcome;
}

std::string SummaryText(const std::vector<std::string>& summary) {
  std::string text;
  for (const std::string& line : summary) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace tavlin
