#include "design/kbdcalcwi.h"

namespace tavlin {

std::optional<std::string> KbdCalcWI::GenCCode() {
  return std::nullopt;
}  // placeholder
std::int64_t KbdCalcWI::GenCCodeTree(std::int64_t, std::int64_t, const std::string&, std::int64_t&,
                                     std::array<std::string, 1401>&) {
  return 0;
}
void KbdCalcWI::GenCodePB_Action() {}  // placeholder

}  // namespace tavlin
