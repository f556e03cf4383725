/*
 * Builds an XMP packet from the settings and creation date and wraps it in an uncompressed stream
 * object. Write asks XMPPacket for the finished text first, then emits the object around it and
 * patches in the length. The settings are borrowed and must outlive the call.
 */
#include "pdf/core/TPDFMetaData.h"

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFUtilsWrite.h"
#include "platform/Stream.h"

namespace pdf {

namespace {

// Values go into XML text: the markup characters must be escaped, or a title
// such as "A & B" would make the packet unreadable.
std::string XmlText(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        // Works byte by byte on UTF-8: bytes of multi-byte characters are all 0x80 or above, so
        // they cannot match a markup character and pass through whole. Quotes stay as they are,
        // which suits element text but not attribute values.
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string TPDFMetaData::XMPPacket() const {
    if (!FPDFSettings) throw EPDFError("XMP metadata: no settings");
    const auto& s = *FPDFSettings;
    const auto& d = FCreationDate;
    std::string p;
    auto line = [&](const std::string& text) {
        p += text;
        p += "\r\n";
    };
    // The three escaped bytes are the byte-order mark in UTF-8, which tells a scanner the packet's
    // encoding.
    line("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>");
    line("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">");
    line("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">");
    line("<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">");
    line("<pdfaid:part>1</pdfaid:part>");
    line("<pdfaid:conformance>B</pdfaid:conformance>");
    line("</rdf:Description>");
    line("<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">");
    // PDF/A expects this to agree with the information dictionary, so it must change together with
    // kProducer in TPDFInfo.cpp.
    line("<pdf:Producer>Gerador de PDF Tellaro</pdf:Producer>");
    line("<pdf:Keywords>" + XmlText(s.Keywords()) + "</pdf:Keywords>");
    line("<pdf:PDFVersion>1.4</pdf:PDFVersion>");
    line("</rdf:Description>");
    line("<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">");
    line("<xmp:CreatorTool>" + XmlText(s.Creator()) + "</xmp:CreatorTool>");
    line("<xmp:CreateDate>" +
         TPDFUtils::XMPDateText(d.Year, d.Month, d.Day, d.Hour, d.Minute, d.Second, FTimeZoneBias) +
         "</xmp:CreateDate>");
    line("</rdf:Description>");
    line("<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">");
    line("<dc:format>application/pdf</dc:format>");
    line("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlText(s.Title()) + "</rdf:li></rdf:Alt></dc:title>");
    line("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlText(s.Subject()) +
         "</rdf:li></rdf:Alt></dc:description>");
    line("<dc:creator><rdf:Seq><rdf:li>" + XmlText(s.Author()) + "</rdf:li></rdf:Seq></dc:creator>");
    line("</rdf:Description>");
    line("</rdf:RDF>");
    line("</x:xmpmeta>");
    // Blank room for editing the packet in place without moving the rest of the file: 20 lines of
    // 102 bytes, 2040 in all.
    for (int i = 0; i < 20; ++i) line(std::string(100, ' '));
    line("<?xpacket end=\"w\"?>");
    return p;
}

void TPDFMetaData::Write(platform::TStream* outputStream, int objectNumber) {
    TPDFObject::Write(outputStream, objectNumber);
    // Built before any output, so missing settings throw while the object is still unwritten.
    std::string packet = XMPPacket();
    WriteLine(std::to_string(objectNumber) + " 0 obj");
    WriteLine("<<");
    WriteLine("/Type /Metadata");
    WriteLine("/Subtype /XML");
    WriteMem("/Length ");
    std::int64_t placeholder = TPDFUtils::WriteLengthPlaceholder(*FOutputStream);
    WriteLine(">>");
    WriteLine("stream");
    // Bypasses WriteMem, whose code-page conversion would alter the UTF-8 values and make the byte
    // count differ from the packet's size.
    FOutputStream->Write(packet);  // UTF-8 as it is
    WriteLine("");
    WriteLine("endstream");
    WriteLine("endobj");
    // Counts the packet alone; the line break before endstream is not part of the stream data.
    TPDFUtils::PatchLength(*FOutputStream, placeholder, static_cast<std::int64_t>(packet.size()));
}

}  // namespace pdf
