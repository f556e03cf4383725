// Cost of font selection and string encoding per text, and of writing the
// fonts at job end (widths, ToUnicode map, subset, CIDSet).
//
//   bench_fonts [texts]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/text/TPDFFontResolver.h"
#include "pdf/text/fonts/TPDFFont.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "platform/text/CodePage.h"
#include "platform/text/Unicode.h"

using namespace pdf;
using Clock = std::chrono::steady_clock;

namespace {

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Times two phases on one set of objects: all texts are resolved, registered and encoded first,
// then the fonts collected in xref are saved. The alphabet must not be empty and texts must be at
// least 1, because the code takes an index modulo the alphabet's size, divides by texts and reads
// font 0.
void Run(const char* label, const char* fontName, TFontEncoding encoding, TPDFEmbedFontOptions options,
         const std::u32string& alphabet, int texts) {
    TPDFSettings settings;
    settings.SetFontEncoding(encoding);
    settings.SetEmbedFontOptions(options);
    // Declared before xref, which keeps its address, so it is destroyed after xref.
    platform::TMemoryStream out;
    TPDFXref xref;
    xref.SetOutputStream(&out);
    platform::TMeasuringCanvas canvas(600);
    TPDFFontResolver resolver;
    std::size_t bytes = 0;

    // Setup is left out of the timing, but building each line and converting it to UTF-8 count
    // towards the time per text.
    const auto start = Clock::now();
    for (int i = 0; i < texts; ++i) {
        // A line of 24 characters taken from the alphabet.
        std::u32string line;
        // Text 10, character 5 takes index 70 + 65 = 135, which wraps to 15 in an alphabet of 120.
        for (int k = 0; k < 24; ++k) line += alphabet[static_cast<std::size_t>(i * 7 + k * 13) % alphabet.size()];
        const std::string text = platform::Utf32ToUtf8(line);
        TFont font;
        font.Name = fontName;
        font.Size = 8 + i % 5;
        TPDFResolvedFont r = resolver.ResolveFont(font, text, settings, xref, canvas);
        resolver.RegisterFont(font, r, settings, xref);
        // Uses the raw name found by ResolveFont, so it must follow that call.
        xref.PDFFontManager().AddCharacters(r.RawFontName, text);
        bytes += resolver.TextOperand(font, text, settings).size();
    }
    const auto drawn = Clock::now();
    auto& fonts = xref.PDFFontManager();
    // The position is read again for each font, as saving the one before may have moved it.
    for (int i = 0; i < fonts.GetPDFFontCount(); ++i) fonts.GetPDFFontForIndex(i)->SaveFont(out.Position());
    const auto saved = Clock::now();

    std::printf("%-34s %6d texts: %7.2f us/text, %zu operand bytes; job end %8.1f ms, %zu characters, %zu bytes of fonts\n",
                label, texts, Micros(drawn - start) / texts, bytes, Micros(saved - drawn) / 1000.0,
                static_cast<std::size_t>(fonts.GetPDFFontForIndex(0)->CharList().Count()), out.Data().size());
}

}  // namespace

int main(int argc, char** argv) {
    const int texts = argc > 1 ? std::atoi(argv[1]) : 20000;
    std::u32string latin;
    for (char32_t c = 0x20; c < 0x7F; ++c) latin += c;
    // 95 printable ASCII characters plus these 25 make 120.
    for (char32_t c : std::u32string(U"áàâãçéêíóôõúÁÀÂÃÇÉÊÍÓÔÕÚ€")) latin += c;
    std::u32string cjk;
    // U+4E00 to U+59B7.
    for (char32_t c = 0x4E00; c < 0x4E00 + 3000; ++c) cjk += c;

    Run("feAnsi, Arial, not embedded", "Arial", feAnsi, {}, latin, texts);
    Run("feAnsi, DejaVu Sans, subset", "DejaVu Sans", feAnsi, {efAllFonts, efUseSubset}, latin, texts);
    Run("feUnicode, DejaVu Sans, subset", "DejaVu Sans", feUnicode, {efUseSubset}, latin, texts);
    Run("feUnicode, WenQuanYi (.ttc), subset", "WenQuanYi Zen Hei", feUnicode, {efUseSubset}, cjk, texts);
    return 0;
}
