/*
 * Checks the PDF export settings through their setters and getters: defaults, clamped numbers,
 * what Assign carries over, and the rules that tie font embedding, PDF/A, encryption and JPEG
 * together. One setter may change what another getter returns, so the tests start from fresh
 * objects and the order of calls within a test matters. A fake report takes the place of the real
 * producer, so the open-file flag can be watched from both sides.
 */
#include <gtest/gtest.h>

#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TReportProducer.h"

using namespace pdf;

namespace {
// Keeps the flag in a public member, so a test can change it without going through the settings
// and see which side the getter reads.
class TFakeReport : public TReportProducer {
public:
    bool GetOpenFile() const override { return OpenFile; }
    void SetOpenFile(bool v) override { OpenFile = v; }
    bool OpenFile = false;
};
}  // namespace

TEST(PDFSettings, InitialValues) {
    TPDFSettings s;
    EXPECT_TRUE(s.CacheImages());
    EXPECT_EQ(s.CompressionLevel(), clDefault);
    EXPECT_EQ(s.EmbedFontOptions(), TPDFEmbedFontOptions{efUseSubset});
    // The value 4 is 1 << 2, so efUseSubset is option 2; moving it within the enum would change
    // this number.
    EXPECT_EQ(s.EmbedFontOptions().ToBits(), 4);  // bit n for option n
    EXPECT_EQ(s.FontEncoding(), feAnsi);
    EXPECT_EQ(s.ImageCompressionLevel(), 25);
    EXPECT_EQ(s.MetafileToBitmapQuality(), 3);
    EXPECT_FALSE(s.PDFA());
    EXPECT_TRUE(s.ScaleImages());
    EXPECT_TRUE(s.CanvasInitOrigin());
    EXPECT_TRUE(s.OptimizeImageExport());
    EXPECT_TRUE(s.UseJPEGCompression());
    EXPECT_FALSE(s.UniqueFile());
    EXPECT_FALSE(s.OpenPDFFile());
    const auto& e = s.EncryptSettings();
    // All seven permissions start out granted while encryption itself is off.
    EXPECT_TRUE(e.AllowCopy() && e.AllowInteract() && e.AllowModify() && e.AllowPrint() && e.AllowExtract() &&
                e.AllowAssemble() && e.AllowQualityPrint());
    EXPECT_FALSE(e.Enabled());
    EXPECT_EQ(e.KeyLength(), kl40Bit);
    EXPECT_EQ(e.EncryptionType(), etRC4);
}

TEST(PDFSettings, NumbersAreClamped) {
    // One input drives both setters, whose ranges differ: 1 to 100 for image compression and 1 to
    // 10 for metafile quality. So 11 passes the first unchanged but becomes 10 in the second,
    // while 0 and -5 become 1 in both.
    struct {
        int set, image, metafile;
    } cases[] = {{0, 1, 1}, {-5, 1, 1}, {1, 1, 1}, {10, 10, 10}, {11, 11, 10}, {100, 100, 10}, {250, 100, 10}};
    for (const auto& c : cases) {
        TPDFSettings s;
        s.SetImageCompressionLevel(c.set);
        s.SetMetafileToBitmapQuality(c.set);
        EXPECT_EQ(s.ImageCompressionLevel(), c.image) << c.set;
        EXPECT_EQ(s.MetafileToBitmapQuality(), c.metafile) << c.set;
    }
}

