#include "tune/eval_fit.h"

#include <algorithm>
#include <cmath>

#include "base/decimal_text.h"
#include "deep/score.h"

namespace zarvo::tune {
namespace {

using deep::kPattern4Count;

// The classes whose presence is a term of its own, and those whose second square is.
constexpr int kFirstPresenceClass = deep::P4Flex3;
constexpr int kFirstTwoOrMoreClass = deep::P4Block3;
constexpr int kLevels = deep::kThreatLevelCount;

// A sample's terms as a row of the regression, in the order WeightsOf reads them back.
enum : int {
  kOwnColumn = 0,
  kOpponentColumn = kOwnColumn + kPattern4Count,
  kOwnAnyColumn = kOpponentColumn + kPattern4Count,
  kOpponentAnyColumn = kOwnAnyColumn + kPattern4Count,
  kOwnTwoOrMoreColumn = kOpponentAnyColumn + kPattern4Count,
  kOpponentTwoOrMoreColumn = kOwnTwoOrMoreColumn + kPattern4Count,
  // Own level times kLevels plus the opponent's; neither side's threat at all is the baseline
  // the constant already is.
  kStrongestColumn = kOpponentTwoOrMoreColumn + kPattern4Count,
  kLineValueColumn = kStrongestColumn + kLevels * kLevels,
  kUnansweredColumn,
  kConstantColumn,
  // The side to move's squares by combination, then the opponent's.
  kSquaresColumn,
  kColumns = kSquaresColumn + 2 * deep::kPatternComboCount
};

// The square values are many (1,428) and some combinations rare: a firm ridge keeps them small
// beside the class weights, which say most of it. Against the weights before them at 100 ms the
// fits with ridges 10, 100 and 1,000 played +3, +11 and +19 Elo (800 games each): the values
// fitted freely predict results a little better and move choices worse.
constexpr double kTermRidge = 1e-2, kSquareRidge = 1000;

void FillRow(const TEvalSample& sample, std::span<const uint32_t> squares, std::span<double> row) {
  std::fill(row.begin(), row.end(), 0.0);
  for (const uint32_t entry : squares) row[kSquaresColumn + (entry >> 16)] = entry & 0xFFFF;
  const deep::TEvalTerms& t = sample.Terms;
  // Squares of no class are left out: they only count the empty board.
  for (int c = 1; c < kPattern4Count; ++c) {
    row[kOwnColumn + c] = t.Own[c];
    row[kOpponentColumn + c] = t.Opponent[c];
    if (c >= kFirstPresenceClass) {
      row[kOwnAnyColumn + c] = t.Own[c] > 0;
      row[kOpponentAnyColumn + c] = t.Opponent[c] > 0;
    }
    if (c >= kFirstTwoOrMoreClass) {
      row[kOwnTwoOrMoreColumn + c] = t.Own[c] > 1;
      row[kOpponentTwoOrMoreColumn + c] = t.Opponent[c] > 1;
    }
  }
  const int pair = deep::ThreatLevelOf(t.Own) * kLevels + deep::ThreatLevelOf(t.Opponent);
  if (pair > 0) row[kStrongestColumn + pair] = 1;
  // In hundredths, as the weight reads it.
  row[kLineValueColumn] = t.LineValueDiff / 100.0;
  row[kUnansweredColumn] = t.UnansweredOpenFours;
  row[kConstantColumn] = 1;
}

deep::TSquareValues SquareValuesOf(const std::vector<double>& b, double scale) {
  const auto at = [&](int column) {
    return static_cast<int16_t>(std::clamp<long>(std::lround(b[column] * scale), -32000, 32000));
  };
  deep::TSquareValues values;
  for (int combo = 0; combo < deep::kPatternComboCount; ++combo) {
    values.Own[combo] = at(kSquaresColumn + combo);
    values.Opponent[combo] = at(kSquaresColumn + deep::kPatternComboCount + combo);
  }
  return values;
}

deep::TEvalWeights WeightsOf(const std::vector<double>& b, double scale) {
  const auto at = [&](int column) { return static_cast<int>(std::lround(b[column] * scale)); };
  deep::TEvalWeights w;
  for (int c = 0; c < kPattern4Count; ++c) {
    w.Own[c] = at(kOwnColumn + c);
    w.Opponent[c] = at(kOpponentColumn + c);
    w.OwnAny[c] = at(kOwnAnyColumn + c);
    w.OpponentAny[c] = at(kOpponentAnyColumn + c);
    w.OwnTwoOrMore[c] = at(kOwnTwoOrMoreColumn + c);
    w.OpponentTwoOrMore[c] = at(kOpponentTwoOrMoreColumn + c);
  }
  for (int own = 0; own < kLevels; ++own)
    for (int opponent = 0; opponent < kLevels; ++opponent)
      w.Strongest[own][opponent] = at(kStrongestColumn + own * kLevels + opponent);
  w.LineValuePercent = at(kLineValueColumn);
  w.UnansweredOpenFour = at(kUnansweredColumn);
  w.Tempo = at(kConstantColumn);
  return w;
}

// The regression's coefficients that WeightsOf and SquareValuesOf would read as these.
std::vector<double> ColumnsOf(const deep::TEvalWeights& w, const deep::TSquareValues& values,
                              double scale) {
  std::vector<double> b(kColumns, 0.0);
  for (int c = 0; c < kPattern4Count; ++c) {
    b[kOwnColumn + c] = w.Own[c];
    b[kOpponentColumn + c] = w.Opponent[c];
    b[kOwnAnyColumn + c] = w.OwnAny[c];
    b[kOpponentAnyColumn + c] = w.OpponentAny[c];
    b[kOwnTwoOrMoreColumn + c] = w.OwnTwoOrMore[c];
    b[kOpponentTwoOrMoreColumn + c] = w.OpponentTwoOrMore[c];
  }
  for (int own = 0; own < kLevels; ++own)
    for (int opponent = 0; opponent < kLevels; ++opponent)
      b[kStrongestColumn + own * kLevels + opponent] = w.Strongest[own][opponent];
  b[kLineValueColumn] = w.LineValuePercent;
  b[kUnansweredColumn] = w.UnansweredOpenFour;
  b[kConstantColumn] = w.Tempo;
  for (int combo = 0; combo < deep::kPatternComboCount; ++combo) {
    b[kSquaresColumn + combo] = values.Own[combo];
    b[kSquaresColumn + deep::kPatternComboCount + combo] = values.Opponent[combo];
  }
  for (double& value : b) value /= scale;
  return b;
}

double LogLoss(double probability, double result) {
  const double p = std::clamp(probability, 1e-9, 1 - 1e-9);
  return -(result * std::log(p) + (1 - result) * std::log(1 - p));
}

double Sigmoid(double z) {
  return 1 / (1 + std::exp(-z));
}

// A sample's squares (as TSampleSet keeps them) valued by the given square values.
int SquareValueSum(std::span<const uint32_t> squares, const deep::TSquareValues& values) {
  int sum = 0;
  for (const uint32_t entry : squares) {
    const int column = static_cast<int>(entry >> 16), count = static_cast<int>(entry & 0xFFFF);
    sum += count * (column < deep::kPatternComboCount
                        ? values.Own[column]
                        : values.Opponent[column - deep::kPatternComboCount]);
  }
  return sum;
}

// The mean log loss of evaluations read as win probabilities at the given scale.
double MeanLoss(const TSampleSet& samples, const deep::TEvalWeights& weights,
                const deep::TSquareValues& squareValues, double scale) {
  double sum = 0;
  for (std::size_t i = 0; i < samples.Size(); ++i) {
    TEvalSample s = samples.TermsOf(i);
    s.Terms.SquareValues = SquareValueSum(samples.SquaresOf(i), squareValues);
    sum += LogLoss(Sigmoid(deep::Evaluate(s.Terms, weights) / scale), s.Result);
  }
  return samples.Size() == 0 ? 0 : sum / static_cast<double>(samples.Size());
}

}  // namespace

void TSampleSet::Add(const TEvalSample& sample) {
  TPacked packed;
  for (int c = 0; c < deep::kPattern4Count; ++c) {
    packed.Own[c] = static_cast<uint16_t>(sample.Terms.Own[c]);
    packed.Opponent[c] = static_cast<uint16_t>(sample.Terms.Opponent[c]);
  }
  packed.LineValueDiff = sample.Terms.LineValueDiff;
  packed.UnansweredOpenFours = static_cast<uint16_t>(sample.Terms.UnansweredOpenFours);
  packed.HalfPoints = static_cast<uint8_t>(std::lround(sample.Result * 2));
  if (sample.SearchScore)
    packed.SearchScore =
        static_cast<int16_t>(std::clamp(*sample.SearchScore, -deep::kWinScore, deep::kWinScore));
  // Combination 0, four empty lines, is every square far from the stones: the constant says it.
  for (int combo = 1; combo < deep::kPatternComboCount; ++combo) {
    if (sample.OwnSquares[combo] > 0)
      squares_.push_back(static_cast<uint32_t>(combo) << 16 | sample.OwnSquares[combo]);
    if (sample.OpponentSquares[combo] > 0)
      squares_.push_back(static_cast<uint32_t>(deep::kPatternComboCount + combo) << 16 |
                         sample.OpponentSquares[combo]);
  }
  packed.SquaresEnd = static_cast<uint32_t>(squares_.size());
  samples_.push_back(packed);
}

TEvalSample TSampleSet::TermsOf(std::size_t i) const {
  const TPacked& packed = samples_[i];
  TEvalSample sample;
  for (int c = 0; c < deep::kPattern4Count; ++c) {
    sample.Terms.Own[c] = packed.Own[c];
    sample.Terms.Opponent[c] = packed.Opponent[c];
  }
  sample.Terms.LineValueDiff = packed.LineValueDiff;
  sample.Terms.UnansweredOpenFours = packed.UnansweredOpenFours;
  sample.Result = static_cast<float>(packed.HalfPoints) / 2;
  if (packed.SearchScore != kNoScore) sample.SearchScore = packed.SearchScore;
  return sample;
}

std::span<const uint32_t> TSampleSet::SquaresOf(std::size_t i) const {
  const uint32_t begin = i == 0 ? 0 : samples_[i - 1].SquaresEnd;
  return std::span<const uint32_t>(squares_).subspan(begin, samples_[i].SquaresEnd - begin);
}

TEvalSample TSampleSet::operator[](std::size_t i) const {
  TEvalSample sample = TermsOf(i);
  for (const uint32_t entry : SquaresOf(i)) {
    const int column = static_cast<int>(entry >> 16);
    const auto count = static_cast<uint16_t>(entry & 0xFFFF);
    if (column < deep::kPatternComboCount)
      sample.OwnSquares[column] = count;
    else
      sample.OpponentSquares[column - deep::kPatternComboCount] = count;
  }
  return sample;
}

std::optional<int> SearchScoreOf(std::string_view message) {
  // The words "REASON depth D score S", REASON a search's or a solver's.
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < message.size();) {
    const std::size_t end = std::min(message.find(' ', at), message.size());
    if (end > at) words.push_back(message.substr(at, end - at));
    at = end + 1;
  }
  for (std::size_t i = 1; i + 3 < words.size(); ++i) {
    if (words[i] != "depth" || words[i + 2] != "score") continue;
    const std::string_view reason = words[i - 1];
    if (reason != "search" && reason != "vcf" && reason != "vct") return std::nullopt;
    const std::optional<int64_t> score =
        ParseDecimalIn(words[i + 3], -deep::kWinScore, deep::kWinScore);
    if (!score) return std::nullopt;
    return static_cast<int>(*score);
  }
  return std::nullopt;
}

