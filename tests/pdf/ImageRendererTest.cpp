// The image renderer's page content: placement for every alignment, stretch
// and aspect ratio; the clip of truncated pictures; names with and without
// sharing; nothing for an empty picture; clear errors for pictures that
// cannot be drawn.
#include <gtest/gtest.h>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TDrawImage.h"
#include "platform/graphics/EImageError.h"
#include "support/ImageJob.h"
#include "support/PageHarness.h"

using namespace pdf;
using testing_support::ContentLines;
using testing_support::MakeImage;
using testing_support::TPageHarness;

namespace {

using Lines = std::vector<std::string>;
constexpr double kPage = testing_support::kA4HeightPoints;


std::string Png(int w, int h, platform::TColor color = platform::MakeColor(200, 30, 30)) {
    return testing_support::PngOf(testing_support::Filled(w, h, color));
}

TEST(ImageRenderer, PlacementForEveryAlignmentStretchAndAspectRatio) {
    // A 60 x 40 pixel picture (45 x 30 points) in a 40 x 20 mm box at (20, 30) mm: the box is
    // 113.385888 x 56.692944 points from x 56.692944, its bottom 700.16 points up the page
    // (rounded to two decimals). With its aspect kept the picture is 85.039416 x 56.692944.
    struct TCase {
        bool Stretch, Aspect;
        TAlignHorizontalType H;
        TAlignVerticalType V;
        const char* Cm;
    };
    const TCase cases[] = {
        {false, false, ahLeft, avTop, "45.0 0 0 30.0 56.692944 726.85 cm"},
        {false, false, ahCenter, avCenter, "45.0 0 0 30.0 90.885888 713.506472 cm"},
        {false, false, ahRight, avBottom, "45.0 0 0 30.0 125.078832 700.16 cm"},
        {false, true, ahRight, avTop, "45.0 0 0 30.0 125.078832 726.85 cm"},  // aspect needs stretch
        {true, true, ahLeft, avTop, "85.039416 0 0 56.692944 56.692944 700.16 cm"},
        {true, true, ahCenter, avCenter, "85.039416 0 0 56.692944 70.86618 700.16 cm"},
        {true, true, ahRight, avBottom, "85.039416 0 0 56.692944 85.039416 700.16 cm"},
        {true, false, ahLeft, avTop, "113.385888 0 0 56.692944 56.692944 700.16 cm"},
        {true, false, ahRight, avBottom, "113.385888 0 0 56.692944 56.692944 700.16 cm"},  // alignment ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stretch " << c.Stretch << " aspect " << c.Aspect << " h " << int(c.H)
                                        << " v " << int(c.V));
        TPageHarness page(kPage);
        auto image = MakeImage(Png(60, 40), 20, 30, 40, 20);
        image->Stretch = c.Stretch;
        image->MaintainAspectRatio = c.Aspect;
        image->AlignHorizontal = c.H;
        image->AlignVertical = c.V;
        EXPECT_EQ(ContentLines(page.Render(*image)), (Lines{"q", c.Cm, "/Logo Do", "Q"}));
    }
}

TEST(ImageRenderer, OnlyNonStretchedPicturesLargerThanTheirBoxAreClipped) {
    // The box of 40 x 20 mm is 151 x 76 screen pixels; the clip follows its edges at five decimals.
    const Lines clip{"56.69294 756.8508 m",  "170.07883 756.8508 l", "170.07883 700.15786 l", "56.69294 700.15786 l",
                     "56.69294 756.8508 l", "W",                    "n"};
    struct TCase {
        int W, H;
        bool Stretch, Clipped;
    };
    const TCase cases[] = {{200, 50, false, true}, {100, 100, false, true}, {151, 76, false, false},
                           {200, 100, true, false}, {100, 50, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " stretch " << c.Stretch);
        TPageHarness page(kPage);
        auto image = MakeImage(Png(c.W, c.H), 20, 30, 40, 20);
        image->Stretch = c.Stretch;
        Lines lines = ContentLines(page.Render(*image));
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines.front(), "q");
        EXPECT_EQ(Lines(lines.begin() + 1, lines.end() - 3) == clip, c.Clipped);
        EXPECT_EQ(lines.size(), c.Clipped ? 11u : 4u);
    }
}

