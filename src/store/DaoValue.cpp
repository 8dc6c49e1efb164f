/*
 * Converts between the store's column declarations, date text and values. Declared type names map
 * to DaoType and back. Dates are written and read as local-time text in the form "YYYY-MM-DD
 * HH:MM:SS", and DaoValue's accessors coerce between its integer, real and text forms. Reading a
 * date goes from ParseDaoDate to LocalToTime to LocalHourStart, and a per-thread cache of the last
 * local hour lets most conversions skip mktime.
 */
#include "store/DaoValue.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "platform/Format.h"
#include "platform/Utf8Text.h"

namespace corvane {
namespace {

// Lengths are compared first, so "TEXT" never matches "TEXT(10)".
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

// mktime is slow and dates cluster: one cached hour serves most conversions. Zones shift
// on whole hours, or half hours at most, so an hour at a time is exact outside the shift.
struct HourCache {
    // -1 matches no real date, so an empty cache never hits.
    int year = -1, month = -1, day = -1, hour = -1;
    std::time_t start = 0;
    bool valid = false;
};

// The start of a local hour. An hour that comes twice (a backward shift) starts at its first
// coming, whatever was converted before: mktime's own guess follows its previous call.
bool LocalHourStart(int year, int month, int day, int hour, std::time_t& start) {
    bool found = false;
    // Each hour is tried as summer time and as standard time. When both read back as the same
    // hour, which happens in an hour that repeats, the smaller time is kept.
    for (const int dst : {1, 0}) {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_isdst = dst;
        // mktime normalizes tm in place, and the readback check below depends on this.
        const std::time_t t = std::mktime(&tm);
        // Taken with the other offset, the hour reads back as another.
        if (t != static_cast<std::time_t>(-1) && tm.tm_hour == hour && tm.tm_mday == day &&
            (!found || t < start)) {
            start = t;
            found = true;
        }
    }
    return found;
}

bool LocalToTime(int year, int month, int day, int hour, int minute, int second, std::time_t& out) {
    // One cache per thread, so threads never share it and it needs no lock.
    thread_local HourCache cache;
    if (!(cache.valid && cache.year == year && cache.month == month && cache.day == day &&
          cache.hour == hour)) {
        std::time_t start = 0;
        if (!LocalHourStart(year, month, day, hour, start)) {
            // An hour that does not exist locally (a forward shift): take mktime's answer
            // for the full time without caching it.
            std::tm full{};
            full.tm_year = year - 1900;
            full.tm_mon = month - 1;
            full.tm_mday = day;
            full.tm_hour = hour;
            full.tm_min = minute;
            full.tm_sec = second;
            // -1 lets mktime choose the offset itself.
            full.tm_isdst = -1;
            out = std::mktime(&full);
            cache.valid = false;
            // A day the month does not have is no date.
            return out != static_cast<std::time_t>(-1) && full.tm_mon == month - 1 &&
                   full.tm_mday == day;
        }
        cache = {year, month, day, hour, start, true};
    }
    // For 14:37:05 this gives the start of 14:00 plus 2225 seconds. A second of 60 carries into
    // the next minute.
    out = cache.start + minute * 60 + second;
    return true;
}

}  // namespace

// The flag is true only for names the store writes itself, that is, what DeclaredType returns.
// "TEXT(50)" gives Text with width 50; "TEXT(0)", "TEXT()" and "VARCHAR" give Text with the flag
// false.
DaoColumnType ParseDeclaredType(std::string_view declared) {
    const std::string_view d = Trim(declared);
    if (EqualsNoCase(d, "BOOLEAN")) {
        return {DaoType::Boolean, 0, true};
    }
    if (EqualsNoCase(d, "SMALLINT")) {
        return {DaoType::Integer, 0, true};
    }
    if (EqualsNoCase(d, "INTEGER")) {
        return {DaoType::Long, 0, true};
    }
    if (EqualsNoCase(d, "DATETIME")) {
        return {DaoType::Date, 0, true};
    }
    if (d.size() > 6 && EqualsNoCase(d.substr(0, 5), "TEXT(") && d.back() == ')') {
        int width = 0;
        for (const char c : d.substr(5, d.size() - 6)) {
            // Checked before the next digit is added, so the width stays below about 1,000,010 and
            // the int cannot overflow.
            if (c < '0' || c > '9' || width > 100000) {
                return {DaoType::Text, 0, false};
            }
            width = width * 10 + (c - '0');
        }
        return {DaoType::Text, width, width > 0};
    }
    return {DaoType::Text, 0, EqualsNoCase(d, "TEXT")};
}

// The inverse of ParseDeclaredType. The width matters only for text, and 0 gives plain "TEXT".
std::string DeclaredType(DaoType type, int width) {
    switch (type) {
        case DaoType::Boolean:
            return "BOOLEAN";
        case DaoType::Integer:
            return "SMALLINT";
        case DaoType::Long:
            return "INTEGER";
        case DaoType::Date:
            return "DATETIME";
        case DaoType::Text:
            break;
    }
    return width > 0 ? StrFormat("TEXT(%d)", width) : "TEXT";
}

// Drops fractions of a second and writes local time, the form ParseDaoDate accepts.
std::string FormatDaoDate(WallTime time) {
    const std::time_t t =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

bool ParseDaoDate(std::string_view text, WallTime& time) {
    // Exactly "YYYY-MM-DD HH:MM:SS"; anything else is not a date of this store.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':') {
        return false;
    }
    // Accepts digits only, so there can be no sign and no negative field.
    auto number = [&](size_t at, size_t count, int& out) {
        out = 0;
        for (size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return false;
            }
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int year, month, day, hour, minute, second;
    if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day) || !number(11, 2, hour) ||
        !number(14, 2, minute) || !number(17, 2, second)) {
        return false;
    }
    // The wall clock counts nanoseconds: it holds the years 1678 to 2261 only.
    if (year < 1678 || year > 2261 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59 || second > 60) {
        return false;
    }
    std::time_t t = 0;
    if (!LocalToTime(year, month, day, hour, minute, second, t)) {
        return false;
    }
    time = std::chrono::system_clock::from_time_t(t);
    return true;
}