std::vector<TEvalSample> SamplesOf(const match::TGameRecord& game) {
  using namespace deep;
  std::vector<TEvalSample> samples;
  if (game.Reason != match::TEndReason::Five && game.Reason != match::TEndReason::FullBoard)
    return samples;
  const std::vector<TSquare> stones = game.Stones();
  // By stone number (from 1): the search's score of the position the stone was played from.
  std::vector<std::optional<int>> scores(stones.size() + 1);
  for (const match::TEngineMessage& message : game.Messages)
    if (message.Stone >= 1 && message.Stone <= static_cast<int>(stones.size()))
      if (const std::optional<int> score = SearchScoreOf(message.Text))
        scores[message.Stone] = score;
  TDeepBoard board(game.BoardSize, game.BoardSize,
                   game.Renju         ? TRule::Renju
                   : game.ExactlyFive ? TRule::ExactlyFive
                                      : TRule::Freestyle);
  const int firstSide = board.SideToMove();
  for (std::size_t i = 0; i + 1 < stones.size(); ++i) {
    const TSquare s = stones[i];
    if (!board.OnBoard(s.X, s.Y) || !board.IsEmpty(SquareAt(s.X, s.Y))) return {};
    board.Move(SquareAt(s.X, s.Y));
    if (i + 1 < game.Opening.size()) continue;
    const int me = board.SideToMove(), opp = Opponent(me);
    // What the search decides before it evaluates.
    if (board.ClassCount(me, P4Five) > 0 || board.ClassCount(opp, P4Five) > 0 ||
        board.ClassCount(me, P4Flex4) > 0)
      continue;
    if (board.ClassCountAtLeast(opp, P4Block4) == 0 &&
        (board.ClassCount(me, P4Block4Flex3) > 0 || board.ClassCount(me, P4Flex3Double) > 0))
      continue;
    TEvalSample sample;
    sample.Terms = EvaluationTerms(board);
    for (int y = 0; y < board.Height(); ++y) {
      for (int x = 0; x < board.Width(); ++x) {
        const TSquareIndex square = SquareAt(x, y);
        if (!board.IsEmpty(square)) continue;
        ++sample.OwnSquares[PatternCombo(board.Patterns(square, me))];
        ++sample.OpponentSquares[PatternCombo(board.Patterns(square, opp))];
      }
    }
    const bool firstWon = game.Outcome == match::TOutcome::XWins;
    sample.Result = game.Outcome == match::TOutcome::Draw ? 0.5f
                    : firstWon == (me == firstSide)       ? 1.0f
                                                          : 0.0f;
    sample.SearchScore = scores[i + 2];  // stone i + 2 is played from here
    samples.push_back(sample);
  }
  return samples;
}