TEST(ImageRenderer, EmptyPictureWritesNothingAtAll) {
    TPageHarness page(kPage);
    TDrawImage image;
    image.Width = image.Height = testing_support::Mm(10);
    image.Border.Visible = true;
    image.HyperLink = "https://example.com";
    EXPECT_EQ(page.Render(image), "");
}

TEST(ImageRenderer, BorderFollowsThePicture) {
    TPageHarness page(kPage);
    auto image = MakeImage(Png(4, 4), 20, 30, 40, 20);
    image->Stretch = true;
    image->Border.Visible = true;
    image->Border.BorderPositions = TBorderPositionSet{bpTop};
    Lines lines = ContentLines(page.Render(*image));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[3], "Q");
    EXPECT_EQ(lines[4], "q");
    EXPECT_EQ(lines[5], "/GS1 gs");
    EXPECT_EQ(lines.back(), "Q");
}

TEST(ImageRenderer, NamesWithAndWithoutSharing) {
    struct TCase {
        const char* Name;
        bool Share;
        Lines Names;  // the resource names of three uses, the third one transparent
    };
    // Without sharing every use names its own object: 1, 2 and 3 (whose mask is 4).
    const TCase cases[] = {
        {"Logo", true, {"/Logo Do", "/Logo Do", "/Logo Do"}},
        {"Logo", false, {"/Logo1 Do", "/Logo2 Do", "/Logo3 Do"}},
        // Any text makes a valid PDF name.
        {"My logo/(1)#", true, {"/My#20logo#2F#281#29#23 Do", "/My#20logo#2F#281#29#23 Do", "/My#20logo#2F#281#29#23 Do"}},
        // A picture without a name is never taken for another one.
        {"", true, {"/Image1 Do", "/Image2 Do", "/Image3 Do"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPageHarness page(kPage);
        page.Settings().SetOptimizeImageExport(c.Share);
        Lines names;
        for (int i = 0; i < 3; ++i) {
            auto image = MakeImage(Png(4, 4), 20, 30, 40, 20, c.Name);
            image->Transparent = i == 2;
            names.push_back(ContentLines(page.Render(*image))[2]);
        }
        EXPECT_EQ(names, c.Names);
    }
}

TEST(ImageRenderer, PicturesThatCannotBeDrawnFailWithTheirName) {
    std::string png = Png(8, 8);
    // An enhanced metafile's signature on a header record longer than the file.
    std::string emf(88, '\0');
    emf[0] = 1;
    emf[4] = static_cast<char>(200);
    emf.replace(40, 4, " EMF");
    struct TCase {
        const char* Name;
        std::string Bytes;
        bool AsBitmap;
        const char* Problem;
    };
    const TCase cases[] = {
        {"truncated PNG", png.substr(0, png.size() / 2), false, ""},
        {"corrupt PNG", png.substr(0, 40) + std::string(200, 'x'), false, ""},
        {"metafile", emf, false, "not an enhanced metafile"},
        {"metafile as bitmap", emf, true, "not an enhanced metafile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPageHarness page(kPage);
        auto image = MakeImage(c.Bytes, 20, 30, 40, 20);
        image->ExportMetafileAsBitmap = c.AsBitmap;
        image->Picture.SetSourceName("pages[0].DrawCommands[3].Picture \"logo.png\"");
        const std::string named = "image \"Logo\" on page 0 (pages[0].DrawCommands[3].Picture \"logo.png\"; " +
                                  std::string(TPicture::FormatName(image->Picture.Format())) + ", " +
                                  std::to_string(c.Bytes.size()) + " bytes): " + c.Problem;
        try {
            page.Render(*image);
            ADD_FAILURE() << "no error";
        } catch (const platform::Exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind(named, 0), 0u) << e.what();
        }
    }
}

}  // namespace
