/*
 * Replays recorded games to collect, for each position where the search would order quiet moves,
 * the squares it would look at and the one played, then fits the ordering weights to them by
 * softmax log loss. AddOrderSamples builds a game's positions in a local set and appends them only
 * when every stone fit, shifting their indices. FitOrderWeights first finds the scale at which the
 * current weights predict the played squares best, turns the weights into parameters at that
 * scale, runs full-batch Adam on Measure's gradient, and turns the result back. Measure serves the
 * scale search, the descent and the held-out comparison alike.
 */
#include "tune/order_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zarvo::tune {
namespace {

using namespace deep;

// The fit's parameters, as scores in natural-log units of chance: the attack and defence classes,
// the two line values (per 100 of a square's value, so that every parameter moves on one scale),
// the two nearness tables.
constexpr int kAttack = 0, kDefend = kAttack + kPattern4Count, kOwnValue = kDefend + kPattern4Count,
              kOpponentValue = kOwnValue + 1, kNearOpponent = kOpponentValue + 1,
              kNearOwn = kNearOpponent + kNearBuckets, kParameters = kNearOwn + kNearBuckets;
using TParameters = std::array<double, kParameters>;

// Multiplying by scale puts weights in log-chance units; with the division by Score's 100, a
// line-value weight of 50 and a square value of 200 add 50 * scale / 10 * 2 = 10 * scale.
TParameters ParametersOf(const TOrderWeights& w, double scale) {
  TParameters p{};
  for (int c = 0; c < kPattern4Count; ++c) {
    p[kAttack + c] = w.Attack[c] * scale;
    p[kDefend + c] = w.Defend[c] * scale;
  }
  p[kOwnValue] = w.OwnLineValue * scale / 10;
  p[kOpponentValue] = w.OpponentLineValue * scale / 10;
  for (int b = 0; b < kNearBuckets; ++b) {
    p[kNearOpponent + b] = w.NearOpponent[b] * scale;
    p[kNearOwn + b] = w.NearOwn[b] * scale;
  }
  return p;
}

// Back in the weights' units; a constant added to every class of a side changes no order, so the
// classes are given relative to no class.
TOrderWeights WeightsOf(const TParameters& p, double scale) {
  const auto unit = [scale](double value) { return static_cast<int>(std::lround(value / scale)); };
  TOrderWeights w;
  for (int c = 0; c < kPattern4Count; ++c) {
    // Subtracting class 0's parameter makes class 0 weigh 0: attack parameters 0.3 and 0.8 at
    // scale 0.01 give weights 0 and 50.
    w.Attack[c] = unit(p[kAttack + c] - p[kAttack]);
    w.Defend[c] = unit(p[kDefend + c] - p[kDefend]);
  }
  w.OwnLineValue = unit(p[kOwnValue] * 10);
  w.OpponentLineValue = unit(p[kOpponentValue] * 10);
  for (int b = 0; b < kNearBuckets; ++b) {
    w.NearOpponent[b] = unit(p[kNearOpponent + b]);
    w.NearOwn[b] = unit(p[kNearOwn + b]);
  }
  return w;
}

// Indexes rely on every class being below kPattern4Count and every bucket below kNearBuckets.
double Score(const TParameters& p, const TOrderSquare& s) {
  return p[kAttack + s.Attack] + p[kDefend + s.Defend] + p[kOwnValue] * s.OwnLineValue / 100.0 +
         p[kOpponentValue] * s.OpponentLineValue / 100.0 + p[kNearOpponent + s.NearOpponent] +
         p[kNearOwn + s.NearOwn];
}

struct TMeasure {
  double Loss = 0, First = 0, TopFive = 0;
};

// The mean log loss of the played squares and how often each ranks first and among the first
// five (a tie counts against it); with `gradient`, the loss's gradient too.
TMeasure Measure(const TParameters& p, const TOrderSamples& samples,
                 TParameters* gradient = nullptr) {
  TMeasure m;
  if (gradient) gradient->fill(0);
  // An empty set gives all zeros, which also keeps the divisions by n below from dividing by zero.
  if (samples.Positions.empty()) return m;
  std::vector<double> scores;
  for (const TOrderSamples::TPosition& position : samples.Positions) {
    scores.clear();
    // Subtracting the top score before exp keeps the sum from overflowing; the loss log(sum
    // exp(s)) - played is then log(sum) + top - played.
    double top = -std::numeric_limits<double>::infinity();
    for (uint32_t i = position.Begin; i < position.End; ++i) {
      scores.push_back(Score(p, samples.Squares[i]));
      top = std::max(top, scores.back());
    }
    double sum = 0;
    for (double s : scores) sum += std::exp(s - top);
    const double played = scores[position.Played - position.Begin];
    m.Loss += std::log(sum) + top - played;
    // The played square counts itself, hence the -1; with scores 3, 5, 5 and the played one a 5,
    // ahead is 1, so a tie is not first.
    const auto ahead =
        std::count_if(scores.begin(), scores.end(), [&](double s) { return s >= played; }) - 1;
    m.First += ahead == 0;
    m.TopFive += ahead < 5;
    if (!gradient) continue;
    for (uint32_t i = position.Begin; i < position.End; ++i) {
      // The softmax loss's derivative in a square's score is its chance, less 1 for the played
      // square; each parameter the square uses collects that, scaled by the feature.
      const double chance = std::exp(scores[i - position.Begin] - top) / sum;
      const double g = chance - (i == position.Played ? 1.0 : 0.0);
      const TOrderSquare& s = samples.Squares[i];
      (*gradient)[kAttack + s.Attack] += g;
      (*gradient)[kDefend + s.Defend] += g;
      (*gradient)[kOwnValue] += g * s.OwnLineValue / 100.0;
      (*gradient)[kOpponentValue] += g * s.OpponentLineValue / 100.0;
      (*gradient)[kNearOpponent + s.NearOpponent] += g;
      (*gradient)[kNearOwn + s.NearOwn] += g;
    }
  }
  const double n = static_cast<double>(samples.Positions.size());
  m.Loss /= n;
  m.First /= n;
  m.TopFive /= n;
  if (gradient)
    for (double& g : *gradient) g /= n;
  return m;
}

// The scale that reads the current weights as chances best: the loss is convex in it, so a
// search of its logarithm finds it.
double BestScale(const TOrderWeights& current, const TOrderSamples& train) {
  // A ternary search over the logarithm between 1e-6 and 1; 60 steps shrink the interval by
  // (2/3)^60.
  double low = std::log(1e-6), high = std::log(1.0);
  for (int step = 0; step < 60; ++step) {
    const double a = low + (high - low) / 3, b = high - (high - low) / 3;
    if (Measure(ParametersOf(current, std::exp(a)), train).Loss <
        Measure(ParametersOf(current, std::exp(b)), train).Loss)
      high = b;
    else
      low = a;
  }
  return std::exp((low + high) / 2);
}

}  // namespace

