#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pdf/core/DrawTypes.h"
#include "pdf/core/PDFTypes.h"

namespace platform {
class TStream;
class TMemoryStream;
enum class TZlibLevel;
}  // namespace platform

namespace pdf {
class TDrawCommand;
class TPDFCanvas;
class TRect;
}  // namespace pdf

// Stateless helpers used by every part of the PDF writer. Text parameters are
// UTF-8; "bytes" parameters are already single-byte code-page text.
namespace pdf::TPDFUtils {

constexpr double kInchesPerMicron = 0.0000393701;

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

// Units: microns x 0.0000393701 x 72; pixels / ppi x 72.
double MicronsToPoints(double microns);
double PixelsToPoints(double pixels, double pixelsPerInch);
// Rounded to the nearest integer (ties to even) at the screen's 96 ppi.
int PointsToPixels(double points);
int MicronsToPixels(double microns);

// Replaces the stream's content by its zlib form (see platform/Zlib.h).
void CompressStream(platform::TMemoryStream& stream, TCompressionLevel level);
platform::TZlibLevel ZlibLevel(TCompressionLevel level);

// Every character's code-page byte as two lower-case hexadecimal digits.
std::string StrToHex(std::string_view text);
// Bytes as hexadecimal digits.
std::string BytesToHex(std::string_view bytes, bool upperCase = false);
// The value's four bytes, most significant first.
std::string IntToByteChars(std::uint32_t value);
// One byte per pair of hexadecimal digits; raises on an odd count or a non-digit.
std::string ConvertBytesToChars(std::string_view hexText);
// 128 for kl128Bit, else 40.
int GetKeyLength(TKeyLengthType keyLength);
// ZapfDingbats code of a form check box: "4" check, "6" cross, else empty.
std::string CheckCharacter(TPDFFormFieldType fieldType);

// Encryption of strings and streams (standard security handler). Each does
// nothing while the document key is empty. The generation is always 0.
// Returns the text unchanged when the key or the text is empty; otherwise
// the text's code-page bytes encrypted for that object.
std::string EncryptString(std::string_view text, std::string_view documentKey, TEncryptionType encryptionType,
                          TKeyLengthType keyLength, int generation, int objectNumber);
// Encrypts all bytes of the stream from position 0 in place (AES makes it longer).
void EncryptStream(platform::TStream& stream, std::string_view documentKey, TEncryptionType encryptionType,
                   TKeyLengthType keyLength, int generation, int objectNumber);
// The per-object key.
std::string HashKey(std::string_view documentKey, int objectNumber, TEncryptionType encryptionType,
                    TKeyLengthType keyLength, int generation);
std::string Encrypt(std::string_view key, std::string_view data, TEncryptionType encryptionType);
std::string EncryptRC4(std::string_view key, std::string_view data);
// Random 16-byte vector followed by the AES-128-CBC ciphertext of the padded data.
std::string EncryptAES(std::string_view key, std::string_view data);

// Colours and pens of the content canvas (pdf/text/TPDFUtilsCanvas.cpp).
// A system colour (negative TColor) becomes its RGB value; others keep their low three bytes.
TColor ColorToRGB(TColor color);
// "r g b": each component / 255, rounded to 3 decimals, pattern "0.0####".
std::string ConvertRGB(TColor color);
// The whole dash line of a pen style, for example "[ 10 4 ] 0 d"; "[] 0 d" for solid and the rest.
std::string PenStyle(TPenStyle style);

// Strokes the command's Border (pdf/graphics/TPDFUtilsDrawBorder.cpp). The
// rectangle is in microns and read as Left, Top, width (Right), height
// (Bottom). The stream is the content stream the canvas writes to.
void DrawBorder(platform::TStream& stream, const TDrawCommand& command, const TRect& rectangle, TPDFCanvas& canvas);

}  // namespace pdf::TPDFUtils

namespace pdf::TPDFUtils {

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
