/*
 * Keeps the deep board's per-square pattern state in step with its stones through Move and Undo.
 * Each square holds a line key per direction, built from the stones up to kLineReach away. A stone
 * change XORs its code into the neighbours' keys, and Refresh turns a changed key into that empty
 * square's patterns, class, value, threat bit, counts and sums. Move snapshots the counts and sums
 * into a ring of change logs and records each neighbour's former state, so Undo writes them back;
 * once the ring has wrapped past a move, its undo recomputes instead.
 */
#include "deep/deep_board.h"

#include <algorithm>
#include <cstdlib>

#include "board/state_check.h"

namespace zarvo::deep {
namespace {

// Advances state by a fixed step and mixes it into the next 64-bit value; with the constant seed
// below, every run gets the same Zobrist keys.
constexpr uint64_t SplitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

struct TZobrist {
  std::array<std::array<uint64_t, kSquareCount>, 2> Keys{};
  // Fills side 0's keys for every padded square, then side 1's, from one running state, so no two
  // slots take the same step.
  TZobrist() {
    uint64_t state = 0x5A7A0D2E1F0B0A11ull;
    for (auto& side : Keys)
      for (uint64_t& key : side) key = SplitMix64(state);
  }
};
const TZobrist kZobrist;

// PatternCombo of every packed set of four patterns, looked up as patterns change: sorting
// them there would cost more than all the rest of a change.
struct TComboTable {
  // Indexed by the whole 16-bit packed value, so every combination of four 4-bit patterns has an
  // entry.
  std::array<uint16_t, 1 << 16> Combo{};
  TComboTable() {
    for (unsigned packed = 0; packed < Combo.size(); ++packed)
      Combo[packed] = static_cast<uint16_t>(PatternCombo(static_cast<uint16_t>(packed)));
  }
};
const TComboTable kComboTable;

// The four patterns of a square packed four bits each, for one side.
uint16_t PackedFor(const TPatternTables& tables, const std::array<uint32_t, 4>& keys, int side) {
  uint16_t packed = 0;
  for (int d = 0; d < 4; ++d) {
    // PackedPatterns gives both sides' pattern for one line in a byte: side 0 in the low four
    // bits, side 1 in the high four.
    const unsigned both = tables.PackedPatterns(keys[d]);
    const unsigned pattern = side == 0 ? both & 15u : both >> 4;
    // Direction d lands in bits 4d to 4d+3, the layout that LinePattern and Refresh read back.
    packed = static_cast<uint16_t>(packed | pattern << (4 * d));
  }
  return packed;
}

int16_t ValueOf(uint16_t packed) {
  int value = 0;
  // Sums kLineValue over the four nibbles; the most is four times 800, 3200, which fits the 16
  // bits.
  for (int d = 0; d < 4; ++d) value += kLineValue[(packed >> (4 * d)) & 15];
  return static_cast<int16_t>(value);
}

// A wrong call would corrupt the board for good: checking builds stop at it, a release build
// compiles the check out.
void Require(bool holds, const char* what, TSquareIndex square) {
  // Passes board coordinates, which come out negative for kNoSquare's wall square.
  if (!holds) StateCheckFailed(what, SquareX(square), SquareY(square));
}

}  // namespace

uint64_t ZobristKey(int side, TSquareIndex square) {
  return kZobrist.Keys[side][square];
}

TDeepBoard::TDeepBoard(int width, int height, TRule rule)
    : tables_(&TPatternTables::For(rule)),
      width_(std::clamp(width, kMinBoardSize, kMaxBoardSize)),
      height_(std::clamp(height, kMinBoardSize, kMaxBoardSize)) {
  // Every padded square starts as a wall, then the board's own squares are emptied, so a board
  // smaller than the maximum has walls right after its last column and row.
  stone_.fill(kWall);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) stone_[SquareAt(x, y)] = kEmpty;
  for (auto& direction : key_) direction.fill(0);
  for (auto& side : packed_) side.fill(0);
  for (auto& side : class_) side.fill(P4None);
  for (auto& side : value_) side.fill(0);
  near_.fill(0);
  for (auto& side : threats_) side.fill(0);
  for (auto& side : classCount_) side.fill(0);
  valueSum_.fill(0);
  ownSquareSum_.fill(0);
  opponentSquareSum_.fill(0);
  history_.fill(TUndo{});
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const TSquareIndex square = SquareAt(x, y);
      for (int d = 0; d < 4; ++d) {
        uint32_t key = 0;
        // Walls within reach enter the key too, so an edge square's patterns see the edge.
        for (int offset = -kLineReach; offset <= kLineReach; ++offset)
          if (offset != 0)
            key |= uint32_t{stone_[square + offset * kDirection[d]]} << LineKeyShift(offset);
        key_[d][square] = key;
      }
      // The counts and sums were zeroed above, so each Recount adds the square's share exactly
      // once.
      Recount(square);
    }
  }
}

