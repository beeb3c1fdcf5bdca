#include "match/game_rules.h"

#include <memory>

#include "base/decimal_text.h"
#include "deep/forbidden.h"

namespace zarvo::match {

std::vector<TSquare> FiveThrough(const TGame& board, TSquare square, bool exactlyFive) {
  if (!board.Contains(square) || board.IsEmpty(square)) return {};
  const char colour = board.LetterAt(square);
  std::vector<TSquare> best;
  for (int d = 0; d < 4; ++d) {
    // Walk back to the first stone of the run, then collect it forwards.
    TSquare start = square;
    while (board.LetterAt({start.X - DirDX[d], start.Y - DirDY[d]}) == colour) {
      start = {start.X - DirDX[d], start.Y - DirDY[d]};
    }
    std::vector<TSquare> run;
    for (TSquare at = start; board.LetterAt(at) == colour;
         at = {at.X + DirDX[d], at.Y + DirDY[d]}) {
      run.push_back(at);
    }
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

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<int64_t> ParseInt(std::string_view text) {
  return ParseDecimalIn(Trimmed(text), INT32_MIN, INT32_MAX);
}

}  // namespace

std::optional<TSquare> ParseCoordinates(std::string_view text) {
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = ParseInt(text.substr(0, comma));
  const auto y = ParseInt(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return TSquare{static_cast<int32_t>(*x), static_cast<int32_t>(*y)};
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
