// Bar codes of the engine: zint's geometry, the painted bitmap, the draw command.

#include <gtest/gtest.h>

#include "pdf/core/EReportError.h"
#include "pdf/core/TDraw2DBarCode.h"
#include "pdf/core/TDrawBarCode.h"
#include "platform/Stream.h"
#include "pdf/core/TFileDeviceUtils.h"
#include "pdf/graphics/TEnhMetaHeader.h"
#include "reports/engine/MetaFilePainter.h"
#include "reports/engine/TBarCode.h"
#include "support/TestSupport.h"

using reports::TBarCode;
using TSymbology = reports::TLayoutComponent::TSymbology;

namespace {

// Runs zbarimg on the bitmap and returns what it prints, one "TYPE:data" line for each symbol
// found. Trailing line ends are stripped so that the caller can compare with a plain string; a
// second symbol would leave a line end in the middle and fail that comparison.
std::string Decoded(const std::string& bmp) {
    testing_support::TTempDir dir;
    platform::WriteFileBytes(dir.File("code.bmp"), bmp);
    auto r = testing_support::RunCommand({"zbarimg", "--nodbus", "-q", "-Si25.enable", dir.File("code.bmp")});
    std::string out = r.Output;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace

// The check digit weighs the twelve digits 1, 3, 1, 3 and so on: 7+9+0+0+1+5 = 22, plus 3 x
// (8+1+0+3+5+0) = 51, gives 73, and 7 brings that to the next multiple of ten.
TEST(BarCode, AnEan13GetsItsCheckDigitAndItsGuardBars) {
    const TBarCode code(TSymbology::EAN13, "789100031550", true);
    EXPECT_EQ(code.HumanReadable(), "7891000315507");
    // Two symbol units a module; the left guard (101) starts after an 11-module quiet zone.
    ASSERT_GE(code.Bars().size(), 3u);
    // 11 quiet modules of 2 units put the first bar at 22. It is one module wide, the space takes
    // 24 to 26, and so the second guard bar starts at 26.
    EXPECT_DOUBLE_EQ(code.Bars()[0].X, 22);
    EXPECT_DOUBLE_EQ(code.Bars()[0].Width, 2);
    EXPECT_DOUBLE_EQ(code.Bars()[1].X, 26);
    // Bars must stay inside the symbol's own width and height, or scaling the symbol to a box
    // would push them out of it.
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
    EXPECT_TRUE(TBarCode(TSymbology::EAN13, "789100031550", false).Texts().empty());
}

// The first case is a full EAN-13 whose last digit should be 7, not 8; the others hold a character
// outside the symbology or no data at all. A Start that ends in a blank marks a message to which
// zint adds its reason.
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
    // ADD_FAILURE records a failure without leaving the test, so one case that gets encoded does
    // not hide the result of the others.
    for (const auto& c : cases) {
        try {
            TBarCode code(c.Symbology, c.Data, true);
            ADD_FAILURE() << c.Data << " was encoded";
        } catch (const pdf::EReportError& e) {
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            EXPECT_EQ(std::string(e.what()).rfind(c.Start, 0), 0u) << e.what();
            // zint's reason follows.
            if (std::string(c.Start).back() == ' ') {
                EXPECT_GT(std::string(e.what()).size(), std::string(c.Start).size());
            }
        }
    }
}

TEST(BarCode, EverySymbologyIsAMetafileWhosePaintingReadsBack) {
    const std::string pix =
        "00020126410014br.gov.bcb.pix0119pix@bompreco.com.br5204000053039865406170.825802BR5917MERCADO BOM PRECO"
        "6008CAMPINAS62110507PED10016304AF7A";
    // Interleaved 2 of 5 encodes digits in pairs, so its data here has an even count, 44. The
    // EAN-13 case passes all thirteen digits, check digit included, unlike the twelve-digit data
    // of the first test.
    const struct {
        TSymbology Symbology;
        std::string Data;
        std::int32_t Width, Height;
        std::string Read;
    } cases[] = {
        {TSymbology::Code128, "PED-1001/Loja 7", 60000, 15000, "CODE-128:PED-1001/Loja 7"},
        {TSymbology::Code39, "PED 1001", 70000, 15000, "CODE-39:PED 1001"},
        {TSymbology::Interleaved2of5, "00193977300000386200000002345678000000018017", 103000, 13000,
         "I2/5:00193977300000386200000002345678000000018017"},
        {TSymbology::QRCode, pix, 40000, 40000, "QR-Code:" + pix},
        {TSymbology::EAN13, "7894512000374", 40000, 15000, "EAN-13:7894512000374"},
    };
    // Needed before the loop: the commands carry a metafile and no bitmap, and DrawCommandToBitmap
    // has to get one painted from it.
    reports::InstallMetaFilePainter();
    reports::TLayoutComponent component;
    // A colour other than black, so that the decoding below also covers coloured bars on a white
    // ground.
    component.BarColor = 0x3B7F1B;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Read);
        const TBarCode code(c.Symbology, c.Data, true);
        const auto command = code.DrawCommand(component, 0, 0, c.Width, c.Height);
        // An ASSERT, because the lines after it dereference the metafile.
        ASSERT_NE(command->AsMetaFile(), nullptr);
        EXPECT_TRUE(command->AsMetaFile()->IsMetafile());
        EXPECT_EQ(command->PaintedBitmap(), nullptr) << "painted from the metafile, on demand";
        // The frame of the metafile is the command's box.
        const pdf::TEnhMetaHeader header = pdf::TEnhMetaHeader::Read(command->AsMetaFile()->Data());
        // A metafile frame counts hundredths of a millimetre and the command counts microns, hence
        // the factor of ten: 60000 microns are 6000 frame units. The tolerance of 50 microns
        // leaves room for rounding to whole device units.
        EXPECT_NEAR(header.Frame.Width() * 10.0, command->Width, 50);
        EXPECT_NEAR(header.Frame.Height() * 10.0, command->Height, 50);
        // What the writer's DrawCommandToBitmap gets: a bitmap a reader decodes.
        const auto bitmap = pdf::TFileDeviceUtils::DrawCommandToBitmap(*command, 400, pdf::kWhite);
        EXPECT_EQ(bitmap->Format(), pdf::gfBitmap);
        EXPECT_EQ(Decoded(bitmap->Data()), c.Read);
    }
}