TEST(PDFSettings, AllFontsAndFontListExcludeEachOther) {
    using S = TPDFEmbedFontOptions;
    // Going from efAllFonts to efFontList, or back, edits the current set: the old option leaves,
    // the new one enters, and the subset flag of the assigned set is ignored. The other rows
    // replace the whole set. When neither option is current there is nothing to swap, so even both
    // together are stored, as the sixth row shows.
    struct {
        S current, assigned, expected;
    } cases[] = {
        {S{efAllFonts, efUseSubset}, S{efFontList}, S{efFontList, efUseSubset}},
        {S{efAllFonts, efUseSubset}, S{efUseSubset}, S{efUseSubset}},
        {S{efAllFonts}, S{efFontList, efUseSubset}, S{efFontList}},  // the current subset flag stays
        {S{efFontList, efUseSubset}, S{efAllFonts}, S{efAllFonts, efUseSubset}},
        {S{efFontList}, S{efAllFonts, efUseSubset}, S{efAllFonts}},
        {S{}, S{efAllFonts, efFontList}, S{efAllFonts, efFontList}},
        {S{efUseSubset}, S{}, S{}},
    };
    for (const auto& c : cases) {
        TPDFSettings s;
        // Emptying the set first removes the default efUseSubset, so c.current is stored exactly
        // as written; the ASSERT confirms that starting point before the assignment under test.
        s.SetEmbedFontOptions(S{});
        s.SetEmbedFontOptions(c.current);
        ASSERT_EQ(s.EmbedFontOptions(), c.current);
        s.SetEmbedFontOptions(c.assigned);
        EXPECT_EQ(s.EmbedFontOptions().ToBits(), c.expected.ToBits())
            << int(c.current.ToBits()) << " <- " << int(c.assigned.ToBits());
    }
}

TEST(PDFSettings, PDFAEmbedsAllFontsAndSwitchesEncryptionAndJPEGOff) {
    using S = TPDFEmbedFontOptions;
    // PDF/A puts efAllFonts in place of efFontList but neither adds nor drops efUseSubset, so the
    // second row keeps it and the others stay without it.
    struct {
        S before, after;
    } cases[] = {{S{efFontList}, S{efAllFonts}},
                 {S{efFontList, efUseSubset}, S{efAllFonts, efUseSubset}},
                 {S{}, S{efAllFonts}}};
    for (const auto& c : cases) {
        TPDFSettings s;
        s.SetEmbedFontOptions(S{});
        s.SetEmbedFontOptions(c.before);
        // Encryption is off by default, so it has to be on before SetPDFA for the check below to
        // prove that the setter turned it off.
        s.EncryptSettings().SetEnabled(true);
        s.SetPDFA(true);
        EXPECT_EQ(s.EmbedFontOptions(), c.after);
        EXPECT_FALSE(s.EncryptSettings().Enabled());
        EXPECT_FALSE(s.UseJPEGCompression());
    }
    TPDFSettings s;
    // Passing false to fresh settings has no side effects: JPEG stays on and the embedding options
    // keep their default.
    s.SetPDFA(false);
    EXPECT_TRUE(s.UseJPEGCompression());
    EXPECT_EQ(s.EmbedFontOptions(), S{efUseSubset});
}

// Choosing etAES lifts the default 40 bits to 128 at that moment and sets no lasting minimum. A
// later SetKeyLength can lower it again, and going back to etRC4 leaves the length alone.
TEST(PDFSettings, AESRaisesTheKeyLengthOnce) {
    TPDFEncryptSettings e;
    e.SetEncryptionType(etAES);
    EXPECT_EQ(e.KeyLength(), kl128Bit);
    e.SetKeyLength(kl40Bit);  // stored as given
    EXPECT_EQ(e.KeyLength(), kl40Bit);
    e.SetEncryptionType(etRC4);
    EXPECT_EQ(e.KeyLength(), kl40Bit);
}

TEST(PDFSettings, UniqueFileIsForcedByEncryptionOrPDFA) {
    TPDFSettings s;
    s.SetUniqueFile(false);
    EXPECT_FALSE(s.UniqueFile());
    s.EncryptSettings().SetEnabled(true);
    // The flag is set to false again after encryption is enabled, so the check holds whether the
    // setter or the getter applies the rule.
    s.SetUniqueFile(false);
    EXPECT_TRUE(s.UniqueFile());
    TPDFSettings a;
    a.SetPDFA(true);
    a.SetUniqueFile(false);
    EXPECT_TRUE(a.UniqueFile());
}

