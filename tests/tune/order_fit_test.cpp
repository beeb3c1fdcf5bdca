// Fitting the deep search's move ordering: which positions of a game become samples, and the
// regression finding a preference planted in the samples.
#include "tune/order_fit.h"

#include <gtest/gtest.h>

#include "tests/record_fixtures.h"

namespace zarvo::tune {
namespace {

using namespace deep;

TEST(OrderFit, SamplesAreTheSquaresTheSearchWouldOrder) {
  TOrderSamples samples;
  AddOrderSamples(testing::ColumnWinRecord(), samples);
  // Stones 4 and 5 are quiet choices. o's 15,4 meets an open three with a move that stops
  // nothing, so it is none of the squares the search would look at; after it x has an open four
  // to make and then o a four to block: decided, no choice to order.
  ASSERT_EQ(samples.Positions.size(), 2u);
  for (const TOrderSamples::TPosition& position : samples.Positions) {
    EXPECT_LT(position.Begin + 1, position.End);
    EXPECT_GE(position.Played, position.Begin);
    EXPECT_LT(position.Played, position.End);
  }
  // Stone 5, x's 10,12, makes an open three from its two stones: an attack class it has, one
  // step from its own last stone.
  const TOrderSquare& played = samples.Squares[samples.Positions[1].Played];
  EXPECT_EQ(played.Attack, P4Flex3);
  EXPECT_EQ(played.NearOwn, 0);
  EXPECT_GT(played.OwnLineValue, 0);

  // A second game's positions follow the first's, their squares counted on from its own.
  AddOrderSamples(testing::ColumnWinRecord(), samples);
  ASSERT_EQ(samples.Positions.size(), 4u);
  EXPECT_EQ(samples.Positions[2].Begin, samples.Positions[1].End);
  EXPECT_EQ(samples.Positions[3].Played - samples.Positions[3].Begin,
            samples.Positions[1].Played - samples.Positions[1].Begin);

  // A stone beyond the 15 x 15 board the record says: the game was not played there.
  match::TGameRecord small = testing::ColumnWinRecord();
  small.BoardSize = 15;
  TOrderSamples none;
  AddOrderSamples(small, none);
  EXPECT_TRUE(none.Positions.empty());
  EXPECT_TRUE(none.Squares.empty());
}

// Positions of five squares one to five steps from the opponent's last stone, otherwise alike;
// the nearest is played nine times in ten, the fourth the tenth time.
TOrderSamples NearestPlayed(int positions) {
  TOrderSamples samples;
  for (int p = 0; p < positions; ++p) {
    TOrderSamples::TPosition position;
    position.Begin = static_cast<uint32_t>(samples.Squares.size());
    for (uint8_t bucket = 0; bucket < kNearBuckets; ++bucket) {
      TOrderSquare square;
      square.NearOpponent = bucket;
      square.NearOwn = static_cast<uint8_t>((bucket + p) % kNearBuckets);
      samples.Squares.push_back(square);
    }
    position.End = static_cast<uint32_t>(samples.Squares.size());
    position.Played = position.Begin + (p % 10 == 9 ? 3 : 0);
    samples.Positions.push_back(position);
  }
  return samples;
}

TEST(OrderFit, LearnsAPlantedPreferenceTheSameWayEveryTime) {
  const TOrderSamples train = NearestPlayed(400), test = NearestPlayed(100);
  TOrderWeights current;  // no preference: every square alike
  current.Attack[P4Flex3] = 100;
  const TOrderFit fit = FitOrderWeights(train, test, current);
  EXPECT_EQ(fit.TrainPositions, 400u);
  EXPECT_EQ(fit.TestPositions, 100u);
  const auto& near = fit.Weights.NearOpponent;
  EXPECT_GT(near[0], near[3]);
  for (int bucket : {1, 2, 4}) EXPECT_GT(near[3], near[bucket]) << bucket;
  // Every square alike ranks the played one first nowhere (a tie counts against it).
  EXPECT_DOUBLE_EQ(fit.CurrentFirst, 0.0);
  EXPECT_DOUBLE_EQ(fit.FittedFirst, 0.9);
  EXPECT_DOUBLE_EQ(fit.FittedTopFive, 1.0);
  EXPECT_LT(fit.FittedLoss, fit.CurrentLoss);

  const TOrderFit again = FitOrderWeights(train, test, current);
  EXPECT_EQ(again.Weights.NearOpponent, near);
  EXPECT_EQ(again.Weights.Attack, fit.Weights.Attack);
}

}  // namespace
}  // namespace zarvo::tune
