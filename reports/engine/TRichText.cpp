/*
 * Turns rich text into paragraphs of formatted UTF-8 runs. Input whose first characters after
 * blanks are "{\rtf" goes through a single forward scan; other input becomes one unformatted
 * paragraph per line. The scan keeps a current character format, pushed at "{" and popped at "}",
 * and sends each character to the text, the font table, the colour table or nowhere, as that
 * format says. Text characters are joined into runs while their formatting stays equal. Fonts and
 * colours are looked up as each character is added, so a table has to come before the text that
 * uses it. Unbalanced braces throw EConvertError.
 */
#include "reports/engine/TRichText.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "reports/engine/EConvertError.h"

namespace reports {

namespace {

// One more digit on this cap gives at most 99999999 * 10 + 9 = 999999999, which fits a 32-bit int,
// so reading a long number cannot overflow before it is capped.
constexpr int kMaxParameter = 99999999;

// Picks the length by the size of the code point: 0x20AC lands in the three-byte branch and gives
// E2 82 AC. A zero is written as one byte, which Read relies on.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Windows-1252 bytes 0x80..0x9F; the others are Latin-1.
char32_t FromCp1252(unsigned char b) {
    static const char32_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                       0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b;
}

struct TCharFormat {
    bool Bold = false, Italic = false, Underline = false;
    int ColorIndex = 0;
    int HalfPoints = 0;
    int FontIndex = -1;
    int SkipAfterUnicode = 1;
    enum class TDestination { Text, FontTable, ColorTable, Skip } Destination = TDestination::Text;
};

// One reader serves one text: the position, the tables and the result are not reset between calls
// of Read.
class TRtfReader {
public:
    explicit TRtfReader(std::string_view text) : FText(text) {}

    TRichText Read() {
        TCharFormat format;
        std::vector<TCharFormat> stack;
        FParagraph = TRichText::TParagraph();
        while (FPos < FText.size()) {
            const char c = FText[FPos];
            if (c == '{') {
                stack.push_back(format);
                ++FPos;
                // The outer format is already on the stack here, so skipping ends by itself at the
                // matching brace.
                if (FText.substr(FPos, 2) == "\\*") {
                    format.Destination = TCharFormat::TDestination::Skip;
                    FPos += 2;
                }
            } else if (c == '}') {
                if (stack.empty()) throw EConvertError("rich text: a \"}\" closes no group");
                // A last font name may lack its ";", so it is stored while the format still says
                // font table. After a ";" the name is empty and the index -1, and this call does
                // nothing.
                if (format.Destination == TCharFormat::TDestination::FontTable) EndFontEntry();
                format = stack.back();
                stack.pop_back();
                ++FPos;
            } else if (c == '\\') {
                ControlWord(format);
            } else if (c == '\r' || c == '\n') {
                ++FPos;
            } else if (static_cast<unsigned char>(c) >= 0x80 && format.Destination == TCharFormat::TDestination::Text) {
                // Bytes above ASCII outside \' escapes are UTF-8, as the layout is.
                AppendText(format, 0);
                // The zero appended above opens or continues the run with the right format; its
                // one byte is then replaced by the raw one. A UTF-8 sequence is thus copied byte
                // by byte instead of being encoded a second time.
                FParagraph.Runs.back().Text.back() = c;
                ++FPos;
            } else {
                Char(format, static_cast<unsigned char>(c));
                ++FPos;
            }
        }
        if (!stack.empty()) throw EConvertError("rich text: a \"{\" is never closed");
        EndParagraph(true);
        return FResult;
    }

private:
    // Entered with FPos on the backslash, and left just past the symbol, or past the word, its
    // number and one delimiting space. Symbols are dealt with here; words go on to Apply.
    void ControlWord(TCharFormat& f) {
        ++FPos;  // the backslash
        if (FPos >= FText.size()) return;
        const char c = FText[FPos];
        if (c == '\\' || c == '{' || c == '}') {
            Char(f, static_cast<unsigned char>(c));
            ++FPos;
            return;
        }
        if (c == '~') {
            Char(f, 0xA0);
            ++FPos;
            return;
        }
        if (c == '-' || c == '_') {
            ++FPos;
            return;
        }
        if (c == '\'') {
            const std::string hex(FText.substr(FPos + 1, 2));
            FPos += 3;
            // The byte is read as Windows-1252, unlike raw bytes in the text: \'e9 becomes U+00E9,
            // stored as C3 A9.
            Char(f, static_cast<unsigned char>(std::strtol(hex.c_str(), nullptr, 16)));
            return;
        }
        if (c == '\r' || c == '\n') {  // an escaped line end is a paragraph mark
            // For a CR LF pair only the CR is taken here; Read then drops the LF as a plain line
            // end, so the pair makes one paragraph mark.
            ++FPos;
            if (f.Destination == TCharFormat::TDestination::Text) EndParagraph(false);
            return;
        }
        std::string word;
        while (FPos < FText.size() && ((FText[FPos] >= 'a' && FText[FPos] <= 'z') || (FText[FPos] >= 'A' && FText[FPos] <= 'Z')))
            word += FText[FPos++];
        bool hasParam = false;
        int param = 0;
        bool negative = false;
        if (FPos < FText.size() && FText[FPos] == '-') {
            negative = true;
            ++FPos;
        }
        while (FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9') {
            // Saturates: parameters are 16-bit numbers, longer ones are not read as more.
            param = std::min(param * 10 + (FText[FPos++] - '0'), kMaxParameter);
            hasParam = true;
        }
        if (negative) param = -param;
        // A single space ends the word and is not text; a second one is printed.
        if (FPos < FText.size() && FText[FPos] == ' ') ++FPos;
        Apply(f, word, hasParam, param);
    }

