/*
 * Tracks who owns each square of the brain board, plus the stones in the order they were placed.
 * Place and Remove keep that ownership grid and the order list in step. Game replays the order
 * into an engine game, choosing the engine's side from the stone counts.
 */
#include "pbrain/brain_board.h"

#include <algorithm>

namespace zarvo {

TOwner TBrainBoard::At(int x, int y) const {
  // Squares past width or height read as None even though the array reaches kBoardSize.
  return Contains(x, y) ? cells_[x][y] : TOwner::None;
}

bool TBrainBoard::Place(int x, int y, TOwner owner) {
  if (!IsEmptySquare(x, y) || owner == TOwner::None) return false;
  cells_[x][y] = owner;
  order_.push_back({x, y});
  return true;
}

bool TBrainBoard::Remove(int x, int y) {
  if (!Contains(x, y) || At(x, y) == TOwner::None) return false;
  cells_[x][y] = TOwner::None;
  // The stone is removed wherever it sits in the order, so taking back an earlier stone keeps the
  // others' order.
  std::erase(order_, TSquare{x, y});
  return true;
}

int TBrainBoard::CountOf(TOwner owner) const {
  int count = 0;
  // The count runs over the whole kBoardSize array; squares outside width and height stay None, so
  // they only affect a count of None.
  for (const auto& column : cells_) count += static_cast<int>(std::ranges::count(column, owner));
  return count;
}

std::optional<TSquare> TBrainBoard::FirstEmpty() const {
  for (int x = 0; x < width_; ++x)
    for (int y = 0; y < height_; ++y)
      if (cells_[x][y] == TOwner::None) return TSquare{x, y};
  return std::nullopt;
}

TGame TBrainBoard::Game(deep::TRule rule) const {
  // With 3 opponent stones and 2 own, the engine is O; with equal counts, or any other difference,
  // it is X.
  const bool engineMovesSecond = CountOf(TOwner::Opponent) == CountOf(TOwner::Own) + 1;
  const TSide own = engineMovesSecond ? TSide::O : TSide::X;
  TGame game(width_, height_, rule);
  for (const TSquare& square : order_)
    game.Place(square, cells_[square.X][square.Y] == TOwner::Own ? own : Opponent(own));
  game.SetToMove(own);
  return game;
}

}  // namespace zarvo
