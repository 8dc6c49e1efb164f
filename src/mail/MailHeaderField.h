#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "mail/SMTPAddress.h"

namespace corvane {

// Header fields as they go on the wire: "Name: value" and CR LF. Control characters are left
// out of every value, so that no value can start a line of its own; text outside ASCII goes
// as encoded words (RFC 2047, UTF-8 in Base64); a line longer than the width is folded where
// the value has room to, before a blank or after an address's comma. An ASCII value that fits
// goes as it stands.
inline constexpr size_t kHeaderLineWidth = 78;

// A field of free text (Subject, X-Mailer).
std::string TextField(std::string_view name, std::string_view value);

// A field of addresses in their display forms joined by "," (From, To, Cc).
std::string AddressField(std::string_view name, const std::vector<CSMTPAddress>& addresses);

}  // namespace corvane
