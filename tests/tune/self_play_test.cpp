// Self-play for training data: the random plies never throw a game away, and a game depends on
// its number and the settings alone.
#include "tune/self_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "tests/deep/deep_test_support.h"

namespace zarvo::tune {
namespace {

using deep::SquareAt;
using deep::TSquareIndex;

std::string Squares(const std::vector<TSquareIndex>& squares) {
  std::string text;
  for (const TSquareIndex s : squares)
    text += std::to_string(deep::SquareX(s)) + "," + std::to_string(deep::SquareY(s)) + " ";
  return text;
}

TEST(SelfPlayData, RandomPliesAreOnlyMovesThatDoNotLoseAtOnce) {
  // Each position with x to move and the squares a random ply may take: the moves that keep the
  // game, when the opponent threatens; otherwise every square near the stones.
  const struct {
    const char* Name;
    std::initializer_list<std::string_view> Rows;
    std::set<std::pair<int, int>> Allowed;  // empty: any empty square near the stones
    bool OneChoice;
  } cases[] = {
      {"x's open four against o's four: x's five first",
       {"", "", "", "", "", "", "", "", "", "", ".....xxxx", "", "", "", "", "ooo.o"},
       {{4, 10}, {9, 10}},
       true},
      {"o's four: its block",
       {"", "", "", "", "", "....xoooo", "", "", "", "", "", "", "", "", "", "...x"},
       {{9, 5}},
       true},
      {"o's open three: an end of it",
       {"", "", "", "...x", "", "", "", "", "........ooo", "", "", "", "", "", "", "...x.......x"},
       {{7, 8}, {11, 8}},
       false},
      {"o's four-four to come: its square or an end of either four",
       {"ooo", "...o", "...o", "...o", "", "...x", "", "", "", "", "", "", ".................x", "",
        "", "...............x"},
       {{3, 0}, {4, 0}, {3, 4}},
       false},
      {"a quiet opening",
       {"", "", "", "", "", "", "", ".........o", "", "", "", "........x", "..........x"},
       {},
       false},
  };
  for (const auto& c : cases) {
    deep::TDeepBoard board = deep::testing::BoardOf(c.Rows, 'x');
    const deep::TDeepBoard before = board;
    deep::TThreatSolver solver;
    const std::vector<TSquareIndex> choices = RandomPlyChoices(board, solver);
    EXPECT_TRUE(board.SameAs(before)) << c.Name;
    ASSERT_FALSE(choices.empty()) << c.Name;
    EXPECT_LE(choices.size(), static_cast<std::size_t>(kRandomPlyWidth)) << c.Name;
    if (c.OneChoice) {
      EXPECT_EQ(choices.size(), 1u) << c.Name << ": " << Squares(choices);
    }
    if (c.Allowed.empty()) {
      EXPECT_GE(choices.size(), 2u) << c.Name << ": nothing to draw from";
    }
    const std::set<TSquareIndex> distinct(choices.begin(), choices.end());
    EXPECT_EQ(distinct.size(), choices.size()) << c.Name << ": " << Squares(choices);
    for (const TSquareIndex square : choices) {
      const int x = deep::SquareX(square), y = deep::SquareY(square);
      EXPECT_TRUE(board.OnBoard(x, y) && board.IsEmpty(square) && board.IsNearStones(square))
          << c.Name << ": " << Squares(choices);
      if (!c.Allowed.empty()) {
        EXPECT_TRUE(c.Allowed.contains({x, y})) << c.Name << ": " << Squares(choices);
      }
    }
  }
}

TEST(SelfPlayData, GamesSeedsDifferForEveryGameAndSeed) {
  std::set<uint32_t> seeds;
  for (uint32_t seed = 0; seed < 4; ++seed)
    for (int number = 1; number <= 250; ++number) seeds.insert(GameSeed(seed, number));
  EXPECT_EQ(seeds.size(), 1000u);
}

}  // namespace
}  // namespace zarvo::tune
