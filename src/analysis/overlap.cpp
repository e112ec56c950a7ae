#include "design/kbdcalcwi.h"

namespace tavlin {

std::int64_t KbdCalcWI::KeyCount(std::int64_t& good, std::int64_t& overlapping) const {
  good = overlapping = 0;
  return 0;
}
std::int64_t KbdCalcWI::CheckDiff(std::int64_t, std::int64_t) {
  return 0;
}
bool KbdCalcWI::CheckCalcRs() {
  return false;
}
void KbdCalcWI::ClearResistors() {}
void KbdCalcWI::CheckPB_Action() {}

}  // namespace tavlin
