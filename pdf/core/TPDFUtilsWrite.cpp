/*
 * Writes lines, numbers, stream lengths and dates to a caller's stream or returns them as text.
 * Numbers are rounded on their decimal digits rather than by the C locale's formatting, so the
 * separator is fixed. A length is written as blanks first and filled in later at the remembered
 * position, which needs a stream that can seek back. No state outlives a call.
 */
#include "pdf/core/TPDFUtilsWrite.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "pdf/core/EPDFError.h"
#include "platform/Stream.h"
#include "platform/text/CodePage.h"

namespace pdf::TPDFUtils {

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string Pad(int value, int width) {
    // Works on the magnitude, so -5 at width 2 gives "05"; callers that need a sign must write it
    // themselves.
    std::string s = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

// Hours = bias / -60 truncated, "+" when zero or positive; minutes = |bias mod 60|.
std::string Offset(int bias, const char* separator) {
    // Dividing by -60 turns the bias into the written offset: 300 gives -5 hours, and -330 gives
    // 5, with 30 minutes from the remainder.
    int hours = bias / -60;
    int minutes = bias % 60;
    if (minutes < 0) minutes = -minutes;
    return std::string(hours >= 0 ? "+" : "-") + Pad(hours, 2) + separator + Pad(minutes, 2);
}

}  // namespace

void WriteLine(platform::TStream& stream, std::string_view text) {
    WriteCP1252Line(stream, platform::ToAnsi(text));
}

void WriteMem(platform::TStream& stream, std::string_view text) { stream.Write(platform::ToAnsi(text)); }

void WriteCP1252Line(platform::TStream& stream, std::string_view bytes) {
    // The limit leaves room for the two line-end bytes in the 256-byte buffer. No terminator is
    // needed because the length is passed along.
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
    if (!std::isfinite(value) || value == 0.0) return "0.0";
    // 17 significant digits of the value, then decimal rounding half away from zero.
    char sci[64];
    // Rounding later sees these 17 digits, not the decimal the caller typed: 2.675 is held as
    // 2.6749999999999998, so two decimals give 2.67.
    auto res = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, 16);
    std::string_view s(sci, static_cast<std::size_t>(res.ptr - sci));
    std::size_t ePos = s.find('e');
    int exponent = std::atoi(std::string(s.substr(ePos + 1)).c_str());
    std::string digits;
    digits += s[0];
    // Starting at 2 skips the decimal point, which leaves digits as a plain run with its scale
    // held in point.
    digits.append(s.substr(2, ePos - 2));  // 17 digits, value = d.ddd x 10^exponent
    // Position of the decimal point within digits: exponent + 1.
    int point = exponent + 1;
    // maxDecimals must be zero or more. For 2.5 with 0 decimals keep is 1, the dropped digit is 5,
    // and the result is 3.0.
    int keep = point + maxDecimals;  // digits to keep
    if (keep < 0) return "0.0";
    if (keep < static_cast<int>(digits.size())) {
        bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            // Nines become zeros and pass the carry to the left; the first other digit absorbs it
            // and ends the loop.
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (digits[static_cast<std::size_t>(i)] == '9') {
                    digits[static_cast<std::size_t>(i)] = '0';
                } else {
                    ++digits[static_cast<std::size_t>(i)];
                    break;
                }
            }
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
    }
    std::string intPart, fracPart;
    if (point <= 0) {
        intPart = "0";
        fracPart = std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= static_cast<int>(digits.size())) {
        // Digits that end before the decimal point are filled with zeros, so a large value is
        // written in full and never with an exponent.
        intPart = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        intPart = digits.substr(0, static_cast<std::size_t>(point));
        fracPart = digits.substr(static_cast<std::size_t>(point));
    }
    if (static_cast<int>(fracPart.size()) > maxDecimals) fracPart.resize(static_cast<std::size_t>(maxDecimals));
    while (!fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();
    std::size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
    // Trimming can empty the fraction, but one digit is still written after the point: 12 becomes
    // 12.0.
    if (fracPart.empty()) fracPart = "0";
    bool zero = intPart == "0" && fracPart == "0";
    return (value < 0 && !zero ? "-" : "") + intPart + "." + fracPart;
}

std::string ExtToStr(double value) { return FormatFloat(value, 5); }

std::string CanvasExtToStr(double value) { return FormatFloat(value, 6); }

std::int64_t WriteLengthPlaceholder(platform::TStream& stream) {
    // Taken before the blanks are written, so it marks the first of them.
    std::int64_t position = stream.Position();
    stream.Write("         \r\n");
    return position;
}

void PatchLength(platform::TStream& stream, std::int64_t placeholderPosition, std::int64_t length) {
    // The blanks hold nine characters, so a longer number would overwrite the line end. Throwing
    // first leaves the stream untouched.
    if (length < 0 || length > 999999999)
        throw EPDFError("stream of " + std::to_string(length) + " bytes is too long for a PDF stream of this writer");
    // Saved so that writing resumes where it stopped; without the final seek, later output would
    // land just after the patched number.
    std::int64_t end = stream.Position();
    stream.Seek(placeholderPosition);
    stream.Write(std::to_string(length));
    stream.Seek(end);
}

std::string PDFDateText(int year, int month, int day, int hour, int minute, int second, int bias) {
    // The offset has an apostrophe between hours and minutes but none at its end.
    return "D:" + Pad(year, 4) + Pad(month, 2) + Pad(day, 2) + Pad(hour, 2) + Pad(minute, 2) + Pad(second, 2) +
           Offset(bias, "'");
}

std::string XMPDateText(int year, int month, int day, int hour, int minute, int second, int bias) {
    // Uses the same bias rule as the PDF form, with a colon as the separator.
    return Pad(year, 4) + "-" + Pad(month, 2) + "-" + Pad(day, 2) + "T" + Pad(hour, 2) + ":" + Pad(minute, 2) + ":" +
           Pad(second, 2) + Offset(bias, ":");
}

}  // namespace pdf::TPDFUtils
