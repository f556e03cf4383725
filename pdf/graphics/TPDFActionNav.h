#pragma once

#include <cstdint>

#include "pdf/core/TPDFAction.h"

namespace pdf {

// A link to a page of the same file, shown fitted to the window.
class TPDFActionNav : public TPDFAction {
public:
    // A file without that page gets no link: the object is written as null
    // and the job's notes say why.
    void CreateAction() override;

    std::int32_t PageNo = 0;      // the report's absolute page number
    std::int32_t LinkPageNo = 0;  // the report's number of the page the link is on
};

}  // namespace pdf
