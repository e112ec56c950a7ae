/*
 * Builds the network two pressed keys make, on a matrix ladder or a chain, and solves it by nodal
 * analysis for the input's effective resistance to ground. Each run of resistors between touched
 * nodes is lumped into one branch. SolvePairLevel calls EffectiveResistance for the nominal
 * values, for the branch currents, and at both extremes to get a level and a count window.
 * ReadPair then walks the decoder's key windows over that window, and the Analyse functions repeat
 * this for every pair before Count tallies the outcomes.
 */
#include "analysis/pairs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavlin {

namespace {

std::size_t At(int i) {
  return static_cast<std::size_t>(i);
}

// A branch past capacity is dropped; the builders here add at most six (two column, two row and
// two contact branches on a matrix; two chain and two contact branches on a chain).
void Add(PairNetwork& n, const PairBranch& b) {
  if (n.branches < kMaxPairBranches) n.branch[At(n.branches++)] = b;
}

// The distinct values of {0, x, y} in rising order.
int Levels(int x, int y, std::array<int, 3>& out) {
  // For non-negative x and y this sorts {0, x, y} and drops repeats: x = y = 3 gives {0, 3} with
  // count 2, while x = 2, y = 5 keeps {0, 2, 5}.
  out = {0, std::min(x, y), std::max(x, y)};
  int count = 1;
  for (int i = 1; i < 3; ++i) {
    if (out[At(i)] != out[At(count - 1)]) out[At(count++)] = out[At(i)];
  }
  return count;
}

// The node of a value among the levels: level 0 is `zeroNode`, the others are numbered from
// `firstNode` on.
int NodeOf(const std::array<int, 3>& levels, int count, int value, int zeroNode, int firstNode) {
  if (value == 0) return zeroNode;
  for (int i = 1; i < count; ++i) {
    if (levels[At(i)] == value) return firstNode + i - 1;
  }
  return zeroNode;
}

}  // namespace

PairNetwork MatrixPairNetwork(const Ladder& ladder, int a, int b) {
  a = std::clamp(a, 0, 63);
  b = std::clamp(b, 0, 63);
  const int r1 = KeyRow(a), c1 = KeyColumn(a), r2 = KeyRow(b), c2 = KeyColumn(b);
  std::array<int, 3> columns{}, rows{};
  const int nColumns = Levels(c1, c2, columns);
  const int nRows = Levels(r1, r2, rows);
  PairNetwork n;
  // Node 0 is the input (column 0's node), then the other columns' nodes, then the rows' nodes;
  // row 0's node is the ground.
  const int firstRow = nColumns;
  // Row 0 is the ground, hence the minus one. Example: a at column 2, row 1 and b at column 5, row
  // 3 give columns {0, 2, 5}, rows {0, 1, 3}, firstRow 3 and five nodes: 0, 1 and 2 for columns 0,
  // 2 and 5, and 3 and 4 for rows 1 and 3.
  n.nodes = nColumns + nRows - 1;
  for (int i = 1; i < nColumns; ++i) {
    const int lo = columns[At(i - 1)], hi = columns[At(i)];
    PairBranch br;
    br.from = NodeOf(columns, nColumns, lo, 0, 1);
    br.to = NodeOf(columns, nColumns, hi, 0, 1);
    // Between neighbouring columns lo and hi lie column[lo + 1] .. column[hi]; in the example,
    // column[1..2] joins nodes 0 and 1, and column[3..5] joins nodes 1 and 2.
    br.first = MatrixColumnResistor(lo + 1);
    br.last = MatrixColumnResistor(hi);
    for (int c = hi; c > lo; --c) br.ohms += ChainValue(ladder.column[At(c)]);
    Add(n, br);
  }
  for (int i = 1; i < nRows; ++i) {
    const int lo = rows[At(i - 1)], hi = rows[At(i)];
    PairBranch br;
    // Row branches run from the higher row down towards ground over row[lo] .. row[hi - 1]; in the
    // example, row[0] runs from node 3 to ground and row[1..2] from node 4 to node 3.
    br.from = NodeOf(rows, nRows, hi, kGroundNode, firstRow);
    br.to = NodeOf(rows, nRows, lo, kGroundNode, firstRow);
    br.first = MatrixRowResistor(lo);
    br.last = MatrixRowResistor(hi - 1);
    for (int r = hi - 1; r >= lo; --r) br.ohms += ChainValue(ladder.row[At(r)]);
    Add(n, br);
  }
  // Each contact joins its key's column node to its row node; one key alone adds a single contact.
  const int keys = a == b ? 1 : 2;
  for (int k = 0; k < keys; ++k) {
    const int r = k == 0 ? r1 : r2, c = k == 0 ? c1 : c2;
    PairBranch br;
    br.from = NodeOf(columns, nColumns, c, 0, 1);
    br.to = NodeOf(rows, nRows, r, kGroundNode, firstRow);
    br.isContact = true;
    br.contact = k;
    Add(n, br);
  }
  return n;
}

