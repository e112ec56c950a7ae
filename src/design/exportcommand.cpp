// Generate Code: generate the decoder, ask for a file and its format, replace it atomically.
#include <algorithm>

#include "codegen/export.h"
#include "codegen/stylecheck.h"
#include "design/kbdcalcwi.h"
#include "design/outputs.h"
#include "io/atomicfile.h"

namespace tavlin {

bool KbdCalcWI::DecodedKeysAreApart() const {
  const std::vector<DecoderKey> keys = DecodedKeys();
  KeySet decoded;
  for (const DecoderKey& key : keys) decoded.set(static_cast<std::size_t>(key.position));
  // A key shown as good that the decoder leaves out would be misread in every build.
  if ((KeysShowing(Picture::KeySwitch) & ~decoded).any()) return false;
  return KeysAreApart(keys, ReadWindowModel().idleWindow());
}

std::vector<StyleProblem> KbdCalcWI::CodeStyleProblems() const {
  std::int64_t largest = 0;
  for (const DecoderKey& key : DecodedKeys()) largest = std::max({largest, key.high, key.low});
  return CheckCodeStyle(TextsOf(ReadCodeStyle()), largest, ReadConditions().N);
}

void KbdCalcWI::GenCodePB_Action() {
  if (const std::optional<std::string> problem = ConverterProblem()) {
    if (exportUi != nullptr) exportUi->showMessage(*problem);
    return;
  }
  // Generate first: the generator's traces in the window stay even when the user cancels.
  const std::optional<std::string> code = GenCCode();
  if (exportUi == nullptr) return;
  if (!code) {
    exportUi->showMessage(kNoKeyMessage);
    return;
  }
  if (!DecodedKeysAreApart()) {
    exportUi->showMessage(kOverlapMessage);
    return;
  }
  AnnounceMisreadFields(true, false);
  // A style that is not valid C on every compiler: say so and name the fix, then save anyway.
  for (const StyleProblem& problem : CodeStyleProblems()) exportUi->showMessage(problem.message);
  const std::optional<SaveChoice> choice = exportUi->askSaveTarget(kSavePrompt);
  if (!choice) return;
  if (choice->format == OutputFormat::C) {
    if (!WriteFileAtomically(choice->path, *code)) exportUi->showMessage(kCannotCreateMessage);
    return;
  }
  // The other formats, with the dialog's defaults for the A/D channel and label; the summary
  // says what was written and where a target's own rule reads the keys differently.
  const SaveOutcome outcome = SaveDesignAs(*this, choice->format, choice->path, TargetOptions{});
  exportUi->showMessage(outcome.saved ? SummaryText(outcome.summary) : outcome.message);
}

}  // namespace tavlin
