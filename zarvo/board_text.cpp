/*
 * Draws the board as a grid of letters, column numbers across the top and row numbers down the
 * left, with marked squares raised to upper case.
 */
#include "zarvo/board_text.h"

#include <algorithm>
#include <cctype>
#include <iomanip>

namespace zarvo::tool {

void PrintBoard(std::ostream& out, const TGame& board, const std::vector<TSquare>& marked) {
  out << "   ";
  for (int x = 0; x < board.Width(); ++x) out << std::setw(3) << x;
  out << '\n';
  for (int y = 0; y < board.Height(); ++y) {
    out << std::setw(3) << y;
    for (int x = 0; x < board.Width(); ++x) {
      char c = board.LetterAt({x, y});
      // Each square searches the whole marked list, so the cost grows with its length.
      if (std::find(marked.begin(), marked.end(), TSquare{x, y}) != marked.end())
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      out << "  " << c;
    }
    out << '\n';
  }
}

}  // namespace zarvo::tool
