/*
 * Prints text items through the real PDF device with a minimal text renderer, and hands back the
 * bytes of the finished file. PrintTexts swaps that renderer into the global registry, turns the
 * items into draw commands on pages, and runs the job from StartJob to EndJob. For a text command
 * the renderer resolves the font, registers it, records the characters and writes one text block.
 */
#include "FontTestJob.h"

#include <cstdlib>
#include <memory>

#include "pdf/core/TDrawText.h"
#include "pdf/core/TPDFDevice.h"
#include "pdf/core/TPDFRenderer.h"
#include "pdf/core/TPDFRendererClass.h"
#include "pdf/core/TPDFRendererManager.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/core/TPDFUtilsWrite.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/core/TPage.h"
#include "pdf/text/TPDFFontResolver.h"
#include "platform/Stream.h"

namespace font_tests {

namespace {

// BT, Tf, Tm, the encoded string and Tj, ET: what a text renderer writes at least.
class TFontTestRenderer : public pdf::TPDFRenderer {
    PDF_RENDERER_CLASS()
public:
    void RenderToPDF() override {
        auto& command = static_cast<pdf::TDrawText&>(*DrawCommand());
        // A copy, because ResolveFont may change the name, style or character set; the later calls
        // must see the changed font, and the command keeps its own.
        pdf::TFont font = command.Font;
        pdf::TPDFResolvedFont resolved =
            FResolver.ResolveFont(font, command.Text, PDFSettings(), *PDFXRef(), *GraphicsCanvas());
        WriteLine("BT");
        WriteLine("/" + resolved.FontName + " " + std::to_string(std::abs(font.Size)) + " Tf");
        FResolver.RegisterFont(font, resolved, PDFSettings(), *PDFXRef());
        // Must follow RegisterFont: characters are recorded under the raw name, without subset
        // prefix, and only a registered font collects them.
        PDFXRef()->PDFFontManager().AddCharacters(resolved.RawFontName, command.Text);
        const double left = pdf::TPDFUtils::MicronsToPoints(command.Left);
        // Top runs down from the page's upper edge, PDF coordinates run up. With a page height of
        // 842, Top 20000 (56.7 pt) and a text height of 9, the baseline is at about 776.3.
        const double bottom = PageHeight() - pdf::TPDFUtils::MicronsToPoints(command.Top) - resolved.TextHeight;
        WriteLine("1 0 0 1 " + ExtToStr(left) + " " + ExtToStr(bottom) + " Tm");
        pdf::TPDFUtils::WriteCP1252Line(*MemoryStream(), FResolver.TextOperand(font, command.Text, PDFSettings()) + " Tj");
        WriteLine("ET");
    }

private:
    pdf::TPDFFontResolver FResolver;
};

PDF_DEFINE_RENDERER_CLASS(TFontTestRenderer, pdf::TDrawText)

// The test renderer serves text commands while a job runs; the registry is
// put back as it was afterwards.
struct TRendererSwap {
    TRendererSwap() {
        // Kept by value, so unregistering in the loop leaves the list intact for the destructor.
        FSaved = pdf::TPDFRendererManager::RegisteredClasses();
        for (auto* c : FSaved) pdf::TPDFRendererManager::UnregisterRenderer(c);
        pdf::TPDFRendererManager::RegisterRenderer(TFontTestRenderer::StaticClass());
    }
    ~TRendererSwap() {
        pdf::TPDFRendererManager::UnregisterRenderer(TFontTestRenderer::StaticClass());
        for (auto* c : FSaved) pdf::TPDFRendererManager::RegisterRenderer(c);
    }
    std::vector<const pdf::TPDFRendererClass*> FSaved;
};

}  // namespace

pdf::TFont MakeFont(const std::string& name, int size, pdf::TFontStyles style) {
    pdf::TFont font;
    font.Name = name;
    font.Size = size;
    font.Style = style;
    return font;
}

std::string PrintTexts(const std::string& fileName, const std::vector<TTextItem>& items,
                       const std::function<void(pdf::TPDFSettings&)>& configure) {
    // Declared first and so destroyed last: the registry is put back after the device is gone,
    // also when an exception leaves the function.
    TRendererSwap swap;
    pdf::TPDFSettings settings;
    settings.SetEmbedFontOptions({});
    // Runs after the embedding default, so a caller can override it; an empty function is skipped,
    // as calling it would throw.
    if (configure) configure(settings);

    // Pages count from 1. No items still give one page, and items on pages 1 and 3 give three, the
    // second blank.
    int pageCount = 1;
    for (const TTextItem& item : items) pageCount = std::max(pageCount, item.Page);
    std::vector<pdf::TPage> pages(static_cast<std::size_t>(pageCount));
    std::vector<int> lines(pages.size(), 0);
    for (const TTextItem& item : items) {
        auto text = std::make_unique<pdf::TDrawText>();
        text->Font = item.Font;
        text->Text = item.Text;
        text->Left = 20000;
        // Each page has its own line counter: its first item is at 20000, the second at 35000.
        text->Top = 20000 + 15000 * lines[static_cast<std::size_t>(item.Page - 1)]++;
        text->Width = 150000;
        text->Height = 10000;
        pages[static_cast<std::size_t>(item.Page - 1)].AddDrawCommand(std::move(text));
    }
    for (std::size_t i = 0; i < pages.size(); ++i) pages[i].AbsolutePageNo = static_cast<int>(i) + 1;

    pdf::TPDFDevice device;
    device.SetFileName(fileName);
    device.SetPDFSettings(settings);
    device.StartJob();
    for (pdf::TPage& page : pages) device.ReceivePage(page);
    device.EndJob();
    return platform::ReadFileBytes(fileName);
}

}  // namespace font_tests
