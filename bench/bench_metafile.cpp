// Metafile records replayed to PDF per second: the reader walking the EMF
// and the PDF receiver writing through the content canvas, as the image
// renderer's vector path drives them, for a bar-code-heavy and a text-heavy
// metafile. Prints records per second and content bytes per record.
//
//   bench_metafile [replays]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/graphics/MetaConstants.h"
#include "pdf/graphics/TMetaFileReader.h"
#include "pdf/graphics/TMetaFileWriter.h"
#include "pdf/graphics/TMetaGraphicsPDF.h"
#include "pdf/text/TPDFCanvas.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"

using namespace pdf;
using Clock = std::chrono::steady_clock;

namespace {

// A page of bar codes: 40 codes of 60 bars each, drawn as the engine draws
// them (filled rectangles without an outline) with the human-readable line.
std::string BarCodes() {
    TMetaFileWriter w(800, 1100);
    w.SelectObject(w.CreateBrush(kBsSolid, 0));
    w.SelectStockObject(kNullPen);
    TMetaFont font;
    font.Name = "Arial";
    font.Height = -11;
    w.SelectObject(w.CreateFont(font));
    for (int code = 0; code < 40; ++code) {
        const int top = 10 + code * 27;
        for (int bar = 0; bar < 60; ++bar) {
            const int x = 10 + bar * 12 + (bar * 7 % 5);
            w.Rectangle({x, top, x + 2 + bar % 4, top + 18});
        }
        w.ExtTextOutA(300, top + 19, 0, {}, "7891234" + std::to_string(100000 + code));
    }
    return w.Finish();
}

// A page of rich text: runs of words in a few fonts and colours, each with
// its spacing list, as a rich-text control records them.
std::string RichText() {
    TMetaFileWriter w(800, 1100);
    w.SetBkMode(kBkTransparent);
    w.SetTextAlign(kTaBaseline);
    std::vector<std::uint32_t> fonts;
    for (int i = 0; i < 4; ++i) {
        TMetaFont font;
        font.Name = i % 2 ? "Times New Roman" : "Arial";
        font.Height = -13 - i;
        if (i == 3) font.Style = TFontStyles{fsBold};
        fonts.push_back(w.CreateFont(font));
    }
    const std::u16string words[] = {u"Relatório", u"de", u"vendas", u"mensal,", u"preço", u"unitário", u"e", u"total."};
    for (int line = 0; line < 60; ++line) {
        int x = 20;
        for (int run = 0; run < 8; ++run) {
            w.SelectObject(fonts[static_cast<std::size_t>((line + run) % 4)]);
            w.SetTextColor(run % 3 == 0 ? 0x800000 : 0);
            const std::u16string& word = words[run];
            std::vector<std::int32_t> spacing(word.size(), 8);
            w.ExtTextOutW(x, 20 + line * 18, 0, {}, word, spacing);
            x += static_cast<int>(word.size()) * 8 + 5;
        }
    }
    return w.Finish();
}

void Run(const char* label, const std::string& emf, int replays) {
    TPDFSettings settings;
    settings.SetEmbedFontOptions({});
    TPDFXref xref;
    platform::TMeasuringCanvas measure(96);
    TPDFCanvas canvas;
    platform::TMemoryStream stream;
    canvas.SetPDFSettings(&settings);
    canvas.SetPDFXRef(&xref);
    canvas.SetGraphicsCanvas(&measure);
    long long records = 0;
    std::size_t bytes = 0;
    const auto start = Clock::now();
    for (int i = 0; i < replays; ++i) {
        stream.Clear();
        canvas.SetContentStream(&stream);
        canvas.Clear();
        canvas.SetPageHeight(825);
        canvas.SaveGraphicsState();
        TMetaGraphicsPDF graphics(canvas);
        TMetaFileReader reader;
        reader.SetMetafile(emf);
        reader.Execute(graphics, TMetaRect{0, 0, 800, 1100});
        canvas.InitialGraphicsState();
        records += reader.Count();
        bytes += stream.Data().size();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-10s %6d replays %9lld records %8.3f s %11.0f records/s %6.1f content bytes/record\n", label,
                replays, records, seconds, records / seconds, double(bytes) / double(records));
}

}  // namespace

int main(int argc, char** argv) {
    const int replays = argc > 1 ? std::atoi(argv[1]) : 200;
    Run("bar codes", BarCodes(), replays);
    Run("rich text", RichText(), replays);
    return 0;
}