TEST(PDFSettings, AssignCopiesEverythingButUniqueFileAndReport) {
    // Declared before src, so it outlives the settings that point to it.
    TFakeReport report;
    TPDFSettings src;
    src.SetAuthor("Ana");
    src.SetCreator("Loja");
    src.SetKeywords("k");
    src.SetSubject("s");
    src.SetTitle("t");
    // From here on, each setting whose default is checked in InitialValues gets a different value,
    // so a field that Assign skipped would show its default in dst.
    src.SetCompressionLevel(clMax);
    src.SetEmbedFontOptions(TPDFEmbedFontOptions{efFontList});
    src.SetEmbedFontList({"Arial", "Courier New"});
    src.SetForceAsciiFonts({"Symbol"});
    src.SetFontEncoding(feUnicode);
    src.SetScaleImages(false);
    src.SetOptimizeImageExport(false);
    src.SetExportRTFAsBitmap(true);
    src.SetExportMetaFileAsBitmap(true);
    src.SetCacheImages(false);
    src.SetUseJPEGCompression(false);
    src.SetImageCompressionLevel(60);
    src.SetMetafileToBitmapQuality(5);
    src.SetCanvasInitOrigin(false);
    src.SetOpenPDFFile(true);
    src.EncryptSettings().SetUserPassword("u");
    src.EncryptSettings().SetAllowCopy(false);
    src.SetUniqueFile(true);
    src.SetReport(&report);  // after OpenPDFFile: the stored value stays true

    TPDFSettings dst;
    dst.Assign(src);
    EXPECT_EQ(dst.Author(), "Ana");
    EXPECT_EQ(dst.Creator(), "Loja");
    EXPECT_EQ(dst.Keywords(), "k");
    EXPECT_EQ(dst.Subject(), "s");
    EXPECT_EQ(dst.Title(), "t");
    EXPECT_EQ(dst.CompressionLevel(), clMax);
    EXPECT_EQ(dst.EmbedFontOptions(), TPDFEmbedFontOptions{efFontList});
    EXPECT_EQ(dst.EmbedFontList(), (std::vector<std::string>{"Arial", "Courier New"}));
    EXPECT_EQ(dst.ForceAsciiFonts(), std::vector<std::string>{"Symbol"});
    EXPECT_EQ(dst.FontEncoding(), feUnicode);
    EXPECT_FALSE(dst.ScaleImages());
    EXPECT_FALSE(dst.OptimizeImageExport());
    EXPECT_TRUE(dst.ExportRTFAsBitmap());
    EXPECT_TRUE(dst.ExportMetaFileAsBitmap());
    EXPECT_FALSE(dst.CacheImages());
    EXPECT_FALSE(dst.UseJPEGCompression());
    EXPECT_EQ(dst.ImageCompressionLevel(), 60);
    EXPECT_EQ(dst.MetafileToBitmapQuality(), 5);
    EXPECT_FALSE(dst.CanvasInitOrigin());
    EXPECT_TRUE(dst.OpenPDFFile());  // the stored value, not the report's (false)
    EXPECT_EQ(dst.EncryptSettings().UserPassword(), "u");
    EXPECT_FALSE(dst.EncryptSettings().AllowCopy());
    // The source holds true, so false here is the target's own default; the null report likewise
    // shows that the link to the producer stays behind.
    EXPECT_FALSE(dst.UniqueFile());
    EXPECT_EQ(dst.Report(), nullptr);

    // Field to field: a PDF/A source does not run the PDF/A setter on the target.
    TPDFSettings pdfa;
    pdfa.SetPDFA(true);
    // Must follow SetPDFA, which switches JPEG off. The result is PDF/A with JPEG on, and t would
    // lose JPEG if Assign finished by running the PDF/A setter.
    pdfa.SetUseJPEGCompression(true);
    TPDFSettings t;
    t.Assign(pdfa);
    EXPECT_TRUE(t.PDFA());
    EXPECT_TRUE(t.UseJPEGCompression());
}

TEST(PDFSettings, OpenPDFFileGoesThroughTheReport) {
    TFakeReport report;
    TPDFSettings s;
    s.SetReport(&report);
    s.SetOpenPDFFile(true);
    EXPECT_TRUE(report.OpenFile);
    // Changed directly in the report, past the setter, so the getter can return false only by
    // asking the report.
    report.OpenFile = false;
    EXPECT_FALSE(s.OpenPDFFile());
}
