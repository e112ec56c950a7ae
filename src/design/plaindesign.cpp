/*
 * Collects the design window's conditions, ladder kind, ladder, chain, present keys and all 64
 * key-name texts into one plain DesignData.
 */
#include "design/plaindesign.h"

namespace tavlin {

DesignData PlainDesignOf(const KbdCalcWI& w) {
  DesignData design;
  design.conditions = w.ReadConditions();
  design.kind = w.ladderKind;
  design.ladder = w.ReadLadder();
  design.chain = w.ReadChain();
  design.keys = w.PresentKeys();
  for (int k = 0; k < 64; ++k) {
    design.names[static_cast<std::size_t>(k)] = w.ui.at("KeyNameEF", k).text;
  }
  return design;
}

}  // namespace tavlin
