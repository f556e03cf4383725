#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pdf/core/TStreamDevice.h"

namespace platform {
class TOutputFile;
}

namespace pdf {

// A device that writes a file: from job start the output goes to a private
// file beside the file name, which takes that name only when the job ends
// well; the pages that reach the device are filtered; the finished file can
// be opened with the desktop's viewer.
class TFileDevice : public TStreamDevice {
public:
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& fileName) { FFileName = fileName; }

    // Creates the output file beside its final name (see platform::TOutputFile);
    // raises EReportError "Não foi possível abrir o arquivo: <name>." followed
    // by the system's reason when it cannot. Without a file name there is no stream.
    void StartJob() override;
    // Filters the page (cancelled job, page range, message pages), switches
    // files when a page starts a new output file, then SavePageToFile.
    void ReceivePage(TPage& page) override;
    // Commits the file under its final name, then opens it when GetOpenFile
    // says so. A file that cannot be committed fails the job.
    void EndJob() override;
    // Discards the output: the final name keeps what it had before the job.
    void CancelJob() override;

    // The pages to write, by absolute page number ("1-3,5,9-"); empty means all.
    void SetPageRange(const std::string& range);
    const std::string& PageRange() const { return FPageRange; }
    // Pages of a pass that is not the final one are skipped (true by default).
    bool FinalPagesOnly() const { return FFinalPagesOnly; }
    void SetFinalPagesOnly(bool v) { FFinalPagesOnly = v; }
    // Whether a page marked NewJob starts a new file (true by default).
    bool AllowNewFiles() const { return FAllowNewFiles; }
    void SetAllowNewFiles(bool v) { FAllowNewFiles = v; }
    // The engine's own OpenFile flag.
    bool OpenFile() const { return FOpenFile; }
    void SetOpenFile(bool v) { FOpenFile = v; }
    virtual bool GetOpenFile() const { return FOpenFile; }

    bool PageInRange(int absolutePageNo) const;

protected:
    virtual void SavePageToFile(TPage& page) = 0;
    // The job's output: read and write, committed at job end, else discarded.
    virtual std::unique_ptr<platform::TOutputFile> CreateOutputFile(const std::string& fileName);

    std::string FFileName;
    bool FOpenFile = false;
    // The job under way ends without a file: its output is discarded at EndJob.
    bool FDiscardOutput = false;

private:
    std::string FPageRange;
    std::vector<std::pair<int, int>> FPageRanges;
    bool FFinalPagesOnly = true;
    bool FAllowNewFiles = true;
    int FPagesReceived = 0;
};

}  // namespace pdf
