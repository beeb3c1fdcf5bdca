// Square values are looked up by the combination of a square's four line patterns: every
// combination has its own index, whatever the directions the patterns lie in.
#include "deep/square_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zarvo::deep {
namespace {

uint16_t Packed(int a, int b, int c, int d) {
  return static_cast<uint16_t>(a | b << 4 | c << 8 | d << 12);
}

TEST(SquareValues, EveryCombinationHasItsOwnIndexInAnyOrder) {
  std::vector<int> seen(kPatternComboCount, 0);
  for (int a = 0; a < kPatternCount; ++a)
    for (int b = 0; b <= a; ++b)
      for (int c = 0; c <= b; ++c)
        for (int d = 0; d <= c; ++d) {
          const int index = PatternCombo(Packed(a, b, c, d));
          ASSERT_GE(index, 0);
          ASSERT_LT(index, kPatternComboCount);
          ++seen[index];
          std::array<int, 4> order = {d, c, b, a};
          do {
            ASSERT_EQ(PatternCombo(Packed(order[0], order[1], order[2], order[3])), index);
          } while (std::next_permutation(order.begin(), order.end()));
        }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kPatternComboCount);
}

}  // namespace
}  // namespace zarvo::deep
