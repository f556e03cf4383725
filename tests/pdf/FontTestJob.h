#pragma once

// Print jobs for the font tests: each text becomes one text object written
// by a tiny renderer through the font selection and the string encoders.

#include <functional>
#include <string>
#include <vector>

#include "pdf/core/TFont.h"
#include "pdf/core/TPDFSettings.h"

namespace font_tests {

struct TTextItem {
    pdf::TFont Font;
    std::string Text;  // UTF-8
    int Page = 1;
};

// Writes the items into a PDF file through the PDF device; returns the file's bytes.
std::string PrintTexts(const std::string& fileName, const std::vector<TTextItem>& items,
                       const std::function<void(pdf::TPDFSettings&)>& configure = {});

pdf::TFont MakeFont(const std::string& name, int size = 12, pdf::TFontStyles style = {});

}  // namespace font_tests
