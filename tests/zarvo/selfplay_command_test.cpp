// zarvo selfplay as a user runs it: the same games from the same seed and in shards, records that
// fit-eval reads as they are, and bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tests/zarvo/run_tool.h"

namespace zarvo {
namespace {

using testing::RunTool;
using testing::TTempDir;

// The files of a folder by name, with their text; the run's counts left out, which a shard
// keeps for its own part.
std::map<std::string, std::string> Records(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name == "selfplay.result") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// The moves of a record, without its number.
std::string MovesOf(const std::string& record) {
  std::string moves;
  for (std::size_t at = record.find("\nMove "); at != std::string::npos;
       at = record.find("\nMove ", at + 1))
    moves += record.substr(at, record.find('\n', at + 1) - at);
  return moves;
}

// Tiny searches: a game takes a fraction of a second.
std::vector<std::string> Args(const TTempDir& dir, const std::string& records,
                              std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"selfplay", "--games",   "7",
                                   "--nodes",  "300",       "--seed",
                                   "5",        "--records", (dir / records).string()};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(SelfPlayTool, TheSameSeedGivesTheSameRecordsWholeOrInShards) {
  TTempDir dir;
  for (const auto& args :
       {Args(dir, "whole"), Args(dir, "again"), Args(dir, "shard0", {"--shard", "0/2"}),
        Args(dir, "shard1", {"--shard", "1/2"}), Args(dir, "seed6", {"--seed", "6"})}) {
    const testing::TRun run = RunTool(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
  }
  const auto whole = Records(dir / "whole");
  ASSERT_EQ(whole.size(), 7u);
  EXPECT_EQ(Records(dir / "again"), whole);
  auto shards = Records(dir / "shard0");
  EXPECT_EQ(shards.size(), 4u);  // games 1, 3, 5, 7
  shards.merge(Records(dir / "shard1"));
  EXPECT_EQ(shards, whole);
  EXPECT_NE(Records(dir / "seed6"), whole);

  const std::string result = dir.Read("shard1/selfplay.result");
  EXPECT_NE(result.find("Shard: 1/2\n"), std::string::npos) << result;
  EXPECT_NE(result.find("Played: 3\n"), std::string::npos) << result;
  EXPECT_NE(result.find("State: finished\n"), std::string::npos) << result;

  // The records as they are: fit-eval reads the folder, the result file beside them included.
  const testing::TRun fit = RunTool({"fit-eval", (dir / "whole").string()});
  EXPECT_EQ(fit.Status, 0) << fit.Err;
  EXPECT_TRUE(fit.Out.starts_with("games 7 (0 left out)")) << fit.Out;
}

TEST(SelfPlayTool, GamesFromOneOpeningDifferByTheirRandomPliesAlone) {
  // Without random plies every game from the opening is the same (nothing carries over from
  // the game before); with them, they differ.
  TTempDir dir;
  dir.Write("one.txt", "10,12 9,7 8,11\n");
  const std::string openings = (dir / "one.txt").string();
  for (const char* plies : {"0", "6"}) {
    const std::string records = std::string("plies") + plies;
    const testing::TRun run = RunTool(
        Args(dir, records, {"--games", "4", "--openings", openings, "--random-plies", plies}));
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::set<std::string> games;
    for (const auto& [name, text] : Records(dir / records)) games.insert(MovesOf(text));
    if (std::string(plies) == "0")
      EXPECT_EQ(games.size(), 1u);
    else
      EXPECT_GT(games.size(), 1u);
  }
}

TEST(SelfPlayTool, RefusesBadInput) {
  TTempDir dir;
  dir.Write("far.txt", "17,17 3,3\n");
  dir.Write("five.txt", "1,1 9,9 2,1 9,10 3,1 9,11 4,1 9,12 5,1\n");
  const std::string records = (dir / "records").string();
  const struct {
    std::vector<std::string> Args;
    int Status;
  } cases[] = {
      {{"selfplay", "--frobnicate"}, 2},
      {{"selfplay", "--games"}, 2},
      {{"selfplay", "--games", "0"}, 2},
      {{"selfplay", "--nodes", "-5"}, 2},
      {{"selfplay", "--nodes", "0"}, 2},  // no bound on a move without --depth
      {{"selfplay", "--depth", "41"}, 2},
      {{"selfplay", "--board", "14"}, 2},
      {{"selfplay", "--random-plies", "21"}, 2},
      {{"selfplay", "--shard", "0/2"}, 2},  // without --records
      {{"selfplay", "--shard", "2/2", "--records", records}, 2},
      {{"selfplay", "--shard", "1/x", "--records", records}, 2},
      {{"selfplay", "--games", "3", "--shard", "3/4", "--records", records}, 2},  // no game
      {{"selfplay", "--openings", (dir / "missing.txt").string()}, 1},
      {{"selfplay", "--openings", dir.Path().string()}, 1},  // a folder
      {{"selfplay", "--openings", (dir / "five.txt").string()}, 1},
      {{"selfplay", "--openings", (dir / "far.txt").string(), "--board", "15"}, 1},
      {{"selfplay", "--games", "1", "--records", (dir / "far.txt" / "sub").string()}, 1},
  };
  for (const auto& c : cases) {
    const testing::TRun run = RunTool(c.Args);
    std::string named;
    for (const std::string& arg : c.Args) named += arg + " ";
    EXPECT_EQ(run.Status, c.Status) << named << run.Err;
    EXPECT_FALSE(run.Err.empty()) << named;
    EXPECT_FALSE(std::filesystem::exists(records)) << named;
  }
}

}  // namespace
}  // namespace zarvo
