// The export command: its messages and the order test of the decoder's keys.
#pragma once

#include <string>
#include <string_view>

#include "codegen/atomicfile.h"  // WriteFileAtomically, which saves the decoder

namespace tavlin {

class KbdCalcWI;

// Whether the keys of the last generated text have windows that rise, without touching, in
// decoder order (column by column, each column from the bottom row up). The decoder's search
// tree finds every key only then; a hand-typed ladder can break the order.
bool DecoderOrderIsSound(const KbdCalcWI& window);

// Message of the export command when saving fails.
inline constexpr std::string_view kCannotCreateMessage = "The text file could not be created.";
// Message of the export command for a design without a key to decode.
inline constexpr std::string_view kNoKeyMessage =
    "There is no key without overlapping A/D ranges, so there is no decoder to generate.";
// Message of the export command for a ladder whose keys' windows do not rise in the order the
// decoder's search tree expects.
inline constexpr std::string_view kOutOfOrderMessage =
    "The A/D ranges of the keys do not rise in ladder order, so the decoder would miss keys. "
    "Change the resistor values and check again.";
// Prompt of the save dialog.
inline constexpr std::string_view kSavePrompt = "File name and path of C code...";

}  // namespace tavlin
