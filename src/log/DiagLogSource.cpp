/*
 * Keeps every diagnostic log source in one intrusive list, each with a name, a default level and a
 * level read from the profile. StartDiagLog marks the list as started, and from then on every
 * source that registers or is initialised loads its level from the profile. Printf and the dump
 * functions return early when the level is off. Otherwise they build the line body inside
 * CDiagLogFile::WriteLine, which adds the time prefix and writes the line. The hex and text
 * renderers cut their output to the room they are given and mark the cut with three dots.
 */
#include "log/DiagLogSource.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string_view>

#include "log/DiagLogFile.h"
#include "log/LogLineText.h"
#include "platform/ProfileStore.h"

namespace corvane {
namespace {

// Never destroyed, so sources that outlive static destruction can still unlink.
std::mutex& ListMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

size_t RenderHex(char* out, size_t room, const uint8_t* bytes, size_t count) {
    if (room == 0) {
        return 0;
    }
    size_t n = count;
    bool dots = false;
    // When three characters per byte would not fit, only whole bytes that leave four characters
    // for the dots and the end are written. For example, with room 20 and 10 bytes, 5 bytes give
    // 15 characters and "..." gives 18.
    if (3 * count >= room) {
        // With four characters of room or less, nothing but the end is written, with no dots.
        n = room > 4 ? (room - 4) / 3 : 0;
        dots = room > 4;
    }
    static const char digits[] = "0123456789abcdef";
    size_t used = 0;
    for (size_t i = 0; i < n; ++i) {
        out[used++] = ' ';
        out[used++] = digits[bytes[i] >> 4];
        out[used++] = digits[bytes[i] & 0x0F];
    }
    if (dots) {
        out[used++] = '.';
        out[used++] = '.';
        out[used++] = '.';
    }
    out[used] = '\0';
    return used;
}

size_t RenderText(char* out, size_t room, const uint8_t* bytes, size_t count) {
    // Room must hold at least two quotes, three dots and the end, so with five characters or less
    // only an empty string is written.
    if (room <= 5) {
        if (room > 0) {
            out[0] = '\0';
        }
        return 0;
    }
    static const char digits[] = "0123456789abcdef";
    size_t used = 0;
    out[used++] = '"';
    size_t i = 0;
    // A byte takes at most four characters; the closing quote, dots and end must still fit.
    for (; i < count && room - used > 8; ++i) {
        const uint8_t c = bytes[i];
        const char* escape = nullptr;
        switch (c) {
            case '\t':
                escape = "\\t";
                break;
            case '\n':
                escape = "\\n";
                break;
            case '\f':
                escape = "\\f";
                break;
            case '\r':
                escape = "\\r";
                break;
            case '"':
                escape = "\\\"";
                break;
            case '\\':
                escape = "\\\\";
                break;
            default:
                break;
        }
        if (escape != nullptr) {
            out[used++] = escape[0];
            out[used++] = escape[1];
        } else if (c >= 0x20 && c < 0x7F) {
            out[used++] = static_cast<char>(c);
        } else {
            out[used++] = '\\';
            out[used++] = 'x';
            out[used++] = digits[c >> 4];
            out[used++] = digits[c & 0x0F];
        }
    }
    out[used++] = '"';
    // The dots appear only when bytes were left unrendered. An output that had to stop exactly at
    // the last byte shows none.
    if (i < count) {
        out[used++] = '.';
        out[used++] = '.';
        out[used++] = '.';
    }
    out[used] = '\0';
    return used;
}

}  // namespace

CDiagLogSource* CDiagLogSource::head_ = nullptr;
bool CDiagLogSource::started_ = false;

CDiagLogSource::ListLock::ListLock() {
    ListMutex().lock();
}
CDiagLogSource::ListLock::~ListLock() {
    ListMutex().unlock();
}

CDiagLogSource::CDiagLogSource() {
    Register();
}

CDiagLogSource::CDiagLogSource(const std::string& name, const std::string& description,
                               int defaultLevel, bool dumpAsText) {
    Init(name, description, defaultLevel, dumpAsText);
    Register();
}

CDiagLogSource::~CDiagLogSource() {
    Unregister();
}

void CDiagLogSource::Init(const std::string& name, const std::string& description, int defaultLevel,
                          bool dumpAsText) {
    name_ = name;
    description_ = description;
    // A negative default becomes 0, so SetLevel's fall-back to the default is never negative.
    defaultLevel_ = defaultLevel < 0 ? 0 : defaultLevel;
    dumpAsText_ = dumpAsText;
    // An unnamed source keeps its current level and never reads or writes the profile.
    if (!name_.empty()) {
        level_ = defaultLevel_;
    }
    bool started = false;
    {
        ListLock lock;
        // In the named constructor, Init runs before Register, so the level is loaded by Register
        // rather than here.
        started = started_ && registered_;
    }
    if (started) {
        LoadLevel();
    }
}

void CDiagLogSource::Register() {
    bool started = false;
    {
        ListLock lock;
        // A new source goes to the head of the list, and its level is loaded after the list lock
        // is released.
        next_ = head_;
        head_ = this;
        registered_ = true;
        started = started_;
    }
    if (started) {
        LoadLevel();
    }
}

void CDiagLogSource::Unregister() {
    ListLock lock;
    // The pointer-to-pointer walk unlinks a source at the head or in the middle alike. A source
    // not in the list leaves it unchanged.
    for (CDiagLogSource** link = &head_; *link != nullptr; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
    registered_ = false;
}

bool CDiagLogSource::IsRegistered(const CDiagLogSource* source) {
    for (const CDiagLogSource* s = head_; s != nullptr; s = s->next_) {
        if (s == source) {
            return true;
        }
    }
    return false;
}

void CDiagLogSource::SetLevel(int level) {
    // Any negative level restores the default.
    level_ = level < 0 ? defaultLevel_ : level;
}

void CDiagLogSource::LoadLevel() {
    if (name_.empty()) {
        return;
    }
    const int stored = Profile().GetProfileInt(kLevelSection, name_, defaultLevel_);
    // A negative stored value keeps the current level.
    if (stored >= 0) {
        level_ = stored;
    }
}

void CDiagLogSource::SaveLevel() const {
    if (!name_.empty()) {
        Profile().WriteProfileInt(kLevelSection, name_, Level());
    }
}

void CDiagLogSource::Printf(int level, const char* format, ...) const {
    if (!IsOn(level)) {
        return;
    }
    // Twice the line, so that the cut at the line's end falls on whole characters.
    char text[2 * CDiagLogFile::kLineBuffer];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // A vsnprintf error gives an empty message, and a longer text is cut to the buffer less its
    // end.
    const std::string_view message(text,
                                   n < 0 ? 0 : std::min(static_cast<size_t>(n), sizeof text - 1));
    DiagLogFile().WriteLine(
        name_, [&](char* out, size_t room) -> size_t { return CopyAsLogLine(message, out, room); });
}

void CDiagLogSource::DumpAs(bool text, int level, const char* label, const void* bytes,
                            size_t count) const {
    if (!IsOn(level)) {
        return;
    }
    const auto* data = static_cast<const uint8_t*>(bytes);
    DiagLogFile().WriteLine(name_, [&](char* out, size_t room) -> size_t {
        const int n = std::snprintf(out, room, "%s ", label != nullptr ? label : "");
        // The label and its trailing space are cut to room - 1, and the bytes are rendered into
        // what is left.
        const size_t used = n < 0 ? 0 : std::min(static_cast<size_t>(n), room - 1);
        // Null data with a count writes only the label. Null data with a count of zero reaches the
        // renderers, which read nothing.
        if (data == nullptr && count > 0) {
            return used;
        }
        return used + (text ? RenderText(out + used, room - used, data, count)
                            : RenderHex(out + used, room - used, data, count));
    });
}

void CDiagLogSource::Dump(int level, const char* label, const void* bytes, size_t count) const {
    // The source's dump-as-text setting chooses between the quoted text form and hex.
    DumpAs(dumpAsText_, level, label, bytes, count);
}

void CDiagLogSource::DumpHex(int level, const char* label, const void* bytes, size_t count) const {
    DumpAs(false, level, label, bytes, count);
}

}  // namespace corvane