void AddOrderSamples(const match::TGameRecord& game, TOrderSamples& into) {
  const std::vector<TSquare> stones = game.Stones();
  TDeepBoard board(game.BoardSize, game.BoardSize,
                   game.Renju         ? TRule::Renju
                   : game.ExactlyFive ? TRule::ExactlyFive
                                      : TRule::Freestyle);
  TOrderSamples found;
  for (std::size_t i = 0; i < stones.size(); ++i) {
    const TSquare s = stones[i];
    // Returning here drops everything found so far, since only `found` holds it.
    if (!board.OnBoard(s.X, s.Y) || !board.IsEmpty(SquareAt(s.X, s.Y))) return;
    const TSquareIndex played = SquareAt(s.X, s.Y);
    const int me = board.SideToMove(), opp = Opponent(me);
    // Positions where a five is on the board for either side or the mover has an open four are
    // left out, matching the search's quiet-move ordering.
    const bool decided = board.ClassCount(me, P4Five) > 0 || board.ClassCount(opp, P4Five) > 0 ||
                         board.ClassCount(me, P4Flex4) > 0;
    if (i >= game.Opening.size() && !decided) {
      TOrderSamples::TPosition position;
      position.Begin = static_cast<uint32_t>(found.Squares.size());
      // The sentinel stays if the played square is not among those ordered.
      position.Played = std::numeric_limits<uint32_t>::max();
      const TOrderContext context = TOrderContext::Of(board);
      ForEachOrderedSquare(board, MustMeetOpenFour(board), [&](TSquareIndex square) {
        if (square == played) position.Played = static_cast<uint32_t>(found.Squares.size());
        found.Squares.push_back({board.Class(square, me), board.Class(square, opp),
                                 static_cast<uint8_t>(NearBucket(square, context.OpponentLast)),
                                 static_cast<uint8_t>(NearBucket(square, context.OwnLast)),
                                 static_cast<int16_t>(board.SquareValue(square, me)),
                                 static_cast<int16_t>(board.SquareValue(square, opp))});
      });
      position.End = static_cast<uint32_t>(found.Squares.size());
      // A position with its played square missing or only one candidate teaches nothing; its
      // squares are cut back off.
      if (position.Played != std::numeric_limits<uint32_t>::max() &&
          position.End - position.Begin >= 2)
        found.Positions.push_back(position);
      else
        found.Squares.resize(position.Begin);
    }
    // Every stone is played, sampled or not, so the board follows the game.
    board.Move(played);
  }
  // The local indices start at 0; shifting them by the current size keeps them pointing at their
  // squares once appended.
  const auto offset = static_cast<uint32_t>(into.Squares.size());
  into.Squares.insert(into.Squares.end(), found.Squares.begin(), found.Squares.end());
  for (TOrderSamples::TPosition position : found.Positions) {
    position.Begin += offset;
    position.End += offset;
    position.Played += offset;
    into.Positions.push_back(position);
  }
}

