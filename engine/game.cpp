/*
 * Keeps a game both as a flat cell array for lookups and as the ordered list of its moves, and
 * converts between that game and board-file text. Place is the one writer: it refuses an off-board
 * or taken square, marks the cell, appends the move and hands the turn to the other side. Play,
 * GameOfStones and GameOfBoardText all go through Place, and SetToMove may override the turn
 * afterwards.
 */
#include "engine/game.h"

#include <algorithm>

#include "board/stones.h"

namespace zarvo {
namespace {

// The stride is kBoardSize whatever the width, so (3,2) is cell 43 on any board.
std::size_t CellOf(TSquare square) {
  return static_cast<std::size_t>(square.Y * kBoardSize + square.X);
}

}  // namespace

TGame::TGame(int width, int height, deep::TRule rule)
    : width_(std::clamp(width, 1, kBoardSize)),
      height_(std::clamp(height, 1, kBoardSize)),
      rule_(rule) {}

std::optional<TSide> TGame::At(TSquare square) const {
  if (!Contains(square) || cells_[CellOf(square)] == kEmpty) return std::nullopt;
  // Cells hold 1 + side, so a cell of 2 is TSide::O.
  return static_cast<TSide>(cells_[CellOf(square)] - 1);
}

std::optional<TSquare> TGame::FirstEmpty() const {
  for (int x = 0; x < width_; ++x)
    for (int y = 0; y < height_; ++y)
      if (IsEmpty({x, y})) return TSquare{x, y};
  return std::nullopt;
}

std::vector<TSquare> TGame::Stones() const {
  std::vector<TSquare> stones;
  stones.reserve(moves_.size());
  for (const TGameMove& move : moves_) stones.push_back(move.Square);
  return stones;
}

bool TGame::Play(TSquare square) {
  return Place(square, toMove_);
}

bool TGame::Place(TSquare square, TSide side) {
  if (!IsEmpty(square)) return false;
  cells_[CellOf(square)] = static_cast<uint8_t>(1 + static_cast<int>(side));
  moves_.push_back({square, side});
  toMove_ = Opponent(side);
  return true;
}

TGame GameOfStones(const std::vector<TSquare>& stones, int width, int height, deep::TRule rule) {
  TGame game(width, height, rule);
  TSide side = TSide::X;
  for (const TSquare& stone : stones) {
    // A refused stone still uses up its turn, so each later stone keeps the colour of its place in
    // the list.
    game.Place(stone, side);
    side = Opponent(side);
  }
  game.SetToMove(side);
  return game;
}

TGame GameOfBoardText(const TBoardText& board, int side, int width, int height, deep::TRule rule) {
  TGame game(width, height, rule);
  int xCount = 0, oCount = 0;
  for (int y = 0; y < board.RowCount && y < kBoardSize; ++y) {
    const std::string& row = board.Rows[y];
    for (int x = 0; x < static_cast<int>(row.size()) && x < kBoardSize; ++x) {
      if (row[x] != 'x' && row[x] != 'o') continue;
      // Only stones actually placed are counted; a repeated square is counted once.
      if (!game.Place({x, y}, row[x] == 'x' ? TSide::X : TSide::O)) continue;
      ++(row[x] == 'x' ? xCount : oCount);
    }
  }
  if (side == kStoneX || side == kStoneO)
    game.SetToMove(side == kStoneX ? TSide::X : TSide::O);
  else
    game.SetToMove(xCount > oCount ? TSide::O : TSide::X);
  return game;
}

TBoardText BoardTextOf(const TGame& game) {
  TBoardText text;
  // Every row is filled with dots first, so squares beyond a smaller board stay '.'.
  text.RowCount = kBoardSize;
  for (std::string& row : text.Rows) row.assign(kBoardSize, '.');
  for (const TGameMove& move : game.Moves())
    text.Rows[move.Square.Y][move.Square.X] = SideLetter(move.Side);
  return text;
}

uint8_t StoneCodeOf(TSide side) {
  return side == TSide::X ? kStoneX : kStoneO;
}

}  // namespace zarvo
