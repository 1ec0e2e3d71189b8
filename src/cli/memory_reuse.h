#pragma once

namespace hv::cli {

/// Tells the allocator to keep the memory the program frees for its next allocations instead of
/// handing large blocks back to the system at once. A run over a library of maps allocates the
/// same large buffers for every map (the decoded rows, the map being averaged, the sampler's
/// tables: a few megabytes each); handed back after each map, they come back as fresh pages that
/// the kernel maps and zeroes again, which cost a map as much processor time as decoding it.
/// Process-wide, so only a program's start calls it; where the allocator is not the GNU C
/// library's it does nothing.
void KeepFreedMemoryForReuse();

}  // namespace hv::cli
