/*
 * Reads and writes a list's column widths and order as two binary values in the profile's
 * "Preferences" section, and works out screen orders when hidden columns change. The loader
 * decodes widths as two-byte big-endian values and the order as four-byte little-endian entries,
 * and the saver writes them back in the same layout. SoundColumnOrder is the shared repair step:
 * loading, merging and showing a column all pass their orders through it. MergeColumnOrder and
 * OrderWithColumnShown work on index vectors only and take the column count from hidden.size().
 */
#include "presentation/ListColumnLayout.h"

#include <algorithm>
#include <cstdint>

#include "platform/ProfileStore.h"

namespace corvane {
namespace {

constexpr const char* kSection = "Preferences";
// What earlier versions saved for a column without a width of its own.
constexpr int kSavedNoWidth = 0xFFFF;

}  // namespace

std::vector<int> SoundColumnOrder(const std::vector<int>& order, int columns) {
    // taken marks the columns already emitted. A negative count gives an empty vector, so both
    // loops do nothing and the result is empty.
    std::vector<bool> taken(static_cast<size_t>(std::max(columns, 0)), false);
    std::vector<int> sound;
    for (const int c : order) {
        // Entries out of range and repeats are dropped, and the first occurrence wins. Example:
        // order {2, 0, 2, 7} with 3 columns gives {2, 0} here, then the second loop appends 1,
        // giving {2, 0, 1}.
        if (c >= 0 && c < columns && !taken[c]) {
            taken[c] = true;
            sound.push_back(c);
        }
    }
    for (int c = 0; c < columns; ++c) {
        if (!taken[c]) {
            sound.push_back(c);
        }
    }
    return sound;
}

ListColumnLayout LoadListColumnLayout(const CProfileStore& profile, const std::string& widthsKey,
                                      const std::string& orderKey, int columns) {
    ListColumnLayout layout;
    std::vector<uint8_t> bytes;
    profile.GetProfileBinary(kSection, widthsKey, bytes);
    for (int c = 0; c < columns; ++c) {
        const size_t at = 2 * static_cast<size_t>(c);
        // A column whose two bytes lie past the end of the value reads as the old no-width marker,
        // so a short or missing value gives kNoWidth for the remaining columns. Example: bytes
        // {0x01, 0x2C} give 300 for column 0.
        const int width = at + 1 < bytes.size() ? bytes[at] << 8 | bytes[at + 1] : kSavedNoWidth;
        layout.widths.push_back(width == kSavedNoWidth ? ListColumnLayout::kNoWidth : width);
    }
    bytes.clear();
    profile.GetProfileBinary(kSection, orderKey, bytes);
    std::vector<int> saved;
    // Trailing bytes that do not make a whole entry are ignored. The cast to int32_t brings
    // negative values back as negative, so SoundColumnOrder drops them.
    for (size_t at = 0; at + 3 < bytes.size(); at += 4) {
        const uint32_t v = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                           static_cast<uint32_t>(bytes[at + 3]) << 24;
        saved.push_back(static_cast<int32_t>(v));
    }
    layout.order = SoundColumnOrder(saved, columns);
    return layout;
}

bool SaveListColumnLayout(CProfileStore& profile, const std::string& widthsKey,
                          const std::string& orderKey, const ListColumnLayout& layout) {
    // An empty order counts as success and leaves both stored values untouched.
    if (layout.order.empty()) {
        return true;
    }
    std::vector<uint8_t> widths;
    for (const int w : layout.widths) {
        if (w == ListColumnLayout::kNoWidth) {
            break;
        }
        // Clamping below kSavedNoWidth keeps a real width from being read back as no width.
        const int clamped = std::clamp(w, 0, kSavedNoWidth - 1);
        widths.push_back(static_cast<uint8_t>(clamped >> 8));
        widths.push_back(static_cast<uint8_t>(clamped));
    }
    std::vector<uint8_t> order;
    for (const int c : layout.order) {
        const auto v = static_cast<uint32_t>(c);
        for (int shift = 0; shift < 32; shift += 8) {
            order.push_back(static_cast<uint8_t>(v >> shift));
        }
    }
    // Both writes happen while the batch is open. The result is true only when both writes and
    // Close report success.
    CProfileStore::Batch batch(profile);
    const bool w = profile.WriteProfileBinary(kSection, widthsKey, widths);
    const bool o = profile.WriteProfileBinary(kSection, orderKey, order);
    return batch.Close() && w && o;
}

std::vector<int> MergeColumnOrder(const std::vector<int>& saved, const std::vector<int>& shown,
                                  const std::vector<bool>& hidden) {
    const int columns = static_cast<int>(hidden.size());
    // The saved order is repaired first so that every place indexes hidden[] within range.
    std::vector<int> merged = SoundColumnOrder(saved, columns);
    auto next = shown.begin();
    // Hidden columns keep their places, and each other place takes the next valid shown entry.
    // Example: saved {0,1,2}, hidden {F,T,F}, shown {2,0} gives {2,1,0}.
    for (int& place : merged) {
        if (hidden[place]) {
            continue;
        }
        while (next != shown.end() && (*next < 0 || *next >= columns || hidden[*next])) {
            ++next;
        }
        if (next != shown.end()) {
            place = *next++;
        }
    }
    // If shown runs short or repeats a column, places keep old values or hold duplicates. This
    // pass drops the repeats and appends any columns that are missing.
    return SoundColumnOrder(merged, columns);
}

std::vector<int> OrderWithColumnShown(const std::vector<int>& screen, const std::vector<int>& saved,
                                      const std::vector<bool>& hidden, int column) {
    const int columns = static_cast<int>(hidden.size());
    // before counts the shown columns ahead of column in the repaired saved order.
    int before = 0;
    for (const int c : SoundColumnOrder(saved, columns)) {
        if (c == column) {
            break;
        }
        before += hidden[c] ? 0 : 1;
    }
    std::vector<int> order;
    bool placed = before == 0;
    if (placed) {
        order.push_back(column);
    }
    int shownSoFar = 0;
    for (const int c : SoundColumnOrder(screen, columns)) {
        if (c == column) {
            continue;
        }
        order.push_back(c);
        // Hidden columns pass through without being counted. Example: hidden {F,F,T,F}, column 2,
        // saved {0,2,1,3} gives before = 1. Screen {3,0,2,1} then gives {3,2,0,1}.
        if (!hidden[c] && ++shownSoFar == before && !placed) {
            order.push_back(column);
            placed = true;
        }
    }
    // When the screen has fewer shown columns than before, the column goes last.
    if (!placed) {
        order.push_back(column);
    }
    return order;
}

}  // namespace corvane
