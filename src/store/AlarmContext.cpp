/*
 * Formats and parses fixed-width context strings of alpha names, counting UTF-8 characters rather
 * than bytes. When formatting, the width comes from the alpha size; when parsing, it is inferred
 * from the context's length.
 */
#include "store/AlarmContext.h"

#include "platform/Utf8Text.h"

namespace corvane {
namespace {

// Only 6 and 8 are honoured; any other size, for example 5 or 0, gives 4.
int AlphaWidth(int alphaSize) {
    return alphaSize == 6 || alphaSize == 8 ? alphaSize : 4;
}

// As "%W.Ws" formats it, counting characters: the alpha names are UTF-8.
std::string Field(const std::string& text, int width) {
    const size_t w = static_cast<size_t>(width);
    // The text is cut to w characters, then left-padded with spaces to w, so "AB" at width 4
    // becomes "  AB".
    std::string field = text.substr(0, Utf8PrefixBytes(text, w));
    field.insert(0, w - Utf8Length(field), ' ');
    return field;
}

// Width from the length: at least 8 * 4 + 3 (or its 2- and 1-alpha forms) gives 8, and so on.
int WidthFromLength(size_t length, size_t alphas, size_t extra) {
    // The widest fit wins. For five fields (alphas 4, extra 3): 35 characters gives 8, 30 gives 6,
    // 20 gives 4, and 18 gives 0.
    for (const int w : {8, 6, 4}) {
        if (length >= alphas * w + extra) {
            return w;
        }
    }
    return 0;
}

}  // namespace

// Follows the same width rule as AlphaWidth, as a printf format.
std::string GetAlphaFormat(int alphaSize) {
    switch (AlphaWidth(alphaSize)) {
        case 6:
            return "%6.6s";
        case 8:
            return "%8.8s";
        default:
            return "%4.4s";
    }
}

std::string FormatContextOneAlpha(int alphaSize, const std::string& alpha) {
    return Field(alpha, AlphaWidth(alphaSize));
}

std::string FormatContextTwoAlphas(int alphaSize, const std::string& alpha1,
                                   const std::string& alpha2) {
    const int w = AlphaWidth(alphaSize);
    return Field(alpha1, w) + Field(alpha2, w);
}

std::string FormatContextFiveFields(int alphaSize, const std::string& alpha1,
                                    const std::string& alpha2, const std::string& alpha3,
                                    const std::string& flags, const std::string& alpha4) {
    const int w = AlphaWidth(alphaSize);
    // The flags field is always 3 characters and sits between the third and fourth alpha.
    return Field(alpha1, w) + Field(alpha2, w) + Field(alpha3, w) + Field(flags, 3) +
           Field(alpha4, w);
}

bool ParseContextFiveFields(const std::string& context, std::string& alpha1, std::string& alpha2,
                            std::string& alpha3, std::string& flags, std::string& alpha4) {
    // A context too short even for width 4 is rejected, and the outputs are left untouched.
    const size_t w = WidthFromLength(Utf8Length(context), 4, 3);
    if (w == 0) {
        return false;
    }
    // Fields keep their padding spaces; only ParseContextOneAlpha trims.
    alpha1 = Utf8Substr(context, 0, w);
    alpha2 = Utf8Substr(context, w, w);
    alpha3 = Utf8Substr(context, 2 * w, w);
    flags = Utf8Substr(context, 3 * w, 3);
    alpha4 = Utf8Substr(context, 3 * w + 3, w);
    return true;
}

bool ParseContextTwoAlphas(const std::string& context, std::string& alpha1, std::string& alpha2) {
    const size_t w = WidthFromLength(Utf8Length(context), 2, 0);
    if (w == 0) {
        return false;
    }
    alpha1 = Utf8Substr(context, 0, w);
    alpha2 = Utf8Substr(context, w, w);
    return true;
}

bool ParseContextOneAlpha(const std::string& context, std::string& alpha) {
    const size_t w = WidthFromLength(Utf8Length(context), 1, 0);
    if (w == 0) {
        return false;
    }
    const std::string field = Utf8Substr(context, 0, w);
    // A field of only spaces yields an empty alpha.
    const size_t first = field.find_first_not_of(' ');
    alpha = first == std::string::npos
                ? std::string()
                : field.substr(first, field.find_last_not_of(' ') - first + 1);
    return true;
}

}  // namespace corvane
