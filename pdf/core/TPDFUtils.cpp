/*
 * Turns text, numbers, measures, hexadecimal data and dates into the spellings a PDF file uses,
 * writing to a stream the caller passes in where output is needed. Text lines are converted to
 * code-page bytes before the byte writer ends them, and both number patterns end in one formatter
 * that rounds decimal digits. Nothing is kept between calls, so a stream's content and position
 * are the only state shared. A stream length takes two calls in order: the placeholder first, then
 * the patch, given the position the first one returned.
 */
#include "pdf/core/TPDFUtils.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "pdf/core/EPDFError.h"
#include "platform/Screen.h"
#include "platform/Stream.h"
#include "platform/Zlib.h"
#include "platform/text/CodePage.h"

namespace pdf::TPDFUtils {

namespace {
constexpr std::string_view kCrLf = "\r\n";
}

void WriteLine(platform::TStream& stream, std::string_view text) {
    WriteCP1252Line(stream, platform::ToAnsi(text));
}

void WriteMem(platform::TStream& stream, std::string_view text) { stream.Write(platform::ToAnsi(text)); }

void WriteCP1252Line(platform::TStream& stream, std::string_view bytes) {
    // At most 253 bytes plus CR LF make 255, which fits the buffer, so a short line reaches the
    // stream in one write. Longer lines take two writes with the same bytes.
    if (bytes.size() < 254) {
        char buffer[256];
        bytes.copy(buffer, bytes.size());
        buffer[bytes.size()] = '\r';
        buffer[bytes.size() + 1] = '\n';
        stream.Write(buffer, bytes.size() + 2);
        return;
    }
    stream.Write(bytes);
    stream.Write(kCrLf);
}

void WriteCP1252Mem(platform::TStream& stream, std::string_view bytes) { stream.Write(bytes); }

std::string FormatFloat(double value, int maxDecimals) {
    // Later steps rely on a finite value whose first scientific digit is not zero.
    if (!std::isfinite(value) || value == 0.0) return "0.0";
    // 17 significant digits of the value, then decimal rounding half away from zero.
    char sci[64];
    // The sign is left out so that rounding works on the magnitude; it is added at the end. For
    // 1234.5 this gives 1.2345000000000000e+03, so the exponent is 3 and point becomes 4.
    auto res = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, 16);
    std::string_view s(sci, static_cast<std::size_t>(res.ptr - sci));
    std::size_t ePos = s.find('e');
    int exponent = std::atoi(std::string(s.substr(ePos + 1)).c_str());
    std::string digits;
    digits += s[0];
    digits.append(s.substr(2, ePos - 2));  // 17 digits, value = d.ddd x 10^exponent
    // Position of the decimal point within digits: exponent + 1.
    int point = exponent + 1;
    // 1234.5 with five decimals keeps 4 + 5 = 9 digits. A negative count means the value is too
    // small to round up to the last decimal: 0.0000002 has point -6, keep -1 and becomes 0.0.
    int keep = point + maxDecimals;  // digits to keep
    if (keep < 0) return "0.0";
    if (keep < static_cast<int>(digits.size())) {
        // Only the first dropped digit decides. With keep 0 the value can still round up: 0.000007
        // at five decimals loses all its digits, then the carry below supplies a 1 and the result
        // is 0.00001.
        bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (digits[static_cast<std::size_t>(i)] == '9') {
                    digits[static_cast<std::size_t>(i)] = '0';
                } else {
                    ++digits[static_cast<std::size_t>(i)];
                    break;
                }
            }
            // The carry passed the first digit, so the number grows by one place: 999.9999999 at
            // five decimals turns into 1000.0.
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
    }
    std::string intPart, fracPart;
    // A point at or before the first digit needs zeros in front: 0.00123 has point -2, so the
    // fraction is "00" followed by "123".
    if (point <= 0) {
        intPart = "0";
        fracPart = std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= static_cast<int>(digits.size())) {
        intPart = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        intPart = digits.substr(0, static_cast<std::size_t>(point));
        fracPart = digits.substr(static_cast<std::size_t>(point));
    }
    if (static_cast<int>(fracPart.size()) > maxDecimals) fracPart.resize(static_cast<std::size_t>(maxDecimals));
    while (!fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();
    std::size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
    if (fracPart.empty()) fracPart = "0";
    // A negative value that rounds to nothing, such as -0.000004 at five decimals, is written as
    // 0.0 without a minus sign.
    bool zero = intPart == "0" && fracPart == "0";
    return (value < 0 && !zero ? "-" : "") + intPart + "." + fracPart;
}

std::string ExtToStr(double value) { return FormatFloat(value, 5); }

std::string CanvasExtToStr(double value) { return FormatFloat(value, 6); }

// A width of 210000 microns gives about 8.2677 inches, or 595.276 points.
double MicronsToPoints(double microns) { return microns * kInchesPerMicron * 72.0; }

double PixelsToPoints(double pixels, double pixelsPerInch) { return pixels / pixelsPerInch * 72.0; }