    // The order of the tests matters. Words that open a destination come first, then those that
    // mean something else inside a table: \f names an entry in the font table but selects a font
    // in the text. The formatting words below are reached only when the destination is Text.
    // Unknown words change nothing.
    void Apply(TCharFormat& f, const std::string& w, bool hasParam, int p) {
        using D = TCharFormat::TDestination;
        if (w == "fonttbl") f.Destination = D::FontTable;
        else if (w == "colortbl") {
            f.Destination = D::ColorTable;
            FColors.clear();
            FColor = {};
        } else if (w == "stylesheet" || w == "info" || w == "pict" || w == "header" || w == "footer" ||
                   w == "object" || w == "listtable" || w == "listoverridetable" || w == "generator")
            f.Destination = D::Skip;
        else if (f.Destination == D::ColorTable) {
            if (w == "red") FColor.R = p;
            else if (w == "green") FColor.G = p;
            else if (w == "blue") FColor.B = p;
        } else if (f.Destination == D::FontTable) {
            if (w == "f") {
                EndFontEntry();
                FFontIndex = p;
            }
        } else if (f.Destination == D::Skip) {
            return;
        } else if (w == "par" || w == "line") {
            EndParagraph(false);
        } else if (w == "pard") {
            FParagraph.Alignment = pdf::taLeftJustified;
        } else if (w == "plain") {
            const int skip = f.SkipAfterUnicode;
            const D d = f.Destination;
            f = TCharFormat();
            f.SkipAfterUnicode = skip;
            f.Destination = d;
        } else if (w == "b") f.Bold = !hasParam || p != 0;
        else if (w == "i") f.Italic = !hasParam || p != 0;
        else if (w == "ul") f.Underline = !hasParam || p != 0;
        else if (w == "ulnone") f.Underline = false;
        else if (w == "cf") f.ColorIndex = p;
        else if (w == "fs") f.HalfPoints = p;
        else if (w == "f") f.FontIndex = p;
        else if (w == "ql") FParagraph.Alignment = pdf::taLeftJustified;
        else if (w == "qc") FParagraph.Alignment = pdf::taCentered;
        else if (w == "qr") FParagraph.Alignment = pdf::taRightJustified;
        else if (w == "qj") FParagraph.Alignment = pdf::taFullJustified;
        else if (w == "uc") f.SkipAfterUnicode = p;
        else if (w == "u") {
            // A signed 16-bit UTF-16 unit; a character beyond 16 bits is a surrogate pair of two.
            const int unit = p < 0 ? p + 65536 : p;
            AppendText(f, unit >= 0 && unit <= 0xFFFF ? static_cast<char32_t>(unit) : U'\uFFFD');
            // Skip the replacement characters that follow.
            for (int k = 0; k < f.SkipAfterUnicode && FPos < FText.size(); ++k) {
                // An escape such as \'80 counts as one replacement character though it takes four
                // bytes. A brace or another control word stops the skipping early, so groups stay
                // balanced and no formatting is lost.
                if (FText[FPos] == '\\' && FPos + 1 < FText.size() && FText[FPos + 1] == '\'') FPos += 4;
                else if (FText[FPos] == '{' || FText[FPos] == '}' || FText[FPos] == '\\') break;
                else ++FPos;
            }
        } else if (w == "tab") {
            AppendText(f, U' ');
        }
    }

    // Takes single-byte characters for whichever destination is current. In the colour table only
    // ";" matters, as it closes an entry.
    void Char(const TCharFormat& f, unsigned char byte) {
        using D = TCharFormat::TDestination;
        if (f.Destination == D::ColorTable) {
            if (byte == ';') {
                // Red sits in the lowest byte: 255, 128, 0 gives 0x0080FF. A ";" with no
                // components before it still adds an entry, which keeps later indexes in step with
                // \cf.
                FColors.push_back(FColor.R | FColor.G << 8 | FColor.B << 16);
                FColor = {};
            }
            return;
        }
        if (f.Destination == D::FontTable) {
            if (byte == ';') EndFontEntry();
            else FFontName += static_cast<char>(byte);
            return;
        }
        if (f.Destination == D::Skip) return;
        AppendText(f, FromCp1252(byte));
    }

