// Games of the deep search against itself, played in this process, as training data for the
// evaluation's fit. Every move is bounded by nodes or depth, never by the clock, and game g of a
// run depends only on the settings and g: a run split into shards plays exactly the games of the
// whole run, on any machine and under any load.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "deep/deep_board.h"
#include "deep/deep_search.h"
#include "deep/threat_solver.h"
#include "match/game_record.h"
#include "match/openings.h"

namespace zarvo::tune {

struct TSelfPlaySettings {
  std::vector<match::TOpening> Openings;  // game g starts from opening (g - 1) % count
  uint32_t Seed = 1;
  int64_t Nodes = 5000;  // the search's nodes per move; 0: no limit (Depth bounds it)
  int Depth = deep::kMaxSearchDepth;
  int BoardSize = kBoardSize;
  bool ExactlyFive = false;
  // After the opening, this many plies are drawn at random among the safe good moves
  // (RandomPlyChoices) instead of searched; with four, 300 games from one opening were 260
  // different games, with six 282.
  int RandomPlies = 6;
};

// The random draws of game `number` of a run with this seed start from this state: a mix of both,
// so that neighbouring games and seeds draw unrelated sequences.
uint32_t GameSeed(uint32_t seed, int number);

// The moves a random ply draws from, best first: at most kRandomPlyWidth, within
// kRandomPlyMargin of the best by a one-ply look (the evaluation after the move), none of which
// leaves the opponent a five, an open four or a forced win by fours or by threes and fours that
// another move would have stopped. A five of one's own is the only choice; against a four only
// its block is. Empty when nothing near the stones is safe: the search then plays.
// Five choices within half a tempo made 140 different games of 300 from one opening (four
// random plies); eight within three quarters, 260.
inline constexpr int kRandomPlyWidth = 8;
inline constexpr int kRandomPlyMargin = 300;  // about three quarters of a tempo
std::vector<deep::TSquareIndex> RandomPlyChoices(deep::TDeepBoard& board,
                                                 deep::TThreatSolver& solver);

// Plays the games of a run one after another, reusing one search (cleared before every game so
// that no game depends on those before it).
class TSelfPlayer {
 public:
  explicit TSelfPlayer(const TSelfPlaySettings& settings);
  ~TSelfPlayer();
  TSelfPlayer(const TSelfPlayer&) = delete;
  TSelfPlayer& operator=(const TSelfPlayer&) = delete;

  // Game `number` (from 1) of the run: its record, with move times of 0 (a move is bounded by
  // nodes, not time) and a message with every move saying how it was chosen ("random 2 of 5",
  // "depth 9 score 31").
  match::TGameRecord Play(int number);

 private:
  TSelfPlaySettings settings_;
  std::unique_ptr<deep::TDeepSearch> search_;
  std::unique_ptr<deep::TThreatSolver> solver_;
  std::unique_ptr<deep::TDeepBoard> board_;
};

}  // namespace zarvo::tune
