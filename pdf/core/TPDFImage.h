#pragma once

#include <cstdint>
#include <string>

namespace pdf {

// One use of a picture on a page, kept by the image register.
class TPDFImage {
public:
    bool FirstImage = false;    // this use created the image XObject
    std::string ImageName;      // resource name on the page
    std::int32_t ImagePage = 0; // the object table's page count at the time of use
    std::int32_t ReferenceNumber = 0;  // object number of the image XObject
    bool Transparent = false;   // a stencil mask object follows the image object
};

}  // namespace pdf
