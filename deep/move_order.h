// The deep search's move ordering: what a move promises before it is searched, from the class it
// makes for the mover (attack), the class it takes from the opponent (defence), both sides' line
// values of its square and how near it lies to the last stone of each side. The weights are fitted
// to the moves the search itself played (`zarvo fit-order`); the search adds its table move,
// killers and history on top. The threat squares the solvers and the horizon's four search try
// are ranked here too.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "deep/deep_board.h"
#include "deep/forbidden.h"

namespace zarvo::deep {

// Distances of 1, 2, 3, 4 and 5 or more (the larger of the two steps across and down).
inline constexpr int kNearBuckets = 5;

struct TOrderWeights {
  std::array<int, kPattern4Count> Attack{}, Defend{};  // indexed by TPattern4
  // Per 1000 of the square's line value (TDeepBoard::SquareValue) for each side.
  int OwnLineValue = 0, OpponentLineValue = 0;
  // By the distance to the opponent's last stone and to the mover's own last stone.
  std::array<int, kNearBuckets> NearOpponent{}, NearOwn{};
};

// Fitted by the first form of `zarvo fit-order` to 2,680 games of the search against variants of
// itself at 100 ms a move: the move played comes first in 36 % of the held-out positions and among
// the first five in 79 %, where the hand-set weights before them had 33 % and 74 %. Kept by 1,414
// games against those at 100 ms a move (54 %, SPRT [0, 10] accepted); 62.5 % in 200 at 1 s.
inline constexpr TOrderWeights kOrderWeights = {
    .Attack = {0, 548, 662, 1168, 1058, 1813, 1894, 2337, 3401, 5749, 4415, 11415},
    .Defend = {0, 51, 342, 411, 1210, 1458, 2197, 1265, 1764, 3122, 3086, 8892},
    .OwnLineValue = 26614,
    .OpponentLineValue = 7372,
    .NearOpponent = {353, 166, 71, 87, -231},
    .NearOwn = {410, 164, -79, -247, -352},
};

// The bucket of the distance between two squares; the farthest when there is no second square.
inline int NearBucket(TSquareIndex square, TSquareIndex other) {
  if (other == kNoSquare) return kNearBuckets - 1;
  const int distance = std::max(std::abs(SquareX(square) - SquareX(other)),
                                std::abs(SquareY(square) - SquareY(other)));
  return std::clamp(distance, 1, kNearBuckets) - 1;
}

// What the ordering reads of a position besides its squares: the last stones of both sides.
struct TOrderContext {
  TSquareIndex OpponentLast = kNoSquare, OwnLast = kNoSquare;