int TDeepBoard::ClassCountAtLeast(int side, TPattern4 cls) const {
  int count = 0;
  // Adds the counts of cls and of every class numbered above it.
  for (int c = cls; c < kPattern4Count; ++c) count += classCount_[side][c];
  return count;
}

TDeepBoard::TArea TDeepBoard::StoneArea(int margin) const {
  // No stones yet: the area is centred on the board's middle; on a 15x15 board with margin 4 that
  // is 3..11 in both directions.
  if (maxX_ < minX_) {
    const int cx = width_ / 2, cy = height_ / 2;
    return {std::max(0, cx - margin), std::max(0, cy - margin), std::min(width_ - 1, cx + margin),
            std::min(height_ - 1, cy + margin)};
  }
  return {std::max(0, minX_ - margin), std::max(0, minY_ - margin),
          std::min(width_ - 1, maxX_ + margin), std::min(height_ - 1, maxY_ + margin)};
}

void TDeepBoard::Forget(TSquareIndex square) {
  for (int side = 0; side < 2; ++side) {
    // Takes the square's shares out of the counts, sums and threat set, but leaves packed_, class_
    // and value_ untouched: Undo's fast path reads the class back from them.
    --classCount_[side][class_[side][square]];
    valueSum_[side] -= value_[side][square];
    AddSquareValues(side, packed_[side][square], -1);
    threats_[side][square / 64] &= ~(uint64_t{1} << (square % 64));
  }
}

inline void TDeepBoard::AddSquareValues(int side, uint16_t packed, int sign) {
  // While paused, the sums are left alone in both directions, so they match the board again only
  // once the moves made in the meantime are undone.
  if (!keepSquareSums_) return;
  const int combo = kComboTable.Combo[packed];
  ownSquareSum_[side] += sign * kSquareValues.Own[combo];
  opponentSquareSum_[side] += sign * kSquareValues.Opponent[combo];
}

void TDeepBoard::SetClass(int side, TSquareIndex square, uint8_t cls) {
  class_[side][square] = cls;
  const uint64_t bit = uint64_t{1} << (square % 64);
  // Example: square 130 sits in word 2, bit 2 of the threat set.
  if (cls >= P4Flex3)
    threats_[side][square / 64] |= bit;
  else
    threats_[side][square / 64] &= ~bit;
}

// Adds to the counts and sums without taking anything out, so the square's former share must
// already be gone: zeroed at construction, or removed by Forget in Move.
void TDeepBoard::Recount(TSquareIndex square) {
  const std::array<uint32_t, 4> keys = {key_[0][square], key_[1][square], key_[2][square],
                                        key_[3][square]};
  for (int side = 0; side < 2; ++side) {
    const uint16_t packed = PackedFor(*tables_, keys, side);
    const TPattern4 cls = tables_->Combine(packed, side);
    const int16_t value = ValueOf(packed);
    packed_[side][square] = packed;
    SetClass(side, square, cls);
    value_[side][square] = value;
    ++classCount_[side][cls];
    valueSum_[side] += value;
    AddSquareValues(side, packed, 1);
  }
}