PairNetwork ChainPairNetwork(const Chain& chain, int i, int j) {
  i = std::clamp(i, 0, kMaxChainKeys - 1);
  j = std::clamp(j, 0, kMaxChainKeys - 1);
  std::array<int, 3> taps{};
  const int nTaps = Levels(i, j, taps);
  PairNetwork n;
  n.nodes = nTaps;
  for (int t = 1; t < nTaps; ++t) {
    const int lo = taps[At(t - 1)], hi = taps[At(t)];
    PairBranch br;
    br.from = NodeOf(taps, nTaps, lo, 0, 1);
    br.to = NodeOf(taps, nTaps, hi, 0, 1);
    // Between taps lo and hi lie R(lo + 1) .. R(hi): i = 2, j = 5 give R1 + R2 from node 0 to node
    // 1 and R3 .. R5 from node 1 to node 2. Tap 0 is the input itself, so key 0's contact grounds
    // the input directly.
    br.first = lo + 1;
    br.last = hi;
    for (int r = lo + 1; r <= hi; ++r) br.ohms += ChainValue(chain.resistor[At(r)]);
    Add(n, br);
  }
  const int keys = i == j ? 1 : 2;
  for (int k = 0; k < keys; ++k) {
    PairBranch br;
    br.from = NodeOf(taps, nTaps, k == 0 ? i : j, 0, 1);
    br.to = kGroundNode;
    br.isContact = true;
    br.contact = k;
    Add(n, br);
  }
  return n;
}

