/*
 * Turns a square's two coordinates into "X,Y" text and back. Both parsers share ParseSquare and
 * differ only in whether blanks around each number are trimmed before ParseDecimalIn checks it
 * against the 32-bit range.
 */
#include "base/square_text.h"

#include <cstdint>

#include "base/decimal_text.h"

namespace zarvo {
namespace {

// Strips spaces, tabs, CR and LF from both ends; an all-blank view comes back empty.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<TSquare> ParseSquare(std::string_view text, bool blanksAllowed) {
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  // Splits at the first comma only: in "1,2,3" the Y text is "2,3", left for ParseDecimalIn to
  // judge.
  std::string_view xText = text.substr(0, comma), yText = text.substr(comma + 1);
  if (blanksAllowed) {
    xText = Trimmed(xText);
    yText = Trimmed(yText);
  }
  const auto x = ParseDecimalIn(xText, INT32_MIN, INT32_MAX);
  const auto y = ParseDecimalIn(yText, INT32_MIN, INT32_MAX);
  if (!x || !y) return std::nullopt;
  return TSquare{static_cast<int32_t>(*x), static_cast<int32_t>(*y)};
}

}  // namespace

std::string SquareText(int x, int y) {
  return std::to_string(x) + "," + std::to_string(y);
}

std::optional<TSquare> ParseSquareText(std::string_view text) {
  return ParseSquare(text, false);
}

std::optional<TSquare> ParseSpacedSquareText(std::string_view text) {
  return ParseSquare(text, true);
}

}  // namespace zarvo
