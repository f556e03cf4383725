// Printing a job's pages to one PDF file, as print and the desktop program do.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "pdf/core/DeviceRegistry.h"
#include "pdf/core/TDevice.h"
#include "pdf/core/TDeviceClass.h"
#include "pdf/core/TDrawText.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPage.h"
#include "platform/Stream.h"
#include "reports/engine/EPageFileError.h"
#include "reports/engine/IPageSource.h"
#include "reports/engine/PrintPages.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Page width and height in microns; {210000, 297000} is A4 upright.
struct TPageSize {
    std::int32_t mmWidth, mmHeight;
};

// Builds each page only when it is asked for, into the one page it keeps, as
// a source that reads or lays out page by page does.
class TPageByPage : public reports::IPageSource {
public:
    // The number of sizes is the number of pages the source will deliver. The title is set so that
    // a test can see the source's settings arrive in the PDF.
    TPageByPage(std::string device, std::vector<TPageSize> sizes) : FDevice(std::move(device)), FSizes(std::move(sizes)) {
        FSettings.SetTitle("Páginas uma a uma");
    }
    const std::string& Device() const override { return FDevice; }
    const pdf::TPDFSettings& PDFSettings() const override { return FSettings; }
    // Returns null once the sizes are used up. The pointer leads to FPage, which the next call
    // overwrites, so a caller has to finish with one page before asking for another.
    pdf::TPage* NextPage() override {
        if (FNext == FSizes.size()) return nullptr;
        // Runs before the page is built and before FNext moves on, so a hook that throws stops the
        // job with that page undelivered.
        if (OnPage) OnPage(FNext);
        // Starting from a fresh page drops the draw commands of the page before; without it their
        // texts would pile up from page to page.
        FPage = pdf::TPage();
        FPage.AbsolutePageNo = static_cast<std::int32_t>(FNext + 1);
        FPage.PageDef.mmWidth = FSizes[FNext].mmWidth;
        FPage.PageDef.mmHeight = FSizes[FNext].mmHeight;
        auto text = std::make_unique<pdf::TDrawText>();
        text->Left = 10000;
        text->Top = 10000;
        text->Width = 80000;
        text->Height = 6000;
        text->Text = "Página " + std::to_string(FNext + 1);
        FPage.AddDrawCommand(std::move(text));
        ++FNext;
        return &FPage;
    }
    // Optional hook, called with the page's index counted from zero; tests throw from it to make
    // the source fail at a chosen page.
    std::function<void(std::size_t)> OnPage;

private:
    std::string FDevice;
    std::vector<TPageSize> FSizes;
    pdf::TPDFSettings FSettings;
    std::size_t FNext = 0;
    pdf::TPage FPage;
};

// A device of the registry that writes no PDF.
class TListDevice : public pdf::TDevice {
public:
    // The static local gives one class object for the whole run, so registering and unregistering
    // pass the same pointer.
    static const pdf::TDeviceClass* StaticClass() {
        static const pdf::TDeviceClass info("LST", "lst", "Lists|*.lst", "List ",
                                            [] { return std::unique_ptr<pdf::TDevice>(new TListDevice); });
        return &info;
    }
    const pdf::TDeviceClass* ClassType() const override { return StaticClass(); }
};