int PointsToPixels(double points) {
    // 36 points are half an inch and give 48 pixels. The tie rule comes from nearbyint in the
    // default rounding mode.
    return static_cast<int>(std::nearbyint(points / 72.0 * platform::kScreenPixelsPerInch));
}

int MicronsToPixels(double microns) {
    return static_cast<int>(std::nearbyint(kInchesPerMicron * microns * platform::kScreenPixelsPerInch));
}

platform::TZlibLevel ZlibLevel(TCompressionLevel level) {
    switch (level) {
        case clNone: return platform::TZlibLevel::None;
        case clFastest: return platform::TZlibLevel::Fastest;
        case clDefault: return platform::TZlibLevel::Default;
        case clMax: return platform::TZlibLevel::Max;
    }
    // Reached by a level that has no case above.
    return platform::TZlibLevel::Default;
}

void CompressStream(platform::TMemoryStream& stream, TCompressionLevel level) {
    // The result is built in its own string before SetData replaces the bytes it was made from.
    // clNone also passes through ZlibCompress.
    std::string compressed = platform::ZlibCompress(stream.Data(), ZlibLevel(level));
    stream.SetData(std::move(compressed));
}

std::string BytesToHex(std::string_view bytes, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        // Without the unsigned cast, a byte from 0x80 up could be negative where char is signed,
        // and the shift would index outside the digit table.
        auto b = static_cast<unsigned char>(ch);
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

std::string StrToHex(std::string_view text) { return BytesToHex(platform::ToAnsi(text)); }

std::string IntToByteChars(std::uint32_t value) {
    std::string out(4, '\0');
    // The shifts run 24, 16, 8, 0, so 0x01020304 gives the bytes 01 02 03 04 whatever the
    // machine's byte order.
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    return out;
}

std::string ConvertBytesToChars(std::string_view hexText) {
    // An even length lets the loop read two characters at a time without passing the end; empty
    // text gives an empty result.
    if (hexText.size() % 2 != 0) throw EPDFError("hexadecimal text of odd length: " + std::string(hexText));
    auto nibble = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw EPDFError("not a hexadecimal digit in \"" + std::string(hexText) + "\"");
    };
    std::string out;
    out.reserve(hexText.size() / 2);
    for (std::size_t i = 0; i < hexText.size(); i += 2)
        out += static_cast<char>(nibble(hexText[i]) << 4 | nibble(hexText[i + 1]));
    return out;
}

int GetKeyLength(TKeyLengthType keyLength) { return keyLength == kl128Bit ? 128 : 40; }

std::string CheckCharacter(TPDFFormFieldType fieldType) {
    switch (fieldType) {
        case fftCheck:
        case fftCheckInBox: return "4";
        case fftX:
        case fftXInBox: return "6";
        default: return "";
    }
}

}  // namespace pdf::TPDFUtils

namespace pdf::TPDFUtils {

std::int64_t WriteLengthPlaceholder(platform::TStream& stream) {
    // Must be read before the write, because PatchLength needs the start of the spaces.
    std::int64_t position = stream.Position();
    stream.Write("         \r\n");
    return position;
}

void PatchLength(platform::TStream& stream, std::int64_t placeholderPosition, std::int64_t length) {
    // Checked before the stream is moved, so a rejected length leaves content and position as they
    // were. Ten digits would run over the CR LF.
    if (length < 0 || length > 999999999)
        throw EPDFError("stream of " + std::to_string(length) + " bytes is too long for a PDF stream of this writer");
    std::int64_t end = stream.Position();
    stream.Seek(placeholderPosition);
    // A shorter number leaves the remaining spaces after it: 1234 is followed by five.
    stream.Write(std::to_string(length));
    stream.Seek(end);
}

namespace {

std::string Pad(int value, int width) {
    // The sign is dropped because Offset writes its own. A value wider than the field is kept
    // whole, not cut.
    std::string s = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

// Hours = bias / -60 truncated, "+" when zero or positive; minutes = |bias mod 60|.
std::string Offset(int bias, const char* separator) {
    // The bias counts from local time to UTC, so its sign is the reverse of the one written: -330
    // gives 5 hours and 30 minutes, written +05:30 in XMP.
    int hours = bias / -60;
    int minutes = bias % 60;
    if (minutes < 0) minutes = -minutes;
    return std::string(hours >= 0 ? "+" : "-") + Pad(hours, 2) + separator + Pad(minutes, 2);
}

}  // namespace

std::string PDFDateText(int year, int month, int day, int hour, int minute, int second, int bias) {
    return "D:" + Pad(year, 4) + Pad(month, 2) + Pad(day, 2) + Pad(hour, 2) + Pad(minute, 2) + Pad(second, 2) +
           Offset(bias, "'");
}

std::string XMPDateText(int year, int month, int day, int hour, int minute, int second, int bias) {
    return Pad(year, 4) + "-" + Pad(month, 2) + "-" + Pad(day, 2) + "T" + Pad(hour, 2) + ":" + Pad(minute, 2) + ":" +
           Pad(second, 2) + Offset(bias, ":");
}

}  // namespace pdf::TPDFUtils
