// Input event key codes for the devicetree formats. Linux (KEY_*) and Zephyr (INPUT_KEY_*) give
// these keys the same numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlin {

struct InputKeyCode {
  std::string_view name;  // without the KEY_ or INPUT_KEY_ prefix: "1", "A", "ENTER"
  int code = 0;
};

// The key code of a key name: the name itself, case ignored, with or without a "KEY_" or
// "INPUT_KEY_" prefix ("enter", "KEY_F1", "INPUT_KEY_VOLUMEUP", "7"); nothing for other names.
const InputKeyCode* InputKeyCodeNamed(std::string_view name);

// A distinct key code for each key name: the code the name stands for when there is one and no
// earlier key has taken it, otherwise the next free code of the sequence 1 to 9, 0, A to Z,
// F1 to F24, UP, DOWN, LEFT, RIGHT (64 codes, enough for a full grid). Never code 0, which
// both systems reserve.
std::vector<InputKeyCode> AssignInputKeyCodes(const std::vector<std::string>& names);

}  // namespace tavlin
