#include "pdf/graphics/TPDFActionUtils.h"

#include <charconv>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TDrawImage.h"
#include "pdf/core/TDrawText.h"
#include "pdf/core/TPDFRenderer.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/graphics/TPDFActionForm.h"
#include "pdf/graphics/TPDFActionNav.h"
#include "pdf/graphics/TPDFActionPDFFile.h"
#include "pdf/graphics/TPDFActionURL.h"
#include "platform/text/AsciiCase.h"

namespace pdf {

namespace {

constexpr std::string_view kFilePrefix = "FILE://";

void Note(TPDFXref& xref, const std::string& link, const std::string& reason) {
    xref.AddJobNote("page " + std::to_string(xref.CurrentPageNo()) + ": the link \"" + link +
                    "\" is not written: " + reason);
}

}  // namespace

std::string TPDFActionUtils::TrimLink(std::string_view link) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!link.empty() && blank(link.front())) link.remove_prefix(1);
    while (!link.empty() && blank(link.back())) link.remove_suffix(1);
    return std::string(link);
}

bool TPDFActionUtils::IsPageNumber(std::string_view link, int& pageNo) {
    std::string_view digits = link;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty()) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    // from_chars takes no "+".
    if (link.front() == '+') link.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(link.data(), link.data() + link.size(), value);
    if (error != std::errc() || end != link.data() + link.size()) return false;
    pageNo = value;
    return true;
}

std::unique_ptr<TPDFAction> TPDFActionUtils::CreateActionForDrawCommand(TDrawCommand& command, TPDFXref& xref,
                                                                        bool pdfa) {
    std::string link;
    if (auto* text = dynamic_cast<TDrawText*>(&command)) {
        if (text->FormField) {
            xref.SetFormPDF(true);
            if (text->FormFieldType == fftSignature) xref.SetSigPDF(true);
            return std::make_unique<TPDFActionForm>(*text);
        }
        link = text->Hyperlink;
    } else if (auto* image = dynamic_cast<TDrawImage*>(&command)) {
        link = image->HyperLink;
    }
    link = TrimLink(link);
    if (link.empty()) return nullptr;

    int pageNo = 0;
    if (IsPageNumber(link, pageNo)) {
        if (pageNo < 1) {
            Note(xref, link, "there is no page " + std::to_string(pageNo));
            return nullptr;
        }
        auto nav = std::make_unique<TPDFActionNav>();
        nav->PageNo = pageNo;
        nav->LinkPageNo = xref.CurrentPageNo();
        return nav;
    }
    if (link.size() >= kFilePrefix.size() &&
        platform::SameTextIgnoringCase(std::string_view(link).substr(0, kFilePrefix.size()), kFilePrefix)) {
        const std::string path = link.substr(kFilePrefix.size());
        const std::string reason = TPDFActionPDFFile::CheckFilePath(path, pdfa);
        if (!reason.empty()) {
            Note(xref, link, reason);
            return nullptr;
        }
        auto file = std::make_unique<TPDFActionPDFFile>();
        file->SetFilePath(path);
        return file;
    }
    auto url = std::make_unique<TPDFActionURL>();
    url->SetHyperLink(link);
    std::string reason;
    url->HyperLink = TPDFActionURL::ToURI(url->HyperLink, reason);
    if (url->HyperLink.empty()) {
        Note(xref, link, reason);
        return nullptr;
    }
    return url;
}

std::unique_ptr<TPDFAction> TPDFActionUtils::CreateAction(TDrawCommand& command, TPDFRenderer& renderer) {
    TPDFXref* xref = renderer.PDFXRef();
    if (!xref) throw EPDFError(renderer.ClassType()->ClassName() + ": no object table for the command's link");
    std::unique_ptr<TPDFAction> action = CreateActionForDrawCommand(command, *xref, renderer.PDFSettings().PDFA());
    if (!action) return nullptr;
    action->ActionBounds = TRect{command.Left, command.Top, command.Left + command.Width, command.Top + command.Height};
    action->Actionpage = xref->PageCount();
    action->PageHeight = renderer.PageHeight();
    action->PDFXRef = xref;
    action->GraphicsCanvas = renderer.GraphicsCanvas();
    action->SetPDFSettings(renderer.PDFSettings());
    action->MemoryStream = renderer.MemoryStream();
    return action;
}

}  // namespace pdf
