/*
 * Prepares text for SQL statements: values are quoted, names are checked and blanks are cut, all
 * byte by byte.
 */
#include "data/SqlText.h"

#include "data/EDatabaseError.h"

namespace data {

std::string QuotedStr(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        // O'Neil becomes 'O''Neil', so the quote does not end the literal.
        if (c == '\'') quoted += '\'';
        quoted += c;
    }
    quoted += '\'';
    return quoted;
}

// Returns its own argument, so the reference lasts only as long as the string passed in.
const std::string& CheckSqlName(const std::string& name) {
    bool valid = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) valid = false;
    if (!valid) throw EDatabaseError("\"" + name + "\" is not a plain SQL name");
    return name;
}

// Bytes 0 to 32 count as blanks; text made only of them gives an empty string.
std::string TrimBlanks(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return std::string(text.substr(begin, end - begin));
}

}  // namespace data
