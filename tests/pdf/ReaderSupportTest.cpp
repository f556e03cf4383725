// The reader checks of the test support catch what they are there for: a
// good file passes, a file with a broken font program or without PDF/A's
// parts fails.

#include <gtest/gtest.h>

#include "FontTestJob.h"
#include "platform/Stream.h"
#include "support/TestSupport.h"

using namespace font_tests;
using testing_support::DrawComplaints;
using testing_support::PreflightPdfA;
using testing_support::TTempDir;

TEST(ReaderSupport, DrawingComplainsAboutABrokenEmbeddedFontAndNotAboutAGoodFile) {
    TTempDir dir;
    const std::string good = dir.File("good.pdf");
    std::string pdf = PrintTexts(good, {{MakeFont("DejaVu Sans"), "Olá, mundo"}},
                                 [](pdf::TPDFSettings& s) { s.SetEmbedFontOptions({pdf::efAllFonts}); });
    EXPECT_EQ(DrawComplaints(good), "");

    // The font program's first compressed bytes overwritten: every reader must
    // fall back to another font.
    const std::size_t program = pdf.find("stream\r\n", pdf.find("/Length1 "));
    ASSERT_NE(program, std::string::npos);
    pdf.replace(program + 8, 16, std::string(16, '\0'));
    const std::string broken = dir.File("broken.pdf");
    platform::WriteFileBytes(broken, pdf);
    const std::string complaints = DrawComplaints(broken);
    EXPECT_NE(complaints.find("mutool: "), std::string::npos) << complaints;
    EXPECT_NE(complaints.find("gs: Loading font DejaVuSans"), std::string::npos) << complaints;
}

TEST(ReaderSupport, PreflightJudgesEachFileOfOneRun) {
    TTempDir dir;
    const std::string plain = dir.File("plain.pdf"), archive = dir.File("archive.pdf");
    PrintTexts(plain, {{MakeFont("DejaVu Sans"), "sem PDF/A"}});
    PrintTexts(archive, {{MakeFont("DejaVu Sans"), "com PDF/A"}}, [](pdf::TPDFSettings& s) {
        s.SetFontEncoding(pdf::feUnicode);
        s.SetPDFA(true);
    });
    const auto results = PreflightPdfA({plain, archive, dir.File("missing.pdf")});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_FALSE(results[0].Valid);
    // No metadata, no identifier, a font that is not embedded.
    EXPECT_NE(results[0].Errors.find("7.1 "), std::string::npos) << results[0].Errors;
    EXPECT_NE(results[0].Errors.find("1.4.1 "), std::string::npos) << results[0].Errors;
    EXPECT_NE(results[0].Errors.find("3.1.3"), std::string::npos) << results[0].Errors;
    EXPECT_TRUE(results[1].Valid) << results[1].Errors;
    EXPECT_FALSE(results[2].Valid);
}
