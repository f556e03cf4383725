#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class TStream;
}

// The writing helpers of TPDFUtils: lines, numbers, stream lengths and dates
// as the PDF file spells them. Text parameters are UTF-8; "bytes"
// parameters are already single-byte code-page text.
namespace pdf::TPDFUtils {

// Lines: the text as code-page bytes (ANSI code page), then CR LF.
void WriteLine(platform::TStream& stream, std::string_view text);
void WriteMem(platform::TStream& stream, std::string_view text);
// The same for bytes the caller has already converted (written as they are).
void WriteCP1252Line(platform::TStream& stream, std::string_view bytes);
void WriteCP1252Mem(platform::TStream& stream, std::string_view bytes);

// Numbers with "." as decimal separator, never a thousands separator, never
// the locale: at least one digit after the point, at most maxDecimals,
// rounded half away from zero. NaN and infinities are written as 0.0.
std::string FormatFloat(double value, int maxDecimals);
// Pattern "0.0####": dictionaries, widths, colours.
std::string ExtToStr(double value);
// Pattern "0.0#####": canvas coordinates.
std::string CanvasExtToStr(double value);

// Stream objects write their length as nine spaces and patch it afterwards.
// Writes the placeholder and CR LF; returns the placeholder's position.
std::int64_t WriteLengthPlaceholder(platform::TStream& stream);
// Writes the length over the placeholder and returns to the end of the stream.
// Raises when the length does not fit nine digits.
void PatchLength(platform::TStream& stream, std::int64_t placeholderPosition, std::int64_t length);

// PDF date of the information dictionary: "D:" YYYYMMDDHHMMSS, sign, HH ' MM
// from the standard time-zone bias (minutes to add to local time for UTC).
std::string PDFDateText(int year, int month, int day, int hour, int minute, int second, int bias);
// XMP date: YYYY-MM-DDTHH:MM:SS, sign, HH : MM.
std::string XMPDateText(int year, int month, int day, int hour, int minute, int second, int bias);

}  // namespace pdf::TPDFUtils
