#pragma once

#include <cstdint>

#include "graphics/TrunkSetObj.h"

namespace corvane {

// The three numbers a trunk set shows, each trunk counted once: idle, allocated, and
// unavailable (in use, in maintenance or out of service). They add up to its total.
struct TrunkSetFigures {
    int32_t idle = 0;
    int32_t allocated = 0;
    int32_t unavailable = 0;

    int32_t Total() const { return idle + allocated + unavailable; }
    friend bool operator==(const TrunkSetFigures&, const TrunkSetFigures&) = default;
};

// The summary counts a trunk out of service apart from its state, and the controller reports
// such a trunk in use: out-of-service trunks are taken to be among the in-use and maintenance
// ones first, and only those beyond them are taken from the idle trunks, then the allocated
// ones. Damaged counts are bounded: a negative count reads as none, and no figure goes
// beyond the total.
TrunkSetFigures FiguresOf(const TrunkSetCounts& counts);

}  // namespace corvane
