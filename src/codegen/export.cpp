// The export command: generate the decoder, ask for a file, replace it atomically.
#include "codegen/export.h"

#include "codegen/atomicfile.h"
#include "design/kbdcalcwi.h"

namespace tavlin {

bool DecoderOrderIsSound(const KbdCalcWI& window) {
  std::size_t keys = 0;
  for (int k = 0; k < 64; ++k) keys += window.picture(k) == Picture::KeySwitch;
  const auto& table = window.KeysInAssendingADValue;
  for (std::size_t n = 1; n < keys && n < table.size(); ++n) {
    // Column 1 is a key's low limit, column 0 its high limit.
    if (table[n][1] <= table[n - 1][0]) return false;
  }
  return true;
}

void KbdCalcWI::GenCodePB_Action() {
  // Generate first: the generator's traces in the window stay even when the user cancels.
  const std::optional<std::string> code = GenCCode();
  if (exportUi == nullptr) return;
  if (!code) {
    exportUi->showMessage(kNoKeyMessage);
    return;
  }
  if (!DecoderOrderIsSound(*this)) {
    exportUi->showMessage(kOutOfOrderMessage);
    return;
  }
  const std::optional<std::string> path = exportUi->askSavePath(kSavePrompt);
  if (!path) return;
  if (!WriteFileAtomically(*path, *code)) exportUi->showMessage(kCannotCreateMessage);
}

}  // namespace tavlin
