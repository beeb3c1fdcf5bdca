// The deep search's board: one record changed by Move and Undo, holding for every empty square
// both sides' line patterns in the four directions, their class, the evaluation's running sums
// and a Zobrist key. Squares beyond the board are walls to the patterns.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>

#include "deep/patterns.h"
#include "deep/rules.h"
#include "deep/square_values.h"

namespace zarvo::deep {

// Squares are indices into a padded grid: a wall margin of five around the largest board lets a
// line look five squares away without a bounds check.
inline constexpr int kPadding = kLineReach;
inline constexpr int kStride = kMaxBoardSize + 2 * kPadding;
inline constexpr int kSquareCount = kStride * kStride;
// Steps to the next square along each line: across, down, down-right, down-left.
inline constexpr std::array<int, 4> kDirection = {1, kStride, kStride + 1, kStride - 1};

using TSquareIndex = uint16_t;
inline constexpr TSquareIndex kNoSquare = 0;  // a wall square, never a move

// A set of squares, one bit each; visited in index order (row by row, as a board scan goes).
using TSquareSet = std::array<uint64_t, (kSquareCount + 63) / 64>;
template <class TVisit>
void ForEachSquare(const TSquareSet& set, TVisit&& visit) {
  for (std::size_t word = 0; word < set.size(); ++word)
    for (uint64_t bits = set[word]; bits != 0; bits &= bits - 1)
      visit(static_cast<TSquareIndex>(word * 64 + static_cast<unsigned>(std::countr_zero(bits))));
}

constexpr TSquareIndex SquareAt(int x, int y) {
  return static_cast<TSquareIndex>((y + kPadding) * kStride + x + kPadding);
}
constexpr int SquareX(TSquareIndex square) {
  return square % kStride - kPadding;
}
constexpr int SquareY(TSquareIndex square) {
  return square / kStride - kPadding;
}

enum TStone : uint8_t { kEmpty = 0, kBlack = 1, kWhite = 2, kWall = 3 };
constexpr int Opponent(int side) {
  return side ^ 1;
}
constexpr TStone StoneOf(int side) {
  return side == 0 ? kBlack : kWhite;
}

// Line values summed into a square's worth for the evaluation, by pattern (weakest first).
inline constexpr std::array<int16_t, kPatternCount> kLineValue = {0,  1,  4,  6,   20,
                                                                  24, 64, 72, 220, 800};

class TDeepBoard {
 public:
  // An empty board of the given size (clamped to the supported range).
  TDeepBoard(int width, int height, TRule rule);

  int Width() const { return width_; }
  int Height() const { return height_; }
  TRule Rule() const { return tables_->Rule(); }
  bool OnBoard(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }

  TStone At(TSquareIndex square) const { return static_cast<TStone>(stone_[square]); }
  bool IsEmpty(TSquareIndex square) const { return stone_[square] == kEmpty; }
  int SideToMove() const { return sideToMove_; }
  int StoneCount() const { return moveCount_; }
  bool Full() const { return moveCount_ == width_ * height_; }
  uint64_t Hash() const { return hash_; }
  // The key of the position after the side to move plays `square` (Move's own update of it).
  uint64_t HashAfter(TSquareIndex square) const;
  TSquareIndex LastMove() const { return moveCount_ ? history_[moveCount_ - 1].Square : kNoSquare; }
  TSquareIndex MoveAt(int ply) const { return history_[ply].Square; }

  // Places the side to move's stone on an empty board square and passes the turn; Undo takes
  // the last stone back and gives the turn to its side.
  void Move(TSquareIndex square);
  void Undo();
  // Setting up a position: a stone of the given side, the side to move unchanged; and the turn
  // given to a side without a stone.
  void Place(TSquareIndex square, int side);
  void SetSideToMove(int side);

  // What an empty square is worth to a side: its class and its line patterns.
  TPattern4 Class(TSquareIndex square, int side) const {
    return static_cast<TPattern4>(class_[side][square]);
  }
  TPattern LinePattern(TSquareIndex square, int side, int direction) const {
    return static_cast<TPattern>((packed_[side][square] >> (4 * direction)) & 15);
  }
  // All four line patterns, four bits each (direction 0 lowest).
  uint16_t Patterns(TSquareIndex square, int side) const { return packed_[side][square]; }
  int SquareValue(TSquareIndex square, int side) const { return value_[side][square]; }
  // How many empty squares have each class for a side.
  int ClassCount(int side, TPattern4 cls) const { return classCount_[side][cls]; }
  // Squares of class at least `cls` for a side.
  int ClassCountAtLeast(int side, TPattern4 cls) const;
  // The empty squares where a side makes an open three or more (class P4Flex3 and up): the
  // threat solvers' and the defences' candidates without a scan of the board.
  const TSquareSet& ThreatSquares(int side) const { return threats_[side]; }
  // The sum of the empty squares' values for a side.
  int ValueSum(int side) const { return valueSum_[side]; }
  // The sum over a side's empty squares of kSquareValues: as the side to move's squares (Own)
  // and as the opponent's.
  int OwnSquareSum(int side) const { return ownSquareSum_[side]; }
  int OpponentSquareSum(int side) const { return opponentSquareSum_[side]; }

