#include "app/ProcessHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace app {

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kOwnAllocator = false;
#else
constexpr bool kOwnAllocator = true;
#endif
#else
constexpr bool kOwnAllocator = true;
#endif

}  // namespace

void preferLargePagesForTheHeap() {
    if (!kOwnAllocator) return;
    // Blocks of any size from the heap (none mapped on their own in small pages), never trimmed.
    if (mallopt(M_MMAP_THRESHOLD, 32 << 20) == 0 || mallopt(M_TRIM_THRESHOLD, 64 << 20) == 0) return;
    // The free top of the heap runs from its start to the break. A block from that start up to the
    // next 2 MB boundary is kept and never touched, so that every later block lies in whole 2 MB
    // pages. It is first taken 16 MB longer, which grows the heap without touching the pages past
    // the boundary (a page touched before the advice would keep its 2 MB range in small pages),
    // and cut back once they are advised.
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t topStart = end - mallinfo2().keepcost;
    const std::uintptr_t boundary = (topStart + kLargePage - 1) & ~(kLargePage - 1);
    constexpr std::uintptr_t kHeader = 2 * sizeof(std::size_t);
    constexpr std::uintptr_t kAdvised = std::uintptr_t{16} << 20;
    if (boundary - topStart < 2 * kHeader) return;
    const std::size_t kept = boundary - topStart - kHeader;
    static void* untouched = nullptr;  // reachable: no leak checker counts it
    untouched = malloc(kept + kAdvised);
    const auto block = reinterpret_cast<std::uintptr_t>(untouched);
    if (!untouched) return;
    if (block == topStart + kHeader && reinterpret_cast<std::uintptr_t>(sbrk(0)) >= boundary + kAdvised) {
        madvise(reinterpret_cast<void*>(boundary), kAdvised, MADV_HUGEPAGE);
    }
    untouched = realloc(untouched, kept);  // shrinks in place: the rest joins the free top
    mallopt(M_TOP_PAD, 16 << 20);          // and it grows 16 MB at a time from there
}

}  // namespace app