// Turns an exception into its message, so that a test can compare it as a string. A run that does
// not throw yields "(no error)", which then shows up in the failed comparison.
std::string ErrorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST(PrintPages, EveryPageOfTheSourceInOrderWithItsSettingsAndDevice) {
    // Both devices go through the same source and the same checks; only the last check, on
    // conformance, tells them apart.
    for (const char* device : {"PDF", "PDFA"}) {
        TTempDir dir;
        const std::string out = dir.File("pages.pdf");
        TPageByPage source(device, {{215900, 279400}, {210000, 297000}, {297000, 210000}});
        EXPECT_EQ(reports::PrintPages(source, out), 3u) << device;
        EXPECT_PDF_VALID(out);
        auto info = RunCommand({"pdfinfo", "-f", "1", "-l", "3", out});
        EXPECT_NE(info.Output.find("Title:           Páginas uma a uma"), std::string::npos) << info.Output;
        EXPECT_NE(info.Output.find("Page    1 size:  612 x 792"), std::string::npos) << info.Output;
        EXPECT_NE(info.Output.find("Page    2 size:  595 x 841.89"), std::string::npos) << info.Output;
        EXPECT_NE(info.Output.find("Page    3 size:  842 x 595.276"), std::string::npos) << info.Output;
        const std::string text = PdfToText(out);
        const auto first = text.find("Página 1"), second = text.find("Página 2"), third = text.find("Página 3");
        // A missing text gives npos, the largest value of its type, so a missing first or second
        // page already breaks the ordering. Only the third page needs a check of its own.
        EXPECT_TRUE(first < second && second < third && third != std::string::npos) << text;
        // The raw bytes are searched for /OutputIntents, which must be there for PDFA and must not
        // be there for the plain device.
        const bool conforming = platform::ReadFileBytes(out).find("/OutputIntents") != std::string::npos;
        EXPECT_EQ(conforming, std::string(device) == "PDFA") << device;
    }
}

TEST(PrintPages, AFailingSourceCancelsTheJobAndLeavesNoFile) {
    TTempDir dir;
    const std::string out = dir.File("broken.pdf");
    TPageByPage source("PDF", {{210000, 297000}, {210000, 297000}, {210000, 297000}});
    // Index 2 is the third page, so two pages have already been delivered when the source throws.
    // The source's own message must come through unchanged.
    source.OnPage = [](std::size_t index) {
        if (index == 2) throw std::runtime_error("page 3 cannot be laid out");
    };
    EXPECT_EQ(ErrorOf([&] { reports::PrintPages(source, out); }), "page 3 cannot be laid out");
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(PrintPages, ADeviceThatWritesNoPdfIsAnErrorBeforeTheFileExists) {
    pdf::RegisterDevice(TListDevice::StaticClass());
    // The registry is shared by the whole test program. The local object's destructor takes the
    // device out again even when the test leaves early.
    struct TUnregister {
        ~TUnregister() { pdf::UnRegisterDevice(TListDevice::StaticClass()); }
    } unregister;
    // "LST" is registered but is not a PDF device, while "Fax" is not registered at all; the two
    // get different messages.
    struct {
        const char* Device;
        const char* Error;
    } cases[] = {
        {"LST", "device \"LST\" does not write PDF files"},
        {"Fax", "unknown device \"Fax\""},
    };
    TTempDir dir;
    for (const auto& c : cases) {
        TPageByPage source(c.Device, {{210000, 297000}});
        EXPECT_EQ(ErrorOf([&] { reports::PrintPages(source, dir.File("out.pdf")); }), c.Error);
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.pdf"))) << c.Device;
    }
}

TEST(PrintPages, APageFileIsCheckedWholeBeforeTheFileExists) {
    TTempDir dir;
    platform::WriteFileBytes(dir.File("p.json"), R"({"pages":[{},{"DrawCommands":[{"class":"TDrawText","Text":"x"}]}]})");
    // The empty page object counts as a page, so the result is 2.
    EXPECT_EQ(reports::PrintPageFile(dir.File("p.json"), dir.File("p.pdf")), 2u);
    EXPECT_PDF_VALID(dir.File("p.pdf"));

    // The fault is on the last page: nothing of the first may reach a file.
    platform::WriteFileBytes(dir.File("bad.json"), R"({"pages":[{},{"DrawCommands":[{"class":"TDrawMagic"}]}]})");
    EXPECT_THROW(reports::PrintPageFile(dir.File("bad.json"), dir.File("bad.pdf")), reports::EPageFileError);
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad.pdf")));
}
