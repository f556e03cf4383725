#pragma once

#include <string>

#include "pdf/core/TPDFObject.h"
#include "platform/Clock.h"

namespace pdf {

// The information dictionary, written at once when added.
class TPDFInfo : public TPDFObject {
public:
    void SetAuthor(const std::string& v) { FAuthor = v; }
    void SetCreator(const std::string& v) { FCreator = v; }
    // The creation instant and the standard time-zone bias in force then.
    void SetCreationDate(const platform::TLocalDateTime& v, int timeZoneBias) {
        FCreationDate = v;
        FTimeZoneBias = timeZoneBias;
    }
    void SetKeywords(const std::string& v) { FKeywords = v; }
    void SetSubject(const std::string& v) { FSubject = v; }
    void SetTitle(const std::string& v) { FTitle = v; }
    void SetAddDate(bool v) { FAddDate = v; }

    void Write(platform::TStream* outputStream, int objectNumber) override;

    // The hexadecimal string of an information value (without the brackets):
    // UTF-16BE with FEFF in upper-case digits when a character lies above
    // U+00FF, else code-page bytes; with a document key, those same bytes
    // encrypted, in lower-case digits.
    std::string EncodeString(const std::string& text) const;

private:
    std::string FAuthor;
    std::string FCreator;
    platform::TLocalDateTime FCreationDate;
    int FTimeZoneBias = 0;
    std::string FKeywords;
    std::string FSubject;
    std::string FTitle;
    bool FAddDate = false;
};

}  // namespace pdf
