// Fitting the deep evaluation: which positions of a game become samples, and the regression.
#include "tune/eval_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

#include "tests/record_fixtures.h"

namespace zarvo::tune {
namespace {

TEST(EvalFit, SamplesArePositionsTheSearchWouldEvaluate) {
  // After the opening, o to move; x to move; o to move against an open three. Then x can make an
  // open four, o faces a four, x has a five: the search decides those without the evaluation.
  const std::vector<TEvalSample> samples = SamplesOf(testing::ColumnWinRecord());
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_EQ(samples[0].Result, 0.0f);
  EXPECT_EQ(samples[1].Result, 1.0f);
  EXPECT_EQ(samples[2].Result, 0.0f);
  EXPECT_EQ(samples[2].Terms.Opponent[deep::P4Flex4], 2);  // x's open three: two open fours

  match::TGameRecord forfeit = testing::ColumnWinRecord();
  forfeit.Reason = match::TEndReason::Timeout;
  EXPECT_TRUE(SamplesOf(forfeit).empty());
  // A stone beyond the 15 x 15 board the record says: the game was not played there.
  match::TGameRecord small = testing::ColumnWinRecord();
  small.BoardSize = 15;
  EXPECT_TRUE(SamplesOf(small).empty());
}

// A fit keeps its samples packed: what it reads back is the sample, at the extremes a board
// allows too (every square of one class, a line value below zero, a draw, a combination with
// every square), and the squares by combination sum to what the board's running sums say.
TEST(EvalFit, PackedSamplesReadBackWhole) {
  std::vector<TEvalSample> samples = SamplesOf(testing::ColumnWinRecord());
  for (const TEvalSample& sample : samples) {
    int own = 0, opponent = 0;
    for (int combo = 0; combo < deep::kPatternComboCount; ++combo) {
      own += sample.OwnSquares[combo] * deep::kSquareValues.Own[combo];
      opponent += sample.OpponentSquares[combo] * deep::kSquareValues.Opponent[combo];
    }
    EXPECT_EQ(own + opponent, sample.Terms.SquareValues);
  }
  TEvalSample extreme;
  extreme.Terms.Own.fill(400);
  extreme.Terms.Opponent[deep::P4Flex2] = 399;
  extreme.Terms.LineValueDiff = -123456;
  extreme.Terms.UnansweredOpenFours = 200;
  extreme.OwnSquares[deep::kPatternComboCount - 1] = 400;
  extreme.OpponentSquares[1] = 3;
  extreme.Result = 0.5f;
  samples.push_back(extreme);
  TSampleSet set;
  for (const TEvalSample& sample : samples) set.Add(sample);
  ASSERT_EQ(set.Size(), samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const TEvalSample& sample = samples[i];
    const TEvalSample back = set[i];
    EXPECT_EQ(back.Terms.Own, sample.Terms.Own);
    EXPECT_EQ(back.Terms.Opponent, sample.Terms.Opponent);
    EXPECT_EQ(back.Terms.LineValueDiff, sample.Terms.LineValueDiff);
    EXPECT_EQ(back.Terms.UnansweredOpenFours, sample.Terms.UnansweredOpenFours);
    EXPECT_EQ(back.Result, sample.Result);
    // Combination 0 (four empty lines) is left to the constant.
    for (int combo = 1; combo < deep::kPatternComboCount; ++combo) {
      EXPECT_EQ(back.OwnSquares[combo], sample.OwnSquares[combo]) << combo;
      EXPECT_EQ(back.OpponentSquares[combo], sample.OpponentSquares[combo]) << combo;
    }
  }
}

// The search's score of a position comes from the message of the stone played from it, when a
// search or a solver chose that stone; a block, a random ply or an iteration's line says nothing.
TEST(EvalFit, SearchScoresComeFromTheChosenMovesMessages) {
  const struct {
    const char* Message;
    std::optional<int> Score;
  } cases[] = {
      {"search depth 6 score 41 nodes 5011", 41},
      {"move 10,9 by search depth 9 score -1157 nodes 94906 (solver 26850)", -1157},
      {"vct depth 0 score 19993 nodes 132", 19993},
      {"move 3,4 by block depth 0 score 0 nodes 0", std::nullopt},
      {"random 3 of 8", std::nullopt},
      {"depth 8 score -1263 nodes 18631 time 12 pv 10,7", std::nullopt},
      {"search depth 6 score 41x nodes 5", std::nullopt},
      {"search depth 6 score 99999 nodes 5", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SearchScoreOf(c.Message), c.Score) << c.Message;

  match::TGameRecord game = testing::ColumnWinRecord();
  game.Messages = {{4, "search depth 5 score -300 nodes 9"},
                   {4, "depth 6 score -1 nodes 9"},  // a line before the answer's: passed over
                   {6, "block depth 0 score 0 nodes 0"}};
  const std::vector<TEvalSample> samples = SamplesOf(game);
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_EQ(samples[0].SearchScore, -300);  // o to play stone 4
  EXPECT_EQ(samples[1].SearchScore, std::nullopt);
  EXPECT_EQ(samples[2].SearchScore, std::nullopt);
  TSampleSet set;
  for (const TEvalSample& sample : samples) set.Add(sample);
  EXPECT_EQ(set[0].SearchScore, -300);
  EXPECT_EQ(set[1].SearchScore, std::nullopt);
}

// 400 positions, every other one with an open three of the side to move, which lost each game
// with it and won each without; every fifth goes to `test`. Given `threeScore`, the search
// scored the positions with a three so and the others the opposite.
void AddThreesThatLose(TSampleSet& train, TSampleSet& test, std::optional<int> threeScore) {
  for (int i = 0; i < 400; ++i) {
    TEvalSample sample;
    const bool threat = i % 2 == 0;
    sample.Terms.Own[deep::P4Flex3] = threat ? 1 : 0;
    sample.Result = threat ? 0.0f : 1.0f;
    if (threeScore) sample.SearchScore = threat ? *threeScore : -*threeScore;
    (i % 5 == 4 ? test : train).Add(sample);
  }
}

// Fitted wholly to search scores that contradict every result (an open three there when the side
// lost), the weights follow the scores: the target is the blend, not the result.
TEST(EvalFit, SearchScoresSteerTheFitByTheirShare) {
  TSampleSet train, test;
  AddThreesThatLose(train, test, 800);
  const TEvalFit byScores =
      FitEvalWeights(train, test, deep::kEvalWeights, deep::kSquareValues, 1.0);
  EXPECT_GT(byScores.Weights.Own[deep::P4Flex3], 0);
  EXPECT_EQ(byScores.ScoredTrainSamples, train.Size());
  EXPECT_GT(byScores.FittedLoss, byScores.CoinLoss);  // still measured on the results
}

// Held near the current evaluation, a term no sample has keeps its current value (a free fit
// leaves it at zero), while the terms the games do show still move with them.
TEST(EvalFit, PriorRidgeKeepsWhatTheGamesDoNotShow) {
  TSampleSet train, test;
  AddThreesThatLose(train, test, std::nullopt);
  const deep::TEvalWeights& current = deep::kEvalWeights;
  const TEvalFit held = FitEvalWeights(train, test, current, deep::kSquareValues, 0, 1);
  EXPECT_EQ(held.Weights.Strongest[deep::TLFourThree][deep::TLFourThree],
            current.Strongest[deep::TLFourThree][deep::TLFourThree]);
  EXPECT_EQ(held.SquareValues.Own[1], deep::kSquareValues.Own[1]);
  EXPECT_LT(held.Weights.Own[deep::P4Flex3] + held.Weights.OwnAny[deep::P4Flex3],
            current.Own[deep::P4Flex3] + current.OwnAny[deep::P4Flex3]);
}

TEST(EvalFit, LogisticRegressionRecoversTheModel) {
  // Results drawn from known odds: 0.5 - 0.8 u + 1.2 v; a column that is always zero stays zero.
  std::mt19937 random(7);
  std::vector<std::vector<double>> rows;
  std::vector<double> results;
  for (int i = 0; i < 40000; ++i) {
    const double u = static_cast<double>(random() % 6),
                 v = static_cast<double>(random() % 1001) / 500 - 1;
    const double p = 1 / (1 + std::exp(-(0.5 - 0.8 * u + 1.2 * v)));
    rows.push_back({1, u, v, 0});
    results.push_back(static_cast<double>(random() % 100000) < p * 100000 ? 1 : 0);
  }
  const std::vector<double> b = FitLogistic(rows, results);
  ASSERT_EQ(b.size(), 4u);
  EXPECT_NEAR(b[0], 0.5, 0.1);
  EXPECT_NEAR(b[1], -0.8, 0.05);
  EXPECT_NEAR(b[2], 1.2, 0.1);
  EXPECT_EQ(b[3], 0.0);
}

}  // namespace
}  // namespace zarvo::tune
