#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pdf/core/PDFTypes.h"
#include "pdf/core/TPDFImageManager.h"
#include "pdf/text/fonts/TPDFFontManager.h"

namespace platform {
class TStream;
}

namespace pdf {

class TPDFObject;
class TPDFXObject;
class TPDFAction;

// The object table of one job: numbers every object in creation order
// (object n is entry n - 1), owns it, and writes the cross-reference section.
class TPDFXref {
public:
    TPDFXref();
    ~TPDFXref();
    TPDFXref(const TPDFXref&) = delete;
    TPDFXref& operator=(const TPDFXref&) = delete;

    void SetOutputStream(platform::TStream* stream) { FOutputStream = stream; }
    platform::TStream* OutputStream() const { return FOutputStream; }

    // The only way an object gets a number: appends it, hands it the document
    // key and calls its Write (which may add further objects). Returns it.
    TPDFObject* AddObject(std::unique_ptr<TPDFObject> object);
    template <typename T>
    T* Add(std::unique_ptr<T> object) {
        T* raw = object.get();
        AddObject(std::unique_ptr<TPDFObject>(std::move(object)));
        return raw;
    }

    int GetPDFObjectCount() const { return static_cast<int>(FPDFObjectList.size()); }
    TPDFObject* GetPDFObjectForIndex(int index) const { return FPDFObjectList.at(static_cast<std::size_t>(index)).get(); }
    int GetPDFXObjectCount() const { return static_cast<int>(FPDFXObjectList.size()); }
    TPDFXObject* GetPDFXObjectForIndex(int index) const { return FPDFXObjectList.at(static_cast<std::size_t>(index)); }
    int GetPDFActionCount() const { return static_cast<int>(FPDFActionList.size()); }
    TPDFAction* GetPDFActionForIndex(int index) const { return FPDFActionList.at(static_cast<std::size_t>(index)); }

    void IncPageNumber() { ++FPageCount; }
    // The report's number of the page being drawn (its AbsolutePageNo).
    void SetCurrentPageNo(int pageNo) { FCurrentPageNo = pageNo; }
    int CurrentPageNo() const { return FCurrentPageNo; }
    int PageCount() const { return FPageCount; }
    // Object number of the first page object with that absolute page number; 0 when none.
    int PageRefForPageNo(int pageNo) const;

    // "xref", the subsection header, the free entry and one 20-byte entry per object.
    void WriteXref();
    // The position as ten decimal digits with leading zeros.
    static std::string GenerateByteOffset(std::int64_t position);

    // Frees every object (last to first), empties the registers and the
    // notes and clears the form flags; the page count and the key stay.
    void Clear();

    bool FormPDF() const { return FFormPDF; }
    void SetFormPDF(bool v) { FFormPDF = v; }
    bool SigPDF() const { return FSigPDF; }
    void SetSigPDF(bool v) { FSigPDF = v; }

    // What the file leaves out of the job's pages (a link that cannot be
    // written), one line each, for the job's log. Cleared with the table.
    void AddJobNote(std::string note) { FJobNotes.push_back(std::move(note)); }
    const std::vector<std::string>& JobNotes() const { return FJobNotes; }

    TPDFImageManager& PDFImageManager() { return *FPDFImageManager; }
    TPDFFontManager& PDFFontManager() { return *FPDFFontManager; }

    const std::string& EncryptionKey() const { return FEncryptionKey; }
    TKeyLengthType KeyLength() const { return FKeyLength; }
    TEncryptionType EncryptionType() const { return FEncryptionType; }

private:
    std::string FEncryptionKey;
    TKeyLengthType FKeyLength = kl40Bit;
    TEncryptionType FEncryptionType = etRC4;
    platform::TStream* FOutputStream = nullptr;
    std::vector<std::unique_ptr<TPDFObject>> FPDFObjectList;
    std::vector<TPDFXObject*> FPDFXObjectList;
    std::vector<TPDFAction*> FPDFActionList;
    std::unique_ptr<TPDFImageManager> FPDFImageManager;
    std::unique_ptr<TPDFFontManager> FPDFFontManager;
    int FPageCount = 0;
    int FCurrentPageNo = 0;
    bool FFormPDF = false;
    bool FSigPDF = false;
    std::vector<std::string> FJobNotes;
};

}  // namespace pdf
