// Small game records for the fits and the tools that read folders of them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "match/game_record.h"
#include "tests/test_support.h"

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

// x builds a column at x = 10 while o plays along the top edge; x makes five with stone 11.
inline match::TGameRecord ColumnWinRecord() {
  match::TGameRecord game;
  game.Opening = {{10, 10}, {15, 0}, {10, 11}};
  for (const TSquare s : {TSquare{15, 2}, {10, 12}, {15, 4}, {10, 13}, {15, 6}, {10, 14}})
    game.Moves.push_back({s, 1});
  game.Outcome = match::TOutcome::XWins;
  game.Reason = match::TEndReason::Five;
  return game;
}

// Ten games as 'zarvo match --records DIR --svg DIR' leaves them, the last five as a second
// match's in the subfolder "second".
inline void WriteTenRecords(const TTempDir& dir) {
  std::filesystem::create_directories(dir / "second");
  for (int game = 1; game <= 10; ++game) {
    const std::string name = (game > 5 ? "second/game-" : "game-") + std::to_string(game);
    dir.Write(name + ".txt", ColumnAgainstRowGameText(game));
    dir.Write(name + ".svg", "<svg/>\n");
  }
}

}  // namespace zarvo::testing
