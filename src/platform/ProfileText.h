#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Sections and keys compare without regard to case, as registry names do.
struct CaseInsensitiveLess {
    bool operator()(std::string_view a, std::string_view b) const;
    using is_transparent = void;
};

using ProfileSection = std::map<std::string, std::string, CaseInsensitiveLess>;
using ProfileData = std::map<std::string, ProfileSection, CaseInsensitiveLess>;

// The profile file: "[section]" lines (backslashes kept) and "key=value" lines; values
// escaped with \\ \n \r \t \xHH; lines starting with ';' or '#' are comments.
struct ProfileFile {
    ProfileData data;
    // Lines the reader could not take, written back as they stand. Those before the first
    // section stay there; the others follow the last section, so that keys under a broken
    // header never join another section, and win over the values saved since once the
    // header is mended.
    std::vector<std::string> keptHead;
    std::vector<std::string> keptTail;

    bool operator==(const ProfileFile&) const = default;
};

// A line it cannot take is kept and described in problems.
ProfileFile ParseProfileText(std::string_view text, std::vector<std::string>& problems);
std::string SerializeProfile(const ProfileFile& file);

std::string EscapeProfileValue(std::string_view raw);
// False when the text holds a bad escape; what decoded is still returned.
bool UnescapeProfileValue(std::string_view text, std::string& raw);

}  // namespace corvane