void TDeepBoard::Refresh(TSquareIndex square, int direction, TChangeLog* log) {
  // Only this direction's key changed, so only its nibble is looked up; the other three stay as
  // stored.
  const uint8_t both = tables_->PackedPatterns(key_[direction][square]);
  const int shift = 4 * direction;
  for (int side = 0; side < 2; ++side) {
    const uint16_t pattern = side == 0 ? both & 15 : both >> 4;
    const uint16_t old = packed_[side][square];
    const uint16_t oldPattern = (old >> shift) & 15;
    // No change for this side: nothing is logged, so the log holds only entries that Undo must
    // restore.
    if (pattern == oldPattern) continue;
    // Logged before any field changes. A square gets at most one entry per side for each square
    // within reach, on both ends of each of the four lines, which is what kMaxChanges counts.
    if (log)
      log->Changes[log->Count++] = {square, static_cast<uint8_t>(side), class_[side][square], old,
                                    value_[side][square]};
    const uint16_t packed = static_cast<uint16_t>((old & ~(15u << shift)) | pattern << shift);
    packed_[side][square] = packed;
    // Only the changed line's value moves: a line going from pattern 4 to pattern 6 adds 64 - 20 =
    // 44.
    const int16_t delta = static_cast<int16_t>(kLineValue[pattern] - kLineValue[oldPattern]);
    value_[side][square] = static_cast<int16_t>(value_[side][square] + delta);
    valueSum_[side] += delta;
    // The square sums are taken out under the old packing and put back under the new one, through
    // kComboTable.
    AddSquareValues(side, old, -1);
    AddSquareValues(side, packed, 1);
    const uint8_t cls = tables_->Combine(packed, side);
    if (cls != class_[side][square]) {
      --classCount_[side][class_[side][square]];
      ++classCount_[side][cls];
      SetClass(side, square, cls);
    }
  }
}

void TDeepBoard::SetStone(TSquareIndex square, TStone stone, bool refresh, TChangeLog* log) {
  // The stone's code enters (or leaves) the keys of the squares that see it; XOR does both.
  const uint32_t code = stone == kEmpty ? uint32_t{stone_[square]} : uint32_t{stone};
  stone_[square] = stone;
  // Under Freestyle, patterns are refreshed only out to kLineReach - 1, while keys are still
  // updated to the full reach.
  const int reach = tables_->Rule() == TRule::Freestyle ? kLineReach - 1 : kLineReach;
  for (int d = 0; d < 4; ++d) {
    const int step = kDirection[d];
    for (int k = 1; k <= kLineReach; ++k) {
      const int after = square + k * step, before = square - k * step;
      key_[d][after] ^= code << LineKeyShift(-k);
      key_[d][before] ^= code << LineKeyShift(k);
      // Walls and stones get no refresh; an occupied square keeps the patterns it had when it was
      // filled.
      if (!refresh || k > reach) continue;
      if (stone_[after] == kEmpty) Refresh(static_cast<TSquareIndex>(after), d, log);
      if (stone_[before] == kEmpty) Refresh(static_cast<TSquareIndex>(before), d, log);
    }
    // near_ counts stones within two squares on the four lines, so a stone adds one to up to 16
    // squares, and its removal takes that back.
    const int nearChange = stone == kEmpty ? -1 : 1;
    for (int k = 1; k <= 2; ++k) {
      near_[square + k * step] = static_cast<uint8_t>(near_[square + k * step] + nearChange);
      near_[square - k * step] = static_cast<uint8_t>(near_[square - k * step] + nearChange);
    }
  }
}

void TDeepBoard::Move(TSquareIndex square) {
  if constexpr (kCheckState)
    Require(square < kSquareCount && stone_[square] == kEmpty,
            "deep board: a move on an occupied square or off the board", square);
  // The slot for this move index; a move 64 later overwrites it, and Undo detects that by
  // comparing Move.
  TChangeLog& log = logs_[moveCount_ % kLoggedMoves];
  log.Move = moveCount_;
  log.Count = 0;
  // Snapshots taken before any change, so Undo can put the counts and sums back whole.
  log.ClassCount = classCount_;
  log.ValueSum = valueSum_;
  log.OwnSquareSum = ownSquareSum_;
  log.OpponentSquareSum = opponentSquareSum_;
  TUndo& undo = history_[moveCount_++];
  undo = {square, static_cast<uint8_t>(sideToMove_), minX_, minY_, maxX_, maxY_};
  const int x = SquareX(square), y = SquareY(square);
  // First stone: the area becomes that single square.
  if (maxX_ < minX_) {
    minX_ = maxX_ = static_cast<int8_t>(x);
    minY_ = maxY_ = static_cast<int8_t>(y);
  } else {
    minX_ = static_cast<int8_t>(std::min<int>(minX_, x));
    maxX_ = static_cast<int8_t>(std::max<int>(maxX_, x));
    minY_ = static_cast<int8_t>(std::min<int>(minY_, y));
    maxY_ = static_cast<int8_t>(std::max<int>(maxY_, y));
  }
  // Forget runs before SetStone, while the square's shares are still those of an empty square.
  Forget(square);
  SetStone(square, StoneOf(sideToMove_), true, &log);
  // Uses the side still to move, so the key is XORed in before the turn passes.
  hash_ = HashAfter(square);
  sideToMove_ ^= 1;
  if constexpr (kCheckState) CheckAroundSampled(square);
}

