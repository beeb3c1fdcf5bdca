// The rules a match is judged by: stones alternate from x, five or more in a row wins (exactly
// five by the exactly-five rule, and for x under renju, where x's forbidden moves lose), a full
// board is a draw.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/square.h"
#include "base/square_text.h"
#include "board/position.h"
#include "deep/rules.h"
#include "engine/game.h"

namespace zarvo::match {

// Colour of the stone with the given index in play order (0 is the first stone, x).
constexpr char ColourOfStone(std::size_t index) {
  return index % 2 == 0 ? 'x' : 'o';
}
constexpr char OtherColour(char colour) {
  return colour == 'x' ? 'o' : 'x';
}

// The rule a record or a match names: renju, exactly five, or freestyle.
constexpr deep::TRule RuleOf(bool exactlyFive, bool renju) {
  return renju         ? deep::TRule::Renju
         : exactlyFive ? deep::TRule::ExactlyFive
                       : deep::TRule::Freestyle;
}

// The longest line of five or more stones of one colour through the square, in board order;
// empty when there is none. The board's edge ends a line.
// With exactlyFive, only a run of exactly five counts.
std::vector<TSquare> FiveThrough(const TGame& game, TSquare square, bool exactlyFive = false);

// Why x (black, the first player) may not play the empty square under renju: "overline",
// "four-four" or "three-three"; empty when it may.
std::string_view RenjuForbidden(const TGame& game, TSquare square);

// A five's squares as a record's Detail line gives them: "7,8 8,8 9,8 10,8 11,8".
std::string RunText(const std::vector<TSquare>& run);

}  // namespace zarvo::match
