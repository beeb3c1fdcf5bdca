// The deep search's static evaluation: from the side to move's view, a weighted count of both
// sides' classes of empty squares, whether each class is there at all and whether twice, how the
// two sides' strongest threats meet, the difference of the line values, the values of both
// sides' empty squares by their line patterns (deep/square_values.h) and a tempo. The weights
// and the square values were fitted to the results of match games by logistic regression (`zarvo
// fit-eval`), which reads the same terms through EvaluationTerms.
#pragma once

#include <array>
#include <cstdint>

#include "deep/deep_board.h"

namespace zarvo::deep {

// Every evaluation lies within this bound, below the scores the search gives to proven results.
inline constexpr int kEvalLimit = 18999;

// A side's strongest square, coarsely: what it can make in one move.
enum TThreatLevel : uint8_t {
  TLNone,         // no open three
  TLThree,        // an open three
  TLDoubleThree,  // two open threes
  TLFour,         // a four
  TLFourThree,    // a four and an open three
  TLOpenFour,     // an open four (or two fours)
  kThreatLevelCount
};
inline constexpr std::array<TThreatLevel, kPattern4Count> kThreatLevelOfClass = {
    TLNone,        TLNone, TLNone, TLNone,      TLThree,    TLThree,
    TLDoubleThree, TLFour, TLFour, TLFourThree, TLOpenFour, TLOpenFour};
TThreatLevel ThreatLevelOf(const std::array<int, kPattern4Count>& squares);

struct TEvalWeights {
  // Per empty square of each class (TPattern4) for the side to move and for the opponent; a
  // threat of the opponent's weighs negative.
  std::array<int, kPattern4Count> Own{}, Opponent{};
  // Once when a side has any square of the class (an open three or more: the weaker classes are
  // nearly always there).
  std::array<int, kPattern4Count> OwnAny{}, OpponentAny{};
  // Once when a side has two squares of the class or more (from a closed three up): a second
  // threat is what a single defence cannot meet.
  std::array<int, kPattern4Count> OwnTwoOrMore{}, OpponentTwoOrMore{};
  // By the side to move's strongest threat level, then the opponent's: whether a threat meets a
  // stronger one or a weaker one.
  std::array<std::array<int, kThreatLevelCount>, kThreatLevelCount> Strongest{};
  int LineValuePercent = 0;  // of the difference of both sides' line-value sums
  // Per open-four square of the opponent's when the side to move has no four to answer with.
  int UnansweredOpenFour = 0;
  int Tempo = 0;  // for having the move
};

// Fitted by `zarvo fit-eval` with kSquareValues to 217,000 positions of 10,261 games of the
// search with the fitted move ordering (its trials against itself at 100 ms from the balanced
// openings, 400 games against Rapfi and 200 against Wine), every term at once; kept by matches
// against the weights before them at 100 ms (see docs/strength.md). The terms overlap (a
// square's class, its presence, its line values and its square value grow together), so one
// weight is not to be read alone. Fives and open fours of the side to move never reach the
// evaluation: the search decides them first.
inline constexpr TEvalWeights kEvalWeights = {
    .Own = {0, -59, -54, -36, -110, -142, -210, -44, 142, 1694, 0, 0},
    .Opponent = {0, 61, 37, 64, 164, 167, 237, 48, -113, -363, -69, 0},
    .OwnAny = {0, 0, 0, 0, 42, 361, 329, 8, 84, 777, 0, 0},
    .OpponentAny = {0, 0, 0, 0, -147, -361, -93, -114, -70, -3, 472, 0},
    .OwnTwoOrMore = {0, 0, 220, 124, 19, 384, 38, 46, -55, 772, 0, 0},
    .OpponentTwoOrMore = {0, 0, -32, -152, -76, -278, 126, -121, 8, 387, 248, 0},
    .Strongest = {{{0, 601, 607, 878, 1281, 952},
                   {86, 611, 840, 1049, 867, 302},
                   {0, 0, 0, 2363, 954, -491},
                   {-194, 525, 699, 960, 832, 49},
                   {0, 0, 0, -249, 1366, -340},
                   {0, 0, 0, 0, 0, 0}}},
    .LineValuePercent = 286,
    .UnansweredOpenFour = -60,
    .Tempo = 66,
};

// What the weights multiply, for fitting them.
struct TEvalTerms {
  std::array<int, kPattern4Count> Own{}, Opponent{};  // squares of each class
  int LineValueDiff = 0;                              // the side to move's sum less the other's
  int UnansweredOpenFours = 0;
  // Both sides' squares by their patterns (kSquareValues), already in the evaluation's units:
  // the fit sets them beside the weights.
  int SquareValues = 0;
};
TEvalTerms EvaluationTerms(const TDeepBoard& board);

int Evaluate(const TEvalTerms& terms, const TEvalWeights& weights);
inline int Evaluate(const TDeepBoard& board, const TEvalWeights& weights = kEvalWeights) {
  return Evaluate(EvaluationTerms(board), weights);
}

}  // namespace zarvo::deep
