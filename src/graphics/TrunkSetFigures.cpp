/*
 * Computes the shown figures in 64-bit arithmetic, so summed counts cannot overflow before the
 * total caps them.
 */
#include "graphics/TrunkSetFigures.h"

#include <algorithm>

namespace corvane {

TrunkSetFigures FiguresOf(const TrunkSetCounts& counts) {
    const auto count = [](int32_t n) { return std::max<int64_t>(n, 0); };
    const int64_t total = count(counts.total);
    const int64_t unavailable =
        std::min(std::max(count(counts.inUse) + count(counts.maint), count(counts.oos)), total);
    // Total 10, allocated 5, in use 3, maintenance 1, out of service 6 gives unavailable 6,
    // allocated 4, idle 0.
    const int64_t allocated = std::min(count(counts.allocated), total - unavailable);
    return {static_cast<int32_t>(total - allocated - unavailable), static_cast<int32_t>(allocated),
            static_cast<int32_t>(unavailable)};
}

}  // namespace corvane
