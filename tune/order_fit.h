// Fitting the deep search's move ordering to the moves played in recorded games. Every position
// where the search would order quiet moves becomes a sample: the squares it would look at, each
// with what the ordering reads of it, and the square the game went on with. A softmax regression
// (the chance of a square is exp of its score over the sum for all squares) gives the weights, in
// the scale of the current ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "deep/move_order.h"
#include "match/game_record.h"

namespace zarvo::tune {

// One square of a position as the ordering reads it; millions are kept at once.
struct TOrderSquare {
  uint8_t Attack = 0, Defend = 0;         // its classes (TPattern4) for the mover and the other
  uint8_t NearOpponent = 0, NearOwn = 0;  // deep::NearBucket of the last stones
  int16_t OwnLineValue = 0, OpponentLineValue = 0;
};
static_assert(sizeof(TOrderSquare) == 8, "a fit keeps millions of these");

struct TOrderSamples {
  struct TPosition {
    uint32_t Begin = 0, End = 0;  // its squares in Squares
    uint32_t Played = 0;          // the index of the square the game went on with
  };
  std::vector<TOrderSquare> Squares;
  std::vector<TPosition> Positions;
};

// Adds the positions of one game, on its board and by its rule, after the opening: those with
// nothing decided (no five to make or to stop, no open four of the mover's) whose move was one
// of at least two squares the search would order. Nothing when a stone does not fit the board.
void AddOrderSamples(const match::TGameRecord& game, TOrderSamples& into);

struct TOrderFit {
  deep::TOrderWeights Weights;  // fitted
  double Scale = 0;             // the current weights' best softmax scale, the fitted ones' too
  std::size_t TrainPositions = 0, TestPositions = 0;
  // On the held-out positions: the mean log loss of the played move, and how often it comes
  // first and among the first five, for the current and the fitted weights.
  double CurrentLoss = 0, FittedLoss = 0;
  double CurrentFirst = 0, FittedFirst = 0, CurrentTopFive = 0, FittedTopFive = 0;
};

// Fits the weights to `train`, starting from `current`, and measures both on `test`; the same
// samples always give the same weights.
TOrderFit FitOrderWeights(const TOrderSamples& train, const TOrderSamples& test,
                          const deep::TOrderWeights& current);

}  // namespace zarvo::tune
