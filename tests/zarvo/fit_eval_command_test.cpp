// zarvo fit-eval as a user runs it: weights from a folder of records, and bad input to both fits.
#include <gtest/gtest.h>

#include <string>

#include "tests/record_fixtures.h"
#include "tests/test_support.h"
#include "tests/zarvo/run_tool.h"

namespace zarvo {
namespace {

using testing::ColumnAgainstRowGameText;
using testing::RunTool;
using testing::TTempDir;

TEST(FitEvalTool, PrintsWeightsFittedToAFolderOfRecords) {
  // As 'zarvo match --records DIR --svg DIR' leaves them, and a second match's in a subfolder.
  TTempDir dir;
  testing::WriteTenRecords(dir);
  const testing::TRun run = RunTool({"fit-eval", dir.Path().string()});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(run.Out.starts_with("games 10 (0 left out), positions ")) << run.Out;
  EXPECT_NE(run.Out.find("log loss on the held-out games: a coin 0.6931"), std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("inline constexpr TEvalWeights kEvalWeights = {\n    .Own = {"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("    .Tempo = "), std::string::npos) << run.Out;
}

TEST(FitEvalTool, RefusesABadNumber) {
  TTempDir dir;
  testing::WriteTenRecords(dir);
  struct TCase {
    const char* Option;
    const char* Value;
    const char* Says;
  };
  for (const TCase& c : {TCase{"--search-percent", "101", "a number from 0 to 100"},
                         TCase{"--search-percent", "-1", "a number from 0 to 100"},
                         TCase{"--search-percent", "half", "a number from 0 to 100"},
                         TCase{"--search-percent", "", "a number from 0 to 100"},
                         TCase{"--prior", "0", "a number from 1 to 100000"},
                         TCase{"--prior", "100001", "a number from 1 to 100000"},
                         TCase{"--prior", "1e3", "a number from 1 to 100000"}}) {
    const testing::TRun run = RunTool({"fit-eval", c.Option, c.Value, dir.Path().string()});
    EXPECT_EQ(run.Status, 2) << c.Option << ' ' << c.Value;
    EXPECT_NE(run.Err.find(std::string(c.Option) + " needs " + c.Says), std::string::npos)
        << run.Err;
  }
  EXPECT_EQ(RunTool({"fit-eval", dir.Path().string(), "--search-percent"}).Status, 2);
  EXPECT_EQ(RunTool({"fit-eval", dir.Path().string(), "--prior"}).Status, 2);
}

// Both fits read records the same way and refuse the same input.
TEST(FitTools, RefuseBadInput) {
  TTempDir dir;
  dir.Write("notes.txt", "no record here\n");
  dir.Write("game-1.txt", ColumnAgainstRowGameText(1));
  const struct {
    std::vector<std::string> Args;
    int Status;
  } cases[] = {
      {{}, 2},
      {{"--board", "15", dir.Path().string()}, 2},  // the records say it
      {{"--exact-five", dir.Path().string()}, 2},
      {{"--depth", dir.Path().string()}, 2},
      {{dir.Path().string()}, 1},            // notes.txt is no record
      {{(dir / "game-1.txt").string()}, 1},  // too few games to fit
      {{(dir / "missing.txt").string()}, 1},
  };
  for (const std::string command : {"fit-eval", "fit-order"}) {
    for (const auto& c : cases) {
      std::vector<std::string> args = {command};
      args.insert(args.end(), c.Args.begin(), c.Args.end());
      const testing::TRun run = RunTool(args);
      EXPECT_EQ(run.Status, c.Status) << command << ' ' << args.back();
      EXPECT_FALSE(run.Err.empty()) << command << ' ' << args.back();
    }
  }
}

}  // namespace
}  // namespace zarvo