// Returns true only when the text was shortened. Text whose byte length fits the width is left as
// it is; otherwise it keeps the prefix Utf8PrefixBytes measures, and an unchanged length means
// nothing was cut.
bool CutToWidth(std::string& text, int width) {
    if (width <= 0 || text.size() <= static_cast<size_t>(width)) {
        return false;
    }
    const size_t kept = Utf8PrefixBytes(text, static_cast<size_t>(width));
    if (kept == text.size()) {
        return false;
    }
    text.resize(kept);
    return true;
}

DaoValue DaoValue::Date(WallTime time) {
    return DateText(FormatDaoDate(time));
}

DaoValue DaoValue::DateText(std::string text) {
    DaoValue v(std::move(text));
    v.date_ = true;
    return v;
}

// A real is truncated toward zero, so 2.9 gives 2 and -2.9 gives -2; text and null give 0.
int64_t DaoValue::AsInteger() const {
    if (const auto* i = std::get_if<int64_t>(&value_)) {
        return *i;
    }
    if (const auto* d = std::get_if<double>(&value_)) {
        return static_cast<int64_t>(*d);
    }
    return 0;
}

double DaoValue::AsReal() const {
    if (const auto* d = std::get_if<double>(&value_)) {
        return *d;
    }
    return static_cast<double>(AsInteger());
}

const std::string& DaoValue::AsText() const {
    // A static empty string keeps the returned reference valid for any value that is not text.
    static const std::string empty;
    const auto* s = std::get_if<std::string>(&value_);
    return s != nullptr ? *s : empty;
}

// Only text can be a date; an integer or real never is.
bool DaoValue::AsDate(WallTime& time) const {
    return IsText() && ParseDaoDate(AsText(), time);
}

std::string DaoValue::ToText() const {
    if (const auto* i = std::get_if<int64_t>(&value_)) {
        return std::to_string(*i);
    }
    if (const auto* d = std::get_if<double>(&value_)) {
        // %g keeps six significant digits, so 1234567.0 becomes "1.23457e+06".
        return StrFormat("%g", *d);
    }
    return AsText();
}

}  // namespace corvane