  static TOrderContext Of(const TDeepBoard& board) {
    const int stones = board.StoneCount();
    return {board.LastMove(), stones >= 2 ? board.MoveAt(stones - 2) : kNoSquare};
  }
};

// The score of an empty square for the side to move `me` (its opponent `opp`).
inline int OrderScore(const TDeepBoard& board, TSquareIndex square, int me, int opp,
                      const TOrderContext& context, const TOrderWeights& w = kOrderWeights) {
  return w.Attack[board.Class(square, me)] + w.Defend[board.Class(square, opp)] +
         static_cast<int>((int64_t{w.OwnLineValue} * board.SquareValue(square, me) +
                           int64_t{w.OpponentLineValue} * board.SquareValue(square, opp)) /
                          1000) +
         w.NearOpponent[NearBucket(square, context.OpponentLast)] +
         w.NearOwn[NearBucket(square, context.OwnLast)];
}

// Whether the side to move must meet an open four the opponent can make (an open three of its):
// then only the squares that stop it and the fours of one's own are worth a look. Black's open
// four on a forbidden square under renju threatens nothing.
inline bool MustMeetOpenFour(const TDeepBoard& board) {
  const int opp = Opponent(board.SideToMove());
  return board.ClassCountAtLeast(opp, P4Flex4) > 0 &&
         (opp != 0 || board.Rule() != TRule::Renju ||
          FindAllowedClass(board, opp, P4Flex4) != kNoSquare);
}

// Whether a stone on one square can change the lines of the other: they share a line within a
// pattern's reach.
inline bool SharesLine(TSquareIndex a, TSquareIndex b) {
  const int dx = std::abs(SquareX(a) - SquareX(b)), dy = std::abs(SquareY(a) - SquareY(b));
  return (dx == 0 || dy == 0 || dx == dy) && std::max(dx, dy) <= kLineReach;
}

// Visits the squares the search orders in a position with no four to block. Against an open
// four to come: the fours of one's own and the squares on the lines of every open-four square of
// the opponent's (any other square leaves it one to make, which wins at once); when that leaves
// nothing, every square where either side makes a four, so that the loss is searched, not
// assumed. Otherwise every square near the stones. Squares forbidden to the side to move are left
// out.
template <class TVisit>
void ForEachOrderedSquare(const TDeepBoard& board, bool meetOpenFour, TVisit&& visit) {
  const int me = board.SideToMove(), opp = Opponent(me);
  const TDeepBoard::TArea area = board.StoneArea(meetOpenFour ? kLineReach - 1 : 2);
  std::array<TSquareIndex, 8> openFours;
  int openFourCount = 0;
  // Black's under renju are left alone: a stone anywhere may change which of its squares are
  // forbidden.
  if (meetOpenFour && (opp != 0 || board.Rule() != TRule::Renju)) {
    ForEachSquare(board.ThreatSquares(opp), [&](TSquareIndex square) {
      if (board.Class(square, opp) >= P4Flex4 && openFourCount < static_cast<int>(openFours.size()))
        openFours[openFourCount++] = square;
    });
  }
  const auto stopsOpenFours = [&](TSquareIndex square) {
    return std::all_of(openFours.begin(), openFours.begin() + openFourCount,
                       [&](TSquareIndex four) { return SharesLine(square, four); });
  };
  const auto visitArea = [&](bool onlyStops) {
    int visited = 0;
    for (int y = area.MinY; y <= area.MaxY; ++y) {
      for (int x = area.MinX; x <= area.MaxX; ++x) {
        const TSquareIndex square = SquareAt(x, y);
        if (!board.IsEmpty(square)) continue;
        if (meetOpenFour) {
          if (board.Class(square, me) < P4Block4 &&
              (board.Class(square, opp) < P4Block4 || (onlyStops && !stopsOpenFours(square))))
            continue;
        } else if (!board.IsNearStones(square)) {
          continue;
        }
        if (ForbiddenFor(board, me, square)) continue;
        visit(square);
        ++visited;
      }
    }
    return visited;
  };
  // Nothing left by the filter: the whole list, so that the loss is searched.
  const bool filtered = openFourCount > 0;
  if (visitArea(filtered) == 0 && filtered) visitArea(false);
}

// A threat square and its rank among its kind (higher first).
struct TOrderedSquare {
  TSquareIndex Square;
  int Order;
};

// The side's squares of a class in [low, high] (low at least P4Flex3), strongest first: by
// class, then by both sides' line values there. At most `capacity` into `out`; the count.
inline int CollectClass(const TDeepBoard& board, int side, TPattern4 low, TPattern4 high,
                        TOrderedSquare* out, int capacity) {
  int count = 0;
  ForEachSquare(board.ThreatSquares(side), [&](TSquareIndex square) {
    const TPattern4 cls = board.Class(square, side);
    if (cls < low || cls > high || count == capacity) return;
    out[count++] = {square, cls * 4096 + board.SquareValue(square, side) +
                                board.SquareValue(square, Opponent(side))};
  });
  std::sort(out, out + count,
            [](const TOrderedSquare& a, const TOrderedSquare& b) { return a.Order > b.Order; });
  return count;
}

// Drops the squares `mover` may not play from `moves` (black's forbidden squares under renju);
// the count left.
inline int DropForbidden(const TDeepBoard& board, int mover, TOrderedSquare* moves, int count) {
  if (mover != 0 || board.Rule() != TRule::Renju) return count;
  return static_cast<int>(
      std::remove_if(moves, moves + count,
                     [&](const TOrderedSquare& m) { return IsForbidden(board, m.Square); }) -
      moves);
}

}  // namespace zarvo::deep
