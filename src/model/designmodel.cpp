/*
 * Builds a DesignModel from a typed Design and reduces it again to plain values. The condition
 * fields are looked up by name through FieldText and read once by ConditionsFrom. The ladder texts
 * are read once by ReadLadderTexts. PlainDesign then keeps only the read values, the keys and the
 * names that the analysis takes.
 */
#include "model/designmodel.h"

#include <utility>

#include "model/inputs.h"

namespace tavlin {

std::string_view FieldText(const Design& design, std::string_view field) {
  // This is a linear search; fields is indexed in the same order as kDesignFields. The returned
  // view points into design and is valid only while it lives.
  for (std::size_t i = 0; i < kDesignFields.size(); ++i) {
    if (kDesignFields[i] == field) return design.fields[i];
  }
  return {};
}

DesignModel ReadDesign(Design typed) {
  DesignModel model;
  // The typed design is moved into the model first, so every view taken below points into
  // model.typed and not into the parameter.
  model.typed = std::move(typed);
  model.conditions = ConditionsFrom({.vref = FieldText(model.typed, "EVoltageEF"),
                                     .bits = FieldText(model.typed, "ADResEF"),
                                     .accuracy = FieldText(model.typed, "ADAccEF"),
                                     .tolerance = FieldText(model.typed, "RPercent"),
                                     .tempco = FieldText(model.typed, "RTempCoEF"),
                                     .tempMax = FieldText(model.typed, "TempMaxEF"),
                                     .tempMin = FieldText(model.typed, "TempMinEF"),
                                     .contact = FieldText(model.typed, "ContactREF")});
  LadderTextViews ladder;
  // Each ladder text is passed to the reader as a view of the model's own strings.
  for (std::size_t i = 0; i < ladder.hi.size(); ++i) ladder.hi[i] = model.typed.hi[i];
  for (std::size_t i = 0; i < ladder.lo.size(); ++i) ladder.lo[i] = model.typed.lo[i];
  model.ladder = ReadLadderTexts(ladder);
  return model;
}

DesignData PlainDesign(const DesignModel& model) {
  DesignData plain;
  plain.conditions = model.conditions;
  plain.ladder = model.ladder;
  plain.keys = model.typed.keys;
  plain.names = model.typed.names;
  return plain;
}

}  // namespace tavlin
