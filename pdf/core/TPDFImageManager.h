#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/core/TPDFImage.h"

namespace pdf {

// The image register of a job: image records in insertion order; owns them.
// Every use of a picture on a page adds a record, so the lookups by name and
// by page are indexed to stay cheap on long jobs.
class TPDFImageManager {
public:
    void AddImage(std::unique_ptr<TPDFImage> image);
    int GetPDFImageCount() const { return static_cast<int>(FImages.size()); }
    TPDFImage* GetPDFImageForIndex(int index) const { return FImages.at(static_cast<std::size_t>(index)).get(); }
    // Case-sensitive.
    bool ImageExists(const std::string& name) const { return FLastReference.count(name) != 0; }
    // ReferenceNumber of the last record of that name, 0 when none.
    int ImageReferenceForName(const std::string& name) const;
    // The records of one page (ImagePage), in register order.
    const std::vector<TPDFImage*>& GetPDFImagesForPage(int page) const;
    void Clear();

private:
    std::vector<std::unique_ptr<TPDFImage>> FImages;
    std::unordered_map<std::string, int> FLastReference;
    std::unordered_map<int, std::vector<TPDFImage*>> FPageImages;
};

}  // namespace pdf
