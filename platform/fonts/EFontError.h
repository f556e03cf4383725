#pragma once

#include <string>

#include "platform/Exception.h"

namespace platform {

// A font could not be found, read or used; the message names the font.
class EFontError : public Exception {
public:
    EFontError(const std::string& fontName, const std::string& message)
        : Exception(message), FFontName(fontName) {}
    const std::string& FontName() const { return FFontName; }

private:
    std::string FFontName;
};

// The subsetter could not build a font package. Code() tells why.
class EFontSubsetError : public EFontError {
public:
    enum TCode {
        ecInvalidFontData = 1001,        // the bytes are not a font or collection
        ecInvalidCollectionIndex = 1002, // no face with that index in the collection
        ecOutOfMemory = 1003,
        ecSubsetFailed = 1004,           // the subsetter rejected the font
    };
    EFontSubsetError(const std::string& fontName, int code, const std::string& message)
        : EFontError(fontName, message), FCode(code) {}
    int Code() const { return FCode; }

private:
    int FCode;
};

}  // namespace platform
