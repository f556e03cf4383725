// The canvas operations that renderers use for the border, the image clip,
// rotated single-line text and wrapped text. Their numbers take the
// five-decimal form of object texts, not the canvas's six, so these lines are
// pinned literally.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pdf/text/TPDFCanvas.h"
#include "platform/Stream.h"
#include "support/CommaLocale.h"
#include "support/PageHarness.h"

using namespace pdf;
using testing_support::ContentLines;

namespace {

using Lines = std::vector<std::string>;

struct TCase {
    const char* name;
    std::function<void(TPDFCanvas&)> draw;
    Lines expected;
};

const TCase kCases[] = {
    {"named graphics state", [](TPDFCanvas& c) { c.SelectGraphicsState("GS1"); }, {"/GS1 gs"}},
    {"projecting square caps", [](TPDFCanvas& c) { c.SetLineCap(TPDFCanvas::lcProjectingSquare); }, {"2 J"}},
    {"butt caps", [](TPDFCanvas& c) { c.SetLineCap(TPDFCanvas::lcButt); }, {"0 J"}},
    // Box 10, 20 (y down), 100.1234567 x 50 on an 842-point page: bottom 772,
    // top 822; the right edge rounds to five decimals.
    {"clip rectangle",
     [](TPDFCanvas& c) { c.ClipRectangle(10, 20, 100.1234567, 50); },
     {"10.0 822.0 m", "110.12346 822.0 l", "110.12346 772.0 l", "10.0 772.0 l", "10.0 822.0 l", "W", "n"}},
    // Inside a metafile path bracket the clip itself waits for the bracket's end.
    {"clip rectangle in an open path",
     [](TPDFCanvas& c) {
         c.SetPathOpen(true);
         c.ClipRectangle(0, 0, 10, 10);
         c.SetPathOpen(false);
     },
     {"0.0 842.0 m", "10.0 842.0 l", "10.0 832.0 l", "0.0 832.0 l", "0.0 842.0 l"}},
    {"rotated space",
     [](TPDFCanvas& c) { c.SelectRotatedSpace(72.5, 700.123456, 0.71, 0.71, -0.71, 0.71); },
     {"1 0 0 1 72.5 700.12346 cm", "0.71 0.71 -0.71 0.71 0 0 cm"}},
    {"text leading", [](TPDFCanvas& c) { c.SetTextLeading(1.0 / 3.0); }, {"0.33333 TL"}},
};

TEST(CanvasRendererOperators, WriteTheirLinesInFiveDecimalsWhateverTheLocale) {
    testing_support::TCommaLocale locale;
    ASSERT_TRUE(locale.Active()) << locale.Error();
    for (const TCase& c : kCases) {
        platform::TMemoryStream stream;
        TPDFCanvas canvas;
        canvas.SetContentStream(&stream);
        canvas.Clear();
        canvas.SetPageHeight(842.0);
        c.draw(canvas);
        EXPECT_EQ(ContentLines(stream.Data()), c.expected) << c.name;
        EXPECT_EQ(canvas.PageHeightPos(), 2) << c.name << ": the page-height stack is left as it was";
    }
}

}  // namespace
