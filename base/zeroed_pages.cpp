#include "base/zeroed_pages.h"

#include <cstdint>
#include <new>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace zarvo {

#ifndef _WIN32
namespace {

// A block read at random, such as a search's table, runs faster in pages of 2 MB: their
// addresses stay in the processor's translation cache, and the system supplies one in a single
// fault where small pages take 512. A block of whole such pages is placed on their boundaries
// and the system is asked for them; it may keep small pages all the same.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

void* Map(std::size_t bytes) {
  void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) throw std::bad_alloc();
  return data;
}

void* MapAligned(std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  if (bytes >= kHugePage && bytes % kHugePage == 0) {
    // Mapped a page longer, then trimmed to the first boundary inside.
    char* const raw = static_cast<char*>(Map(bytes + kHugePage));
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    const std::size_t head = (kHugePage - address % kHugePage) % kHugePage;
    char* const data = raw + head;
    if (head != 0) munmap(raw, head);
    munmap(data + bytes, kHugePage - head);
    madvise(data, bytes, MADV_HUGEPAGE);
    return data;
  }
#endif
  return Map(bytes);
}

}  // namespace
#endif

TZeroedPages::TZeroedPages(std::size_t bytes) {
  if (bytes == 0) return;
#ifdef _WIN32
  void* data = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (data == nullptr) throw std::bad_alloc();
#else
  void* data = MapAligned(bytes);
#endif
  data_ = data;
  bytes_ = bytes;
}

void TZeroedPages::Populate() {
  // The smallest page there is: a write to each reaches every page, whatever their size.
  constexpr std::size_t kSmallPage = 4096;
  volatile char* const bytes = static_cast<char*>(data_);
  for (std::size_t offset = 0; offset < bytes_; offset += kSmallPage) bytes[offset] = 0;
}

TZeroedPages::~TZeroedPages() {
  Release();
}

TZeroedPages::TZeroedPages(TZeroedPages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

TZeroedPages& TZeroedPages::operator=(TZeroedPages&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

void TZeroedPages::Release() noexcept {
  if (data_ == nullptr) return;
#ifdef _WIN32
  VirtualFree(data_, 0, MEM_RELEASE);
#else
  munmap(data_, bytes_);
#endif
  data_ = nullptr;
  bytes_ = 0;
}

}  // namespace zarvo
