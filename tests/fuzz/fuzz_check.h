// What every fuzz target uses: a property check that stops the run with a readable report.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tavlin::fuzz {

// Reports a broken property on standard error and aborts, which libFuzzer records as a
// finding together with the input that caused it.
[[noreturn]] inline void Fail(std::string_view property, const std::string& details) {
  std::fprintf(stderr, "\nproperty broken: %.*s\n%s\n", static_cast<int>(property.size()),
               property.data(), details.c_str());
  std::abort();
}

inline void Check(bool holds, std::string_view property, const std::string& details = {}) {
  if (!holds) Fail(property, details);
}

// A text as a C string literal, for reports: printable ASCII as it is, everything else escaped.
inline std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (byte >= 0x20 && byte < 0x7f) {
      out += ch;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      out += escape;
    }
  }
  return out + "\"";
}

// A double with all its digits.
inline std::string Exact(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

}  // namespace tavlin::fuzz
