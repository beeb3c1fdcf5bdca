// Small game records for the tools that read folders of them.
#pragma once

#include <string>
#include <vector>

#include "match/game_record.h"

namespace zarvo::testing {

// Game `number`: x builds a column from y = 8 and o a row at y = 2. In two games of three x's
// column is whole and x makes five first; in the third it has gaps and o makes five.
inline std::string ColumnAgainstRowGameText(int number) {
  const bool xWins = number % 3 != 0;
  const int column = 4 + number % 12, row = number % 10;
  std::vector<TSquare> stones;
  for (int i = 0; i < 5; ++i) {
    stones.push_back({column, 8 + (xWins ? i : 2 * i)});
    if (xWins && i == 4) break;
    stones.push_back({row + i, 2});
  }
  match::TGameRecord game;
  game.Number = number;
  game.Opening.assign(stones.begin(), stones.begin() + 3);
  for (std::size_t i = 3; i < stones.size(); ++i) game.Moves.push_back({stones[i], 1});
  game.Outcome = xWins ? match::TOutcome::XWins : match::TOutcome::OWins;
  game.Reason = match::TEndReason::Five;
  return match::RecordText(game);
}

}  // namespace zarvo::testing
