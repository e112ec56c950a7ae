/*
 * Turns resistor texts that engineering notation does not read whole into notes for the user.
 * MisreadFieldOf reads a field's text and keeps it only when the reading is not whole, with the
 * control's id and a readable label. MisreadNote makes one line from such a field, and
 * MisreadMessage joins the lines under one heading.
 */
#include "design/fieldreading.h"

namespace tavlin {

// The index tells HiSideREF's top resistor (0) from its column resistors (1 and up). ("HiSideREF",
// 3) gives "column resistor 3"; a negative index, or any other name, gives an empty label.
std::string EngineeringFieldLabel(std::string_view name, int index) {
  if (name == "ContactREF") return "contact resistance";
  if (name == "ADMaxImpEF") return "maximum impedance";
  if (name == "HiSideREF" && index == 0) return "top resistor";
  if (name == "HiSideREF" && index > 0) return "column resistor " + std::to_string(index);
  if (name == "LoSideREF" && index >= 0) return "row resistor " + std::to_string(index);
  return {};
}

std::optional<MisreadField> MisreadFieldOf(std::string_view name, int index,
                                           std::string_view text) {
  EngineeringReading reading = ReadEngineeringText(text);
  if (reading.whole) return std::nullopt;
  MisreadField field;
  // A negative index marks a single control, so the id has no parentheses. ("LoSideREF", 2) gives
  // "LoSideREF(2)".
  field.id = index < 0 ? std::string(name) : std::string(name) + "(" + std::to_string(index) + ")";
  field.label = EngineeringFieldLabel(name, index);
  field.text = std::string(text);
  field.reading = std::move(reading);
  return field;
}

std::string MisreadNote(const MisreadField& field) {
  // With no label, the note falls back to the id alone.
  std::string note = field.label.empty() ? field.id : field.label + " (" + field.id + ")";
  note += ": \"" + field.text + "\" reads as " + OhmsText(field.reading.value);
  // Only a reading that offers RKM text gets the value that text stands for; any other gets the
  // rule on what is read.
  if (!field.reading.rkmText.empty()) {
    return note + "; in RKM notation it means " + OhmsText(Human2Double(field.reading.rkmText)) +
           ", typed \"" + field.reading.rkmText + "\".";
  }
  return note + ": only a number and one prefix letter (k, M, ...) are read.";
}

std::string MisreadMessage(const std::vector<MisreadField>& fields) {
  // Only exactly one field takes the singular heading; an empty vector gives the plural heading
  // with no notes.
  std::string message = fields.size() == 1 ? "A field is not read as it is written:"
                                           : "Some fields are not read as they are written:";
  for (const MisreadField& field : fields) message += "\n" + MisreadNote(field);
  return message;
}

}  // namespace tavlin
