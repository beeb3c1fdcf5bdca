// Fitting the deep evaluation's weights and square values to game results. Every position of a
// game that the search would hand to the evaluation becomes a sample (its terms, its squares by
// their line patterns, the result for the side to move and, where the record says it, the score
// the search gave the position when the move was chosen); a logistic regression of the results,
// or of the results blended with the search's scores, on them gives the weights and the values,
// in the scale of the current ones.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "deep/deep_board.h"
#include "deep/evaluation.h"
#include "deep/square_values.h"
#include "match/game_record.h"

namespace zarvo::tune {

struct TEvalSample {
  deep::TEvalTerms Terms;
  // The side to move's and the opponent's empty squares by the combination of their line
  // patterns (deep::PatternCombo), for fitting deep::kSquareValues.
  std::array<uint16_t, deep::kPatternComboCount> OwnSquares{}, OpponentSquares{};
  float Result = 0.5f;  // for the side to move: 1 won, 0 lost, 0.5 drawn
  // What the search scored the position when it chose the move played from it (for the side to
  // move, within +-deep::kWinScore), where the record's message says so.
  std::optional<int> SearchScore;
};

// The score of a move's message when a search or a solver chose the move ("search depth 9 score
// -1157 nodes ...", "move 10,9 by vct depth 0 score 19993 ..."): nothing for a move the rules or
// chance chose (a block, a random ply), whose score says nothing of the position.
std::optional<int> SearchScoreOf(std::string_view message);

// Samples as a fit keeps them, millions at a time: the square counts of each class (at most 400
// on a board) in 16 bits, the result in halves, and the squares by combination apart, only the
// combinations a position has (some dozens of the 715).
class TSampleSet {
 public:
  void Add(const TEvalSample& sample);
  std::size_t Size() const { return samples_.size(); }
  TEvalSample operator[](std::size_t i) const;
  // Sample i's terms without its squares by combination, and those squares as (column << 16 |
  // count): the side to move's combinations first, the opponent's after them, the combination of
  // four empty lines left out.
  TEvalSample TermsOf(std::size_t i) const;
  std::span<const uint32_t> SquaresOf(std::size_t i) const;

 private:
  static constexpr int16_t kNoScore = INT16_MIN;
  struct TPacked {
    std::array<uint16_t, deep::kPattern4Count> Own{}, Opponent{};
    int32_t LineValueDiff = 0;
    uint32_t SquaresEnd = 0;  // in squares_; the sample before it ends where this one begins
    uint16_t UnansweredOpenFours = 0;
    int16_t SearchScore = kNoScore;
    uint8_t HalfPoints = 1;  // 2 won, 0 lost, 1 drawn
  };
  static_assert(sizeof(TPacked) <= 64, "a fit keeps millions of these");
  std::vector<TPacked> samples_;
  std::vector<uint32_t> squares_;
};

// The samples of one game on its board and by its rule: every position after the opening but
// the last, when the evaluation would be asked about it (no five to make or to stop, no open
// four, no win by a four-three or two open threes). Nothing when the game did not end on the
// board (a five or a full board) or a stone does not fit the board. A sample's search score is
// that of the last message with one for the stone played from the position.
std::vector<TEvalSample> SamplesOf(const match::TGameRecord& game);

// Row r of a regression with `columns` terms: fills x (columns long) and gives the result.
// Rows are asked for again on every step, so none needs to be kept.
using TRowSource = std::function<double(std::size_t r, std::span<double> x)>;

// The coefficients b of P(result) = 1 / (1 + exp(-b . x)) that fit the rows best (most likely,
// with a ridge that keeps unused or repeated terms at `prior`, or at zero when it is empty:
// `ridge` per column, or 0.01 for every column when it is empty), by Newton's method.
std::vector<double> FitLogistic(std::size_t rowCount, std::size_t columns, const TRowSource& row,
                                std::span<const double> ridge = {},
                                std::span<const double> prior = {});
std::vector<double> FitLogistic(std::span<const std::vector<double>> rows,
                                std::span<const double> results);

struct TEvalFit {
  deep::TEvalWeights Weights;        // fitted
  deep::TSquareValues SquareValues;  // fitted
  double Scale = 0;  // the current evaluation's best logistic scale, the fitted one's too
  std::size_t TrainSamples = 0, TestSamples = 0;
  std::size_t ScoredTrainSamples = 0;  // with a search score
  // The mean log loss on the held-out samples of a coin and of the current and the fitted
  // evaluations as the search uses them (scores read at Scale).
  double CoinLoss = 0, CurrentLoss = 0, FittedLoss = 0;
};

// Fits the weights and the square values to `train` and measures them on `test` against the
// current ones. The tempo is the mean over both sides of having the move. With a `searchWeight`
// above 0, a sample with a search score is fitted to that share of the score read as a win
// probability (at the scale that reads the current evaluation best; a proven win 1, a loss 0)
// and the rest of its result: a search's score says which of two close positions is better,
// where a game's result is one draw of chance over the whole game. The held-out loss is measured
// on the results alone, whatever the weight. With a `priorRidge` above 0 every term is held
// near its current value with that ridge instead of near zero: a few thousand games then move
// the weights where they disagree with them rather than fit them anew.
TEvalFit FitEvalWeights(const TSampleSet& train, const TSampleSet& test,
                        const deep::TEvalWeights& current,
                        const deep::TSquareValues& currentSquares, double searchWeight = 0,
                        double priorRidge = 0);

}  // namespace zarvo::tune