TOrderFit FitOrderWeights(const TOrderSamples& train, const TOrderSamples& test,
                          const TOrderWeights& current) {
  TOrderFit fit;
  fit.TrainPositions = train.Positions.size();
  fit.TestPositions = test.Positions.size();
  fit.Weights = current;
  // With no training positions the current weights come back with Scale and losses left at 0.
  if (train.Positions.empty()) return fit;
  fit.Scale = BestScale(current, train);

  // Adam from the current weights: full batches, so the same samples give the same weights.
  constexpr int kSteps = 300;
  // Adam's step size and its two decay rates; dividing by 1 - decay^step corrects the zero-started
  // averages in early steps.
  constexpr double kRate = 0.05, kMomentum = 0.9, kSquares = 0.999;
  TParameters p = ParametersOf(current, fit.Scale), gradient{}, mean{}, meanSquare{};
  for (int step = 1; step <= kSteps; ++step) {
    Measure(p, train, &gradient);
    for (int k = 0; k < kParameters; ++k) {
      mean[k] = kMomentum * mean[k] + (1 - kMomentum) * gradient[k];
      meanSquare[k] = kSquares * meanSquare[k] + (1 - kSquares) * gradient[k] * gradient[k];
      const double m = mean[k] / (1 - std::pow(kMomentum, step));
      const double v = meanSquare[k] / (1 - std::pow(kSquares, step));
      p[k] -= kRate * m / (std::sqrt(v) + 1e-8);
    }
  }
  // The weights are rounded to integers here, so the test below measures what the engine would
  // use.
  fit.Weights = WeightsOf(p, fit.Scale);

  // Both sets are read at the same scale, so their losses compare directly.
  const TMeasure before = Measure(ParametersOf(current, fit.Scale), test);
  const TMeasure after = Measure(ParametersOf(fit.Weights, fit.Scale), test);
  fit.CurrentLoss = before.Loss;
  fit.CurrentFirst = before.First;
  fit.CurrentTopFive = before.TopFive;
  fit.FittedLoss = after.Loss;
  fit.FittedFirst = after.First;
  fit.FittedTopFive = after.TopFive;
  return fit;
}

}  // namespace zarvo::tune
