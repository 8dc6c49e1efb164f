#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The host's fully qualified name: the canonical name the resolver gives for the host name,
// or the host name itself, whichever first is a domain name with a dot; empty when neither
// is. Looked up once.
const std::string& LocalFullyQualifiedName();

// True for a domain name of two labels or more (letters, digits, inner hyphens), the last not
// of digits alone.
bool IsFullyQualifiedName(std::string_view name);

// The name HELO and EHLO give: a configured name as it stands (without blanks and control
// characters, at most 100 characters); for "auto" or none, the host's fully qualified name,
// else the address literal of the connection's local end ("[127.0.0.1]"), which servers that
// refuse bare host names take.
std::string ChooseHeloName(std::string_view configured, std::string_view fullyQualified,
                           std::string_view localLiteral);

}  // namespace corvane
