#pragma once

#include <cstdint>

#include "pdf/core/TPDFObject.h"

namespace pdf {

class TPDFXref;

// A page object, written completely by CreatePage right after it is added.
class TPDFPage : public TPDFObject {
public:
    void SetPageTreeReference(int v) { FPageTreeReference = v; }
    void SetProcSetReference(int v) { FProcSetReference = v; }
    void SetGStateReference(int v) { FGStateReference = v; }
    void SetContentReference(int v) { FContentReference = v; }
    void SetPageHeight(double v) { FPageHeight = v; }
    void SetPageWidth(std::int32_t v) { FPageWidth = v; }
    void SetPageNo(std::int32_t v) { FPageNo = v; }
    std::int32_t PageNo() const { return FPageNo; }
    double PageHeight() const { return FPageHeight; }
    std::int32_t PageWidth() const { return FPageWidth; }

    // Writes the page with its resources: the images and annotations of the
    // current page and every font registered so far.
    void CreatePage(TPDFXref& xref);

private:
    int FPageTreeReference = 0;
    int FProcSetReference = 0;
    int FGStateReference = 0;
    double FPageHeight = 0;
    std::int32_t FPageWidth = 0;
    std::int32_t FPageNo = 0;
    // The content stream's number; the page tree is told the page's own.
    int FContentReference = 0;
};

}  // namespace pdf
