// zarvo openings as a user runs it: a suite zarvo match reads back, the same for the same seed,
// and bad usage.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "match/game_record.h"
#include "match/match_folder.h"
#include "match/openings.h"
#include "tests/test_support.h"
#include "tests/zarvo/run_tool.h"

namespace zarvo {
namespace {

using testing::RunTool;
using testing::TTempDir;

// Runs the tool twice with the same options, once writing to a file and once to standard output,
// then checks that the file parses back as a suite and that both runs agree from the "# seed" line
// on.
TEST(OpeningsTool, WritesASuiteTheMatchReadsBackTheSameForTheSameSeed) {
  TTempDir dir;
  // "--out" and its path come last, so dropping the final two entries leaves the same options
  // aimed at standard output.
  const std::vector<std::string> args = {"openings",
                                         "--seed",
                                         "3",
                                         "--candidates",
                                         "4",
                                         "--depth",
                                         "2",
                                         "--play-depths",
                                         "1,2",
                                         "--band",
                                         "5000",
                                         "--out",
                                         (dir / "a.txt").string()};
  const testing::TRun run = RunTool(args);
  ASSERT_EQ(run.Status, 0) << run.Err;
  // Progress goes to standard error; with --candidates 4 the last progress line reads 4/4.
  EXPECT_NE(run.Err.find("candidate 4/4 "), std::string::npos) << run.Err;
  const std::string text = dir.Read("a.txt");
  EXPECT_TRUE(
      text.starts_with("# Openings the deep search judges close to even, made by:\n"
                       "# zarvo openings --seed 3 --candidates 4 --depth 2"))
      << text;

  std::istringstream in(text);
  std::string error;
  const auto openings = match::ParseOpenings(in, error);
  ASSERT_TRUE(openings) << error;
  // The header's count of openings must match what ParseOpenings read back.
  EXPECT_NE(text.find("# " + std::to_string(openings->size()) + " openings;"), std::string::npos)
      << text;

  // The same options to standard output: the same suite, byte for byte, but for the command line.
  std::vector<std::string> toStdout(args.begin(), args.end() - 2);
  const testing::TRun again = RunTool(toStdout);
  ASSERT_EQ(again.Status, 0) << again.Err;
  // Cuts each suite at its first "\n# seed", so the header lines before it, which echo the command
  // line with or without --out, stay out of the comparison.
  const auto body = [](const std::string& suite) { return suite.substr(suite.find("\n# seed")); };
  EXPECT_EQ(body(again.Out), body(text));
}

// Pair k of a match in dir/match: opening `stones`, engines p and q with colours swapped; q wins
// the second game when decided, else x wins both.
void WritePair(const TTempDir& dir, const std::string& match, int pair, const char* stones,
               bool decided) {
  // create_directories also succeeds on an existing folder, so several pairs can be written into
  // one match folder.
  std::filesystem::create_directories(dir / match);
  // Pair k holds games 2k+1 and 2k+2; for example, pair 1 is games 3 and 4.
  for (int game = 2 * pair + 1; game <= 2 * pair + 2; ++game) {
    match::TGameRecord record;
    record.Number = game;
    std::istringstream in(stones);
    std::string error;
    // The stones are read as a one-line suite and its first opening is taken; the result is
    // dereferenced unchecked, so `stones` must parse.
    record.Opening = match::ParseOpenings(in, error)->front();
    const std::string p = "p", q = "q";
    // In odd games p plays x, and in even games the colours swap so q plays x.
    record.XEngine = game % 2 ? p : q;
    record.OEngine = game % 2 ? q : p;
    // The odd game always goes to x, that is p; the even game goes to o, again p, only when
    // decided. So a decided pair is two wins for p, and an undecided pair is one win each.
    const bool xWins = game % 2 || !decided;
    record.Outcome = xWins ? match::TOutcome::XWins : match::TOutcome::OWins;
    record.Reason = match::TEndReason::Resigned;
    // File names come from the game number, so the pairs written into one folder never overwrite
    // each other.
    dir.Write(match + "/" + match::GameFileName(game, ".txt"), match::RecordText(record));
  }
}

TEST(OpeningsTool, KeepsTheRecordedOpeningsThatDecidedTheirPairs) {
  TTempDir dir;
  // "9,9 10,10 8,8" decides 2 of 3 pairs over two matches, "9,9 10,9" 1 of 4.
  WritePair(dir, "one", 0, "9,9 10,10 8,8", true);
  WritePair(dir, "one", 1, "9,9 10,9", false);
  WritePair(dir, "one", 2, "9,9 10,9", true);
  WritePair(dir, "two", 0, "9,9 10,10 8,8", false);
  WritePair(dir, "two", 1, "9,9 10,9", false);
  WritePair(dir, "two", 2, "9,9 10,10 8,8", true);
  WritePair(dir, "two", 3, "9,9 10,9", false);
  // Opening 9,9 10,10 8,8 has 3 pairs with 2 decided (66.7 %), while 9,9 10,9 has 4 pairs with 1
  // decided (25 %). With --min-pairs 3 and --min-decided 50, only the first passes.
  const testing::TRun run =
      RunTool({"openings", "--from-records", (dir / "one").string(), "--from-records",
               (dir / "two").string(), "--min-pairs", "3", "--min-decided", "50"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  // Across both matches 3 of 7 pairs are decided, which gives 42.9 %; the kept opening's own share
  // is 2 of 3, or 66.7 %.
  EXPECT_NE(run.Err.find("1 of 2 openings kept; pairs decided 42.9 % of 7 in all, 66.7 % of 3"),
            std::string::npos)
      << run.Err;
  std::istringstream in(run.Out);
  std::string error;
  const auto openings = match::ParseOpenings(in, error);
  ASSERT_TRUE(openings) << error;
  ASSERT_EQ(openings->size(), 1u) << run.Out;
  EXPECT_EQ(openings->front(), (match::TOpening{{9, 9}, {10, 10}, {8, 8}}));
  // Each kept line is followed, after "#", by its pair count and its decided count: here 3 and 2.
  EXPECT_NE(run.Out.find("9,9 10,10 8,8  # 3 2\n"), std::string::npos) << run.Out;
}

TEST(OpeningsTool, RefusesBadUsageAndAnUnwritableOutput) {
  TTempDir dir;
  // bad.txt's opening places 9,9 twice, and "empty" is a folder holding no records; both are used
  // as --from-records inputs below.
  dir.Write("bad.txt", "Game: 1\nOpening: 9,9 9,9\n");
  std::filesystem::create_directories(dir / "empty");
  const struct {
    std::vector<std::string> Args;
    // In this table, 2 marks a rejected option or combination of options, and 1 marks a file that
    // cannot be read or written or that yields no opening.
    int Status;
    std::string Names;  // what the message must name
  } cases[] = {
      {{"openings", "--frobnicate"}, 2, "--frobnicate"},
      {{"openings", "--depth"}, 2, "--depth"},
      {{"openings", "--depth", "0"}, 2, "--depth"},
      {{"openings", "--depth", "21"}, 2, "--depth"},
      {{"openings", "--seed", "-1"}, 2, "--seed"},
      {{"openings", "--candidates", "many"}, 2, "--candidates"},
      {{"openings", "--candidates", "0"}, 2, "--candidates"},  // would judge nothing
      {{"openings", "--max-stones", "9"}, 2, "--max-stones"},
      {{"openings", "--min-stones", "5", "--max-stones", "4"}, 2, "--min-stones"},
      {{"openings", "--radius", "10"}, 2, "--radius"},
      {{"openings", "--band", "-5"}, 2, "--band"},
      {{"openings", "--play-depths", "5"}, 2, "--play-depths"},
      {{"openings", "--play-depths", "6,6"}, 2, "--play-depths"},
      {{"openings", "--play-depths", "5,,7"}, 2, "--play-depths"},
      {{"openings", "--play-depths", "5,21"}, 2, "--play-depths"},
      {{"openings", "--out", ""}, 2, "--out"},
      {{"openings", "--out", (dir / "missing" / "suite.txt").string()}, 1, "suite.txt"},
      {{"openings", "--out", dir.Path().string()}, 1, "cannot write"},
      {{"openings", "--min-decided", "30"}, 2, "--from-records"},
      {{"openings", "--from-records", (dir / "bad.txt").string(), "--seed", "2"}, 2, "--from"},
      {{"openings", "--from-records", ""}, 2, "--from-records"},
      {{"openings", "--from-records", "x", "--min-decided", "101"}, 2, "--min-decided"},
      {{"openings", "--from-records", "x", "--min-pairs", "0"}, 2, "--min-pairs"},
      {{"openings", "--from-records", (dir / "bad.txt").string()}, 1, "bad.txt"},
      {{"openings", "--from-records", (dir / "none").string()}, 1, "none"},
      {{"openings", "--from-records", (dir / "empty").string()}, 1, "no opening"},
  };
  for (const auto& c : cases) {
    const testing::TRun run = RunTool(c.Args);
    EXPECT_EQ(run.Status, c.Status) << c.Args.back();
    EXPECT_NE(run.Err.find(c.Names), std::string::npos) << run.Err;
    // Every refusal must leave standard output empty, so no partial suite ever reaches it.
    EXPECT_TRUE(run.Out.empty()) << c.Args.back();
  }
}

}  // namespace
}  // namespace zarvo
