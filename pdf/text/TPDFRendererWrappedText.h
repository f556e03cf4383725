#pragma once

#include <string>
#include <vector>

#include "pdf/core/TPDFRendererClass.h"
#include "pdf/text/TPDFRendererCustomText.h"

namespace pdf {

// The lines the report engine broke a text into: left, right, centred or
// justified, with tab stops and the paragraph marker.
class TPDFRendererWrappedText : public TPDFRendererCustomText {
    PDF_RENDERER_CLASS()
public:
    void RenderToPDF() override;

    // The end-of-paragraph marker of the engine's text helpers.
    static const std::string& ParagraphMarker();
    // Words separated by runs of spaces.
    static std::vector<std::string> Words(const std::string& line);

protected:
    void CreateWrappedText();
    double CalcBottomOffset() const;
    void GenerateBoldText();
    void DrawText();
    void WriteLeftText();
    void AdjustBorderedText();
    void WriteCenterRightText();
    void WriteFullText();
    void AddLeftLastLine(const std::string& line);
    void ProcessFullTextSpacing(const std::string& line);
    // A section of a line between tab characters, where the tab stops put it.
    struct TTabSection {
        std::string Text;
        double Left = 0;   // PDF user space, points
        double Width = 0;  // points
    };
    // The sections of a line drawn with tab stops, the first at FLeftOffset.
    std::vector<TTabSection> TabSections(const std::string& line);
    void CreateTabStoppedText(const std::string& line, int lineNumber);
    // The lines go through WriteLeftText: left-aligned, or a lone justified line.
    bool DrawnLeftAligned() const;
    // Some line holds a tab character: every line is drawn with tab stops.
    bool HasTabs() const;
    double GetTabPosition(double current);
    double StandardTabWidth();
    void StylizeWrappedText();

    double FBottomOffset = 0;
    double FDescent = 0;
    double FLeading = 0;
    bool FFirstLine = false;
    double FLeftOffset = 0;
    double FLineHeight = 0;
    bool FTabsDefined = false;
    std::vector<std::string> FWrappedText;
    double FFirstBaseline = 0;
    double FStandardTabWidth = -1;
};

}  // namespace pdf
