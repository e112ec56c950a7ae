#include "model/designmodel.h"

#include "model/inputs.h"

namespace tavlin {

std::string_view FieldText(const Design& design, std::string_view field) {
  for (std::size_t i = 0; i < kDesignFields.size(); ++i) {
    if (kDesignFields[i] == field) return design.fields[i];
  }
  return {};
}

DesignModel ReadDesign(const Design& typed) {
  DesignModel model;
  model.typed = typed;
  model.conditions = ConditionsFrom({.vref = FieldText(typed, "EVoltageEF"),
                                     .bits = FieldText(typed, "ADResEF"),
                                     .accuracy = FieldText(typed, "ADAccEF"),
                                     .tolerance = FieldText(typed, "RPercent"),
                                     .tempco = FieldText(typed, "RTempCoEF"),
                                     .tempMax = FieldText(typed, "TempMaxEF"),
                                     .tempMin = FieldText(typed, "TempMinEF"),
                                     .contact = FieldText(typed, "ContactREF")});
  LadderTextViews ladder;
  for (std::size_t i = 0; i < ladder.hi.size(); ++i) ladder.hi[i] = typed.hi[i];
  for (std::size_t i = 0; i < ladder.lo.size(); ++i) ladder.lo[i] = typed.lo[i];
  model.ladder = ReadLadderTexts(ladder);
  model.chain = ReadChainTexts(typed.chain, ChainKeysOf(typed.keys));
  return model;
}

DesignData PlainDesign(const DesignModel& model) {
  DesignData plain;
  plain.conditions = model.conditions;
  plain.kind = model.typed.ladder;
  plain.ladder = model.ladder;
  plain.chain = model.chain;
  plain.keys = model.typed.keys;
  plain.names = model.typed.names;
  return plain;
}

}  // namespace tavlin
