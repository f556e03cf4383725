/*
 * Adding an object numbers it, gives it the current key settings and has it write itself; its
 * offset is read back later, when WriteXref lists the table. An object's own Write may add further
 * objects, so the list can grow while AddObject is still running. Offsets must be final before
 * WriteXref is called.
 */
#include "pdf/core/TPDFXref.h"

#include <cstdio>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFAction.h"
#include "pdf/core/TPDFEncrypt.h"
#include "pdf/core/TPDFObject.h"
#include "pdf/core/TPDFPage.h"
#include "pdf/core/TPDFUtilsWrite.h"
#include "pdf/core/TPDFXObject.h"
#include "platform/Stream.h"

namespace pdf {

TPDFXref::TPDFXref()
    : FPDFImageManager(std::make_unique<TPDFImageManager>()), FPDFFontManager(std::make_unique<TPDFFontManager>()) {}

TPDFXref::~TPDFXref() { Clear(); }

TPDFObject* TPDFXref::AddObject(std::unique_ptr<TPDFObject> object) {
    TPDFObject* raw = object.get();
    FPDFObjectList.push_back(std::move(object));
    // The number is taken after the push, so the first object gets 1, and before Write, whose
    // nested additions would raise the count.
    int number = GetPDFObjectCount();
    raw->SetEncryptionKey(FEncryptionKey);
    raw->SetKeyLength(FKeyLength);
    raw->SetEncryptionType(FEncryptionType);
    raw->Write(FOutputStream, number);
    // Registered after Write returns, so XObjects added by this one's Write come before it in the
    // register.
    if (auto* xobject = dynamic_cast<TPDFXObject*>(raw)) FPDFXObjectList.push_back(xobject);
    if (auto* action = dynamic_cast<TPDFAction*>(raw)) FPDFActionList.push_back(action);
    // The new key reaches only objects added from now on; the encryption object itself was written
    // with the previous settings.
    if (auto* encrypt = dynamic_cast<TPDFEncrypt*>(raw)) {
        FEncryptionKey = encrypt->EncryptionKey();
        FKeyLength = encrypt->KeyLength();
        FEncryptionType = encrypt->EncryptionType();
    }
    return raw;
}

int TPDFXref::PageRefForPageNo(int pageNo) const {
    for (const auto& object : FPDFObjectList)
        if (auto* page = dynamic_cast<const TPDFPage*>(object.get()); page && page->PageNo() == pageNo)
            return page->ReferenceNumber();
    return 0;
}

// The format pads but does not cut, so an eleventh digit would break the fixed entry width.
// Position 1234 gives "0000001234".
std::string TPDFXref::GenerateByteOffset(std::int64_t position) {
    if (position < 0 || position > 9999999999LL)
        throw EPDFError("byte offset " + std::to_string(position) + " does not fit a cross-reference entry");
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%010lld", static_cast<long long>(position));
    return buffer;
}

void TPDFXref::WriteXref() {
    if (!FOutputStream) throw EPDFError("cross-reference section: no output stream");
    auto& out = *FOutputStream;
    TPDFUtils::WriteLine(out, "xref");
    // The count includes free entry 0, so three objects give "0 4".
    TPDFUtils::WriteLine(out, "0 " + std::to_string(GetPDFObjectCount() + 1));
    TPDFUtils::WriteLine(out, "0000000000 65535 f");
    std::string entries;
    // Ten digits plus the ten bytes of " 00000 n" with CR and LF make 20.
    entries.reserve(FPDFObjectList.size() * 20);
    for (const auto& object : FPDFObjectList) {
        entries += GenerateByteOffset(object->Offset());
        entries += " 00000 n\r\n";
    }
    out.Write(entries);
}

void TPDFXref::Clear() {
    // The registers hold plain pointers into the object list, so they are emptied before the
    // objects are freed.
    FPDFXObjectList.clear();
    FPDFActionList.clear();
    while (!FPDFObjectList.empty()) FPDFObjectList.pop_back();
    FPDFFontManager->Clear();
    FPDFImageManager->Clear();
    FJobNotes.clear();
    // The next file of a split report starts without form fields of its own.
    FFormPDF = false;
    FSigPDF = false;
}

}  // namespace pdf
