// Resistor texts that are not read as they are written ("4k7" reads as 4 ohms): for the mark on
// the field in the window, the note of the commands that read it, and tavlin-kbd's warnings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "values/engnotation.h"

namespace tavlin {

struct MisreadField {
  std::string id;     // the control: "HiSideREF(1)"
  std::string label;  // what it is: "column resistor 1"
  std::string text;   // as typed
  EngineeringReading reading;
};

// What a field of engineering notation is, for a person ("top resistor", "column resistor 3",
// "row resistor 0", "contact resistance", "maximum impedance"); empty for any other field.
std::string EngineeringFieldLabel(std::string_view name, int index);

// The field's text as read, or nothing when it reads whole.
std::optional<MisreadField> MisreadFieldOf(std::string_view name, int index, std::string_view text);

// One line on a field: column resistor 1 (HiSideREF(1)): "4k7" reads as 4 Ω; in RKM notation
// it means 4700 Ω, typed "4.7k".
std::string MisreadNote(const MisreadField& field);

// The note a command shows once for all the fields it read that way.
std::string MisreadMessage(const std::vector<MisreadField>& fields);

}  // namespace tavlin
