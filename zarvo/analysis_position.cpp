/*
 * Builds the game that analyse searches, from a list of moves, a prefix of a record, or a board
 * text, returning nothing with a reason in error when the input cannot be searched. Move lists are
 * replayed stone by stone through TGame::Play. Records are cut to a prefix and replayed by
 * PositionOfMoves. Board texts are range-checked and converted by GameOfBoardText. All three then
 * refuse a position in which a five already stands, because Won scans every stone played.
 */
#include "zarvo/analysis_position.h"

#include "base/square_text.h"
#include "match/game_rules.h"

namespace zarvo::tool {
namespace {

// A position in which a side already has its five is over: there is nothing to think about.
std::optional<std::string> Won(const TGame& game) {
  const bool exactlyFive = game.Rule() == deep::TRule::ExactlyFive;
  // Every stone is checked for a five through it, so the first such stone in play order is the one
  // reported.
  for (const TGameMove& move : game.Moves()) {
    if (!match::FiveThrough(game, move.Square, exactlyFive).empty())
      return std::string(1, SideLetter(move.Side)) + " already has five in a row at " +
             SquareText(move.Square);
  }
  return std::nullopt;
}

std::string OffTheBoard(int boardSize) {
  return " is off the " + std::to_string(boardSize) + " x " + std::to_string(boardSize) + " board";
}

}  // namespace

std::optional<TAnalysisPosition> PositionOfMoves(const std::vector<TSquare>& stones, int boardSize,
                                                 deep::TRule rule, std::string& error) {
  // Source is the caption text; PositionOfRecord overwrites it after a successful replay.
  TAnalysisPosition position{TGame(boardSize, boardSize, rule),
                             stones.empty() ? "the empty board" : "after the moves given"};
  for (std::size_t i = 0; i < stones.size(); ++i) {
    const TSquare square = stones[i];
    const std::string where = "stone " + std::to_string(i + 1) + " (" + SquareText(square) + ")";
    // The board bounds are checked before Play, so an off-board square gets its own message. Any
    // other refusal by Play is reported as a taken square, and stones are numbered from 1.
    if (!position.Game.Contains(square)) {
      error = where + OffTheBoard(boardSize);
      return std::nullopt;
    }
    if (!position.Game.Play(square)) {
      error = where + " is on a taken square";
      return std::nullopt;
    }
  }
  // The five check runs once, after all stones are placed.
  if (auto won = Won(position.Game)) {
    error = *won;
    return std::nullopt;
  }
  return position;
}

std::optional<TAnalysisPosition> PositionOfRecord(const match::TGameRecord& record,
                                                  std::size_t stone, std::string& error) {
  std::vector<TSquare> stones = record.Stones();
  // stone counts from 1: stone 1 keeps no stones, and one past the last keeps them all. A 30-stone
  // record accepts 1 to 31.
  if (stone < 1 || stone > stones.size() + 1) {
    error = "the record has stones 1 to " + std::to_string(stones.size()) + "; --move takes 1 to " +
            std::to_string(stones.size() + 1) + " (the position before that stone)";
    return std::nullopt;
  }
  stones.resize(stone - 1);
  auto position = PositionOfMoves(stones, record.BoardSize,
                                  match::RuleOf(record.ExactlyFive, record.Renju), error);
  if (!position) return std::nullopt;
  position->Source =
      "game " + std::to_string(record.Number) + " before stone " + std::to_string(stone);
  const std::vector<TSquare> all = record.Stones();
  // When the cut falls before an actual stone, the caption also names the move that was played
  // there.
  if (stone <= all.size()) position->Source += " (played: " + SquareText(all[stone - 1]) + ")";
  return position;
}

std::optional<TAnalysisPosition> PositionOfBoardText(const TBoardText& text, int side,
                                                     int boardSize, deep::TRule rule,
                                                     std::string& error) {
  // Refuses any 'x' or 'o' in a row or column at or past boardSize, scanning only the rows and
  // characters the text has. Other characters are not checked here.
  for (int y = 0; y < text.RowCount; ++y)
    for (int x = 0; x < static_cast<int>(text.Rows[y].size()); ++x) {
      const char c = text.Rows[y][x];
      if ((c == 'x' || c == 'o') && (x >= boardSize || y >= boardSize)) {
        error = "a stone at " + SquareText({x, y}) + OffTheBoard(boardSize);
        return std::nullopt;
      }
    }
  TAnalysisPosition position{GameOfBoardText(text, side, boardSize, boardSize, rule), ""};
  if (auto won = Won(position.Game)) {
    error = *won;
    return std::nullopt;
  }
  return position;
}

}  // namespace zarvo::tool
