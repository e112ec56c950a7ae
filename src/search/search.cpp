#include "design/kbdcalcwi.h"

namespace tavlin {

void KbdCalcWI::SeriesPU_Open() {}
void KbdCalcWI::SeriesPU_Change() {}
void KbdCalcWI::MaxDistRB_Action() {}
void KbdCalcWI::PushButton1_Action() {}

}  // namespace tavlin
