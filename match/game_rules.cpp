/*
 * Judges placements for a match: finds the winning run through a placed stone, asks the deep
 * engine's judge whether a square is forbidden to x under renju, and writes a run as the text a
 * record's Detail line holds.
 */
#include "match/game_rules.h"

#include <memory>

#include "deep/forbidden.h"

namespace zarvo::match {

std::vector<TSquare> FiveThrough(const TGame& board, TSquare square, bool exactlyFive) {
  if (!board.Contains(square) || board.IsEmpty(square)) return {};
  const char colour = board.LetterAt(square);
  std::vector<TSquare> best;
  for (int d = 0; d < 4; ++d) {
    // Walk back to the first stone of the run, then collect it forwards.
    TSquare start = square;
    // The run is traced back to its first stone so that the run comes out in board order.
    while (board.LetterAt({start.X - DirDX[d], start.Y - DirDY[d]}) == colour) {
      start = {start.X - DirDX[d], start.Y - DirDY[d]};
    }
    std::vector<TSquare> run;
    for (TSquare at = start; board.LetterAt(at) == colour;
         at = {at.X + DirDX[d], at.Y + DirDY[d]}) {
      run.push_back(at);
    }
    // Under exactlyFive, a run of six does not win. Between runs of the same length, the first
    // direction tried is kept.
    const bool wins = exactlyFive ? run.size() == 5 : run.size() >= 5;
    if (wins && run.size() > best.size()) best = std::move(run);
  }
  return best;
}

std::string_view RenjuForbidden(const TGame& game, TSquare square) {
  if (!game.IsEmpty(square)) return {};
  // The deep engine's judge, on a board of its own: x is its side 0, black.
  const auto deep =
      std::make_unique<deep::TDeepBoard>(game.Width(), game.Height(), deep::TRule::Renju);
  for (const TGameMove& move : game.Moves())
    deep->Place(deep::SquareAt(move.Square.X, move.Square.Y), move.Side == TSide::X ? 0 : 1);
  switch (deep::ForbiddenKind(*deep, deep::SquareAt(square.X, square.Y))) {
    case deep::TForbidden::Overline:
      return "overline";
    case deep::TForbidden::FourFour:
      return "four-four";
    case deep::TForbidden::ThreeThree:
      return "three-three";
    case deep::TForbidden::None:
      break;
  }
  return {};
}

std::string RunText(const std::vector<TSquare>& run) {
  std::string text;
  for (const TSquare& square : run) {
    if (!text.empty()) text += ' ';
    text += SquareText(square);
  }
  return text;
}

}  // namespace zarvo::match
