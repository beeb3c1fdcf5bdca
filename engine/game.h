// A game as every front end hands it to an engine: the board's width and height, the rule, the
// stones in the order they were played with their colours, and the side to move.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/square.h"
#include "deep/rules.h"
#include "driver/move_files.h"

namespace zarvo {

// x moves first (black under renju), o second.
enum class TSide : uint8_t { X, O };

constexpr TSide Opponent(TSide side) {
  return side == TSide::X ? TSide::O : TSide::X;
}

// 'x' or 'o', as boards and records write the sides.
constexpr char SideLetter(TSide side) {
  return side == TSide::X ? 'x' : 'o';
}

struct TGameMove {
  TSquare Square;
  TSide Side = TSide::X;
  friend bool operator==(const TGameMove&, const TGameMove&) = default;
};

class TGame {
 public:
  // An empty board of width x height squares (1 to 20 each; a size beyond that range is taken as
  // its nearest end), x to move.
  TGame(int width, int height, deep::TRule rule);

  int Width() const { return width_; }
  int Height() const { return height_; }
  deep::TRule Rule() const { return rule_; }
  bool Contains(TSquare square) const {
    return square.X >= 0 && square.X < width_ && square.Y >= 0 && square.Y < height_;
  }

  // The side whose stone stands on the square; nothing for an empty or off-board square.
  std::optional<TSide> At(TSquare square) const;
  bool IsEmpty(TSquare square) const { return Contains(square) && !At(square); }
  // 'x', 'o', or '.' for an empty or off-board square.
  char LetterAt(TSquare square) const {
    const std::optional<TSide> side = At(square);
    return side ? SideLetter(*side) : '.';
  }
  bool Full() const { return static_cast<int>(moves_.size()) == width_ * height_; }
  std::optional<TSquare> FirstEmpty() const;  // X in the outer loop, Y in the inner

  // The stones in the order they were played.
  const std::vector<TGameMove>& Moves() const { return moves_; }
  int StoneCount() const { return static_cast<int>(moves_.size()); }
  // Their squares alone, in the same order.
  std::vector<TSquare> Stones() const;
  TSide ToMove() const { return toMove_; }
  // A position given without its history (a board file) may name a side to move that the order
  // of its stones does not give.
  void SetToMove(TSide side) { toMove_ = side; }

  // The side to move plays the square, and the other side is to move. False, with nothing
  // changed, for an off-board or occupied square.
  bool Play(TSquare square);
  // A stone of the given side, which need not be the side to move; the other side of it is to
  // move next. False, with nothing changed, for an off-board or occupied square.
  bool Place(TSquare square, TSide side);

 private:
  static constexpr uint8_t kEmpty = 0;
  int width_, height_;
  deep::TRule rule_;
  std::vector<TGameMove> moves_;
  std::array<uint8_t, kBoardSize * kBoardSize> cells_{};  // kEmpty, or 1 + the side
  TSide toMove_ = TSide::X;
};

// The game of stones played in turn, x first, on a width x height board. A stone off the board or
// on a taken square is left out; the others keep the colour of their place in the list, and the
// side to move is the one after the last stone listed.
TGame GameOfStones(const std::vector<TSquare>& stones, int width, int height, deep::TRule rule);

// A board file's position, which has no history: the stones in reading order (row by row, left
// to right) on a width x height board (stones beyond it are left out), with the side `side`
// names to move (kStoneX or kStoneO; anything else: o when x has more stones, x otherwise).
TGame GameOfBoardText(const TBoardText& board, int side, int width, int height, deep::TRule rule);

// The game as a board file holds it: 20 rows of 20 letters, 'x', 'o' and '.' (off the board too).
TBoardText BoardTextOf(const TGame& game);

// The stone code (kStoneX or kStoneO) of a side, as the classic engine names it.
uint8_t StoneCodeOf(TSide side);

}  // namespace zarvo
