// zarvo fit-order as a user runs it: weights from a folder of records, and bad input.
#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"
#include "tests/zarvo/record_fixtures.h"
#include "tests/zarvo/run_tool.h"

namespace zarvo {
namespace {

using testing::ColumnAgainstRowGameText;
using testing::RunTool;
using testing::TTempDir;

TEST(FitOrderTool, PrintsWeightsFittedToAFolderOfRecords) {
  TTempDir dir;
  std::filesystem::create_directories(dir / "second");
  for (int game = 1; game <= 10; ++game) {
    const std::string name = (game > 5 ? "second/game-" : "game-") + std::to_string(game);
    dir.Write(name + ".txt", ColumnAgainstRowGameText(game));
    dir.Write(name + ".svg", "<svg/>\n");
  }
  const testing::TRun run = RunTool({"fit-order", dir.Path().string()});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(run.Out.starts_with("games 10, positions ")) << run.Out;
  EXPECT_NE(run.Out.find("move played first on the held-out games: current weights "),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("inline constexpr TOrderWeights kOrderWeights = {\n    .Attack = {"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("    .NearOwn = {"), std::string::npos) << run.Out;
}

TEST(FitOrderTool, RefusesBadInput) {
  TTempDir dir;
  dir.Write("notes.txt", "no record here\n");
  dir.Write("game-1.txt", ColumnAgainstRowGameText(1));
  const struct {
    std::vector<std::string> Args;
    int Status;
  } cases[] = {
      {{"fit-order"}, 2},
      {{"fit-order", "--board", "15", dir.Path().string()}, 2},
      {{"fit-order", dir.Path().string()}, 1},            // notes.txt is no record
      {{"fit-order", (dir / "game-1.txt").string()}, 1},  // nothing held out
      {{"fit-order", (dir / "missing.txt").string()}, 1},
  };
  for (const auto& c : cases) {
    const testing::TRun run = RunTool(c.Args);
    EXPECT_EQ(run.Status, c.Status) << c.Args.back();
    EXPECT_FALSE(run.Err.empty()) << c.Args.back();
  }
}

}  // namespace
}  // namespace zarvo
