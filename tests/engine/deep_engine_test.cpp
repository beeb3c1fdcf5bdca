// The deep engine's game start: the table's pages are supplied by the system before the first
// move, so that no move's time goes to page faults (a fault on a large page can stall a search
// for tens of milliseconds where the system has to gather one).
#include "engine/deep_engine.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "tests/test_support.h"

namespace zarvo {
namespace {

TEST(DeepEngine, NewGameHasTheTablesPagesSupplied) {
  if (!testing::ResidentBytes()) GTEST_SKIP() << "the system does not tell resident memory";
  constexpr std::size_t kTableBytes = std::size_t{32} << 20;
  TDeepEngine engine(kTableBytes);
  const int64_t before = *testing::ResidentBytes();
  engine.NewGame();
  EXPECT_GT(*testing::ResidentBytes() - before, int64_t{30} << 20);
}

}  // namespace
}  // namespace zarvo