std::vector<double> FitLogistic(std::span<const std::vector<double>> rows,
                                std::span<const double> results) {
  return FitLogistic(rows.size(), rows.empty() ? 0 : rows.front().size(),
                     [&](std::size_t r, std::span<double> x) {
                       std::copy(rows[r].begin(), rows[r].end(), x.begin());
                       return results[r];
                     });
}

std::vector<double> FitLogistic(std::size_t rowCount, std::size_t columns, const TRowSource& row,
                                std::span<const double> ridge, std::span<const double> prior) {
  const std::size_t n = rowCount == 0 ? 0 : columns;
  std::vector<double> b(n, 0.0), x(n, 0.0), g(n), h(n * n), d(n);
  if (!prior.empty()) std::copy_n(prior.begin(), n, b.begin());
  std::vector<std::size_t> used;  // a row's nonzero terms: most of a row is zero
  used.reserve(n);
  constexpr int kMaxIterations = 40;
  constexpr double kDefaultRidge = 1e-2;
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    // Gradient and Hessian (its lower half) of the negative log likelihood with the ridge.
    std::fill(g.begin(), g.end(), 0.0);
    std::fill(h.begin(), h.end(), 0.0);
    for (std::size_t r = 0; r < rowCount; ++r) {
      const double result = row(r, x);
      used.clear();
      double z = 0;
      for (std::size_t i = 0; i < n; ++i) {
        if (x[i] == 0) continue;
        used.push_back(i);
        z += b[i] * x[i];
      }
      const double p = Sigmoid(z), w = p * (1 - p), e = p - result;
      for (const std::size_t i : used) {
        g[i] += e * x[i];
        for (const std::size_t j : used) {
          if (j > i) break;
          h[i * n + j] += w * x[i] * x[j];
        }
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      const double lambda = ridge.empty() ? kDefaultRidge : ridge[i];
      g[i] += lambda * (b[i] - (prior.empty() ? 0.0 : prior[i]));
      h[i * n + i] += lambda;
    }
    // Solve h d = g by Cholesky's method: with the ridge h is positive definite.
    for (std::size_t j = 0; j < n; ++j) {
      double* const rowJ = &h[j * n];
      double diagonal = rowJ[j];
      for (std::size_t k = 0; k < j; ++k) diagonal -= rowJ[k] * rowJ[k];
      rowJ[j] = std::sqrt(std::max(diagonal, 1e-300));
      for (std::size_t i = j + 1; i < n; ++i) {
        double* const rowI = &h[i * n];
        double sum = rowI[j];
        for (std::size_t k = 0; k < j; ++k) sum -= rowI[k] * rowJ[k];
        rowI[j] = sum / rowJ[j];
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      double sum = g[i];
      for (std::size_t k = 0; k < i; ++k) sum -= h[i * n + k] * d[k];
      d[i] = sum / h[i * n + i];
    }
    double step = 0;
    for (std::size_t i = n; i-- > 0;) {
      double sum = d[i];
      for (std::size_t k = i + 1; k < n; ++k) sum -= h[k * n + i] * d[k];
      d[i] = sum / h[i * n + i];
      b[i] -= d[i];
      step = std::max(step, std::fabs(d[i]));
    }
    if (step < 1e-9) break;
  }
  return b;
}

TEvalFit FitEvalWeights(const TSampleSet& train, const TSampleSet& test,
                        const deep::TEvalWeights& current,
                        const deep::TSquareValues& currentSquares, double searchWeight,
                        double priorRidge) {
  TEvalFit fit;
  fit.TrainSamples = train.Size();
  fit.TestSamples = test.Size();
  // The scale that reads the current evaluations best as win probabilities.
  double bestLoss = 0;
  for (double scale = 20; scale < 5000; scale *= 1.05) {
    const double loss = MeanLoss(train, current, currentSquares, scale);
    if (fit.Scale == 0 || loss < bestLoss) {
      bestLoss = loss;
      fit.Scale = scale;
    }
  }
  // A sample's target: its result, or the blend of its result and its search score.
  const auto target = [&](const TEvalSample& sample) {
    if (searchWeight <= 0 || !sample.SearchScore) return static_cast<double>(sample.Result);
    const int score = *sample.SearchScore;
    const double searched = score > deep::kWinBound    ? 1.0
                            : score < -deep::kWinBound ? 0.0
                                                       : Sigmoid(score / fit.Scale);
    return searchWeight * searched + (1 - searchWeight) * sample.Result;
  };
  for (std::size_t i = 0; i < train.Size(); ++i)
    if (train.TermsOf(i).SearchScore) ++fit.ScoredTrainSamples;
  std::vector<double> ridge(kColumns, kTermRidge), prior;
  std::fill(ridge.begin() + kSquaresColumn, ridge.end(), kSquareRidge);
  if (priorRidge > 0) {
    prior = ColumnsOf(current, currentSquares, fit.Scale);
    std::fill(ridge.begin(), ridge.end(), priorRidge);
  }
  // Each row made from its packed sample when the step needs it: the samples are all the fit keeps.
  const std::vector<double> b = FitLogistic(
      train.Size(), kColumns,
      [&](std::size_t r, std::span<double> x) {
        const TEvalSample sample = train.TermsOf(r);
        FillRow(sample, train.SquaresOf(r), x);
        return target(sample);
      },
      ridge, prior);
  fit.Weights = WeightsOf(b, fit.Scale);
  fit.SquareValues = SquareValuesOf(b, fit.Scale);

  double coin = 0;
  for (std::size_t i = 0; i < test.Size(); ++i) coin += LogLoss(0.5, test.TermsOf(i).Result);
  fit.CoinLoss = test.Size() == 0 ? 0 : coin / static_cast<double>(test.Size());
  fit.FittedLoss = MeanLoss(test, fit.Weights, fit.SquareValues, fit.Scale);
  fit.CurrentLoss = MeanLoss(test, current, currentSquares, fit.Scale);
  return fit;
}

}  // namespace zarvo::tune
