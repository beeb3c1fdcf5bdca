// The deep search's static evaluation: from the side to move's view, a weighted count of both
// sides' classes of empty squares, whether each class is there at all and whether twice, how the
// two sides' strongest threats meet, the difference of the line values and a tempo. The weights
// were fitted to the results of match games by logistic regression (`zarvo fit-eval`), which reads
// the same terms through EvaluationTerms.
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

// Fitted by `zarvo fit-eval` to 113,000 positions of 5,384 games of the search with the fitted
// move ordering (its trials against itself at 100 ms and 200 games against Rapfi at 1 s, all
// from the balanced openings), every term at once; kept by matches against the weights before
// them at 100 ms: 431 - 369 on the balanced openings and 323 - 277 on seed 41's random ones
// (both about +27 Elo, SPRT [0, 10] accepted on the second). The terms overlap (a square's
// class, its presence and its line values grow together), so one weight is not to be read
// alone; the line values now weigh slightly against. Fives and open fours of the side to move
// never reach the evaluation: the search decides them first.
inline constexpr TEvalWeights kEvalWeights = {
    .Own = {0, 10, 20, 78, 71, 66, 123, 129, 414, 2868, 0, 0},
    .Opponent = {0, -10, -30, -59, -45, -59, -191, -137, -409, -841, -687, 0},
    .OwnAny = {0, 0, 0, 0, 33, 419, 341, 79, 85, 197, 0, 0},
    .OpponentAny = {0, 0, 0, 0, -141, -415, -10, -142, -24, 18, 486, 0},
    .OwnTwoOrMore = {0, 0, 274, 46, 48, 439, 135, 144, -135, 2671, 0, 0},
    .OpponentTwoOrMore = {0, 0, -122, -43, -139, -343, 86, -181, 150, 609, 220, 0},
    .Strongest = {{{0, 783, 447, 1096, 1274, 965},
                   {286, 736, 1056, 1341, 1142, 441},
                   {0, 0, 0, 2685, 1403, -492},
                   {-48, 549, 812, 1126, 1045, 75},
                   {0, 0, 0, -465, 1165, -503},
                   {0, 0, 0, 0, 0, 0}}},
    .LineValuePercent = -30,
    .UnansweredOpenFour = -2,
    .Tempo = -219,
};

// What the weights multiply, for fitting them.
struct TEvalTerms {
  std::array<int, kPattern4Count> Own{}, Opponent{};  // squares of each class
  int LineValueDiff = 0;                              // the side to move's sum less the other's
  int UnansweredOpenFours = 0;
};
TEvalTerms EvaluationTerms(const TDeepBoard& board);

int Evaluate(const TEvalTerms& terms, const TEvalWeights& weights);
inline int Evaluate(const TDeepBoard& board, const TEvalWeights& weights = kEvalWeights) {
  return Evaluate(EvaluationTerms(board), weights);
}

}  // namespace zarvo::deep