    // Stores the collected name under its index, if it has both, and clears them for the next
    // entry. Calling it again is harmless, which matters because ";", a new \f and "}" can each
    // end the same entry.
    void EndFontEntry() {
        if (FFontIndex >= 0) {
            while (!FFontName.empty() && FFontName.back() == ' ') FFontName.pop_back();
            while (!FFontName.empty() && FFontName.front() == ' ') FFontName.erase(0, 1);
            if (!FFontName.empty()) FFonts[FFontIndex] = FFontName;
        }
        FFontName.clear();
        FFontIndex = -1;
    }

    // Joins UTF-16 halves before anything is encoded. After 0xD83D, a 0xDE00 gives 0x10000 +
    // 0xF400 + 0x200 = 0x1F600. A half without its partner becomes U+FFFD once the next character
    // shows that the pair is broken.
    void AppendText(const TCharFormat& f, char32_t c) {
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (FHighSurrogate) Append(f, U'\uFFFD');
            FHighSurrogate = c;
            return;
        }
        if (c >= 0xDC00 && c <= 0xDFFF) {
            c = FHighSurrogate ? 0x10000 + ((FHighSurrogate - 0xD800) << 10) + (c - 0xDC00) : U'\uFFFD';
        } else if (FHighSurrogate) {
            Append(f, U'\uFFFD');
        }
        FHighSurrogate = 0;
        Append(f, c);
    }

    // Builds the formatting for one character and starts a new run only when it differs from the
    // last run's. A colour or font index not in its table leaves the run's default.
    void Append(const TCharFormat& f, char32_t c) {
        TRichText::TRun run;
        run.Bold = f.Bold;
        run.Italic = f.Italic;
        run.Underline = f.Underline;
        // Entry 0 of the colour table is the automatic colour.
        if (f.ColorIndex > 0 && static_cast<std::size_t>(f.ColorIndex) < FColors.size())
            run.Color = FColors[static_cast<std::size_t>(f.ColorIndex)];
        // Half points round up to whole points: 23 becomes 12. Zero means no size was given.
        if (f.HalfPoints > 0) run.Size = std::min((f.HalfPoints + 1) / 2, TRichText::kMaxSize);
        if (auto it = FFonts.find(f.FontIndex); it != FFonts.end()) run.Font = it->second;
        auto& runs = FParagraph.Runs;
        if (runs.empty() || !(runs.back().Bold == run.Bold && runs.back().Italic == run.Italic &&
                              runs.back().Underline == run.Underline && runs.back().Color == run.Color &&
                              runs.back().Size == run.Size && runs.back().Font == run.Font))
            runs.push_back(run);
        AppendUtf8(runs.back().Text, c);
    }

    // A \par with nothing before it still adds an empty paragraph, which is how blank lines
    // survive.
    void EndParagraph(bool atEnd) {
        // The text after the last \par is a paragraph only when it has runs.
        if (atEnd && FParagraph.Runs.empty()) return;
        const auto alignment = FParagraph.Alignment;
        FResult.Paragraphs.push_back(std::move(FParagraph));
        FParagraph = TRichText::TParagraph();
        FParagraph.Alignment = alignment;  // until \pard
    }

    struct TRgb {
        int R = 0, G = 0, B = 0;
    };
    std::string_view FText;
    std::size_t FPos = 0;
    TRichText FResult;
    TRichText::TParagraph FParagraph;
    std::vector<pdf::TColor> FColors;
    TRgb FColor;
    std::map<int, std::string> FFonts;
    std::string FFontName;
    int FFontIndex = -1;
    char32_t FHighSurrogate = 0;  // waiting for the low half of its pair
};

}  // namespace

// Goes by text, not by paragraphs: blank paragraphs alone count as empty, a single space does not.
bool TRichText::Empty() const {
    for (const auto& p : Paragraphs)
        for (const auto& r : p.Runs)
            if (!r.Text.empty()) return false;
    return true;
}

std::string TRichText::PlainText() const {
    std::string out;
    for (std::size_t i = 0; i < Paragraphs.size(); ++i) {
        if (i) out += '\n';
        for (const auto& r : Paragraphs[i].Runs) out += r.Text;
    }
    return out;
}

// Blanks are skipped only for the signature test; plain text keeps its leading ones. "a\r\nb\n"
// gives three paragraphs, "a", "b" and an empty one, and an empty string gives one empty
// paragraph.
TRichText TRichText::FromRtf(std::string_view rtf) {
    std::size_t start = 0;
    while (start < rtf.size() && (rtf[start] == ' ' || rtf[start] == '\r' || rtf[start] == '\n')) ++start;
    if (rtf.substr(start, 5) != "{\\rtf") {
        TRichText plain;
        std::size_t begin = 0;
        for (;;) {
            std::size_t end = rtf.find('\n', begin);
            std::string line(rtf.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
            if (!line.empty() && line.back() == '\r') line.pop_back();
            TParagraph p;
            if (!line.empty()) {
                TRun run;
                run.Text = line;
                p.Runs.push_back(std::move(run));
            }
            plain.Paragraphs.push_back(std::move(p));
            if (end == std::string_view::npos) break;
            begin = end + 1;
        }
        return plain;
    }
    return TRtfReader(rtf).Read();
}

}  // namespace reports
