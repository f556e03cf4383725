/*
 * Rewrites a statement in one pass from left to right, copying everything except parameter
 * references, which become markers. Quoted texts, bracketed names and comments are copied whole,
 * so a colon or question mark inside them has no effect. An unclosed one runs to the end of the
 * statement.
 */
#include "reports/engine/TSqlParameters.h"

namespace reports {

namespace {
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
}  // namespace

TSqlParameters::TBound TSqlParameters::Bind(std::string_view sql) {
    TBound out;
    out.SQL.reserve(sql.size());
    std::size_t i = 0;
    auto copyUntil = [&](std::string_view end) {
        const std::size_t stop = sql.find(end, i);
        const std::size_t next = stop == std::string_view::npos ? sql.size() : stop + end.size();
        out.SQL.append(sql.substr(i, next - i));
        i = next;
    };
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`') {
            // A doubled quote stays inside the text.
            out.SQL += c;
            ++i;
            while (i < sql.size()) {
                out.SQL += sql[i];
                if (sql[i] == c) {
                    if (i + 1 < sql.size() && sql[i + 1] == c) {
                        // Takes the second quote of the pair here, so that it is not read as the
                        // closing one.
                        out.SQL += sql[++i];
                    } else {
                        ++i;
                        break;
                    }
                }
                ++i;
            }
        } else if (c == '[') {
            copyUntil("]");
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            copyUntil("\n");
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            copyUntil("*/");
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            // Both colons are taken together. Otherwise the second one in "x::date" would start a
            // reference named "date".
            out.SQL += "::";
            i += 2;
        } else if (c == ':' && i + 1 < sql.size() && IsNameStart(sql[i + 1]) && (i == 0 || !IsNameChar(sql[i - 1]))) {
            std::size_t end = i + 1;
            while (end < sql.size() && IsNameChar(sql[end])) ++end;
            // A name is added for each marker, repeats included: "a = :D OR b = :D" gives "a = ?
            // OR b = ?" and the names D, D.
            out.Names.emplace_back(sql.substr(i + 1, end - i - 1));
            out.SQL += '?';
            i = end;
        } else {
            if (c == '?') ++out.OwnMarkers;
            out.SQL += c;
            ++i;
        }
    }
    return out;
}

}  // namespace reports
