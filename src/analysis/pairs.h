// Two keys pressed at once: the level the A/D input sees, its worst-case window and what the
// decoder makes of it.
//
// With two keys closed the input no longer sees one pull-down but a small network: on a matrix
// ladder the column chain, the row chain and both key contacts; on a chain ladder the chain
// with two taps grounded. The level comes from solving that network (nodal analysis of its
// effective resistance to ground), never from a formula for a special case. Chains of resistors
// that nothing else touches are lumped into one branch, so a network has at most five unknown
// nodes.
//
// The worst-case window follows the single key's model: every resistor over its tolerance and
// temperature range, both contacts anywhere in 0 .. Rc, the top resistor at its ends, and the
// converter's +-A counts. The end each branch takes for the highest and the lowest level is
// chosen from the network's sensitivities: with one ampere driven into the input, the
// effective resistance grows with a branch as the square of that branch's current, so the
// branches that carry current go high for the highest level and low for the lowest.
//
// The decoder's reading of a pair is what the decoded keys' windows make of every count of
// the pair's window: each count inside a decoded key's window reads as that key (the decoded
// keys are apart from each other and from the idle window), every other count as no key.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/chain.h"
#include "analysis/designdata.h"
#include "analysis/keywindow.h"
#include "analysis/ladder.h"
#include "analysis/windowset.h"

namespace tavlin {

// A branch of a pair's network. Nodes: 0 is the A/D input, 1 .. nodes - 1 the inner nodes,
// kGroundNode the ground. A resistor branch is the series of the ladder's resistors
// first .. last (indexes into the ladder's resistor list, below); a contact branch is the
// contact of pressed key `contact` (0 or 1).
struct PairBranch {
  int from = 0;
  int to = 0;
  bool isContact = false;
  int contact = 0;
  int first = 0;
  int last = -1;
  double ohms = 0;  // nominal: the resistors' sum (each as ChainValue reads it); 0 for a contact
};

inline constexpr int kGroundNode = -1;
inline constexpr int kMaxPairNodes = 6;
inline constexpr int kMaxPairBranches = 8;

struct PairNetwork {
  int nodes = 1;
  int branches = 0;
  std::array<PairBranch, kMaxPairBranches> branch{};
};

// The resistor lists the branches point into. Matrix ladder: 0 the top resistor, 1 .. 7
// column[1..7], 8 .. 14 row[0..6]. Chain ladder: 0 the top resistor, i the chain resistor Ri.
inline constexpr int kMatrixResistors = 15;
constexpr int MatrixColumnResistor(int c) {
  return c;
}
constexpr int MatrixRowResistor(int r) {
  return 8 + r;
}

// The network of the matrix ladder with the keys at positions a and b pressed (a may equal b:
// one key alone).
PairNetwork MatrixPairNetwork(const Ladder& ladder, int a, int b);
// The network of the chain with chain keys i and j pressed (i may equal j).
PairNetwork ChainPairNetwork(const Chain& chain, int i, int j);

// The effective resistance (ohms) from the A/D input to ground with every branch at the value
// given (by branch index). A branch of exactly 0 ohms joins its nodes. When `currents` is given,
// it receives each branch's current with one ampere driven into the input (0 for a branch of
// 0 ohms). NaN when the network cannot be solved (a singular network of negative values).
double EffectiveResistance(const PairNetwork& network,
                           std::span<const double, kMaxPairBranches> ohms,
                           std::array<double, kMaxPairBranches>* currents = nullptr);

// The end a branch takes for the highest level (the lowest level takes the other end).
struct PairCorner {
  std::array<bool, kMaxPairBranches> high{};  // true: the branch's high end for the highest level
};

// The level of a pressed pair.
struct PairLevel {
  double volts = 0;  // nominal resistors, no contact resistance
  double vmax = 0;   // the highest level: every branch at its end from the sensitivities
  double vmin = 0;   // the lowest level
  KeyWindow window;  // low count at vmin, high count at vmax
  PairCorner corner;
};

// Solves the network under the model (its conditions and top resistor). The window's low end
// is clamped to the converter's full count, as the marks of a single key take it.
PairLevel SolvePairLevel(const WindowModel& model, const PairNetwork& network);

// What the decoder reports while a pair is held.
enum class PairOutcome {
  OneOfTwo,    // every count of the window reads as one of the two pressed keys (`key`)
  NoKey,       // every count reads as no key
  Ghost,       // every count reads as the same third key (`key`): a key nobody pressed
  NotSettled,  // the window reaches over a boundary: it can read as more than one thing
};

struct PairReading {
  PairOutcome outcome = PairOutcome::NoKey;
  int key = -1;            // the key read (OneOfTwo, Ghost); -1 otherwise
  KeySet readsAs;          // every key some count of the window reads as
  bool readsNone = false;  // some count of the window reads as no key
};

// What the decoder (keys in decoder order, apart from each other) reads over `window`, for the
// pair of keys a and b (identified as the keys' `position` fields are).
PairReading ReadPair(const std::vector<DecoderKey>& decoder, KeyWindow window, int a, int b);

struct KeyPair {
  int first = 0;  // matrix: key position; chain: chain index; first before second in ladder order
  int second = 0;
  PairLevel level;
  PairReading reading;
  // Some count of the window reads as a key nobody pressed (a ghost, or a window not settled
  // that reaches a third key's window).
  bool canGhost() const;
};

struct PairAnalysis {
  std::vector<KeyPair> pairs;  // every pair of present keys, in ladder order
  int ghosts = 0;              // pairs that read as a third key over their whole window
  int notSettled = 0;
  int canGhost = 0;  // pairs that may read as a third key: the ghosts and some not settled
};

// Every pair of the present keys inside the extent of a matrix ladder. `decoder`: the keys the
// decoder holds (DecodedKeysOf), positions as ids.
PairAnalysis AnalyseMatrixPairs(const WindowModel& model, const Ladder& ladder, const KeySet& keys,
                                const std::vector<DecoderKey>& decoder);
// The pairs of a matrix design with the keys its decoder holds (DecodedKeysOf).
PairAnalysis MatrixPairsOf(const DesignData& design);
// Every pair of a chain's keys. `decoder`: the keys the decoder holds, with chain indexes in
// their `position` fields.
PairAnalysis AnalyseChainPairs(const WindowModel& model, const Chain& chain,
                               const std::vector<DecoderKey>& decoder);

// The pairs in the order a reader wants them: ghosts first, then the pairs that may read as a
// third key, the other pairs not settled, and the rest; each group in ladder order.
std::vector<const KeyPair*> PairsGhostsFirst(const PairAnalysis& analysis);

// Words for an outcome: "one of the two", "no key", "another key", "not settled".
const char* PairOutcomeWords(PairOutcome outcome);

}  // namespace tavlin
