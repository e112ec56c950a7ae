// The design-file loader on any file content: it never throws or crashes, a refusal names its
// kind (and a member unless the text is not JSON), and every design it accepts (of either
// version) is written back by DesignText to a text that loads to the same settings, keeps no
// view, and is written again to the same text; a design read from a text of this version's
// loads back whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_check.h"
#include "io/designfile.h"

namespace {

using tavlin::Design;
using tavlin::DesignError;
using tavlin::fuzz::Check;
using tavlin::fuzz::Quoted;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::variant<Design, DesignError> loaded = tavlin::LoadDesign(text);
  if (const DesignError* error = std::get_if<DesignError>(&loaded)) {
    Check(!tavlin::DescribeDesignError(*error).empty(), "a refusal says why", Quoted(text));
    Check(error->kind == DesignError::Kind::NotJson ||
              error->kind == DesignError::Kind::NewerVersion || !error->member.empty() ||
              error->kind == DesignError::Kind::NotDesign,
          "a refused member is named", Quoted(text));
    return 0;
  }
  const Design& design = std::get<Design>(loaded);
  const std::string written = tavlin::DesignText(design);
  const std::variant<Design, DesignError> again = tavlin::LoadDesign(written);
  Check(std::holds_alternative<Design>(again), "a written design loads", Quoted(written));
  const Design& reread = std::get<Design>(again);
  Check(tavlin::SameSettings(reread, design), "a written design loads to the same settings",
        Quoted(written));
  Check(!reread.shown.has_value(), "a written design keeps no view", Quoted(written));
  if (!design.shown) {
    Check(reread == design, "a design of this version loads back whole", Quoted(written));
  }
  Check(tavlin::DesignText(reread) == written, "writing is stable", Quoted(written));
  return 0;
}