// Shorts first merge nodes through a union-find, the other branches are stamped into a conductance
// matrix over the merged sets, and elimination gives the input's voltage for one injected ampere,
// which in ohms is the resistance. currents is zeroed first so that skipped branches read 0.
double EffectiveResistance(const PairNetwork& network,
                           std::span<const double, kMaxPairBranches> ohms,
                           std::array<double, kMaxPairBranches>* currents) {
  if (currents) currents->fill(0);
  const int nodes = std::clamp(network.nodes, 1, kMaxPairNodes);
  const int ground = nodes;  // the ground's index in the node sets below
  const int branches = std::clamp(network.branches, 0, kMaxPairBranches);
  const auto index = [&](int node) {
    return node == kGroundNode ? ground : std::clamp(node, 0, nodes - 1);
  };

  // Branches of 0 ohms join their nodes into one.
  std::array<int, kMaxPairNodes + 1> set{};
  for (int i = 0; i <= nodes; ++i) set[At(i)] = i;
  const auto find = [&](int x) {
    while (set[At(x)] != x) x = set[At(x)];
    return x;
  };
  for (int b = 0; b < branches; ++b) {
    if (ohms[At(b)] != 0) continue;
    const PairBranch& br = network.branch[At(b)];
    const int x = find(index(br.from)), y = find(index(br.to));
    if (x == y) continue;
    // The ground stays the root of its set.
    if (x == ground) {
      set[At(y)] = x;
    } else {
      set[At(x)] = y;
    }
  }
  const int groundRoot = find(ground);
  // The input is shorted to ground: exactly 0, with nothing to solve.
  if (find(0) == groundRoot) return 0;

  // The unknowns: one voltage a set of nodes other than the ground's.
  std::array<int, kMaxPairNodes + 1> unknown{};
  int m = 0;
  // Each set's root gets the next unknown. Because the ground stays a root, groundRoot equals
  // ground and falls outside this loop, so m is at most nodes.
  for (int i = 0; i < nodes; ++i) {
    unknown[At(i)] = -1;
    if (find(i) == i && i != groundRoot) unknown[At(i)] = m++;
  }
  const auto unknownOf = [&](int node) {
    const int root = find(index(node));
    return root == groundRoot ? -1 : unknown[At(root)];
  };

  // Nodal equations G v = i with one ampere into the input.
  std::array<std::array<double, kMaxPairNodes + 1>, kMaxPairNodes> g{};
  // Each branch adds its conductance to both ends' diagonals and subtracts it off the diagonal. An
  // end at ground adds only to the other end's diagonal, and a branch inside one merged set
  // carries no current.
  for (int b = 0; b < branches; ++b) {
    if (ohms[At(b)] == 0) continue;
    const PairBranch& br = network.branch[At(b)];
    const int x = unknownOf(br.from), y = unknownOf(br.to);
    if (x == y) continue;
    const double conductance = 1 / ohms[At(b)];
    if (x >= 0) g[At(x)][At(x)] += conductance;
    if (y >= 0) g[At(y)][At(y)] += conductance;
    if (x >= 0 && y >= 0) {
      g[At(x)][At(y)] -= conductance;
      g[At(y)][At(x)] -= conductance;
    }
  }
  const int input = unknownOf(0);
  // Example: one 1000-ohm branch from the input to ground gives m = 1, G = [0.001] and a right
  // side of 1, so v = 1000.
  g[At(input)][At(m)] = 1;  // the right-hand side, as the last column

  // Gaussian elimination with partial pivoting.
  for (int col = 0; col < m; ++col) {
    int pivot = col;
    for (int row = col + 1; row < m; ++row) {
      if (std::fabs(g[At(row)][At(col)]) > std::fabs(g[At(pivot)][At(col)])) pivot = row;
    }
    // A column that is zero from here down, as for a node no branch reaches, leaves no unique
    // solution.
    if (!(g[At(pivot)][At(col)] != 0)) return std::numeric_limits<double>::quiet_NaN();
    std::swap(g[At(pivot)], g[At(col)]);
    for (int row = col + 1; row < m; ++row) {
      const double f = g[At(row)][At(col)] / g[At(col)][At(col)];
      if (f == 0) continue;
      for (int k = col; k <= m; ++k) g[At(row)][At(k)] -= f * g[At(col)][At(k)];
    }
  }
  std::array<double, kMaxPairNodes> v{};
  for (int row = m - 1; row >= 0; --row) {
    double sum = g[At(row)][At(m)];
    for (int k = row + 1; k < m; ++k) sum -= g[At(row)][At(k)] * v[At(k)];
    v[At(row)] = sum / g[At(row)][At(row)];
  }
  if (currents) {
    for (int b = 0; b < branches; ++b) {
      if (ohms[At(b)] == 0) continue;
      const PairBranch& br = network.branch[At(b)];
      const int x = unknownOf(br.from), y = unknownOf(br.to);
      const double vx = x >= 0 ? v[At(x)] : 0, vy = y >= 0 ? v[At(y)] : 0;
      (*currents)[At(b)] = (vx - vy) / ohms[At(b)];
    }
  }
  return v[At(input)];
}

