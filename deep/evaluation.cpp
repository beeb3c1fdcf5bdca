/*
 * Scores a position for the side to move. EvaluationTerms counts both sides' empty squares by
 * class and adds their line and square values. Evaluate weighs those counts, adds bonuses for a
 * class being present or doubled and a table entry for both sides' strongest threats, then clamps
 * the total.
 */
#include "deep/evaluation.h"

#include <algorithm>

namespace zarvo::deep {

TEvalTerms EvaluationTerms(const TDeepBoard& board) {
  const int me = board.SideToMove(), opp = Opponent(me);
  TEvalTerms terms;
  for (int c = 0; c < kPattern4Count; ++c) {
    terms.Own[c] = board.ClassCount(me, static_cast<TPattern4>(c));
    terms.Opponent[c] = board.ClassCount(opp, static_cast<TPattern4>(c));
  }
  terms.LineValueDiff = board.ValueSum(me) - board.ValueSum(opp);
  terms.SquareValues = board.OwnSquareSum(me) + board.OpponentSquareSum(opp);
  // The open-four penalty counts only when the side to move has no four of its own to answer with.
  if (board.ClassCountAtLeast(me, P4Block4) == 0)
    terms.UnansweredOpenFours = board.ClassCount(opp, P4Flex4);
  return terms;
}

TThreatLevel ThreatLevelOf(const std::array<int, kPattern4Count>& squares) {
  // Scans from the strongest class down; class 0 is never checked, so nothing found gives TLNone.
  for (int c = kPattern4Count - 1; c > 0; --c)
    if (squares[c] > 0) return kThreatLevelOfClass[c];
  return TLNone;
}

int Evaluate(const TEvalTerms& terms, const TEvalWeights& weights) {
  // Integer division truncates: a line-value difference of 7 at 286 % adds 20.
  int score = terms.SquareValues + weights.Tempo +
              terms.LineValueDiff * weights.LineValuePercent / 100 +
              weights.UnansweredOpenFour * terms.UnansweredOpenFours;
  // The loop runs upward, so each ends at the highest class present, or 0 (TLNone) when none is.
  int ownStrongest = 0, opponentStrongest = 0;
  for (int c = 0; c < kPattern4Count; ++c) {
    score += weights.Own[c] * terms.Own[c] + weights.Opponent[c] * terms.Opponent[c];
    if (terms.Own[c] > 0) {
      score += weights.OwnAny[c];
      ownStrongest = c;
    }
    if (terms.Opponent[c] > 0) {
      score += weights.OpponentAny[c];
      opponentStrongest = c;
    }
    if (terms.Own[c] > 1) score += weights.OwnTwoOrMore[c];
    if (terms.Opponent[c] > 1) score += weights.OpponentTwoOrMore[c];
  }
  score +=
      weights.Strongest[kThreatLevelOfClass[ownStrongest]][kThreatLevelOfClass[opponentStrongest]];
  return std::clamp(score, -kEvalLimit, kEvalLimit);
}

}  // namespace zarvo::deep
