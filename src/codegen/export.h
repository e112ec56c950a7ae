// The messages of the export command and of the outputs that refuse a design.
#pragma once

#include <string>
#include <string_view>

namespace tavlin {

// Message of the export command when saving fails.
inline constexpr std::string_view kCannotCreateMessage = "The text file could not be created.";
// Message of the export command for a design without a key to decode.
inline constexpr std::string_view kNoKeyMessage =
    "There is no key without overlapping A/D ranges, so there is no decoder to generate.";
// Message of the export command for keys whose windows, as the fields now give them, overlap
// each other or the idle level (marks left from before the resistor values were changed).
inline constexpr std::string_view kOverlapMessage =
    "Some keys' A/D ranges overlap each other or the level of an idle keypad, so the decoder "
    "would misread them. Press Check and generate again.";
// Prompt of the save dialog.
inline constexpr std::string_view kSavePrompt = "File name and path of C code...";

}  // namespace tavlin
