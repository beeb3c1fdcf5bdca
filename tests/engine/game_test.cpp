// The game every front end hands to an engine, and the two engines answering through the one
// interface.
#include "engine/game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/stones.h"
#include "engine/classic_engine.h"
#include "engine/deep_engine.h"
#include "pbrain/brain_board.h"
#include "tests/test_support.h"

namespace zarvo {
namespace {

TEST(Game, KeepsTheStonesInOrderAndRefusesTakenOrOffBoardSquares) {
  TGame game(15, 16, deep::TRule::Renju);
  EXPECT_TRUE(game.Play({7, 7}));
  EXPECT_TRUE(game.Play({8, 8}));
  EXPECT_EQ(game.ToMove(), TSide::X);
  for (const TSquare refused : {TSquare{7, 7}, TSquare{15, 0}, TSquare{0, 16}, TSquare{-1, 3}})
    EXPECT_FALSE(game.Play(refused)) << refused.X << "," << refused.Y;
  EXPECT_TRUE(game.Play({14, 15}));  // the far corner of a 15 x 16 board
  EXPECT_EQ(game.Moves(),
            (std::vector<TGameMove>{{{7, 7}, TSide::X}, {{8, 8}, TSide::O}, {{14, 15}, TSide::X}}));
  EXPECT_EQ(game.At({8, 8}), TSide::O);
  EXPECT_EQ(game.At({9, 9}), std::nullopt);
  EXPECT_EQ(game.ToMove(), TSide::O);
  EXPECT_EQ(game.FirstEmpty(), (TSquare{0, 0}));
}

TEST(Game, ListsAndBoardFilesBecomeGames) {
  // A refused stone keeps its place in the turn order: the stones after it keep their colours.
  const TGame listed =
      GameOfStones({{9, 9}, {9, 9}, {10, 10}, {40, 2}}, 20, 20, deep::TRule::Freestyle);
  EXPECT_EQ(listed.Moves(), (std::vector<TGameMove>{{{9, 9}, TSide::X}, {{10, 10}, TSide::X}}));
  EXPECT_EQ(listed.ToMove(), TSide::X);  // after four stones listed

  TBoardText text;
  text.RowCount = 3;
  text.Rows[0] = "..o";
  text.Rows[1] = "x.x";
  text.Rows[2] = "...................o";  // beyond a 15 x 15 board
  struct Case {
    int Side;
    int Width;
    TSide ToMove;
    int Stones;
  } const cases[] = {
      {-1, 20, TSide::X, 4},       // as many x's as o's: x to move
      {kStoneO, 20, TSide::O, 4},  // the file's side holds even against the counts
      {-1, 15, TSide::O, 3},       // the stone off the board neither stands nor counts
  };
  for (const Case& c : cases) {
    const TGame game = GameOfBoardText(text, c.Side, c.Width, c.Width, deep::TRule::Freestyle);
    EXPECT_EQ(game.ToMove(), c.ToMove) << c.Side << " " << c.Width;
    EXPECT_EQ(game.StoneCount(), c.Stones) << c.Side << " " << c.Width;
    EXPECT_EQ(game.Moves().front(), (TGameMove{{2, 0}, TSide::O}));  // reading order
    EXPECT_EQ(BoardTextOf(game).Rows[1].substr(0, 3), "x.x");
  }
}

// The brain protocol says whose stones are whose, not their colours: the engine is o exactly when
// the opponent has one stone more, and the game keeps the order the stones came in.
TEST(Game, TheBrainBoardGivesTheEngineItsColour) {
  TBrainBoard board(15, 15);
  board.Place(7, 7, TOwner::Opponent);
  board.Place(8, 8, TOwner::Own);
  board.Place(6, 6, TOwner::Opponent);
  const TGame second = board.Game(deep::TRule::Renju);
  EXPECT_EQ(second.ToMove(), TSide::O);
  EXPECT_EQ(second.Rule(), deep::TRule::Renju);
  EXPECT_EQ(second.Moves(),
            (std::vector<TGameMove>{{{7, 7}, TSide::X}, {{8, 8}, TSide::O}, {{6, 6}, TSide::X}}));
  board.Place(9, 9, TOwner::Own);
  const TGame first = board.Game(deep::TRule::Freestyle);
  EXPECT_EQ(first.ToMove(), TSide::X);
  EXPECT_EQ(first.At({9, 9}), TSide::X);
  EXPECT_EQ(first.At({7, 7}), TSide::O);
}

// Both engines, asked through the interface, take the five of the side to move, on a smaller
// board too and as either side.
TEST(Game, BothEnginesAnswerTheGameTheyAreGiven) {
  testing::TTempDir folder;
  TClassicEngine classic("/nonexistent/zarvo-test", 1);
  classic.SetWorkDir(folder.Path());
  TDeepEngine deepEngine(std::size_t{1} << 20);
  deepEngine.NewGame();
  struct Case {
    std::vector<TSquare> Stones;
    TSquare Five;
  } const cases[] = {
      // x to move with four in a row, blocked on one end.
      {{{3, 3}, {2, 3}, {4, 3}, {0, 10}, {5, 3}, {14, 14}, {6, 3}, {0, 0}}, {7, 3}},
      // o to move, its four blocked on one end: the other end.
      {{{0, 0}, {7, 9}, {0, 2}, {7, 10}, {0, 4}, {7, 11}, {7, 8}, {7, 12}, {14, 0}}, {7, 13}},
  };
  for (const Case& c : cases) {
    const TGame game = GameOfStones(c.Stones, 15, 15, deep::TRule::Freestyle);
    TThinkRequest request;
    request.BudgetMs = 2000;
    request.Time = {2000, 2000};
    for (TEngine* engine : {static_cast<TEngine*>(&classic), static_cast<TEngine*>(&deepEngine)})
      EXPECT_EQ(engine->Play(game, request), c.Five) << (engine == &classic ? "classic" : "deep");
  }
}

}  // namespace
}  // namespace zarvo
