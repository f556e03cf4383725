/*
 * Turns the bytes of a profile file into connection records. The bytes are first decoded to code
 * points, then cut into lines, and the lines are searched for tagged values that build up one
 * current record, copied to the table at each closing CONEXAO tag. Decoding comes before line
 * numbers are known, so it only notes where bad characters stand, and the line splitter turns the
 * first of them into an error. Errors found in a line gain the file name on their way out.
 */
#include "data/ProfileFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "data/EProfileFileError.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/CodePage.h"
#include "platform/text/Unicode.h"

namespace data {

namespace {

// Decoded text with the positions of characters that were not valid in the
// file's encoding, so that the error can name their line.
struct TDecoded {
    std::u32string Chars;
    // Indexes into Chars, in ascending order; ProfileFileLines relies on the first being the
    // earliest.
    std::vector<std::size_t> Invalid;
    const char* Encoding = "";
};

TDecoded DecodeUtf8(std::string_view bytes) {
    TDecoded d;
    d.Encoding = "UTF-8";
    // NextUtf8Char moves i forward itself. The index is noted before the character is appended, so
    // it points at that character.
    for (std::size_t i = 0; i < bytes.size();) {
        bool malformed = false;
        const char32_t c = platform::NextUtf8Char(bytes, i, &malformed);
        if (malformed) d.Invalid.push_back(d.Chars.size());
        d.Chars.push_back(c);
    }
    return d;
}

TDecoded DecodeUtf16(std::string_view bytes, bool bigEndian) {
    TDecoded d;
    d.Encoding = "UTF-16";
    // Reads bytes i and i + 1, so callers must check that both exist.
    auto unit = [&](std::size_t i) -> char16_t {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char16_t u = unit(i);
        // A pair needs four bytes, hence i + 3. For D83D DE00 the sum is 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. The extra step of 2 skips the low half.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char16_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                d.Chars.push_back(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A surrogate without its partner is noted as invalid, and only its own two bytes are
        // consumed, so the next unit is still read in its own right.
        if (u >= 0xD800 && u <= 0xDFFF) {
            d.Invalid.push_back(d.Chars.size());
            d.Chars.push_back(platform::kReplacementChar);
        } else {
            d.Chars.push_back(u);
        }
    }
    if (i < bytes.size()) {  // half a code unit at the end
        d.Invalid.push_back(d.Chars.size());
        d.Chars.push_back(platform::kReplacementChar);
    }
    return d;
}

// The byte order mark alone decides the encoding. A file without one, even if it holds UTF-8, is
// read as code page text.
TDecoded Decode(std::string_view bytes) {
    auto starts = [&](std::string_view bom) { return bytes.substr(0, bom.size()) == bom; };
    if (starts("\xEF\xBB\xBF")) return DecodeUtf8(bytes.substr(3));
    if (starts("\xFF\xFE")) return DecodeUtf16(bytes.substr(2), false);
    if (starts("\xFE\xFF")) return DecodeUtf16(bytes.substr(2), true);
    TDecoded d = DecodeUtf8(platform::FromAnsi(bytes));
    d.Invalid.clear();  // every byte of a code page stands for something
    return d;
}

// The cast matters where char is signed: the bytes of an accented letter in UTF-8 would be
// negative, compare below a space and be trimmed away.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

void TakeValue(const std::string& line, int lineNumber, const char* name, int size, std::string& current) {
    const std::string open = std::string("<") + name + ">", close = std::string("</") + name + ">";
    std::string value = GetValidTextFromTo(line, open, close);
    if (value.empty()) return;  // an empty or missing value keeps the previous record's
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes: "São" is four bytes but
    // counts as 3.
    std::size_t count = 0;
    for (unsigned char c : value)
        if ((c & 0xC0) != 0x80) ++count;
    // The message gives the tag and the count but not the value, which may be a password.
    if (count > static_cast<std::size_t>(size))
        throw EProfileFileError("line " + std::to_string(lineNumber) + ": the value of " + open + " has " +
                                    std::to_string(count) + " characters; at most " + std::to_string(size) + " fit",
                                lineNumber);
    current = std::move(value);
}

}  // namespace

bool TConnectionProfile::IsSQLite() const { return platform::SameTextIgnoringCase(Tipo, "SQLITE"); }

// Uses the first occurrence of each marker. A missing marker, a blank value and an end marker
// ahead of the start all give an empty string, so callers cannot tell them apart. Tabs, line ends
// and NULs are dropped even inside the value, then the ends are trimmed: "<Tipo> SQLITE </Tipo>"
// gives "SQLITE".
std::string GetValidTextFromTo(std::string_view str, std::string_view strIni, std::string_view strFin) {
    const std::size_t ini = str.find(strIni), fin = str.find(strFin);
    if (ini == std::string_view::npos || fin == std::string_view::npos) return {};
    const std::size_t from = ini + strIni.size();
    std::string text;
    for (std::size_t i = from; i < fin; ++i) {
        const char c = str[i];
        if (c != '\0' && c != '\t' && c != '\n' && c != '\r') text += c;
    }
    std::size_t first = 0, last = text.size();
    while (first < last && IsTrimmed(text[first])) ++first;
    while (last > first && IsTrimmed(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// Splitting works on decoded characters because in UTF-16 a 0A byte can be half of another
// character, such as U+010A. CR, LF and CR LF each end one line, so the numbers match what an
// editor shows.
std::vector<std::string> ProfileFileLines(std::string_view bytes) {
    const TDecoded d = Decode(bytes);
    std::vector<std::string> lines;
    std::size_t nextInvalid = 0;
    auto addLine = [&](std::size_t from, std::size_t to) {
        // Lines are added in order and the first bad character throws, so testing against the end
        // of the line is enough: one in an earlier line would have thrown already.
        if (nextInvalid < d.Invalid.size() && d.Invalid[nextInvalid] < to) {
            const int number = static_cast<int>(lines.size()) + 1;
            throw EProfileFileError("line " + std::to_string(number) + ": bytes that are not valid " + d.Encoding,
                                    number);
        }
        lines.push_back(platform::Utf32ToUtf8(std::u32string_view(d.Chars).substr(from, to - from)));
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < d.Chars.size(); ++i) {
        const char32_t c = d.Chars[i];
        if (c != U'\r' && c != U'\n') continue;
        addLine(start, i);
        if (c == U'\r' && i + 1 < d.Chars.size() && d.Chars[i + 1] == U'\n') ++i;
        start = i + 1;
    }
    // Adds a last line that has no line end; text that finishes with one gets no extra empty line.
    if (start < d.Chars.size()) addLine(start, d.Chars.size());
    return lines;
}

// A value must open and close on one line. A record that omits Usuario inherits it from the record
// before, and values after the last closing tag are dropped.
std::vector<TConnectionProfile> ParseProfileLines(const std::vector<std::string>& lines) {
    std::vector<TConnectionProfile> table;
    TConnectionProfile current;
    bool complete = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int number = static_cast<int>(i) + 1;
        // The record is only marked here and stored after the values are taken, so values on the
        // same line as the closing tag still belong to it.
        if (line.find("</CONEXAO>") != std::string::npos) complete = true;
        TakeValue(line, number, "Tipo", TConnectionProfile::kTipoSize, current.Tipo);
        TakeValue(line, number, "Servidor", TConnectionProfile::kServidorSize, current.Servidor);
        TakeValue(line, number, "Usuario", TConnectionProfile::kUsuarioSize, current.Usuario);
        TakeValue(line, number, "Senha", TConnectionProfile::kSenhaSize, current.Senha);
        TakeValue(line, number, "Descricao", TConnectionProfile::kDescricaoSize, current.Descricao);
        if (complete) {
            complete = false;
            table.push_back(current);  // the current values carry over to the next record
        }
    }
    return table;
}

// A missing file gives nullopt, while an existing file without records gives an empty list.
std::optional<std::vector<TConnectionProfile>> ReadProfileFile(const std::string& fileName) {
    std::error_code ec;
    if (!std::filesystem::exists(fileName, ec)) return std::nullopt;
    // Tested separately because on some systems a folder opens as a stream and fails only when
    // read.
    if (std::filesystem::is_directory(fileName, ec))
        throw EProfileFileError("the profile file \"" + fileName + "\" is a folder", 0);
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw EProfileFileError("cannot read the profile file \"" + fileName + "\": " + std::strerror(errno), 0);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw EProfileFileError("cannot read the profile file \"" + fileName + "\"", 0);
    try {
        return ParseProfileLines(ProfileFileLines(bytes));
    } catch (const EProfileFileError& e) {
        // Rethrown with the file name in front and the same line number, so callers can still use
        // Line().
        throw EProfileFileError("profile file \"" + fileName + "\", " + e.what(), e.Line());
    }
}

}  // namespace data