uint64_t TDeepBoard::HashAfter(TSquareIndex square) const {
  return hash_ ^ kZobrist.Keys[sideToMove_][square];
}

void TDeepBoard::Undo() {
  if constexpr (kCheckState) Require(moveCount_ > 0, "deep board: an undo with no move", kNoSquare);
  const TUndo& undo = history_[--moveCount_];
  sideToMove_ = undo.Side;
  // The side is restored first, so this XORs the same key Move added and the hash returns to its
  // value before the move.
  hash_ ^= kZobrist.Keys[sideToMove_][undo.Square];
  TChangeLog& log = logs_[moveCount_ % kLoggedMoves];
  // The log belongs to this move only if no later move with the same index modulo 64 has reused
  // the slot.
  if (log.Move == moveCount_) {
    // Without refresh only the keys and near_ change; the neighbours' former states come from the
    // log.
    SetStone(undo.Square, kEmpty, false, nullptr);
    // Written back newest entry first, undoing Refresh's changes in reverse order.
    for (int i = log.Count - 1; i >= 0; --i) {
      const TChange& change = log.Changes[i];
      packed_[change.Side][change.Square] = change.Packed;
      value_[change.Side][change.Square] = change.Value;
      SetClass(change.Side, change.Square, change.Class);
    }
    // The square's own patterns stayed as they were while its stone stood.
    for (int side = 0; side < 2; ++side) SetClass(side, undo.Square, class_[side][undo.Square]);
    classCount_ = log.ClassCount;
    valueSum_ = log.ValueSum;
    ownSquareSum_ = log.OwnSquareSum;
    opponentSquareSum_ = log.OpponentSquareSum;
    log.Move = -1;
  } else {
    // Slow path: the neighbours' patterns are recomputed from their restored keys, then the
    // square's own share is added back.
    SetStone(undo.Square, kEmpty, true, nullptr);
    Recount(undo.Square);
  }
  minX_ = undo.MinX;
  minY_ = undo.MinY;
  maxX_ = undo.MaxX;
  maxY_ = undo.MaxY;
  if constexpr (kCheckState) CheckAroundSampled(undo.Square);
}

void TDeepBoard::Place(TSquareIndex square, int side) {
  if constexpr (kCheckState) Require(side == 0 || side == 1, "deep board: no such side", square);
  // The stone and its key go to the given side; the turn is set back afterwards, so Move's pass of
  // it is cancelled.
  const int toMove = sideToMove_;
  sideToMove_ = side & 1;
  Move(square);
  sideToMove_ = toMove;
}

void TDeepBoard::SetSideToMove(int side) {
  if constexpr (kCheckState) Require(side == 0 || side == 1, "deep board: no such side", kNoSquare);
  if (side == sideToMove_) return;
  sideToMove_ = side & 1;
  hash_ ^= ZobristKey(0, kNoSquare);  // the side to move is part of the key
}

TSquareIndex TDeepBoard::FindClass(int side, TPattern4 cls, TSquareIndex around) const {
  // Scans each line through `around` out to kLineReach, including `around` itself at offset 0; the
  // emptiness test skips stones and walls.
  if (around != kNoSquare) {
    for (int d = 0; d < 4; ++d) {
      for (int k = -kLineReach; k <= kLineReach; ++k) {
        const int square = around + k * kDirection[d];
        if (stone_[square] == kEmpty && class_[side][square] >= cls)
          return static_cast<TSquareIndex>(square);
      }
    }
  }
  // Every square of class P4Flex3 and up is in the threat set, so its bits are the whole candidate
  // list; the guard keeps the lowest index, as a row-by-row scan would find it.
  if (cls >= P4Flex3) {
    TSquareIndex found = kNoSquare;
    ForEachSquare(threats_[side], [&](TSquareIndex square) {
      if (found == kNoSquare && class_[side][square] >= cls) found = square;
    });
    return found;
  }
  // Weaker classes have no set: every empty square of the stones' rectangle, widened by kLineReach
  // - 1, is scanned row by row.
  const TArea area = StoneArea(kLineReach - 1);
  for (int y = area.MinY; y <= area.MaxY; ++y) {
    for (int x = area.MinX; x <= area.MaxX; ++x) {
      const TSquareIndex square = SquareAt(x, y);
      if (stone_[square] == kEmpty && class_[side][square] >= cls) return square;
    }
  }
  return kNoSquare;
}