PairLevel SolvePairLevel(const WindowModel& model, const PairNetwork& network) {
  const Conditions& c = model.conditions();
  const int branches = std::clamp(network.branches, 0, kMaxPairBranches);
  PairLevel level;

  // Contacts are 0 ohms in nominal and low and Rc in high. In probe they are Rc / 2, so they are
  // not merged away and get a current of their own. Resistors take the model's worst-case ends.
  std::array<double, kMaxPairBranches> nominal{}, high{}, low{}, probe{};
  for (int b = 0; b < branches; ++b) {
    const PairBranch& br = network.branch[At(b)];
    if (br.isContact) {
      high[At(b)] = c.Rc;
      probe[At(b)] = c.Rc / 2;
    } else {
      nominal[At(b)] = br.ohms;
      probe[At(b)] = br.ohms;
      model.worstCase(br.ohms, high[At(b)], low[At(b)]);
    }
  }
  const double rNominal = EffectiveResistance(network, nominal);
  level.volts = NominalVoltage(c.V, model.top(), rNominal);

  // Sensitivities at the nominal resistors with the contacts half worn: the effective
  // resistance changes with a branch as the square of its current. A branch whose change
  // raises it goes to its high end for the highest level.
  std::array<double, kMaxPairBranches> current{};
  EffectiveResistance(network, probe, &current);
  std::array<double, kMaxPairBranches> toMax{}, toMin{};
  for (int b = 0; b < branches; ++b) {
    const double sensitivity = current[At(b)] * current[At(b)];
    const bool up = !(sensitivity < 0);
    level.corner.high[At(b)] = up;
    toMax[At(b)] = up ? high[At(b)] : low[At(b)];
    toMin[At(b)] = up ? low[At(b)] : high[At(b)];
  }
  // The top resistor lowers the level as it grows.
  const double rMax = EffectiveResistance(network, toMax);
  const double rMin = EffectiveResistance(network, toMin);
  // The highest level pairs the largest pull-down with the smallest top resistor, and the lowest
  // level pairs the reverse.
  level.vmax = c.V * rMax / (rMax + model.topLow());
  level.vmin = c.V * rMin / (rMin + model.topHigh());

  std::int64_t high1 = 0, low1 = 0, high2 = 0, low2 = 0;
  model.counts(level.vmax, high1, low1);
  model.counts(level.vmin, high2, low2);
  level.window = {std::min(low2, model.fullCount()), high1};
  return level;
}

// Walks the decoder's keys in rising order, advancing next past each key's window. Example: window
// 100 .. 140 with keys 90 .. 110 (position 3) and 115 .. 150 (position 4). Key 3 is set and next
// becomes 111; the gap 111 .. 114 reads as no key; key 4 covers the rest. Three kinds make the
// reading NotSettled.
PairReading ReadPair(const std::vector<DecoderKey>& decoder, KeyWindow window, int a, int b) {
  PairReading r;
  // The counts from `next` on are not yet claimed by a key; `covered` once the whole window is.
  std::int64_t next = window.low;
  bool covered = window.low > window.high;
  for (const DecoderKey& key : decoder) {
    if (covered) break;
    if (key.high < next || key.low > key.high) continue;
    if (key.low > window.high) break;
    if (key.low > next) r.readsNone = true;
    if (key.position >= 0 && key.position < 64) r.readsAs.set(At(key.position));
    if (key.high >= window.high) {
      covered = true;
    } else {
      next = key.high + 1;
    }
  }
  if (!covered) r.readsNone = true;

  const std::size_t kinds = r.readsAs.count() + (r.readsNone ? 1 : 0);
  if (kinds != 1) {
    r.outcome = PairOutcome::NotSettled;
    return r;
  }
  if (r.readsNone) {
    r.outcome = PairOutcome::NoKey;
    return r;
  }
  for (int k = 0; k < 64; ++k) {
    if (r.readsAs.test(At(k))) r.key = k;
  }
  r.outcome = r.key == a || r.key == b ? PairOutcome::OneOfTwo : PairOutcome::Ghost;
  return r;
}

