// Blocks of zeroed pages: every byte zero and writable whatever the size, and a block of whole
// 2 MB pages placed on their boundary, where the system can back it with pages of that size.
#include "base/zeroed_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace zarvo {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

TEST(ZeroedPages, EveryByteZeroAndWritable) {
  for (const std::size_t bytes : {std::size_t{1}, std::size_t{4096}, kHugePage - 64, kHugePage,
                                  3 * kHugePage, kHugePage + 4096}) {
    TZeroedPages pages(bytes);
    ASSERT_NE(pages.Data(), nullptr) << bytes;
    EXPECT_EQ(pages.Bytes(), bytes);
    auto* const first = static_cast<unsigned char*>(pages.Data());
    EXPECT_TRUE(std::all_of(first, first + bytes, [](unsigned char b) { return b == 0; })) << bytes;
    std::fill(first, first + bytes, 0xA5);  // a short block would fault here
    EXPECT_EQ(first[bytes - 1], 0xA5);

    TZeroedPages moved = std::move(pages);
    EXPECT_EQ(pages.Data(), nullptr);
    EXPECT_EQ(moved.Data(), first);
  }
}

#ifndef _WIN32
TEST(ZeroedPages, WholeLargePagesStartOnTheirBoundary) {
  for (const std::size_t bytes : {kHugePage, 8 * kHugePage}) {
    const TZeroedPages pages(bytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pages.Data()) % kHugePage, 0u) << bytes;
  }
}
#endif

}  // namespace
}  // namespace zarvo
