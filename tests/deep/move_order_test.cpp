#include "deep/move_order.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "deep_test_support.h"

namespace zarvo::deep {
namespace {

using testing::BoardOf;

std::set<std::pair<int, int>> OrderedSquares(const TDeepBoard& board) {
  std::set<std::pair<int, int>> squares;
  ForEachOrderedSquare(board, MustMeetOpenFour(board), [&](TSquareIndex square) {
    squares.insert({SquareX(square), SquareY(square)});
  });
  return squares;
}

// x's open three on row 5 and a closed three far below it; o's own closed three.
constexpr std::string_view kRow5 = ".....xxx";
constexpr std::string_view kRow12 = ".oxxx";
constexpr std::string_view kRow15 = "..........xooo";

TEST(MoveOrder, AgainstAnOpenThreeOnlyTheSquaresOnItsLinesAndOwnFours) {
  // x's far four squares (5,12 and 6,12) stop nothing of the open three: left out. Under renju
  // x is black, whose threats are left alone (a stone anywhere may change what is forbidden).
  const std::set<std::pair<int, int>> onLines = {{3, 5}, {4, 5},   {8, 5},
                                                 {9, 5}, {14, 15}, {15, 15}};
  std::set<std::pair<int, int>> everyFour = onLines;
  everyFour.insert({{5, 12}, {6, 12}});
  const struct {
    TRule Rule;
    std::set<std::pair<int, int>> Expected;
  } cases[] = {{TRule::Freestyle, onLines}, {TRule::Renju, everyFour}};
  for (const auto& c : cases) {
    const TDeepBoard board =
        BoardOf({"", "", "", "", "", kRow5, "", "", "", "", "", "", kRow12, "", "", kRow15}, 'o',
                kMaxBoardSize, c.Rule);
    ASSERT_TRUE(MustMeetOpenFour(board));
    EXPECT_EQ(OrderedSquares(board), c.Expected) << static_cast<int>(c.Rule);
  }
}

TEST(MoveOrder, AgainstTwoOpenThreesOnlyOwnFoursOrElseEveryFourSquare) {
  // A second open three down column 15: no square lies on the lines of all four open-four
  // squares, so every block loses at once and o's own fours are all that is left.
  const std::string_view column = "...............x";
  const TDeepBoard withFours = BoardOf(
      {"", "", column, column, column, kRow5, "", "", "", "", "", "", kRow12, "", "", kRow15}, 'o');
  const std::set<std::pair<int, int>> ownFours = {{14, 15}, {15, 15}};
  EXPECT_EQ(OrderedSquares(withFours), ownFours);
  // Without a four of its own, o still gets every square where x makes a four: the search
  // proves the loss there rather than finding no move.
  const TDeepBoard withoutFours =
      BoardOf({"", "", column, column, column, kRow5, "", "", "", "", "", "", kRow12}, 'o');
  const std::set<std::pair<int, int>> everyFour = {{3, 5},  {4, 5},  {8, 5},  {9, 5},  {5, 12},
                                                   {6, 12}, {15, 0}, {15, 1}, {15, 5}, {15, 6}};
  EXPECT_EQ(OrderedSquares(withoutFours), everyFour);
}

}  // namespace
}  // namespace zarvo::deep