// Whatever the window reads as besides the two pressed keys is a third key, so every Ghost reading
// counts here too.
bool KeyPair::canGhost() const {
  KeySet third = reading.readsAs;
  if (first >= 0 && first < 64) third.reset(At(first));
  if (second >= 0 && second < 64) third.reset(At(second));
  return third.any();
}

namespace {

void Count(PairAnalysis& analysis) {
  for (const KeyPair& p : analysis.pairs) {
    if (p.reading.outcome == PairOutcome::Ghost) ++analysis.ghosts;
    if (p.reading.outcome == PairOutcome::NotSettled) ++analysis.notSettled;
    if (p.canGhost()) ++analysis.canGhost;
  }
}

}  // namespace

// Taking pairs with i < j over the ladder order lists each pair once; n keys give n (n - 1) / 2
// pairs, so 5 keys give 10.
PairAnalysis AnalyseMatrixPairs(const WindowModel& model, const Ladder& ladder, const KeySet& keys,
                                const std::vector<DecoderKey>& decoder) {
  const LadderOrder order = LadderOrderOf(keys, ExtentOf(keys));
  PairAnalysis analysis;
  analysis.pairs.reserve(At(order.count * (order.count - 1) / 2));
  for (int i = 0; i < order.count; ++i) {
    for (int j = i + 1; j < order.count; ++j) {
      KeyPair p;
      p.first = order.order[At(i)];
      p.second = order.order[At(j)];
      p.level = SolvePairLevel(model, MatrixPairNetwork(ladder, p.first, p.second));
      p.reading = ReadPair(decoder, p.level.window, p.first, p.second);
      analysis.pairs.push_back(p);
    }
  }
  Count(analysis);
  return analysis;
}

PairAnalysis MatrixPairsOf(const DesignData& design) {
  return AnalyseMatrixPairs(ModelOf(design), design.ladder, design.keys, DecodedKeysOf(design));
}

PairAnalysis AnalyseChainPairs(const WindowModel& model, const Chain& chain,
                               const std::vector<DecoderKey>& decoder) {
  const int keys = ChainKeys(chain.keys);
  PairAnalysis analysis;
  analysis.pairs.reserve(At(keys * (keys - 1) / 2));
  for (int i = 0; i < keys; ++i) {
    for (int j = i + 1; j < keys; ++j) {
      KeyPair p;
      p.first = i;
      p.second = j;
      p.level = SolvePairLevel(model, ChainPairNetwork(chain, i, j));
      p.reading = ReadPair(decoder, p.level.window, i, j);
      analysis.pairs.push_back(p);
    }
  }
  Count(analysis);
  return analysis;
}

// One pass per rank keeps each group in the pairs' own order. Ghost is checked before canGhost,
// which ghosts also meet. The pointers stay valid only while analysis.pairs is neither destroyed
// nor resized.
std::vector<const KeyPair*> PairsGhostsFirst(const PairAnalysis& analysis) {
  std::vector<const KeyPair*> out;
  out.reserve(analysis.pairs.size());
  const auto rank = [](const KeyPair& p) {
    if (p.reading.outcome == PairOutcome::Ghost) return 0;
    if (p.canGhost()) return 1;
    if (p.reading.outcome == PairOutcome::NotSettled) return 2;
    return 3;
  };
  for (int group = 0; group < 4; ++group) {
    for (const KeyPair& p : analysis.pairs) {
      if (rank(p) == group) out.push_back(&p);
    }
  }
  return out;
}

const char* PairOutcomeWords(PairOutcome outcome) {
  switch (outcome) {
    case PairOutcome::OneOfTwo:
      return "one of the two";
    case PairOutcome::NoKey:
      return "no key";
    case PairOutcome::Ghost:
      return "another key";
    case PairOutcome::NotSettled:
      return "not settled";
  }
  return "";
}

}  // namespace tavlin
