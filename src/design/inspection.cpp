/*
 * Defines both key inspection handlers with empty bodies; the click returns false.
 */
#include "design/kbdcalcwi.h"

namespace tavlin {

bool KbdCalcWI::KeyCA_MouseDown(Control&, int, int, bool) {
  return false;
}
void KbdCalcWI::ADHexCB_Action() {}

}  // namespace tavlin