// The two kinds take different command classes and treat the box differently: bars can stretch to
// any width and height, while the modules of a two-dimensional code must stay square to be
// readable.
TEST(BarCode, ALinearCodeFillsItsBoxAndATwoDimensionalOneStaysSquare) {
    reports::TLayoutComponent component;
    component.Border.Visible = true;
    const TBarCode linear(TSymbology::Code128, "1001", false);
    auto command = linear.DrawCommand(component, 1000, 2000, 40000, 10000);
    ASSERT_NE(dynamic_cast<pdf::TDrawBarCode*>(command.get()), nullptr);
    EXPECT_EQ(command->Left, 1000);
    EXPECT_EQ(command->Width, 40000);
    EXPECT_EQ(command->Height, 10000);
    // The border was set on the component, so DrawCommand has to carry it over to the command.
    EXPECT_TRUE(command->Border.Visible);

    const TBarCode qr(TSymbology::QRCode, "https://tellaro.com.br", false);
    EXPECT_DOUBLE_EQ(qr.Width(), qr.Height());
    // Data Matrix symbols are square too (zbar reads none, so their geometry is what is checked).
    const TBarCode dm(TSymbology::DataMatrix, "Olá 00020126", false);
    EXPECT_DOUBLE_EQ(dm.Width(), dm.Height());
    EXPECT_GT(dm.Bars().size(), 20u);
    // The side is the smaller dimension, min(50000, 30000) = 30000. The 20000 left over in width
    // is halved, which moves Left to 10000, and Top stays at 0 because the height is used up.
    auto square = qr.DrawCommand(component, 0, 0, 50000, 30000);
    ASSERT_NE(dynamic_cast<pdf::TDraw2DBarCode*>(square.get()), nullptr);
    EXPECT_EQ(square->Width, 30000);
    EXPECT_EQ(square->Height, 30000);
    EXPECT_EQ(square->Left, 10000);
    EXPECT_EQ(square->Top, 0);
}

TEST(BarCode, TheTextUnderTheBarsKeepsItsAccents) {
    // zint hands the text out as UTF-8; the metafile's text record is UTF-16.
    const TBarCode code(TSymbology::Code128, "Pedido ção 7", true);
    // Code 128 has its text in one piece, where EAN-13 splits it into three.
    ASSERT_EQ(code.Texts().size(), 1u);
    EXPECT_EQ(code.Texts()[0].Text, "Pedido ção 7");
    reports::TLayoutComponent component;
    const auto command = code.DrawCommand(component, 0, 0, 60000, 15000);
    const std::string& emf = command->AsMetaFile()->Data();
    // The bytes of " ção " in little-endian UTF-16, five characters of two bytes. The length is
    // given because the literal contains zero bytes, and a string built from the pointer alone
    // would end at the first.
    const std::string utf16(" \0\xE7\0\xE3\0o\0 \0", 10);
    EXPECT_NE(emf.find(utf16), std::string::npos);
}
