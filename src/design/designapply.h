// A design taken from the design window and put back into it, and design files read and
// written for File > Open Design and Save Design (and the command line's open, save,
// --design and --save).
#pragma once

#include <string>
#include <variant>

#include "design/kbdcalcwi.h"
#include "io/designfile.h"

namespace tavlin {

// What the window holds now: field texts, series, goal, keys with their names, code style, and
// what it shows of the last Check or Find.
Design CaptureDesign(const KbdCalcWI& window);

// Replaces the window's design by `design`. A design that keeps what the window showed (read
// from a version 1 file, or captured) is shown exactly as the window that saved it showed it.
// One that does not (a version 2 file) is shown as its values typed into a window and checked:
// the marks and the results line of Check when it holds resistor values (never a search),
// "Generate Code" enabled by that Check, the hexadecimal display as the user has it. The values are
// put into the controls directly, with the window's handlers paused, so that no handler rebuilds
// the grid or recolours a field on the way; then the extent is recounted and "Find Resistor Values"
// enabled exactly when the inputs pass the input test. What the last key inspection left (the A/D
// voltage and counts, the delta, the memory of the key before) starts afresh, as in a window just
// opened. The options window is not touched: call its ShowDesignStyle() afterwards.
void ApplyDesign(KbdCalcWI& window, const Design& design);

// Reads and checks a design file: the design, or the message to show (naming the file and,
// when the file is a design, the member at fault).
std::variant<Design, std::string> ReadDesignFile(const std::string& path);

// Saves the design's text by atomic replacement; false when the file cannot be written (the
// target is then untouched).
bool WriteDesignFile(const std::string& path, const Design& design);

// The message when a design cannot be saved to `path`.
std::string DesignSaveFailedMessage(const std::string& path);

}  // namespace tavlin
