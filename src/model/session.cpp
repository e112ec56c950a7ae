/*
 * Connects a DesignModel to the operations the program offers: check, find and best resistor
 * values, key inspection, output generation, verification and the A/D map. DocumentOf and
 * OutputDesignOf gather what generation needs, taking the decoded keys from a fresh analysis so
 * that only unmarked keys reach the output. The best-values search needs prepareBest first and
 * then best on the same BestRun, which can be stopped through an atomic flag. The check, the best
 * run and the inspection carry the BasisOf of the design they came from, so their staleness can be
 * judged later.
 */
#include "model/session.h"

#include <algorithm>
#include <utility>

#include "codegen/export.h"
#include "model/appinfo.h"
#include "values/engnotation.h"

namespace tavlin {

double ImpedanceOf(const DesignModel& design) {
  return Human2Double(FieldText(design.typed, "ADMaxImpEF"));
}

DecoderDocument DocumentOf(const DesignModel& design, const KeySet& drawn) {
  const Design& typed = design.typed;
  DecoderDocument document;
  // The header keeps the texts exactly as typed, not the values read from them.
  document.contact = FieldText(typed, "ContactREF");
  document.bits = FieldText(typed, "ADResEF");
  document.accuracy = FieldText(typed, "ADAccEF");
  document.tolerance = FieldText(typed, "RPercent");
  document.tempco = FieldText(typed, "RTempCoEF");
  document.tempMin = FieldText(typed, "TempMinEF");
  document.tempMax = FieldText(typed, "TempMaxEF");
  document.vref = FieldText(typed, "EVoltageEF");
  document.hi = typed.hi;
  document.lo = typed.lo;
  document.minimumValues = !typed.enhanced;
  // The working extent makes maxRow and maxColumn at least 0, even for a design without keys.
  const Extent extent = WorkingExtent(typed.keys);
  document.maxRow = extent.rows - 1;
  document.maxColumn = extent.columns - 1;
  document.drawn = drawn;
  document.version = std::string(kShortVersion);
  document.makerAddress = std::string(kMakerAddress);
  document.ladder = typed.ladder;
  // For a chain only the texts for its keys are kept, and names and positions follow the ladder
  // order over the full 8 by 8 extent.
  if (typed.ladder == LadderKind::Chain) {
    // The chain's texts for its keys, and the keys at their taps in ladder order.
    const int keys = ChainKeysOf(typed.keys);
    document.chain.assign(typed.chain.begin(), typed.chain.begin() + keys);
    const LadderOrder order = LadderOrderOf(typed.keys, Extent{8, 8});
    for (int n = 0; n < order.count; ++n) {
      const int k = order.order[static_cast<std::size_t>(n)];
      document.chainNames.push_back(typed.names[static_cast<std::size_t>(k)]);
      document.chainPositions.push_back(k);
    }
  }
  return document;
}

OutputDesign OutputDesignOf(const DesignModel& design) {
  OutputDesign output;
  const DesignData plain = PlainDesign(design);
  output.kind = plain.kind;
  output.ladder = plain.ladder;
  output.chain = plain.chain;
  output.pullDowns = PullDownsOf(plain);
  output.model = ModelOf(plain);
  // Decoded keys come from a full analysis, so marked keys are left out; their positions then form
  // the document's drawn set.
  output.keys = DecodedKeys(Analyse(design));
  output.leftOut = LeftOutKeysOf(PlainDesign(design));
  KeySet decoded;
  for (const DecoderKey& key : output.keys) decoded.set(static_cast<std::size_t>(key.position));
  output.document = DocumentOf(design, decoded);
  output.document.leftOut = output.leftOut;
  output.present = design.typed.keys;
  output.names = design.typed.names;
  return output;
}

DesignAnalysis DesignSession::check(const DesignModel& design) const {
  return Analyse(design);
}

FoundValues DesignSession::find(const DesignModel& design) const {
  FoundValues found;
  // The chain search takes its input from prepareBest, and the found texts replace the chain
  // texts. The design is then read again so that its read values match the new texts.
  if (design.typed.ladder == LadderKind::Chain) {
    found.chain = FindChainValues(ChainInputOf(prepareBest(design).input));
    Design typed = design.typed;
    for (std::size_t i = 0; i < typed.chain.size(); ++i) typed.chain[i] = found.chain->texts[i];
    found.design = ReadDesign(std::move(typed));
    return found;
  }
  ClassicSearchInput input;
  input.seriesRow = design.typed.seriesRow;
  input.keys = design.typed.keys;
  input.extent = WorkingExtent(design.typed.keys);
  input.impedance = ImpedanceOf(design);
  input.enhanced = design.typed.enhanced;
  input.conditions = design.conditions;
  found.search = FindResistorValues(input);
  // The matrix path likewise swaps in the found hi and lo texts and reads the design again.
  Design typed = design.typed;
  typed.hi = found.search.texts.hi;
  typed.lo = found.search.texts.lo;
  found.design = ReadDesign(typed);
  return found;
}

BestRun DesignSession::prepareBest(const DesignModel& design) const {
  BestRun run;
  run.input.seriesRow = design.typed.seriesRow;
  run.input.keys = design.typed.keys;
  run.input.extent = WorkingExtent(design.typed.keys);
  run.input.impedance = ImpedanceOf(design);
  run.input.conditions = design.conditions;
  run.chain = design.typed.ladder == LadderKind::Chain;
  // Counts the present keys inside the working extent; a count of 0 later skips the advice and the
  // chain offer.
  for (int k = 0; k < 64; ++k) {
    if (run.input.keys.test(static_cast<std::size_t>(k)) && Inside(run.input.extent, k)) {
      ++run.keys;
    }
  }
  run.basis = BasisOf(design);
  return run;
}

bool DesignSession::best(BestRun& run, const std::atomic<bool>* cancel,
                         const std::function<void()>& advising) const {
  if (run.chain) {
    run.chainResult = FindBestChain(ChainInputOf(run.input));
    run.result = BestResult{};
    run.result.score = run.chainResult.score;
    run.result.separation = run.chainResult.windows.separation;
    // The chain's keys in ladder order, each apart unless its window is marked.
    const LadderOrder order = LadderOrderOf(run.input.keys, run.input.extent);
    // n indexes the chain's taps in ladder order, and the loop stops at whichever of the two
    // counts is smaller.
    for (int n = 0; n < order.count && n < run.chainResult.windows.keys; ++n) {
      if (!run.chainResult.windows.marked.test(static_cast<std::size_t>(n))) {
        run.result.apart.set(static_cast<std::size_t>(order.order[static_cast<std::size_t>(n)]));
      }
    }
    // The chain search is not given the flag, so a cancel is only reported afterwards as false.
    return cancel == nullptr || !cancel->load();
  }
  // Without a flag the search cannot be stopped. With one, an empty result means it was cancelled,
  // and run.result is left as it was.
  if (cancel == nullptr) {
    run.result = FindBestValues(run.input);
  } else {
    std::optional<BestResult> result = FindBestValues(run.input, *cancel);
    if (!result) return false;
    run.result = std::move(*result);
  }
  // Advice is sought only for an unsolved result with keys; advising runs first, before the
  // possibly long search.
  if (!run.result.score.solved() && run.keys > 0) {
    if (advising) advising();
    run.advice = advice(run, cancel);
  }
  if (run.keys > 0 && (cancel == nullptr || !cancel->load())) {
    run.chainOffer = OfferChain(run.input, run.result.score);
  }
  return cancel == nullptr || !cancel->load();
}

std::vector<Suggestion> DesignSession::advice(const BestRun& run,
                                              const std::atomic<bool>* cancel) const {
  return AdviseChanges(run.input, cancel);
}

KeyInspection DesignSession::inspect(const DesignModel& design, int position) const {
  KeyInspection inspection;
  // Out-of-range positions are clamped; for example 70 becomes 63 and -1 becomes 0.
  inspection.position = std::clamp(position, 0, 63);
  const DesignData plain = PlainDesign(design);
  inspection.pullDown = PullDownsOf(plain)[static_cast<std::size_t>(inspection.position)];
  const WindowModel model = ModelOf(plain);
  inspection.voltage = NominalVoltage(model.conditions().V, TopOf(plain), inspection.pullDown);
  inspection.window = model.window(inspection.pullDown);
  inspection.basis = BasisOf(design);
  return inspection;
}

Output DesignSession::generate(const DesignModel& design, OutputFormat format,
                               const TargetOptions& options) const {
  const OutputDesign output = OutputDesignOf(design);
  // Refuses when no key is decodable, which includes a design whose keys are all marked.
  if (output.keys.empty()) {
    Output refused;
    refused.refusal = std::string(kNoKeyMessage);
    return refused;
  }
  return GenerateOutput(format, output, options, design.typed.codeStyle);
}

Verification DesignSession::verify(const DesignModel& design, const VerifyOptions& options,
                                   const VerifyProgress& progress) const {
  return VerifyDesign(PlainDesign(design), options, progress);
}

AdMap DesignSession::map(const DesignModel& design, const Verification* verification) const {
  return AdMapOf(PlainDesign(design), verification);
}

}  // namespace tavlin
