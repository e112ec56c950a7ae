// The platform side of the advice of Find Best Values: a modal dialog with the message, the
// list of suggestions and a button that applies the chosen one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/kbdcalcwi.h"

namespace tavlin::app {

class AdviceDialogs : public AdviceUi {
 public:
  // Shows the dialog "AdviceDialog" over the active window: the message ("AdviceMessage"), the
  // suggestions ("AdviceList", the first one selected) and the buttons "Apply" (applies the
  // selected suggestion; absent when there is none) and "Close". Returns the index applied.
  std::optional<std::size_t> chooseSuggestion(std::string_view message,
                                              const std::vector<std::string>& suggestions) override;
};

}  // namespace tavlin::app
