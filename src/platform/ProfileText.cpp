/*
 * Parses and writes INI text. Headers start sections of key/value maps, and values are unescaped
 * on read and escaped on write, so a value round-trips even with control characters or edge
 * blanks. Lines the parser cannot use are kept word for word: in keptHead before the first valid
 * header, in keptTail after it. SerializeProfile writes keptHead, then the sections, then
 * keptTail. Blank lines and ';' or '#' comments are skipped, so they do not survive a rewrite.
 */
#include "platform/ProfileText.h"

#include <algorithm>
#include <cctype>

#include "platform/Format.h"

namespace corvane {
namespace {

// A carriage return is stripped only at the end, so CRLF files read like LF files.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Rejects empty names and characters that would end the line or read as a header or an '=' when
// written back.
bool ValidName(std::string_view name) {
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        return c == '\n' || c == '\r' || c == '\0' || c == '=' || c == '[' || c == ']';
    });
}

}  // namespace

// Compares bytes after tolower, so "Main" and "main" are neither less than the other and count as
// the same key.
bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Backslash, newline, CR and tab get letter escapes anywhere. Other control bytes, DEL and a space
// at either end become \xNN; bytes from 0x80 up pass unchanged. For example, "a b " becomes "a
// b\x20".
std::string EscapeProfileValue(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        // In a one-character value the only character is at both ends.
        const bool edge = (i == 0 || i + 1 == raw.size());
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Blanks at either end would be lost to trimming on read.
                if (c < 0x20 || c == 0x7F || (c == ' ' && edge)) {
                    out += StrFormat("\\x%02x", c);
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

// Decoding continues past a bad escape and only reports it through the return value. A trailing
// lone backslash is dropped. An unknown escape such as "\q" keeps the letter. A \x without two hex
// digits drops the 'x' and keeps the following text literally, so "\xg1" gives "g1".
bool UnescapeProfileValue(std::string_view text, std::string& raw) {
    raw.clear();
    bool ok = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\') {
            raw += c;
            continue;
        }
        if (i + 1 >= text.size()) {
            ok = false;
            break;
        }
        const char e = text[++i];
        switch (e) {
            case '\\':
                raw += '\\';
                break;
            case 'n':
                raw += '\n';
                break;
            case 'r':
                raw += '\r';
                break;
            case 't':
                raw += '\t';
                break;
            case 'x': {
                const int hi = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
                const int lo = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
                if (hi < 0 || lo < 0) {
                    ok = false;
                    break;
                }
                // For example, "\x1f" gives 31.
                raw += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                ok = false;
                raw += e;
        }
    }
    return ok;
}

ProfileFile ParseProfileText(std::string_view text, std::vector<std::string>& problems) {
    ProfileFile file;
    ProfileSection* section = nullptr;
    // kept switches to keptTail at the first valid header, so unusable lines above every section
    // stay at the top when saved and all later ones move to the end.
    std::vector<std::string>* kept = &file.keptHead;
    size_t lineNumber = 0;
    size_t badHeaderLine = 0;  // the broken header the lines below stand under
    const auto keep = [&](std::string_view raw, const std::string& what) {
        kept->emplace_back(raw);
        problems.push_back(StrFormat("line %zu: %s; kept as it stands", lineNumber, what.c_str()));
    };
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // A final line with no newline is still read, and a trailing newline leaves the text empty
        // without adding a blank line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // "[ main ]" gives "main"; "[]" and a line missing its closing bracket give an empty
            // name, which ValidName rejects.
            const std::string_view name = line.size() >= 2 && line.back() == ']'
                                              ? Trim(line.substr(1, line.size() - 2))
                                              : std::string_view{};
            if (!ValidName(name)) {
                keep(raw, "bad section header");
                // Clearing the section keeps the keys under a bad header out of the section above
                // it.
                section = nullptr;
                badHeaderLine = lineNumber;
                continue;
            }
            // A repeated header reopens the same map, so its keys merge with the earlier ones.
            section = &file.data[std::string(name)];
            kept = &file.keptTail;
            continue;
        }
        const size_t eq = line.find('=');
        // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c".
        const std::string_view key = eq == std::string_view::npos ? line : Trim(line.substr(0, eq));
        if (eq == std::string_view::npos || !ValidName(key)) {
            keep(raw, "not a key=value line");
            continue;
        }
        if (section == nullptr) {
            keep(raw, badHeaderLine == 0 ? std::string("key outside a section")
                                         : StrFormat("key under the bad section header of line %zu",
                                                     badHeaderLine));
            continue;
        }
        std::string value;
        // A value with a bad escape is still stored with what could be decoded.
        if (!UnescapeProfileValue(Trim(line.substr(eq + 1)), value)) {
            problems.push_back(StrFormat("line %zu: bad escape in value", lineNumber));
        }
        (*section)[std::string(key)] = std::move(value);
    }
    return file;
}

std::string SerializeProfile(const ProfileFile& file) {
    std::string out;
    for (const std::string& line : file.keptHead) {
        out += line + '\n';
    }
    for (const auto& [name, entries] : file.data) {
        // A blank line separates sections, but none is added at the very start of the output.
        if (!out.empty()) {
            out += '\n';
        }
        out += '[' + name + "]\n";
        for (const auto& [key, value] : entries) {
            out += key + '=' + EscapeProfileValue(value) + '\n';
        }
    }
    for (const std::string& line : file.keptTail) {
        out += line + '\n';
    }
    return out;
}

}  // namespace corvane
