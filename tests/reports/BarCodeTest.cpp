// Bar codes of the engine: zint's geometry, the painted bitmap, the draw command.

#include <gtest/gtest.h>

#include "pdf/core/EReportError.h"
#include "pdf/core/TDraw2DBarCode.h"
#include "pdf/core/TDrawBarCode.h"
#include "platform/Stream.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/TBitmap.h"
#include "reports/engine/TBarCode.h"
#include "support/TestSupport.h"

using reports::TBarCode;
using TSymbology = reports::TLayoutComponent::TSymbology;

namespace {

std::string Decoded(const std::string& bmp) {
    testing_support::TTempDir dir;
    platform::WriteFileBytes(dir.File("code.bmp"), bmp);
    auto r = testing_support::RunCommand({"zbarimg", "--nodbus", "-q", "-Si25.enable", dir.File("code.bmp")});
    std::string out = r.Output;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace

TEST(BarCode, AnEan13GetsItsCheckDigitAndItsGuardBars) {
    const TBarCode code(TSymbology::EAN13, "789100031550", true);
    EXPECT_EQ(code.HumanReadable(), "7891000315507");
    // Two symbol units a module; the left guard (101) starts after an 11-module quiet zone.
    ASSERT_GE(code.Bars().size(), 3u);
    EXPECT_DOUBLE_EQ(code.Bars()[0].X, 22);
    EXPECT_DOUBLE_EQ(code.Bars()[0].Width, 2);
    EXPECT_DOUBLE_EQ(code.Bars()[1].X, 26);
    for (const auto& bar : code.Bars()) {
        EXPECT_GE(bar.X, 0);
        EXPECT_LE(bar.X + bar.Width, code.Width());
        EXPECT_LE(bar.Y + bar.Height, code.Height());
    }
    // The text under the bars: the first digit, then two groups of six.
    ASSERT_EQ(code.Texts().size(), 3u);
    EXPECT_EQ(code.Texts()[0].Text, "7");
    EXPECT_EQ(code.Texts()[1].Text, "891000");
    EXPECT_EQ(code.Texts()[2].Text, "315507");
    EXPECT_EQ(Decoded(code.PaintBitmap(3, pdf::kBlack, pdf::kWhite)), "EAN-13:7891000315507");
    EXPECT_TRUE(TBarCode(TSymbology::EAN13, "789100031550", false).Texts().empty());
}

TEST(BarCode, DataTheSymbologyCannotHoldIsAnErrorThatSaysWhy) {
    const struct {
        TSymbology Symbology;
        const char* Data;
        const char* Start;
    } cases[] = {
        {TSymbology::EAN13, "7891000315508", "EAN-13 bar code of \"7891000315508\": "},
        {TSymbology::EAN13, "78910A031550", "EAN-13 bar code of \"78910A031550\": "},
        {TSymbology::Interleaved2of5, "2379A", "Interleaved 2 of 5 bar code of \"2379A\": "},
        {TSymbology::Code39, "a~b", "Code 39 bar code of \"a~b\": "},
        {TSymbology::QRCode, "", "QR Code bar code: no data to encode"},
    };
    for (const auto& c : cases) {
        try {
            TBarCode code(c.Symbology, c.Data, true);
            ADD_FAILURE() << c.Data << " was encoded";
        } catch (const pdf::EReportError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.Start, 0), 0u) << e.what();
            // zint's reason follows.
            if (std::string(c.Start).back() == ' ') {
                EXPECT_GT(std::string(e.what()).size(), std::string(c.Start).size());
            }
        }
    }
}

TEST(BarCode, EverySymbologyPaintsABitmapThatReadsBack) {
    const std::string pix =
        "00020126410014br.gov.bcb.pix0119pix@bompreco.com.br5204000053039865406170.825802BR5917MERCADO BOM PRECO"
        "6008CAMPINAS62110507PED10016304AF7A";
    const struct {
        TSymbology Symbology;
        std::string Data;
        std::string Read;
    } cases[] = {
        {TSymbology::Code128, "PED-1001/Loja 7", "CODE-128:PED-1001/Loja 7"},
        {TSymbology::Code39, "PED 1001", "CODE-39:PED 1001"},
        {TSymbology::Interleaved2of5, "00193977300000386200000002345678000000018017",
         "I2/5:00193977300000386200000002345678000000018017"},
        {TSymbology::QRCode, pix, "QR-Code:" + pix},
        {TSymbology::EAN13, "7894512000374", "EAN-13:7894512000374"},
    };
    for (const auto& c : cases) {
        const TBarCode code(c.Symbology, c.Data, true);
        const std::string bmp = code.PaintBitmap(4, 0x3B7F1B, pdf::kWhite);
        const platform::TBitmap bitmap = platform::DecodeBMP(bmp);
        EXPECT_EQ(bitmap.BitsPerPixel(), 1) << "two colours, one bit a pixel";
        EXPECT_EQ(bitmap.Width(), static_cast<int>(code.Width() / 2 * 4));
        EXPECT_EQ(Decoded(bmp), c.Read);
    }
}

TEST(BarCode, ALinearCodeFillsItsBoxAndATwoDimensionalOneStaysSquare) {
    reports::TLayoutComponent component;
    component.Border.Visible = true;
    const TBarCode linear(TSymbology::Code128, "1001", false);
    auto command = linear.DrawCommand(component, 1000, 2000, 40000, 10000);
    ASSERT_NE(dynamic_cast<pdf::TDrawBarCode*>(command.get()), nullptr);
    EXPECT_EQ(command->Left, 1000);
    EXPECT_EQ(command->Width, 40000);
    EXPECT_EQ(command->Height, 10000);
    EXPECT_TRUE(command->Border.Visible);
    EXPECT_NE(command->PaintedBitmap(), nullptr);

    const TBarCode qr(TSymbology::QRCode, "https://tellaro.com.br", false);
    EXPECT_DOUBLE_EQ(qr.Width(), qr.Height());
    auto square = qr.DrawCommand(component, 0, 0, 50000, 30000);
    ASSERT_NE(dynamic_cast<pdf::TDraw2DBarCode*>(square.get()), nullptr);
    EXPECT_EQ(square->Width, 30000);
    EXPECT_EQ(square->Height, 30000);
    EXPECT_EQ(square->Left, 10000);
    EXPECT_EQ(square->Top, 0);
}
