#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pdf/core/PDFTypes.h"

namespace platform {
class TStream;
class TMemoryStream;
}  // namespace platform

namespace pdf {

// Base of every indirect PDF object. The object table numbers it and calls
// Write when it is added; immediate objects write their text there, deferred
// ones prepare it and record their real offset when their bytes are appended.
class TPDFObject {
public:
    TPDFObject() = default;
    virtual ~TPDFObject() = default;
    TPDFObject(const TPDFObject&) = delete;
    TPDFObject& operator=(const TPDFObject&) = delete;

    // Stores the stream and the number and records the stream's position as
    // the offset. Subclasses call it first.
    virtual void Write(platform::TStream* outputStream, int objectNumber);

    void SetByteOffset(std::int64_t position) { FByteOffset = position; }
    std::int64_t Offset() const { return FByteOffset; }
    int ReferenceNumber() const { return FReferenceNumber; }
    // The object as a reference: its number followed by " 0 R".
    std::string Reference() const { return std::to_string(FReferenceNumber) + " 0 R"; }
    platform::TStream* OutputStream() const { return FOutputStream; }

    const std::string& EncryptionKey() const { return FEncryptionKey; }
    void SetEncryptionKey(const std::string& key) { FEncryptionKey = key; }
    TKeyLengthType KeyLength() const { return FKeyLength; }
    void SetKeyLength(TKeyLengthType v) { FKeyLength = v; }
    TEncryptionType EncryptionType() const { return FEncryptionType; }
    void SetEncryptionType(TEncryptionType v) { FEncryptionType = v; }

    // Code-page bytes of the text (plus CR LF) to the output stream.
    void WriteLine(std::string_view text);
    void WriteMem(std::string_view text);
    // The same into a given memory stream.
    static void WriteMSLine(platform::TMemoryStream& stream, std::string_view text);
    static void WriteMSMem(platform::TMemoryStream& stream, std::string_view text);
    static std::string ExtToStr(double value);
    // A text string's hexadecimal digits: Latin-1 bytes (lower-case digits)
    // when every character reads the same in PDFDocEncoding, else UTF-16BE
    // after FEFF (upper-case digits); with a document key those same bytes
    // encrypted under this object's number (lower-case digits), so that a
    // reader decrypts what an unencrypted file holds.
    std::string HexTextString(const std::string& text) const;
    // Bytes as lower-case hexadecimal digits, encrypted under this object's
    // number when the document has a key. Empty bytes stay empty.
    std::string HexByteString(std::string_view bytes) const;
    // Writes "n 0 obj" with a Flate stream of the given (already compressed and
    // encrypted) data into the memory stream, its length patched in.
    static void WriteMSFlateStreamObject(platform::TMemoryStream& stream, int objectNumber, std::string_view data);

protected:
    platform::TStream* FOutputStream = nullptr;
    std::int64_t FByteOffset = 0;
    std::string FEncryptionKey;
    TKeyLengthType FKeyLength = kl40Bit;
    TEncryptionType FEncryptionType = etRC4;
    int FReferenceNumber = 0;
};

}  // namespace pdf
