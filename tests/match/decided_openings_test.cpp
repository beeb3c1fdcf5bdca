// Which recorded openings decided their game pairs: pairs found as 'zarvo match' plays them,
// anything else set apart, and the openings kept by their share of decided pairs.
#include "match/decided_openings.h"

#include <gtest/gtest.h>

namespace zarvo::match {
namespace {

const TOpening kA{{9, 9}, {10, 10}, {8, 10}};
const TOpening kB{{9, 9}, {10, 9}};

TGameRecord Game(int number, const TOpening& opening, std::string x, std::string o,
                 TOutcome outcome) {
  TGameRecord game;
  game.Number = number;
  game.Opening = opening;
  game.XEngine = std::move(x);
  game.OEngine = std::move(o);
  game.Outcome = outcome;
  return game;
}

TEST(DecidedOpenings, CountsPairsWonOrOutscoredByOneEngine) {
  using enum TOutcome;
  TPairTally tally;
  tally.AddMatch({
      // Listed out of order: pairs are found by number.
      Game(2, kA, "new", "old", OWins),  // old wins both: decided
      Game(1, kA, "old", "new", XWins),
      Game(3, kA, "new", "old", XWins),  // each wins with x: split
      Game(4, kA, "old", "new", XWins),
      Game(5, kB, "new", "old", Draw),  // a draw and a win: decided
      Game(6, kB, "old", "new", OWins),
      Game(7, kB, "new", "old", XWins),  // its partner has another opening
      Game(8, kA, "old", "new", XWins),
      Game(9, kA, "new", "new", XWins),  // one engine on both sides
      Game(10, kA, "new", "new", OWins),
      Game(11, kA, "new", "old", XWins),  // its partner never finished
      Game(14, kB, "old", "new", XWins),  // nor did this one's
  });
  tally.AddMatch({Game(1, kB, "a", "b", XWins), Game(2, kB, "b", "a", XWins)});

  ASSERT_EQ(tally.Openings().size(), 2u);
  EXPECT_EQ(tally.Openings()[0].Stones, kA);  // first seen first
  EXPECT_EQ(tally.Openings()[0].Pairs, 2);
  EXPECT_EQ(tally.Openings()[0].Decided, 1);
  EXPECT_EQ(tally.Openings()[1].Pairs, 2);
  EXPECT_EQ(tally.Openings()[1].Decided, 1);
  EXPECT_EQ(tally.Pairs(), 4);
  EXPECT_EQ(tally.Decided(), 2);
  EXPECT_EQ(tally.UnpairedGames(), 6);
}

TEST(DecidedOpenings, AGameNumberRecordedTwiceLeavesItsPairOut) {
  TPairTally tally;
  tally.AddMatch({Game(1, kA, "p", "q", TOutcome::XWins), Game(1, kA, "p", "q", TOutcome::OWins),
                  Game(2, kA, "q", "p", TOutcome::XWins)});
  EXPECT_EQ(tally.Pairs(), 0);
  EXPECT_EQ(tally.UnpairedGames(), 2);
}

TEST(DecidedOpenings, KeepsOpeningsByPairsAndShareDecided) {
  using enum TOutcome;
  TPairTally tally;
  // kA: 1 of 4 pairs decided (25 %); kB: 1 of 2 (50 %).
  std::vector<TGameRecord> games;
  for (int pair = 0; pair < 6; ++pair) {
    const TOpening& opening = pair < 4 ? kA : kB;
    const bool decided = pair == 0 || pair == 4;
    games.push_back(Game(2 * pair + 1, opening, "p", "q", XWins));
    games.push_back(Game(2 * pair + 2, opening, "q", "p", decided ? OWins : XWins));
  }
  tally.AddMatch(games);

  const struct {
    int MinPairs, MinPercent;
    std::vector<TOpening> Kept;
  } cases[] = {
      {1, 0, {kA, kB}}, {1, 25, {kA, kB}}, {1, 26, {kB}}, {3, 25, {kA}}, {1, 50, {kB}}, {1, 51, {}},
  };
  for (const auto& c : cases) {
    std::vector<TOpening> kept;
    for (const TOpeningPairs& opening : DecidedOpenings(tally, c.MinPairs, c.MinPercent))
      kept.push_back(opening.Stones);
    EXPECT_EQ(kept, c.Kept) << c.MinPairs << " pairs, " << c.MinPercent << " %";
  }
}

}  // namespace
}  // namespace zarvo::match
