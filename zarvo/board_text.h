// A game board drawn as text for a terminal, with the coordinates round it.
#pragma once

#include <ostream>
#include <vector>

#include "base/square.h"
#include "engine/game.h"

namespace zarvo::tool {

// X across the top, Y down the left, two characters a square: 'x', 'o', '.' for empty; the
// squares in `marked` in upper case.
void PrintBoard(std::ostream& out, const TGame& board, const std::vector<TSquare>& marked);

}  // namespace zarvo::tool
