// zarvo fit-order as a user runs it: weights from a folder of records (its bad input is tested
// with fit-eval's).
#include <gtest/gtest.h>

#include <string>

#include "tests/record_fixtures.h"
#include "tests/test_support.h"
#include "tests/zarvo/run_tool.h"

namespace zarvo {
namespace {

using testing::RunTool;
using testing::TTempDir;

TEST(FitOrderTool, PrintsWeightsFittedToAFolderOfRecords) {
  TTempDir dir;
  testing::WriteTenRecords(dir);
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

}  // namespace
}  // namespace zarvo
