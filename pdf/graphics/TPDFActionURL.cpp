#include "pdf/graphics/TPDFActionURL.h"

#include <array>

#include "pdf/core/TPDFSettings.h"
#include "platform/text/AsciiCase.h"

namespace pdf {

namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && platform::SameTextIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The scheme the link names, in lower case; empty for a reference without
// one. "host:8080/..." names a port, not a scheme, and so does a name with a dot.
std::string SchemeOf(std::string_view link) {
    const std::size_t colon = link.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsAlpha(link[0])) return {};
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = link[i];
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-') return {};
    }
    std::size_t digits = colon + 1;
    while (digits < link.size() && IsDigit(link[digits])) ++digits;
    if (digits > colon + 1 && (digits == link.size() || link[digits] == '/' || link[digits] == '?' || link[digits] == '#'))
        return {};
    return platform::LowerAscii(link.substr(0, colon));
}

}  // namespace

std::string TPDFActionURL::ProcessHyperLink(const std::string& link) const {
    // A telephone link is a web link too: its hyphens are part of the number.
    static constexpr std::array<std::string_view, 5> kSchemes = {"http://", "https://", "ftp://", "mailto:", "tel:"};
    if (link.find('-') == std::string::npos) return link;
    for (std::string_view scheme : kSchemes)
        if (StartsWithIgnoringCase(link, scheme)) return link;
    return "http://" + link;
}

void TPDFActionURL::SetHyperLink(const std::string& link) { HyperLink = ProcessHyperLink(link); }

std::string TPDFActionURL::ToURI(std::string_view link, std::string& reason) {
    for (char c : link) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            reason = "it holds a control character";
            return {};
        }
    }
    const std::string scheme = SchemeOf(link);
    if (!scheme.empty() && scheme != "http" && scheme != "https" && scheme != "ftp" && scheme != "mailto" &&
        scheme != "tel") {
        reason = "links open web addresses (http, https, ftp, mailto, tel), not \"" + scheme + ":\"";
        return {};
    }
    static constexpr std::string_view kUnsafe = " \"<>\\^`{|}";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri;
    uri.reserve(link.size());
    for (std::size_t i = 0; i < link.size(); ++i) {
        const auto b = static_cast<unsigned char>(link[i]);
        const bool escape =
            link[i] == '%' && i + 2 < link.size() && IsHexDigit(link[i + 1]) && IsHexDigit(link[i + 2]);
        if (b >= 0x80 || kUnsafe.find(link[i]) != std::string_view::npos || (link[i] == '%' && !escape)) {
            uri += '%';
            uri += kHex[b >> 4];
            uri += kHex[b & 0x0F];
        } else {
            uri += link[i];
        }
    }
    return uri;
}

void TPDFActionURL::CreateAction() {
    WriteAnnotationStart();
    WriteLine("/Subtype /Link");
    WriteLine("/Border [0 0 0]");
    if (PDFSettings().PDFA()) WriteLine("/F 4");
    WriteLine("/A << /Type /Action");
    WriteLine("/S /URI");
    WriteLine("/URI <" + HexByteString(HyperLink) + ">");
    WriteLine(">>");
    WriteLine(">>");
    WriteLine("endobj");
}

}  // namespace pdf
