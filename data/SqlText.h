#pragma once

#include <string>
#include <string_view>

namespace data {

// The text enclosed in single quotes, each single quote inside doubled.
std::string QuotedStr(std::string_view text);

// Table, column and database names are constants of the program; this
// refuses anything but a plain SQL name before it is put into a statement.
const std::string& CheckSqlName(const std::string& name);

// Removes leading and trailing blanks.
std::string TrimBlanks(std::string_view text);

}  // namespace data
