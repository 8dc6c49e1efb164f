/*
 * Chooses the name the mail client gives in HELO and EHLO. A configured name wins once blanks and
 * control characters are removed. Otherwise the host's fully qualified name is used, found once
 * from the resolver's canonical name or the host name and checked with IsFullyQualifiedName.
 * Failing both, the local address literal is used, or "localhost" when there is none.
 */
#include "mail/HeloName.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>

namespace corvane {
namespace {

// The name without its root dot when it is fully qualified; empty when it is not.
std::string QualifiedOrEmpty(std::string_view name) {
    // One trailing root dot is accepted and removed, so "a.b." is kept as "a.b".
    if (!name.empty() && name.back() == '.') {
        name.remove_suffix(1);
    }
    return IsFullyQualifiedName(name) ? std::string(name) : std::string();
}

std::string LookUpFullyQualifiedName() {
    char host[256] = {};
    // The buffer starts zeroed and its last byte is never written, so the name stays
    // NUL-terminated even when gethostname cuts it.
    if (::gethostname(host, sizeof host - 1) != 0) {
        return "";
    }
    addrinfo hints{};
    hints.ai_flags = AI_CANONNAME;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    std::string canonical;
    // Only the first result's canonical name is read. A failed lookup leaves canonical empty, so
    // the host name is tried instead.
    if (::getaddrinfo(host, nullptr, &hints, &list) == 0) {
        if (list->ai_canonname != nullptr) {
            canonical = list->ai_canonname;
        }
        ::freeaddrinfo(list);
    }
    const std::string qualified = QualifiedOrEmpty(canonical);
    return qualified.empty() ? QualifiedOrEmpty(host) : qualified;
}

}  // namespace

const std::string& LocalFullyQualifiedName() {
    // The function-local static is initialised once, even across threads, so a failed lookup is
    // kept as an empty name for the life of the process.
    static const std::string name = LookUpFullyQualifiedName();
    return name;
}

bool IsFullyQualifiedName(std::string_view name) {
    // 253 is the longest domain name in text form, and 63 the longest label.
    if (name.empty() || name.size() > 253) {
        return false;
    }
    size_t labels = 0;
    while (true) {
        const size_t dot = name.find('.');
        const std::string_view label = name.substr(0, dot);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
            return false;
        }
        for (const char c : label) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') {
                return false;
            }
        }
        ++labels;
        if (dot == std::string_view::npos) {
            // A last label of digits alone makes an address, not a name.
            return labels >= 2 && label.find_first_not_of("0123456789") != std::string_view::npos;
        }
        name.remove_prefix(dot + 1);
    }
}

std::string ChooseHeloName(std::string_view configured, std::string_view fullyQualified,
                           std::string_view localLiteral) {
    // A name with blanks or control characters would change the command itself.
    std::string clean;
    // Only the first 100 bytes are scanned, and blanks, controls and DEL are then dropped, so the
    // result can be shorter. Bytes above 0x7F are kept.
    for (const char c : configured.substr(0, 100)) {
        if (static_cast<unsigned char>(c) > 0x20 && c != 0x7F) {
            clean += c;
        }
    }
    // "auto" is compared after cleaning, so " auto " also means the automatic choice.
    if (!clean.empty() && clean != "auto") {
        return clean;
    }
    if (std::string qualified = QualifiedOrEmpty(fullyQualified); !qualified.empty()) {
        return qualified;
    }
    // With no qualified name and an empty literal, the name falls back to "localhost".
    return localLiteral.empty() ? "localhost" : std::string(localLiteral);
}

}  // namespace corvane
