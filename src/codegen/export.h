// Saving the generated decoder: an atomic replacement of the target file.
#pragma once

#include <string>
#include <string_view>

namespace tavlin {

// Writes text to a temporary file in the target's folder, flushes it to the disk, closes it and
// renames it over path, so that the target holds either its old content or the whole new text.
// An existing target keeps its permission bits; a new one gets 0666 less the umask. On any
// failure (folder missing or not writable, disk full, path is a folder, rename refused) the
// temporary file is removed, the target is left untouched and the result is false.
bool WriteFileAtomically(const std::string& path, std::string_view text);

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
