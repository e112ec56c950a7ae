// The chain ladder: every key on its own tap of one resistor chain.
//
// The A/D input is pulled up to the reference by the top resistor R0. Below the input runs the
// chain R1, R2, ..., R(K-1); key 0 closes the input itself to ground (through its contact), key i
// closes the node below Ri. Key i therefore pulls down with R1 + ... + Ri, and every key's level
// is free: the spacing can follow the converter's resolution along the whole range. K keys need
// K resistors. The keys take the chain in ladder order (column by column from the bottom row,
// the order of the key codes), so chain key i is the key whose code is i.
//
// When several keys are pressed at once, the one nearest the input grounds its node through its
// contact, which shorts everything below it but for the contact's own few ohms: the converter
// reads that key, inside its own window.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

#include "analysis/keywindow.h"
#include "analysis/separation.h"

namespace tavlin {

inline constexpr int kMaxChainKeys = 64;

// Ohms. resistor[0] is the top resistor R0, resistor[i] (1 <= i < keys) the chain resistor
// between the taps of keys i - 1 and i. A chain resistor of 0 is a missing resistor and counts
// as an open chain, as in the matrix ladder; a top of 0 stays 0.
struct Chain {
  int keys = 0;  // K, 0 .. kMaxChainKeys
  std::array<double, kMaxChainKeys> resistor{};
  double top() const { return resistor[0]; }
  friend bool operator==(const Chain&, const Chain&) = default;
};

// The number of keys a chain may hold: `keys` clamped to 0 .. kMaxChainKeys.
int ChainKeys(int keys);

// Pull-down resistance of chain key i (0 <= i < keys), without its contact resistance:
// R1 + ... + Ri summed in that order, each resistor as ChainValue reads it (0: open chain).
// Key 0 pulls down with 0 ohms. A key outside the chain reads as an open chain.
double ChainPullDown(const Chain& chain, int key);

// The key the converter reads when the keys in `pressed` (chain indexes) are held at once: the
// one nearest the input. Nothing when no key of the chain is pressed.
std::optional<int> ChainKeyRead(const std::bitset<kMaxChainKeys>& pressed, int keys);

struct ChainWindows {
  int keys = 0;
  std::array<double, kMaxChainKeys> pullDown{};
  std::array<KeyWindow, kMaxChainKeys> window{};
  // Keys whose windows share a count with another key's or with the idle window.
  std::bitset<kMaxChainKeys> marked;
  // Margin, tight pairs and whether every key stands apart: the keys' windows and the idle
  // window, as for the matrix ladder.
  Separation separation;
  int goodKeys() const { return keys - static_cast<int>(marked.count()); }
};

// The windows, marks and separation of a chain under a model whose top is the chain's top.
ChainWindows ChainWindowsOf(const WindowModel& model, const Chain& chain);
// The same with the model built from the conditions and the chain's top.
ChainWindows ChainWindowsOf(const Conditions& conditions, const Chain& chain);

// The smallest pull-down (ohms, continuous) whose window starts at `low` or above, under the
// model; nothing when no pull-down reaches it. The window's low end never falls as the
// pull-down grows, so this is the first pull-down at which it reaches `low`.
std::optional<double> SmallestPullDownReaching(const WindowModel& model, std::int64_t low);

// The widest margin any ladder of `keys` keys can reach under the conditions with the top
// resistor at `top` ohms: every pull-down free to take any value. Packs the keys from 0 upward,
// key 0 at 0 ohms and each later key at the smallest pull-down whose window starts m + 1 counts
// above the previous key's high end; the bound is the largest m for which the keys and the idle
// window fit. Nothing when not even m = 0 fits (no ladder tells every key apart), for fewer
// than one key, or for more than kMaxChainKeys.
std::optional<std::int64_t> ChainMarginBound(const Conditions& conditions, double top, int keys);

}  // namespace tavlin