void TDeepBoard::CheckAroundSampled(TSquareIndex square) const {
  // An eighth of the positions, chosen by their key so that every depth of a search has its
  // share: a check after every move would make the searches of the checking builds six times
  // slower.
  if ((hash_ & 7) == 0) CheckAround(square);
}

void TDeepBoard::CheckAround(TSquareIndex square) const {
  const auto check = [this](TSquareIndex here) {
    const int x = SquareX(here), y = SquareY(here);
    if (!OnBoard(x, y)) return;
    const auto expect = [x, y](bool holds, const char* what) {
      if (!holds) StateCheckFailed(what, x, y);
    };
    std::array<uint32_t, 4> keys{};
    int nearStones = 0;
    for (int d = 0; d < 4; ++d) {
      for (int offset = -kLineReach; offset <= kLineReach; ++offset) {
        if (offset == 0) continue;
        const uint8_t stone = stone_[here + offset * kDirection[d]];
        keys[d] |= uint32_t{stone} << LineKeyShift(offset);
        // Walls are not counted, matching SetStone, which adjusts near_ only for stones.
        nearStones += std::abs(offset) <= 2 && (stone == kBlack || stone == kWhite);
      }
      expect(keys[d] == key_[d][here], "deep board: line key");
    }
    expect(nearStones == near_[here], "deep board: stones nearby");
    // An occupied square keeps stale patterns, so only its key and near count are checked.
    if (stone_[here] != kEmpty) return;
    for (int side = 0; side < 2; ++side) {
      const uint16_t packed = PackedFor(*tables_, keys, side);
      const uint8_t cls = class_[side][here];
      expect(packed == packed_[side][here], "deep board: line patterns");
      expect(tables_->Combine(packed, side) == cls, "deep board: class");
      expect(ValueOf(packed) == value_[side][here], "deep board: value");
      expect(((threats_[side][here / 64] >> (here % 64)) & 1) == (cls >= P4Flex3),
             "deep board: threat set");
    }
  };
  check(square);
  // The square and every square within kLineReach on its four lines: all that a Move or Undo there
  // could have changed.
  for (int d = 0; d < 4; ++d) {
    for (int k = 1; k <= kLineReach; ++k) {
      check(static_cast<TSquareIndex>(square + k * kDirection[d]));
      check(static_cast<TSquareIndex>(square - k * kDirection[d]));
    }
  }
}

bool TDeepBoard::SameAs(const TDeepBoard& fresh) const {
  if (tables_ != fresh.tables_ || width_ != fresh.width_ || height_ != fresh.height_ ||
      hash_ != fresh.hash_ || sideToMove_ != fresh.sideToMove_ || moveCount_ != fresh.moveCount_ ||
      minX_ != fresh.minX_ || minY_ != fresh.minY_ || maxX_ != fresh.maxX_ ||
      maxY_ != fresh.maxY_ || classCount_ != fresh.classCount_ || valueSum_ != fresh.valueSum_ ||
      ownSquareSum_ != fresh.ownSquareSum_ || opponentSquareSum_ != fresh.opponentSquareSum_ ||
      stone_ != fresh.stone_ || near_ != fresh.near_ || threats_ != fresh.threats_)
    return false;
  // Only the board's own squares are compared square by square, and patterns only for empty ones,
  // since occupied squares keep stale patterns; the move history and change logs are not compared.
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const TSquareIndex square = SquareAt(x, y);
      for (int d = 0; d < 4; ++d)
        if (key_[d][square] != fresh.key_[d][square]) return false;
      if (stone_[square] != kEmpty) continue;
      for (int side = 0; side < 2; ++side)
        if (packed_[side][square] != fresh.packed_[side][square] ||
            class_[side][square] != fresh.class_[side][square] ||
            value_[side][square] != fresh.value_[side][square])
          return false;
    }
  }
  return true;
}

}  // namespace zarvo::deep
