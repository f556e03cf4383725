/*
 * Lowercases, uppercases, compares and searches strings byte by byte, folding ASCII letters only.
 */
#include "platform/text/AsciiCase.h"

namespace platform {

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperAscii(c);
    return out;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

std::size_t FindIgnoringCase(std::string_view text, std::string_view what, std::size_t from) {
    // Testing pos against the size first keeps the unsigned subtraction from wrapping when from
    // lies past the end. An empty what matches at from, even at text.size().
    for (std::size_t pos = from; pos <= text.size() && text.size() - pos >= what.size(); ++pos)
        if (SameTextIgnoringCase(text.substr(pos, what.size()), what)) return pos;
    return std::string_view::npos;
}

}  // namespace platform
