#include "mail/MailHeaderField.h"

#include "mail/Base64Coder.h"
#include "mail/MailCharset.h"

namespace corvane {
namespace {

// The UTF-8 bytes of one encoded word: 52 Base64 characters at most, so that a word and the
// longest field name here fit on one line.
constexpr size_t kWordBytes = 39;

// A piece of a value that no fold may split, with what joins it to the piece before: on the
// same line, and at a fold (CR LF and the blank that starts the next line).
struct Piece {
    std::string text;
    std::string_view join;
    std::string_view fold;
};

void AddEncodedWords(std::vector<Piece>& pieces, std::string_view text, std::string_view join,
                     std::string_view fold) {
    const std::string utf8 = ValidUtf8(text);
    bool first = true;
    for (const std::string_view part : SplitUtf8(utf8, kWordBytes)) {
        // Blanks between two encoded words are not part of the text.
        pieces.push_back({"=?UTF-8?B?" + CBase64Coder::EncodeString(part) + "?=",
                          first ? join : " ", first ? fold : "\r\n "});
        first = false;
    }
}

// Free text in words, each with the blanks before it, where a fold keeps them as the next
// line's start; blanks at the end stay with the last word, so that no line is blank.
std::vector<Piece> TextPieces(std::string_view value) {
    std::vector<Piece> pieces;
    if (!IsAscii(value)) {
        AddEncodedWords(pieces, value, "", "\r\n ");
        return pieces;
    }
    size_t start = 0;
    while (start < value.size()) {
        size_t end = value.find_first_not_of(' ', start);
        end = end == std::string_view::npos ? value.size() : value.find(' ', end);
        if (end == std::string_view::npos ||
            value.find_first_not_of(' ', end) == std::string_view::npos) {
            end = value.size();
        }
        pieces.push_back({std::string(value.substr(start, end - start)), "", "\r\n"});
        start = end;
    }
    return pieces;
}

std::string Fold(std::string_view name, const std::vector<Piece>& pieces) {
    std::string out(name);
    out += ": ";
    size_t width = out.size();
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        if (i > 0 && width + piece.join.size() + piece.text.size() > kHeaderLineWidth) {
            out += piece.fold;
            width = piece.fold.size() - 2;
        } else if (i > 0) {
            out += piece.join;
            width += piece.join.size();
        }
        out += piece.text;
        width += piece.text.size();
    }
    out += "\r\n";
    return out;
}

}  // namespace

std::string TextField(std::string_view name, std::string_view value) {
    return Fold(name, TextPieces(StripControlCharacters(value)));
}

std::string AddressField(std::string_view name, const std::vector<CSMTPAddress>& addresses) {
    std::vector<Piece> pieces;
    for (const CSMTPAddress& address : addresses) {
        const std::string_view join = ",";
        const std::string_view fold = ",\r\n ";
        const std::string friendlyName = StripControlCharacters(address.m_sFriendlyName);
        if (IsAscii(friendlyName)) {
            pieces.push_back({address.GetRegularFormat(), join, fold});
        } else {
            AddEncodedWords(pieces, friendlyName, join, fold);
            pieces.push_back({"<" + address.m_sEmailAddress + ">", " ", "\r\n "});
        }
    }
    return Fold(name, pieces);
}

}  // namespace corvane
