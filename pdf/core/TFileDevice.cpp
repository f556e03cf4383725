/*
 * Turns the pages of a job into one or more output files. StartJob opens the stream, ReceivePage
 * filters pages and hands the rest to SavePageToFile, and EndJob commits the file and may open it
 * in a viewer. A page that names a new file makes ReceivePage end the current job and start
 * another. FOutputStream owns the stream, and dropping it without a commit discards the output.
 */
#include "pdf/core/TFileDevice.h"

#include <climits>
#include <filesystem>
#include <thread>

#include "pdf/core/EPDFError.h"
#include "pdf/core/EReportError.h"
#include "pdf/core/TPage.h"
#include "platform/OpenFile.h"
#include "platform/Exception.h"
#include "platform/Stream.h"
#include "platform/TOutputFile.h"

namespace pdf {

namespace {
// Static initialisation runs on the program's main thread.
const std::thread::id kMainThread = std::this_thread::get_id();
}  // namespace

std::unique_ptr<platform::TOutputFile> TFileDevice::CreateOutputFile(const std::string& fileName) {
    return std::make_unique<platform::TOutputFile>(fileName);
}

void TFileDevice::StartJob() {
    TStreamDevice::StartJob();
    FOutputStream.reset();
    FDiscardOutput = false;
    // Without a file name the job starts with no output stream from here.
    if (FFileName.empty()) return;
    try {
        FOutputStream = CreateOutputFile(FFileName);
    } catch (const platform::EStreamError& e) {
        const auto* fileError = dynamic_cast<const platform::EFileError*>(&e);
        throw EReportError("Não foi possível abrir o arquivo: " + FFileName + ". " +
                           (fileError ? fileError->Reason() : std::string(e.what())));
    }
}

void TFileDevice::ReceivePage(TPage& page) {
    if (FCancelled || !FBusy) return;
    if (page.Calculation || (FFinalPagesOnly && !page.Final)) return;  // message pages
    if (!PageInRange(page.AbsolutePageNo)) return;
    if (page.NewJob && FAllowNewFiles && !page.FileName.empty() && page.FileName != FFileName) {
        // Each file is complete in itself. On the report's first page the file
        // just started is still empty: it is dropped for the page's own file.
        FDiscardOutput = FPagesReceived == 0;
        EndJob();
        FDiscardOutput = false;
        FFileName = page.FileName;
        StartJob();
    }
    // Counted only after the filters, so skipped pages do not stop the first page kept from
    // replacing the empty file.
    ++FPagesReceived;
    SavePageToFile(page);
}

void TFileDevice::EndJob() {
    // Stream and flag move into locals first, so the members are already reset if the commit
    // throws.
    std::unique_ptr<platform::TStream> stream = std::move(FOutputStream);
    const bool discard = FDiscardOutput;
    FDiscardOutput = false;
    if (auto* file = dynamic_cast<platform::TOutputFile*>(stream.get())) {
        try {
            if (discard)
                file->Discard();
            else
                file->Commit();
        } catch (...) {
            // A failed commit ends the job as cancelled before the error goes on to the caller.
            TStreamDevice::CancelJob();
            throw;
        }
    }
    // The stream is destroyed before a viewer is started on its file.
    stream.reset();
    TStreamDevice::EndJob();
    // Only a job of the main thread opens a viewer; unattended jobs never do.
    if (!discard && !FFileName.empty() && GetOpenFile() && std::this_thread::get_id() == kMainThread) {
        // With an error code the check does not throw; a failed check just means no viewer.
        std::error_code ec;
        if (std::filesystem::is_regular_file(FFileName, ec)) platform::OpenWithDefaultProgram(FFileName);
    }
}

void TFileDevice::CancelJob() {
    FOutputStream.reset();  // discards the output
    FDiscardOutput = false;
    TStreamDevice::CancelJob();
}

void TFileDevice::SetPageRange(const std::string& range) {
    // Parsed into a local list, so a bad range throws and leaves the previous one in force. For
    // example, 1-3,5,9- gives (1,3), (5,5) and (9,INT_MAX).
    std::vector<std::pair<int, int>> ranges;
    std::size_t pos = 0;
    auto fail = [&] { throw EPDFError("page range \"" + range + "\": expected numbers such as 1-3,5,9-"); };
    auto number = [&](std::size_t& i, int& value) {
        std::size_t start = i;
        long long v = 0;
        while (i < range.size() && range[i] >= '0' && range[i] <= '9') {
            v = v * 10 + (range[i] - '0');
            // Tested after each digit, so v never grows large enough to overflow a long long.
            if (v > INT_MAX) fail();
            ++i;
        }
        if (i == start) return false;
        value = static_cast<int>(v);
        return true;
    };
    while (pos < range.size()) {
        int first = 0, last = 0;
        if (!number(pos, first) || first < 1) fail();
        last = first;
        if (pos < range.size() && range[pos] == '-') {
            ++pos;
            // No number after the dash leaves the range open at the top.
            if (!number(pos, last)) last = INT_MAX;
            if (last < first) fail();
        }
        ranges.emplace_back(first, last);
        if (pos < range.size()) {
            if (range[pos] != ',') fail();
            ++pos;
            // A comma must be followed by another range, so "1-3," is refused.
            if (pos == range.size()) fail();
        }
    }
    FPageRange = range;
    FPageRanges = std::move(ranges);
}

bool TFileDevice::PageInRange(int absolutePageNo) const {
    // No ranges, as after an empty string, means every page.
    if (FPageRanges.empty()) return true;
    for (const auto& [first, last] : FPageRanges)
        if (absolutePageNo >= first && absolutePageNo <= last) return true;
    return false;
}

}  // namespace pdf
