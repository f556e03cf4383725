#pragma once

// Reports on a real embedded database, and the pages the engine lays out
// (header-only: the support library itself does not link the engine).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/TDM.h"
#include "pdf/core/TDrawCommand.h"
#include "pdf/core/TDrawText.h"
#include "pdf/core/TPage.h"
#include "reports/TDMRel.h"
#include "reports/engine/TReport.h"
#include "reports/engine/TReportEngine.h"
#include "support/TestDatabase.h"

namespace testing_support {

// One draw command as the layout tests look at it.
struct TPlaced {
    std::string Class;
    std::string Text;  // the text, or the lines of a memo joined with "|"
    std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    std::int32_t Bottom() const { return Top + Height; }
};
using TPlacedPage = std::vector<TPlaced>;

inline TPlaced Describe(const pdf::TDrawCommand& c) {
    TPlaced p;
    p.Class = c.ClassName();
    p.Left = c.Left;
    p.Top = c.Top;
    p.Width = c.Width;
    p.Height = c.Height;
    if (auto* t = dynamic_cast<const pdf::TDrawText*>(&c)) {
        if (t->WrappedText.empty()) {
            p.Text = t->Text;
        } else {
            for (std::size_t i = 0; i < t->WrappedText.size(); ++i) p.Text += (i ? "|" : "") + t->WrappedText[i];
        }
    }
    return p;
}

// The embedded database T8_Real with the program's module on its connection.
class TReportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FDb.Conexao().Open();
        FDMRel = std::make_unique<reports::TDMRel>(FDb.Conexao());
        FDMRel->InstallDefaultConnection();
    }

    // A statement of the test on T8_Real.
    void Exec(const std::string& sql, std::vector<data::TParam> params = {}) { FDb.Exec(sql, std::move(params)); }

    std::unique_ptr<reports::TReport> Load(const std::string& layout) {
        auto report = FDMRel->NewReport();
        report->LoadFromString(layout, "layout.json");
        return report;
    }

    // The pages the engine lays the report out into, as the device gets them.
    std::vector<TPlacedPage> Pages(reports::TReport& report) {
        reports::TReportEngine::TOptions options;
        options.PrintTime = {2024, 3, 5, 14, 30, 0};
        if (report.Layout().ShowsPageCount()) {
            auto counting = options;
            counting.Counting = true;
            options.PageCount = reports::TReportEngine(report.Layout(), report.Parameters(), FDMRel->Session(),
                                                       report.PDFSettings(), counting)
                                    .Run();
        }
        reports::TReportEngine engine(report.Layout(), report.Parameters(), FDMRel->Session(), report.PDFSettings(),
                                      options);
        std::vector<TPlacedPage> pages;
        while (pdf::TPage* page = engine.NextPage()) {
            TPlacedPage placed;
            for (int i = 0; i < page->DrawCommandCount(); ++i) placed.push_back(Describe(*page->GetDrawCommandForIndex(i)));
            pages.push_back(std::move(placed));
        }
        return pages;
    }

    // Prints the report to a PDF file in the test's folder; answers its name.
    std::string Print(reports::TReport& report, const std::string& name = "report.pdf") {
        const std::string file = FFiles.File(name);
        report.AllowPrintToFile = true;
        report.DeviceType = "PDF";
        report.TextFileName = file;
        report.Print();
        return file;
    }

    TTestDatabase FDb{TBackend::SQLite};
    TTempDir FFiles;
    std::unique_ptr<reports::TDMRel> FDMRel;
};

// The texts of a page in painting order.
inline std::vector<std::string> Texts(const TPlacedPage& page) {
    std::vector<std::string> texts;
    for (const auto& p : page)
        if (!p.Text.empty()) texts.push_back(p.Text);
    return texts;
}

// The first command whose text starts with `prefix`; nullptr when none.
inline const TPlaced* Find(const TPlacedPage& page, const std::string& prefix) {
    for (const auto& p : page)
        if (p.Text.rfind(prefix, 0) == 0) return &p;
    return nullptr;
}

inline int CountStartingWith(const TPlacedPage& page, const std::string& prefix) {
    int n = 0;
    for (const auto& p : page) n += p.Text.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

}  // namespace testing_support
