/*
 * Runs the PDF output devices through whole print jobs in a temporary folder and checks what they
 * leave on disk: bytes, object numbers, file names and file modes. A successful job goes through
 * Print, which sets the file name, writes the settings, starts the job, hands over the pages and
 * ends it; TPdfInspect then reads the finished file back. Tests of failing jobs make those calls
 * themselves, because they need to catch the error and call CancelJob. The fixture pins the
 * identifier, the clock and the time zone so that output can be compared exactly. The probe
 * renderer reports through static members, since the tests hold no instance of it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "RendererRegistryGuard.h"
#include "pdf/core/DeviceRegistry.h"
#include "pdf/core/EPDFError.h"
#include "pdf/core/EReportError.h"
#include "pdf/core/TDeviceClass.h"
#include "pdf/core/TDrawLine.h"
#include "pdf/core/TDrawText.h"
#include "pdf/core/TOutlineDrawCommand.h"
#include "pdf/core/TPDFADevice.h"
#include "pdf/core/TPDFDevice.h"
#include "pdf/core/TPDFRenderer.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/core/TPage.h"
#include "pdf/core/TPrinter.h"
#include "pdf/text/TPDFCanvas.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/Guid.h"
#include "platform/OpenFile.h"
#include "platform/Stream.h"
#include "platform/TOutputFile.h"
#include "platform/TimeZone.h"
#include "platform/Zlib.h"
#include "support/PdfInspect.h"
#include "support/TestSupport.h"
#include "support/TextParsing.h"

using namespace pdf;
using testing_support::TPdfInspect;

namespace {

// The identifier is written as the hex of this text, hyphens included, so its 36 characters become
// 72 digits in the file.
constexpr const char* kFileID = "0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0";

// Writes a comment naming what the device handed over, so the page shows it.
class TProbeRenderer : public TPDFRenderer {
    PDF_RENDERER_CLASS()
public:
    // Everything is recorded before the possible throw, so Calls also counts a call that fails.
    void RenderToPDF() override {
        ++Calls;
        LastPageHeight = PageHeight();
        LastCanvasHeight = PDFCanvas().GetPageHeight();
        LastAuthor = PDFSettings().Author();
        // Only addresses are kept from here on. The tests compare them and do not follow them, so
        // it does not matter whether the objects outlive the job.
        Settings = &PDFSettings();
        CanvasSettings = PDFCanvas().PDFSettings();
        Xref = PDFXRef();
        Stream = MemoryStream();
        // The qualified call is needed because the static member Printer of this class hides the
        // inherited method of the same name.
        Printer = TPDFRenderer::Printer();
        // Read while the page is being drawn: a value of 1 on the first page shows that the page
        // is counted before its commands are rendered.
        PageCount = PDFXRef()->PageCount();
        if (ThrowOnRender) throw platform::Exception("renderer failed");
        // A percent sign starts a comment in a content stream, so the line draws nothing and the
        // file stays valid. Left tells the commands apart: a command with Left 10 gives "% probe
        // 10".
        WriteLine("% probe " + std::to_string(DrawCommand()->Left));
    }
    static inline int Calls = 0;
    static inline double LastPageHeight = 0, LastCanvasHeight = 0;
    static inline std::string LastAuthor;
    static inline bool ThrowOnRender = false;
    static inline const TPDFSettings *Settings = nullptr, *CanvasSettings = nullptr;
    static inline TPDFXref* Xref = nullptr;
    static inline platform::TMemoryStream* Stream = nullptr;
    static inline TPrinter* Printer = nullptr;
    static inline int PageCount = 0;
};
// Binds the renderer to TDrawLine. Tests that want lines drawn still pass its class to
// RegisterRenderer first.
PDF_DEFINE_RENDERER_CLASS(TProbeRenderer, TDrawLine)

// Fails every write after the first Limit bytes, as a full disk does.
class TFailingStream : public platform::TOutputFile {
public:
    TFailingStream(const std::string& name, std::int64_t limit) : TOutputFile(name), FLimit(limit) {}
    using TStream::Write;
    // The check comes before the write, so a refused write leaves none of its bytes behind. A
    // write that ends exactly at the limit passes: with a limit of 600 and the position at 590, 10
    // bytes are written and 11 throw. The using line keeps other Write overloads of the base
    // visible, which this override would otherwise hide.
    void Write(const void* data, std::size_t count) override {
        if (Position() + static_cast<std::int64_t>(count) > FLimit) throw platform::EStreamError("disk full");
        TOutputFile::Write(data, count);
    }

private:
    std::int64_t FLimit;
};

// Swaps the output stream by overriding CreateOutputFile, so the rest of the job runs the real
// device code. Limit has to be set before StartJob, because the stream copies it when it is
// created; left at 0, the first write of any data fails.
class TFullDiskDevice : public TPDFDevice {
public:
    std::int64_t Limit = 0;

protected:
    std::unique_ptr<platform::TOutputFile> CreateOutputFile(const std::string& fileName) override {
        return std::make_unique<TFailingStream>(fileName, Limit);
    }
};

// Sizes are in thousandths of a millimetre, so the defaults are an A4 page of 210 x 297 mm. The
// page number matters only to tests that select pages by range; others may reuse 1.
TPage MakePage(int mmWidth = 210000, int mmHeight = 297000, int pageNo = 1) {
    TPage page;
    page.PageDef.mmWidth = mmWidth;
    page.PageDef.mmHeight = mmHeight;
    page.AbsolutePageNo = pageNo;
    return page;
}

// The page owns the command; the returned pointer is for changing it while the page still holds
// it. The cast relies on AddDrawCommand returning the very object it was given.
template <typename T>
T* AddCommand(TPage& page, int left = 0) {
    auto* c = static_cast<T*>(page.AddDrawCommand(std::make_unique<T>()));
    c->Left = left;
    return c;
}

class PDFDevice : public ::testing::Test {
protected:
    // These sources are global to the process, so TearDown has to undo them. The bias is in
    // minutes from local time to UTC, which makes 180 come out as -03:00. Only two of the probe's
    // static members are reset: the others keep values from an earlier test, so read them only
    // after a render in the same test.
    void SetUp() override {
        platform::SetGuidSource([] { return std::string(kFileID); });
        platform::SetClockSource([] { return platform::TLocalDateTime{2024, 5, 6, 14, 30, 0}; });
        platform::SetTimeZoneBiasOverride(180);
        TProbeRenderer::Calls = 0;
        TProbeRenderer::ThrowOnRender = false;
    }
    // The file opener is cleared here although SetUp does not set it: one test installs a lambda
    // that refers to its local variables, which must not be called after that test ends.
    void TearDown() override {
        platform::SetGuidSource(nullptr);
        platform::SetClockSource(nullptr);
        platform::SetTimeZoneBiasOverride(std::nullopt);
        platform::SetFileOpener(nullptr);
    }

    // Runs one job as the engine does: settings written, start, pages, end.
    std::string Print(TPDFDevice& device, std::vector<TPage>& pages, const std::string& name = "out.pdf",
                      const TPDFSettings* settings = nullptr) {
        std::string file = Dir.File(name);
        device.SetFileName(file);
        // Settings are written even when the caller gives none. That is not the same as leaving
        // them alone: writing them also clears the flags for the identifier and creation date that
        // a new device starts with. A test that needs those flags cannot use Print unchanged.
        TPDFSettings defaults;
        device.SetPDFSettings(settings ? *settings : defaults);
        device.StartJob();
        // Pages are passed by reference and stay with the caller, so one vector can be printed by
        // several devices in turn.
        for (auto& page : pages) device.ReceivePage(page);
        device.EndJob();
        EXPECT_PDF_VALID(file);
        return file;
    }

    testing_support::TTempDir Dir;
    TRendererRegistryGuard Registry;
};

}  // namespace

TEST_F(PDFDevice, OnePageJobHasTheFileLayout) {
    TPDFDevice device;
    std::vector<TPage> pages;
    pages.push_back(MakePage());
    auto pdf = TPdfInspect::FromFile(Print(device, pages));
    // The 17 bytes are the version line (10) and a comment line of one percent sign, four bytes
    // above 127 and a line end (7). The high bytes mark the file as binary for tools that guess
    // from its start.
    EXPECT_EQ(pdf.Bytes().substr(0, 17), "%PDF-1.4\r\n%\x80\x81\x82\x83\r\n");
    ASSERT_EQ(pdf.ObjectCount(), 7);
    EXPECT_EQ(pdf.ObjectLines(2)[1], "[/PDF /Text /ImageB /ImageC /ImageI]");
    EXPECT_EQ(pdf.ObjectLines(4), (std::vector<std::string>{"4 0 obj", "<< /Type /Pages", "/Kids[", "6 0 R", "]",
                                                            "/Count 1", ">>", "endobj"}));
    EXPECT_EQ(pdf.ObjectLines(7), (std::vector<std::string>{"7 0 obj", "<< /Type /Catalog", "/Pages 4 0 R", ">>", "endobj"}));
    // Size counts entry 0 of the cross-reference table as well, so seven objects give 8.
    EXPECT_EQ(pdf.Trailer(), "trailer\r\n<< /Size 8\r\n/Info 1 0 R\r\n/Root 7 0 R\r\n>>\r\nstartxref\r\n" +
                                 std::to_string(pdf.StartXref()) + "\r\n%%EOF\r\n");
    // The number after startxref is a byte offset from the start of the file and has to land
    // exactly on the xref keyword.
    EXPECT_EQ(pdf.Bytes().compare(static_cast<std::size_t>(pdf.StartXref()), 6, "xref\r\n"), 0);
    EXPECT_EQ(device.XRefPos(), pdf.StartXref());
}

// Readers call a file without pages damaged: such a job is refused, and the
// file it was to replace stays.
TEST_F(PDFDevice, AJobWithoutPagesIsRefusedAndWritesNothing) {
    const std::string name = Dir.File("out.pdf");
    for (bool existing : {false, true}) {
        if (existing) platform::WriteFileBytes(name, "an earlier report");
        TPDFDevice device;
        device.SetFileName(name);
        device.StartJob();
        TPage calculation = MakePage();
        calculation.Calculation = true;  // a page that never reaches the file
        // The page is accepted without an error but does not count as written, so the job is still
        // empty when EndJob looks.
        device.ReceivePage(calculation);
        try {
            device.EndJob();
            ADD_FAILURE() << "no error";
        } catch (const EPDFError& e) {
            EXPECT_STREQ(e.what(), "no pages to write: a PDF file needs at least one page");
        }
        // EndJob threw, so the caller has to cancel. The checks below cover the state after that:
        // the device is idle and no temporary file is left in the folder.
        device.CancelJob();
        EXPECT_FALSE(device.Busy());
        EXPECT_EQ(Dir.FileNames(), existing ? std::vector<std::string>{"out.pdf"} : std::vector<std::string>{});
        if (existing) {
            EXPECT_EQ(platform::ReadFileBytes(name), "an earlier report");
        }
    }
}

TEST_F(PDFDevice, APageLargerThan14400PointsIsRefused) {
    // The limit itself is allowed: 14,400 points / 72 = 200 inches = 5,080 mm. The second case is
    // one micron over and must already fail.
    constexpr int kLimit = TPDFDevice::kMaxPageSizeMicrons;  // 5,080 mm
    const struct {
        int Width, Height;
        const char* Error;  // empty: printed
    } cases[] = {
        {kLimit, kLimit, ""},
        {kLimit + 1, 297000, "page 1 is 5080.001 x 297.0 mm: a PDF page is at most 14,400 points (5,080 mm) in "
                             "either direction"},
        {210000, 6000000, "page 1 is 210.0 x 6000.0 mm: a PDF page is at most 14,400 points (5,080 mm) in "
                          "either direction"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
        const std::string name = Dir.File("big.pdf");
        // The first case leaves a finished file under this name; without the removal, the
        // empty-folder check of the next case would fail.
        std::filesystem::remove(name);
        TPDFDevice device;
        device.SetFileName(name);
        TPage first = MakePage(c.Width, c.Height, 1);
        try {
            device.StartJob();
            device.ReceivePage(first);
            device.EndJob();
            // Reached only when nothing was thrown. For a case that expects a message the
            // comparison with an empty string fails, so a missing error does not go unnoticed.
            EXPECT_STREQ("", c.Error);
        } catch (const EPDFError& e) {
            EXPECT_STREQ(e.what(), c.Error);
            device.CancelJob();
        }
        if (*c.Error) {
            EXPECT_EQ(Dir.FileNames(), std::vector<std::string>{});
        } else {
            EXPECT_PDF_VALID(name);
            auto info = testing_support::RunCommand({"pdfinfo", name});
            EXPECT_NE(info.Output.find("Page size:       14400 x 14400 pts"), std::string::npos) << info.Output;
        }
    }
}

TEST_F(PDFDevice, EmptyPageHasTheCompressedEmptyStream) {
    TPDFDevice device;
    std::vector<TPage> pages;
    pages.push_back(MakePage());
    auto pdf = TPdfInspect::FromFile(Print(device, pages));
    ASSERT_EQ(pdf.ObjectCount(), 7);  // info, procset, gstate, tree, content, page, catalog
    // The second argument asks for the decompressed data. An empty page still has a content
    // stream, and its raw bytes are what zlib produces for no input, not zero bytes.
    EXPECT_EQ(pdf.StreamData(5, true), "");
    EXPECT_EQ(pdf.StreamData(5, false), platform::ZlibCompress("", platform::TZlibLevel::Default));
    auto page = pdf.ObjectLines(6);
    EXPECT_EQ(page[1], "<< /Type /Page");
    EXPECT_EQ(page[2], "/Parent 4 0 R");
    EXPECT_EQ(page[14], "/Contents 5 0 R");
    EXPECT_EQ(pdf.ObjectLines(4)[3], "6 0 R");
}

TEST_F(PDFDevice, MediaBoxesOfA4AndLetter) {
    // The width is rounded to whole points while the height keeps five decimals. For A4, 210000 x
    // 0.0000393701 x 72 = 595.2759 becomes 595, and 297000 gives 841.89022. The landscape case
    // swaps the two: 841.89 is rounded up to 842 as a width, and 595.27591 stays exact as a
    // height.
    struct {
        int w, h;
        const char* box;
    } cases[] = {{210000, 297000, "/MediaBox [0 0 595 841.89022]"},
                 {215900, 279400, "/MediaBox [0 0 612 792.00043]"},
                 {297000, 210000, "/MediaBox [0 0 842 595.27591]"}};
    for (const auto& c : cases) {
        TPDFDevice device;
        std::vector<TPage> pages;
        pages.push_back(MakePage(c.w, c.h));
        auto pdf = TPdfInspect::FromFile(Print(device, pages));
        EXPECT_EQ(pdf.ObjectLines(6)[3], c.box);
    }
}

TEST_F(PDFDevice, PDFAObjectNumbersMetadataAndOutputIntent) {
    // The settings passed in do not ask for PDF/A. The device class has to bring that itself and
    // keep it when settings are written over its own.
    TPDFADevice device;
    TPDFSettings settings;
    // The ampersand has to be escaped in the XML metadata, yet reach a reader as a plain
    // character; the well-formedness check and the pdfinfo check below cover the two sides.
    settings.SetTitle("Vendas & Cia");
    std::vector<TPage> pages;
    pages.push_back(MakePage());
    auto pdf = TPdfInspect::FromFile(Print(device, pages, "a.pdf", &settings));
    // The metadata, output intent and colour profile take numbers 4 to 6, which moves the page
    // tree from 4, as in a plain file, to 7.
    EXPECT_NE(pdf.Object(4).find("/Type /Metadata"), std::string::npos);
    EXPECT_NE(pdf.Object(5).find("/DestOutputProfile 6 0 R"), std::string::npos);
    EXPECT_NE(pdf.Object(6).find("/N 3"), std::string::npos);
    EXPECT_NE(pdf.Object(7).find("/Type /Pages"), std::string::npos);
    int catalog = pdf.FindObject("/Type /Catalog");
    EXPECT_EQ(pdf.ObjectLines(catalog),
              (std::vector<std::string>{std::to_string(catalog) + " 0 obj", "<< /Type /Catalog", "/Metadata 4 0 R",
                                        "/OutputIntents [5 0 R]", "/MarkInfo << /Marked true >>", "/Pages 7 0 R", ">>",
                                        "endobj"}));
    // The raw stream data is parsed directly as XML, which works only because the metadata stream
    // is stored uncompressed.
    std::string packet = pdf.StreamData(4, false);
    std::string output;
    EXPECT_TRUE(testing_support::XmlIsWellFormed(packet, &output)) << output;
    EXPECT_NE(packet.find("<xmp:CreateDate>2024-05-06T14:30:00-03:00</xmp:CreateDate>"), std::string::npos);
    EXPECT_NE(pdf.Trailer().find("/ID[  <"), std::string::npos);  // PDF/A always carries the identifier
    EXPECT_EQ(pdf.Object(1).find("/CreationDate"), std::string::npos);
    auto info = testing_support::RunCommand({"pdfinfo", Dir.File("a.pdf")});
    EXPECT_NE(info.Output.find("Vendas & Cia"), std::string::npos) << info.Output;
}

TEST_F(PDFDevice, PDFAOnThePlainDeviceSwitchesEncryptionAndUnicodeSubsetsOff) {
    TPDFDevice device;
    TPDFSettings settings;
    // The order matters. Encryption and the font encoding are set after PDF/A, so whatever SetPDFA
    // itself did is overridden again, and the device has to settle the conflict when it takes the
    // settings.
    settings.SetPDFA(true);
    settings.EncryptSettings().SetEnabled(true);  // Assign copies it field to field, on again
    settings.SetFontEncoding(feUnicode);
    std::vector<TPage> pages;
        pages.push_back(MakePage());
    auto pdf = TPdfInspect::FromFile(Print(device, pages, "a.pdf", &settings));
    // The checks look at the device's own copy; the local settings object still holds what was
    // asked for.
    EXPECT_FALSE(device.PDFSettings().EncryptSettings().Enabled());
    EXPECT_EQ(device.PDFSettings().EmbedFontOptions(), TPDFEmbedFontOptions{efAllFonts});
    EXPECT_NE(pdf.Object(4).find("/Type /Metadata"), std::string::npos);
    EXPECT_EQ(pdf.Trailer().find("/Encrypt"), std::string::npos);
}

TEST_F(PDFDevice, PDFAEmbedsEveryFontEvenWhenTheOptionsWereChangedAfterIt) {
    // Embedding all fonts replaces a font list and is added when nothing was chosen, while the
    // subset option is left as it was. For example {efFontList, efUseSubset} becomes {efAllFonts,
    // efUseSubset}, and an empty set becomes {efAllFonts}.
    struct TCase {
        TPDFEmbedFontOptions After;
        TPDFEmbedFontOptions Expected;
    } cases[] = {
        {{efFontList, efUseSubset}, {efAllFonts, efUseSubset}},
        {{efUseSubset}, {efAllFonts, efUseSubset}},
        {{}, {efAllFonts}},
        {{efAllFonts}, {efAllFonts}},
    };
    for (const auto& c : cases) {
        TPDFDevice device;
        TPDFSettings settings;
        settings.SetPDFA(true);
        settings.SetEmbedFontOptions(c.After);
        std::vector<TPage> pages;
        pages.push_back(MakePage());
        Print(device, pages, "a.pdf", &settings);
        EXPECT_EQ(device.PDFSettings().EmbedFontOptions(), c.Expected) << c.After.ToBits();
    }
}

TEST_F(PDFDevice, IdentifierAndCreationDateFollowTheDeviceFlags) {
    const std::string id = TPDFUtils::StrToHex(kFileID);
    // The helper's result is checked first, because the expected lines below are built from it:
    // with a wrong length or upper-case digits the searches would test the wrong text.
    ASSERT_EQ(id.size(), 72u);
    ASSERT_TRUE(testing_support::MatchesPattern(id, "[0-9a-f]{72}")) << id;
    // Both halves are equal: the first identifies the document, the second its current revision,
    // and a newly written file has just one revision.
    const std::string idLine = "/ID[  <" + id + "> <" + id + "> ]\r\n";
    const std::string dateLine = "/CreationDate <" + TPDFUtils::StrToHex("D:20240506143000-03'00") + ">\r\n";
    // Settings written by the engine (UniqueFile not carried): neither.
    {
        TPDFDevice device;
        std::vector<TPage> pages;
        pages.push_back(MakePage());
        auto pdf = TPdfInspect::FromFile(Print(device, pages));
        EXPECT_EQ(pdf.Trailer().find("/ID"), std::string::npos);
        EXPECT_EQ(pdf.Object(1).find("/CreationDate"), std::string::npos);
    }
    // A device whose settings were never written keeps both flags of its construction.
    {
        TPDFDevice device;
        EXPECT_EQ(device.FileID(), kFileID);
        // The job is driven by hand here because Print would write settings and so clear the two
        // flags under test.
        device.SetFileName(Dir.File("b.pdf"));
        device.StartJob();
        TPage page = MakePage();
        device.ReceivePage(page);
        device.EndJob();
        EXPECT_PDF_VALID(Dir.File("b.pdf"));
        auto pdf = TPdfInspect::FromFile(Dir.File("b.pdf"));
        EXPECT_NE(pdf.Trailer().find(idLine), std::string::npos);
        EXPECT_NE(pdf.Object(1).find(dateLine), std::string::npos);
        auto info = testing_support::RunCommand({"pdfinfo", Dir.File("b.pdf")});
        EXPECT_NE(info.Output.find("2024"), std::string::npos) << info.Output;
    }
}

TEST_F(PDFDevice, EveryXrefEntryPointsAtItsObjectAlsoForDeferredOnes) {
    TPDFDevice device;
    std::vector<TPage> pages;
    for (int i = 1; i <= 3; ++i) pages.push_back(MakePage(210000, 297000, i));
    auto pdf = TPdfInspect::FromFile(Print(device, pages));
    // A one-page file has 7 objects, and each further page adds a content stream and a page
    // object: 7 + 2 x 2 = 11.
    ASSERT_EQ(pdf.ObjectCount(), 11);
    EXPECT_EQ(pdf.XrefLines()[0], "0000000000 65535 f\r\n");
    for (int n = 1; n <= pdf.ObjectCount(); ++n) {
        // Readers jump to an entry by multiplying its number by 20, so the length is fixed: 10
        // digits, a space, 5 digits, a space, one letter and a two-byte line end.
        EXPECT_EQ(pdf.XrefLines()[static_cast<std::size_t>(n)].size(), 20u);
        std::string head = std::to_string(n) + " 0 obj\r\n";
        EXPECT_EQ(pdf.Bytes().compare(static_cast<std::size_t>(pdf.Offsets()[static_cast<std::size_t>(n)]), head.size(), head), 0)
            << "object " << n;
    }
    // The page tree (4) is written after the pages (5-10) but listed at its own number.
    EXPECT_GT(pdf.Offsets()[4], pdf.Offsets()[10]);
    // Each content stream is numbered just before its page, so the three pages are objects 6, 8
    // and 10.
    EXPECT_EQ(pdf.ObjectLines(4)[3], "6 0 R");
    EXPECT_EQ(pdf.ObjectLines(4)[5], "10 0 R");
    EXPECT_NE(pdf.Trailer().find("<< /Size 12\r\n"), std::string::npos);
}

TEST_F(PDFDevice, RendererGetsWhatTheDeviceHandsOverAndOutlinesLeaveNoTrace) {
    TPDFRendererManager::RegisterRenderer(TProbeRenderer::StaticClass());
    TPDFSettings settings;
    settings.SetAuthor("Ana");
    std::vector<TPage> pages;
    pages.push_back(MakePage(215900, 279400));
    AddCommand<TDrawLine>(pages[0], 10);
    AddCommand<TOutlineDrawCommand>(pages[0]);
    AddCommand<TDrawText>(pages[0]);  // no renderer: skipped without a word
    AddCommand<TDrawLine>(pages[0], 20);
    TPDFDevice device;
    auto pdf = TPdfInspect::FromFile(Print(device, pages, "probe.pdf", &settings));
    // Four commands give two calls: the outline command and the text without a renderer do not
    // reach the probe.
    EXPECT_EQ(TProbeRenderer::Calls, 2);
    EXPECT_EQ(pdf.StreamData(5, true), "% probe 10\r\n% probe 20\r\n");
    // 11 in at 0.0000393701 in per micron.
    EXPECT_NEAR(TProbeRenderer::LastPageHeight, 792.00042768, 1e-9);
    EXPECT_NEAR(TProbeRenderer::LastCanvasHeight, 792.00042768, 1e-9);
    // The renderer writes with its own copy of the job's settings, and so does its canvas.
    EXPECT_EQ(TProbeRenderer::LastAuthor, "Ana");
    EXPECT_NE(TProbeRenderer::Settings, &device.PDFSettings());
    EXPECT_EQ(TProbeRenderer::CanvasSettings, TProbeRenderer::Settings);
    EXPECT_EQ(TProbeRenderer::Xref, &device.PDFXRef());
    EXPECT_EQ(TProbeRenderer::Printer, &device.Printer());
    EXPECT_NE(TProbeRenderer::Stream, nullptr);
    EXPECT_EQ(TProbeRenderer::PageCount, 1);
    // Both lines went through one renderer object, so a renderer must not assume it is new for
    // each command.
    EXPECT_EQ(device.RendererManager().RendererCount(), 1);

    // The same job without the outline command gives the same bytes.
    std::vector<TPage> plain;
    plain.push_back(MakePage(215900, 279400));
    AddCommand<TDrawLine>(plain[0], 10);
    AddCommand<TDrawText>(plain[0]);
    AddCommand<TDrawLine>(plain[0], 20);
    TPDFDevice other;
    std::string second = Print(other, plain, "plain.pdf", &settings);
    // Comparing whole files is stricter than comparing the content stream: an outline command that
    // used up an object number or shifted an offset would show here too.
    EXPECT_EQ(platform::ReadFileBytes(second), pdf.Bytes());
}

TEST_F(PDFDevice, CancelAfterARendererFailedLeavesNoFile) {
    TPDFRendererManager::RegisterRenderer(TProbeRenderer::StaticClass());
    TProbeRenderer::ThrowOnRender = true;
    TPDFDevice device;
    TPDFSettings settings;
    device.SetPDFSettings(settings);
    device.SetFileName(Dir.File("broken.pdf"));
    device.StartJob();
    TPage page = MakePage();
    AddCommand<TDrawLine>(page);
    // The renderer's exception passes through ReceivePage to the caller, and the job stays open
    // until the caller cancels it.
    EXPECT_THROW(device.ReceivePage(page), platform::Exception);
    // The job writes beside the final name, which appears only when the job ends well.
    const auto during = Dir.FileNames();
    ASSERT_EQ(during.size(), 1u);
    // Searching backwards from position 0 tests for a prefix. The temporary name is a dot, the
    // final name and another dot, followed by a part the test leaves open.
    EXPECT_EQ(during[0].rfind(".broken.pdf.", 0), 0u) << during[0];
    device.CancelJob();
    EXPECT_EQ(Dir.FileNames(), std::vector<std::string>{}) << "neither the temporary nor the final file";
    EXPECT_FALSE(device.Busy());
    EXPECT_TRUE(device.Cancelled());
    // The probe is still set to throw, so a page that got through would raise an error here; the
    // unchanged call count confirms that it did not.
    device.ReceivePage(page);  // a cancelled job takes no more pages
    EXPECT_EQ(TProbeRenderer::Calls, 1);
}

// A job that fails, however it fails, leaves the file it was to replace byte for byte.
TEST_F(PDFDevice, AFailingJobLeavesAnExistingFileAsItWas) {
    const std::string name = Dir.File("kept.pdf");
    // The bytes above 127 and the CR LF pair make any text conversion of the file visible.
    const std::string before = "%PDF-1.4 an earlier report\r\n\x80\x81";
    auto failRenderer = [&] {
        TPDFRendererManager::RegisterRenderer(TProbeRenderer::StaticClass());
        // The flag stays on for the later cases, which it does not affect because their pages hold
        // no commands.
        TProbeRenderer::ThrowOnRender = true;
        TPDFDevice device;
        device.SetFileName(name);
        device.StartJob();
        TPage page = MakePage();
        AddCommand<TDrawLine>(page);
        try {
            device.ReceivePage(page);
        } catch (const platform::Exception&) {
            device.CancelJob();
        }
    };
    auto fullDisk = [&] {
        TFullDiskDevice device;
        device.Limit = 600;
        device.SetFileName(name);
        std::vector<TPage> pages;
        pages.push_back(MakePage());
        pages.push_back(MakePage());
        // No failure is reported here if nothing is thrown: a job that ended well would have
        // replaced the file, and the comparison in the loop below would catch it.
        try {
            device.StartJob();
            for (auto& p : pages) device.ReceivePage(p);
            device.EndJob();
        } catch (const platform::EStreamError&) {
            device.CancelJob();
        }
    };
    // Neither EndJob nor CancelJob is called. The device's destructor, run at the end of the
    // lambda, has to clean up on its own.
    auto destroyedUnfinished = [&] {
        TPDFDevice device;
        device.SetFileName(name);
        device.StartJob();
        TPage page = MakePage();
        device.ReceivePage(page);
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"renderer raises", failRenderer}, {"disk full", fullDisk}, {"device destroyed mid-job", destroyedUnfinished}};
    for (const auto& [what, run] : cases) {
        // Written afresh for every case, so damage done by one does not show up as a failure of
        // the next.
        platform::WriteFileBytes(name, before);
        run();
        EXPECT_EQ(platform::ReadFileBytes(name), before) << what;
        EXPECT_EQ(Dir.FileNames(), std::vector<std::string>{"kept.pdf"}) << what;
    }
}

TEST_F(PDFDevice, AFinishedJobReplacesTheFileWithTheModeOfANormallyCreatedFile) {
    // The mask belongs to the whole process and decides the expected mode: 0666 without the bits
    // of 027 is 0640.
    const mode_t oldMask = ::umask(027);
    // Restores the mask in a destructor because a failing ASSERT returns from the test at once,
    // which would skip a plain call at the end.
    struct TRestore {
        mode_t Mask;
        ~TRestore() { ::umask(Mask); }
    } restore{oldMask};
    // What a program gets that simply creates the file.
    const int fd = ::open(Dir.File("plain").c_str(), O_CREAT | O_WRONLY, 0666);
    ASSERT_GE(fd, 0);
    ::close(fd);
    struct stat plain {}, made {}, replaced {};
    ASSERT_EQ(::stat(Dir.File("plain").c_str(), &plain), 0);

    std::vector<TPage> pages;
    pages.push_back(MakePage());
    TPDFDevice device;
    ASSERT_EQ(::stat(Print(device, pages, "new.pdf").c_str(), &made), 0);
    // The mask 07777 drops the file type from st_mode and leaves the permission bits and the
    // special bits.
    EXPECT_EQ(made.st_mode & 07777, plain.st_mode & 07777);
    EXPECT_EQ(made.st_mode & 07777, 0640u);

    // An existing file keeps its own mode, as when it is overwritten in place.
    platform::WriteFileBytes(Dir.File("old.pdf"), "old");
    // 0604 cannot come from the mask in force, which would give 0640, so finding it afterwards
    // proves it was taken over from the old file.
    ASSERT_EQ(::chmod(Dir.File("old.pdf").c_str(), 0604), 0);
    TPDFDevice again;
    ASSERT_EQ(::stat(Print(again, pages, "old.pdf").c_str(), &replaced), 0);
    EXPECT_EQ(replaced.st_mode & 07777, 0604u);
    // Without this check, a job that never replaced the file would pass the mode test as well.
    EXPECT_NE(platform::ReadFileBytes(Dir.File("old.pdf")), "old");
    EXPECT_EQ(Dir.FileNames(), (std::vector<std::string>{"new.pdf", "old.pdf", "plain"}));
}

TEST_F(PDFDevice, AFullDiskFailsTheJobAndCancelRemovesThePartialFile) {
    // The limits make the job fail at different depths: 5 is inside the 17-byte header, 300 and
    // 700 let more of the file through. The try block spans the whole job because the call that
    // fails differs with the limit.
    for (std::int64_t limit : {5, 300, 700}) {
        TFullDiskDevice device;
        device.Limit = limit;
        device.SetFileName(Dir.File("full.pdf"));
        std::vector<TPage> pages;
        pages.push_back(MakePage());
        pages.push_back(MakePage());
        try {
            device.StartJob();
            for (auto& p : pages) device.ReceivePage(p);
            device.EndJob();
            ADD_FAILURE() << "no error at limit " << limit;
        } catch (const platform::EStreamError&) {
            device.CancelJob();
        }
        EXPECT_EQ(Dir.FileNames(), std::vector<std::string>{}) << limit;
    }
}

TEST_F(PDFDevice, AFileThatCannotBeCreatedNamesTheFileAndTheSystemsReason) {
    std::filesystem::create_directory(Dir.File("folder.pdf"));
    // A missing folder and a name that is itself a folder fail for different reasons, and the
    // message must carry the system's own text. The trailing slash is a separate case because such
    // a name has no file part.
    const struct {
        std::string Name;
        const char* Reason;
    } cases[] = {{Dir.File("no-such-folder/out.pdf"), "No such file or directory"},
                 {Dir.File("folder.pdf"), "Is a directory"},
                 {Dir.File("folder.pdf/"), "Is a directory"}};
    for (const auto& c : cases) {
        TPDFDevice device;
        device.SetFileName(c.Name);
        try {
            device.StartJob();
            ADD_FAILURE() << "no error for " << c.Name;
        } catch (const EReportError& e) {
            EXPECT_EQ(std::string(e.what()), "Não foi possível abrir o arquivo: " + c.Name + ". " + c.Reason);
        }
        // Cancelling after a failed start must be harmless too: the checks below find the folder
        // still there, with nothing left inside it.
        device.CancelJob();
    }
    EXPECT_EQ(Dir.FileNames(), std::vector<std::string>{"folder.pdf"});
    EXPECT_TRUE(std::filesystem::is_empty(Dir.File("folder.pdf")));
}

// A file that exists but cannot be opened for writing (read-only for this
// user, busy, ...) was never touched by the job: cancelling must keep it.
class TRefusingDevice : public TPDFDevice {
protected:
    // Throws the plain stream error; StartJob has to turn it into the EReportError that the test
    // expects. Write errors later in a job are not converted and arrive as EStreamError.
    std::unique_ptr<platform::TOutputFile> CreateOutputFile(const std::string&) override {
        throw platform::EStreamError("permission denied");
    }
};

TEST_F(PDFDevice, CancelAfterTheFileCouldNotBeOpenedKeepsTheFileThatWasThere) {
    std::string name = Dir.File("kept.pdf");
    platform::WriteFileBytes(name, "someone else's file");
    TRefusingDevice device;
    device.SetFileName(name);
    EXPECT_THROW(device.StartJob(), EReportError);
    device.CancelJob();
    ASSERT_TRUE(std::filesystem::exists(name));
    EXPECT_EQ(platform::ReadFileBytes(name), "someone else's file");
}

TEST_F(PDFDevice, CancelNeverDeletesAnythingButARegularFile) {
    TPDFDevice device;
    // Opens for writing like a file but is a device node, so a cleanup that removed the target by
    // name would, given the rights, delete it from the system.
    device.SetFileName("/dev/null");
    device.StartJob();
    device.CancelJob();
    EXPECT_TRUE(std::filesystem::exists("/dev/null"));
}

TEST_F(PDFDevice, OneDeviceWritesSeveralFilesWithTheSameIdentifier) {
    TPDFDevice device;
    // Asked for explicitly, so the test does not depend on the flag a new device starts with. The
    // identifier belongs to the device, which is why both files carry the same one.
    device.SetAddFileID(true);
    std::vector<TPage> pages;
    for (int i = 1; i <= 3; ++i) pages.push_back(MakePage(210000, 297000, i));
    // A page with NewJob set ends the current file and opens its own before it is written. Page 2
    // has no flag and follows page 1 into first.pdf; page 3 starts second.pdf.
    pages[0].NewJob = true;
    pages[0].FileName = Dir.File("first.pdf");
    pages[2].NewJob = true;
    pages[2].FileName = Dir.File("second.pdf");
    device.SetFileName(Dir.File("start.pdf"));
    platform::WriteFileBytes(Dir.File("start.pdf"), "an earlier file");
    device.StartJob();
    for (auto& p : pages) device.ReceivePage(p);
    device.EndJob();
    // The file started for the job is dropped for the first page's own file;
    // what had its name before stays as it was.
    EXPECT_EQ(platform::ReadFileBytes(Dir.File("start.pdf")), "an earlier file");
    EXPECT_EQ(Dir.FileNames(), (std::vector<std::string>{"first.pdf", "second.pdf", "start.pdf"}));
    EXPECT_PDF_VALID(Dir.File("first.pdf"));
    EXPECT_PDF_VALID(Dir.File("second.pdf"));
    auto first = TPdfInspect::FromFile(Dir.File("first.pdf"));
    auto second = TPdfInspect::FromFile(Dir.File("second.pdf"));
    // 7 objects for the first page and 2 for the second.
    EXPECT_EQ(first.ObjectCount(), 9);   // two pages
    EXPECT_EQ(second.ObjectCount(), 7);  // numbers restart at 1
    EXPECT_NE(first.Trailer().find(TPDFUtils::StrToHex(kFileID)), std::string::npos);
    EXPECT_NE(second.Trailer().find(TPDFUtils::StrToHex(kFileID)), std::string::npos);
    EXPECT_EQ(device.PDFXRef().PageCount(), 3);  // the page counter carries over
}

TEST_F(PDFDevice, PagesOutsideTheRangeAndMessagePagesDoNotReachTheFile) {
    TPDFDevice device;
    device.SetPageRange("2-3");
    std::vector<TPage> pages;
    for (int i = 1; i <= 4; ++i) pages.push_back(MakePage(210000, 297000, i));
    // This page and the draft below have numbers inside the range, so only their flags can keep
    // them out of the file.
    TPage calc = MakePage(210000, 297000, 2);
    calc.Calculation = true;
    TPage draft = MakePage(210000, 297000, 3);
    draft.Final = false;
    pages.insert(pages.begin(), std::move(draft));
    // The final order is calculation, draft, then pages 1 to 4, so the job opens with two pages
    // that must be skipped.
    pages.insert(pages.begin(), std::move(calc));
    auto pdf = TPdfInspect::FromFile(Print(device, pages));
    auto info = testing_support::RunCommand({"pdfinfo", Dir.File("out.pdf")});
    EXPECT_NE(info.Output.find("Pages:           2"), std::string::npos) << info.Output;
    // A range that runs backwards and text that is not a number are both refused with an error
    // instead of being read as "all pages".
    EXPECT_THROW(device.SetPageRange("3-1"), EPDFError);
    EXPECT_THROW(device.SetPageRange("x"), EPDFError);
    // Single pages and ranges can be mixed, and a range without an upper end has no limit: 900 is
    // in, while 2 and 4 fall in the gaps.
    device.SetPageRange("1,3,5-");
    EXPECT_TRUE(device.PageInRange(1) && device.PageInRange(3) && device.PageInRange(900));
    EXPECT_FALSE(device.PageInRange(2) || device.PageInRange(4));
}

TEST_F(PDFDevice, TheFinishedFileIsOpenedWhenAsked) {
    std::vector<std::string> opened;
    // Replaces the system's viewer, so the test only collects the names. Returning true reports
    // success to the device.
    platform::SetFileOpener([&](const std::string& f) {
        opened.push_back(f);
        return true;
    });
    TPDFSettings settings;
    settings.SetOpenPDFFile(true);
    TPDFDevice device;
    std::vector<TPage> pages;
        pages.push_back(MakePage());
    std::string file = Print(device, pages, "open.pdf", &settings);
    EXPECT_EQ(opened, std::vector<std::string>{file});
    TPDFDevice quiet;
    Print(quiet, pages, "quiet.pdf");
    EXPECT_EQ(opened.size(), 1u);
    std::thread worker([&] {  // a job off the main thread never opens a viewer
        TPDFDevice background;
        Print(background, pages, "background.pdf", &settings);
    });
    // The vector has no lock, so it may be read again only once the worker has finished.
    worker.join();
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(PDFDevice, DeviceClassesAndTheRegistry) {
    const TDeviceClass* pdf = FindDeviceClass("PDF");
    // Looked up in lower case on purpose: names are matched without regard to case, and "PDFA"
    // finds the same class further down.
    const TDeviceClass* pdfa = FindDeviceClass("pdfa");
    ASSERT_EQ(pdf, TPDFDevice::StaticClass());
    ASSERT_EQ(pdfa, TPDFADevice::StaticClass());
    EXPECT_EQ(pdf->DefaultExt(), "pdf");
    EXPECT_EQ(pdfa->DefaultExt(), "pdf");
    EXPECT_EQ(pdf->DefaultExtFilter(), "PDF files|*.pdf");
    EXPECT_EQ(pdfa->DefaultExtFilter(), "PDF/A files|*.pdf");
    EXPECT_EQ(pdf->DeviceDescription(0), "PDF Arquivo");
    EXPECT_EQ(pdfa->DeviceDescription(0), "PDF/A Arquivo");
    EXPECT_EQ(FindDeviceClass("Screen"), nullptr);
    auto device = pdfa->Create();
    EXPECT_EQ(device->ClassType(), pdfa);
    // The registry is shared by the process, so the class has to be registered again below or
    // later lookups in the same run would not find it.
    UnRegisterDevice(pdfa);
    EXPECT_EQ(FindDeviceClass("PDFA"), nullptr);
    RegisterDevice(pdfa);
    EXPECT_EQ(FindDeviceClass("PDFA"), pdfa);
}

TEST_F(PDFDevice, StartWhileBusyAndEndWhileIdleDoNothing) {
    TPDFDevice device;
    device.SetFileName(Dir.File("x.pdf"));
    device.EndJob();  // idle: nothing
    EXPECT_FALSE(std::filesystem::exists(Dir.File("x.pdf")));
    device.StartJob();
    device.StartJob();  // busy: nothing, no second header
    TPage page = MakePage();
    device.ReceivePage(page);
    device.EndJob();
    EXPECT_PDF_VALID(Dir.File("x.pdf"));
    // A second start that was not ignored would have added objects or another header; 7 is the
    // count of a plain one-page file.
    EXPECT_EQ(TPdfInspect::FromFile(Dir.File("x.pdf")).ObjectCount(), 7);
    TPDFDevice off;
    off.SetStartPrintJob(false);
    off.SetFileName(Dir.File("y.pdf"));
    off.StartJob();
    EXPECT_FALSE(std::filesystem::exists(Dir.File("y.pdf")));
}
