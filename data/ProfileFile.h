#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/TConnectionProfile.h"

// The profile file of the shop-management product: tagged lines, five values
// per network, each network ended by a line holding "</CONEXAO>". Values
// missing from a record repeat those of the record before it.
namespace data {

// The tagged value between the first strIni and the first strFin of str,
// without the characters 0, 9, 10 and 13 and without leading and trailing
// blanks and control characters; empty when either tag is missing or strFin
// comes first.
std::string GetValidTextFromTo(std::string_view str, std::string_view strIni, std::string_view strFin);

// The file's text as UTF-8 lines: a UTF-8 or UTF-16 byte-order mark is
// honoured, other files are in the ANSI code page; lines end with CR LF, LF
// or CR. Raises EProfileFileError naming the line whose bytes are not valid
// in the file's encoding.
std::vector<std::string> ProfileFileLines(std::string_view bytes);

// The networks the lines describe, in file order. A value longer than its
// field (TConnectionProfile's sizes) is refused with EProfileFileError
// naming its line and tag: a cut server, user or password would connect
// somewhere else or fail with a misleading message.
std::vector<TConnectionProfile> ParseProfileLines(const std::vector<std::string>& lines);

// Reads the profile file: nothing when it does not exist; EProfileFileError
// when it cannot be read or a line is wrong.
std::optional<std::vector<TConnectionProfile>> ReadProfileFile(const std::string& fileName);

}  // namespace data