  // While one lives, the board leaves the square-value sums as they are: the threat solvers
  // read no evaluation, and they take back every move they make before they return.
  class TSquareSumsPaused {
   public:
    explicit TSquareSumsPaused(TDeepBoard& board) : board_(board), kept_(board.keepSquareSums_) {
      board.keepSquareSums_ = false;
    }
    ~TSquareSumsPaused() { board_.keepSquareSums_ = kept_; }
    TSquareSumsPaused(const TSquareSumsPaused&) = delete;
    TSquareSumsPaused& operator=(const TSquareSumsPaused&) = delete;

   private:
    TDeepBoard& board_;
    bool kept_;
  };

  // Stones within two squares along a line: where quiet moves are looked for.
  bool IsNearStones(TSquareIndex square) const { return near_[square] != 0; }
  // The rectangle that holds every stone, widened by `margin` and cut to the board.
  struct TArea {
    int MinX, MinY, MaxX, MaxY;
  };
  TArea StoneArea(int margin) const;

  // The first empty square of class at least `cls` for a side, or kNoSquare: searched on the
  // lines through `around` first (where a new threat appears), then the stones' area.
  TSquareIndex FindClass(int side, TPattern4 cls, TSquareIndex around = kNoSquare) const;

  // Whether everything a rebuild recomputes equals that of `fresh` (a board built from the same
  // stones): rule and size, stones, line keys, patterns, classes, values, threat sets, counts
  // and sums, the key, the side to move, the stone area and the move count. The check that make
  // and undo kept the state exact.
  bool SameAs(const TDeepBoard& fresh) const;

 private:
  struct TUndo {
    TSquareIndex Square;
    uint8_t Side;                   // whose stone it is
    int8_t MinX, MinY, MaxX, MaxY;  // the stone area before the move
  };
  // What a move changed, so that its undo restores it instead of looking every pattern up again:
  // each empty square's patterns, class and value before the change, and the counts and sums.
  // The last kLoggedMoves moves keep one (the search's deepest line; a threat solver's moves past
  // it, rare, are undone the slow way); the undo of an older move recomputes what it changed.
  struct TChange {
    TSquareIndex Square;
    uint8_t Side;
    uint8_t Class;
    uint16_t Packed;
    int16_t Value;
  };
  static constexpr int kLoggedMoves = 64;
  // Both sides' squares on four lines, up to the line reach on each side of the stone.
  static constexpr int kMaxChanges = 2 * 4 * 2 * kLineReach;
  struct TChangeLog {
    int Move = -1;  // the index of the move it belongs to; -1 for none
    int Count = 0;
    std::array<std::array<int, kPattern4Count>, 2> ClassCount{};
    std::array<int, 2> ValueSum{}, OwnSquareSum{}, OpponentSquareSum{};
    std::array<TChange, kMaxChanges> Changes{};
  };

  // Sets or clears a stone and updates the line keys; with `refresh`, also the patterns of the
  // empty squares whose lines it crosses, recording their former state into `log` when given.
  void SetStone(TSquareIndex square, TStone stone, bool refresh, TChangeLog* log);
  void Refresh(TSquareIndex square, int direction, TChangeLog* log);
  void Forget(TSquareIndex square);
  // Adds (sign 1) or takes away (-1) a square's kSquareValues by its packed patterns.
  void AddSquareValues(int side, uint16_t packed, int sign);
  void Recount(TSquareIndex square);
  void SetClass(int side, TSquareIndex square, uint8_t cls);
  // Checking builds: the square and the squares whose lines pass within reach of it hold what a
  // recomputation from the stones gives them; stops the program at the first disagreement.
  void CheckAround(TSquareIndex square) const;
  void CheckAroundSampled(TSquareIndex square) const;

  const TPatternTables* tables_;
  int width_, height_;
  int sideToMove_ = 0;
  int moveCount_ = 0;
  uint64_t hash_ = 0;
  int8_t minX_ = 0, minY_ = 0, maxX_ = -1, maxY_ = -1;  // empty area when maxX_ < minX_

  std::array<uint8_t, kSquareCount> stone_;
  std::array<std::array<uint32_t, kSquareCount>, 4> key_;     // line keys by direction
  std::array<std::array<uint16_t, kSquareCount>, 2> packed_;  // four patterns, 4 bits each
  std::array<std::array<uint8_t, kSquareCount>, 2> class_;    // TPattern4
  std::array<std::array<int16_t, kSquareCount>, 2> value_;    // sum of kLineValue
  std::array<uint8_t, kSquareCount> near_;                    // stones within two on a line
  std::array<TSquareSet, 2> threats_;                         // class P4Flex3 and up
  std::array<std::array<int, kPattern4Count>, 2> classCount_;
  std::array<int, 2> valueSum_;
  std::array<int, 2> ownSquareSum_, opponentSquareSum_;
  bool keepSquareSums_ = true;  // false while a TSquareSumsPaused lives
  std::array<TUndo, kMaxBoardSize * kMaxBoardSize> history_;
  std::array<TChangeLog, kLoggedMoves> logs_{};  // by move index modulo kLoggedMoves
};

static_assert(std::is_trivially_copyable_v<TDeepBoard>);

// The Zobrist key of a stone of a side on a square.
uint64_t ZobristKey(int side, TSquareIndex square);

}  // namespace zarvo::deep
