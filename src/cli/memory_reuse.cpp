#include "cli/memory_reuse.h"

#include <cstdlib>  // defines __GLIBC__ with the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace hv::cli {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // Blocks up to 32 MiB (the most the allocator's heaps take) come from the heaps, not from
    // a mapping of their own that is unmapped when freed; a heap gives memory back only when
    // 256 MiB lie free at its end. The memory a run holds at its peak stays what it was.
    constexpr int kMiB = 1024 * 1024;
    (void)mallopt(M_MMAP_THRESHOLD, 32 * kMiB);
    (void)mallopt(M_TRIM_THRESHOLD, 256 * kMiB);
#endif
}

}  // namespace hv::cli
