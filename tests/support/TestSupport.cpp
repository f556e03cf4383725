/*
 * Starts outside PDF tools as child processes and turns what they print, or the files they write,
 * into values a test can compare. Each tool goes through RunCommand, which first offers its file
 * arguments to the optional archive and then collects the exit status and both output streams as
 * one text. The text and annotation readers throw when their tool fails, while the checking
 * functions hand the complaints or verdicts back to the caller. Temporary folders carry files
 * between a tool and the function that called it, and vanish at the end of the scope.
 */
#include "support/TestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/Stream.h"

extern char** environ;

namespace testing_support {

TTempDir::TTempDir() {
    // mkdtemp overwrites the six X characters in place, so after the call the pattern itself is
    // the path of the new folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "tellaro-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    FPath = pattern;
}

TTempDir::~TTempDir() {
    // The error_code overload keeps a failed removal from throwing out of a destructor. Symbolic
    // links in the folder are removed as links, so the files they point to stay.
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
}

namespace {

// With TELLARO_TEST_PDF_ARCHIVE set to a folder, every PDF file handed to a reader is copied
// there once under the name of its test, so that the files of two builds can be compared byte
// for byte.
void ArchiveReadFiles(const std::vector<std::string>& argv) {
    const char* folder = std::getenv("TELLARO_TEST_PDF_ARCHIVE");
    if (!folder || !*folder) return;
    static std::set<std::string> seen;
    static int counter = 0;
    for (const auto& arg : argv) {
        // At least five characters means a name before the extension: "a.pdf" passes, a bare
        // ".pdf" does not. Options and other arguments of the command are skipped here as well.
        if (arg.size() < 5 || arg.compare(arg.size() - 4, 4, ".pdf") != 0) continue;
        std::error_code ec;
        auto size = std::filesystem::file_size(arg, ec);
        // An argument may name a PDF that does not exist yet, such as an output file; it has no
        // size and is passed over.
        if (ec) continue;
        auto stamp = std::filesystem::last_write_time(arg, ec).time_since_epoch().count();
        // Path, size and modification time together identify the content. A second reader of the
        // same file adds no copy, while a file rewritten under the same path with a new size or
        // time is archived again.
        if (!seen.insert(arg + "|" + std::to_string(size) + "|" + std::to_string(stamp)).second) continue;
        std::string name = "unnamed";
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            name = std::string(info->test_suite_name()) + "." + info->name();
        // Names of parameterised tests contain slashes, which would otherwise be taken as folders:
        // "Real/Report.Draws/SQLite" becomes "Real_Report.Draws_SQLite.1.pdf" when the counter
        // reaches 1.
        for (char& c : name)
            if (c == '/') c = '_';
        std::filesystem::create_directories(folder, ec);
        std::filesystem::path target;
        // The counter restarts with each process, so numbers already taken by an earlier run are
        // stepped over instead of overwritten.
        do target = std::filesystem::path(folder) / (name + "." + std::to_string(++counter) + ".pdf");
        while (std::filesystem::exists(target));
        // Copy errors land in ec and are ignored: archiving must not make a test fail.
        std::filesystem::copy_file(arg, target, ec);
    }
}

}  // namespace

// Runs a program found through PATH, without a shell, and blocks until it ends. The list must hold
// at least the program's name. A program that cannot be started is reported in Output, with
// ExitCode left at its initial value, and not by an exception.
TCommandResult RunCommand(const std::vector<std::string>& argv) {
    ArchiveReadFiles(argv);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output and error streams share one pipe, so messages appear in Output in the order in which
    // the program wrote them.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // A program that reads its standard input meets the end of file at once instead of waiting on
    // the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end before reading: while it stays open, read would not
    // report the end of the output and the loop below would hang.
    close(pipeFds[1]);
    TCommandResult result;
    if (rc != 0) {
        close(pipeFds[0]);
        result.Output = "cannot start " + argv[0];
        return result;
    }
    // The pipe is drained before waitpid. In the opposite order, a program that fills the pipe
    // would block on its write while the parent waits for it to end.
    char buffer[8192];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) result.Output.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal is mapped as shells do it: signal 9 gives 137, apart from an ordinary
    // status such as 1.
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string CliPath() { return TELLARO_CLI; }

std::vector<std::string> TTempDir::FileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FPath)) names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order; sorting lets a test compare the list with a fixed
    // one.
    std::sort(names.begin(), names.end());
    return names;
}

std::string SourcePath(const std::string& relative) { return std::string(TELLARO_SOURCE_DIR) + "/" + relative; }


TCommandResult QpdfCheck(const std::string& pdfFile) { return RunCommand({"qpdf", "--check", pdfFile}); }

// Picks out the lines that begin with one of the message kinds below. The same words further
// inside a line do not count, and an empty result means no complaint was found.
std::string PopplerComplaints(const std::string& output) {
    static const char* const kKinds[] = {"Syntax Warning", "Syntax Error", "Internal Error", "I/O Error",
                                         "Config Error", "Permission Error", "Unimplemented Feature"};
    std::string complaints;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        for (const char* kind : kKinds)
            if (line.rfind(kind, 0) == 0) complaints += line + "\n";
        start = end + 1;
    }
    return complaints;
}

std::string PdfToText(const std::string& pdfFile, const std::vector<std::string>& extraArgs) {
    std::vector<std::string> argv{"pdftotext", "-enc", "UTF-8"};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    argv.push_back(pdfFile);
    // The dash makes pdftotext write to standard output, which RunCommand captures together with
    // its warnings.
    argv.push_back("-");
    auto r = RunCommand(argv);
    if (r.ExitCode != 0) throw std::runtime_error("pdftotext failed: " + r.Output);
    // Warnings can come with exit status 0, and they would be mixed into the extracted text, so
    // they are treated as a failure too.
    if (const std::string complaints = PopplerComplaints(r.Output); !complaints.empty())
        throw std::runtime_error("pdftotext " + pdfFile + " complains:\n" + complaints);
    return r.Output;
}

namespace {

// Each line of a reader's output after the reader's name.
std::string Complaints(const std::string& reader, const TCommandResult& result) {
    std::string out;
    std::size_t start = 0;
    while (start < result.Output.size()) {
        std::size_t end = result.Output.find('\n', start);
        if (end == std::string::npos) end = result.Output.size();
        out += reader + ": " + result.Output.substr(start, end - start) + "\n";
        start = end + 1;
    }
    // A reader that fails without a word must still yield a complaint, since callers take an empty
    // text as success.
    if (out.empty() && result.ExitCode != 0) out = reader + ": exit status " + std::to_string(result.ExitCode) + "\n";
    return out;
}

// The text of the first element of that name between from and to, unescaped;
// empty when there is none.
std::string XmlElement(const std::string& xml, const std::string& name, std::size_t from, std::size_t to) {
    std::size_t open = xml.find("<" + name, from);
    // The search also hits longer names that start the same way: for "error" it would stop at
    // "<errors>". Only a tag whose name is followed by '>' or a space is accepted.
    while (open != std::string::npos && open < to && xml[open + name.size() + 1] != '>' &&
           xml[open + name.size() + 1] != ' ')
        open = xml.find("<" + name, open + 1);
    if (open == std::string::npos || open >= to) return {};
    // Searching for '>' steps over the attributes of the opening tag.
    const std::size_t start = xml.find('>', open) + 1;
    const std::size_t end = xml.find("</" + name + ">", start);
    if (end == std::string::npos) return {};
    std::string text = xml.substr(start, end - start);
    // The ampersand comes last: "&amp;lt;" must end as the literal text "&lt;". Decoded first, it
    // would turn into "&lt;" and then wrongly into "<".
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities)
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::char_traits<char>::length(entity), plain);
    return text;
}

}  // namespace

// Draws the file with two renderers, discarding the pages, and returns their complaints, each line
// after the renderer's name. An empty text means that both finished with status 0 and nothing to
// report.
std::string DrawComplaints(const std::string& pdfFile, const std::string& password) {
    std::vector<std::string> mutool{"mutool", "draw", "-q", "-N", "-o", "/dev/null"};
    // Ghostscript's quiet mode also hides its list of the file's errors, so it
    // runs talkative and its progress lines are left out below.
    std::vector<std::string> gs{"gs", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage"};
    std::vector<std::string> pdffonts{"pdffonts"};
    if (!password.empty()) {
        mutool.insert(mutool.end(), {"-p", password});
        gs.push_back("-sPDFPassword=" + password);
        pdffonts.insert(pdffonts.end(), {"-upw", password});
    }
    mutool.push_back(pdfFile);
    gs.push_back(pdfFile);
    pdffonts.push_back(pdfFile);

    // Fonts the file embeds: Ghostscript loading one of them from its own
    // fonts means it could not use the embedded program.
    std::set<std::string> embedded;
    {
        const TCommandResult fonts = RunCommand(pdffonts);
        // The font table starts after the dashed line below its headings. Without that line start
        // moves to the end of the output, and the set of embedded fonts stays empty.
        std::size_t start = fonts.Output.find("\n---");
        start = start == std::string::npos ? fonts.Output.size() : fonts.Output.find('\n', start + 1);
        while (start != std::string::npos && start < fonts.Output.size()) {
            const std::size_t end = fonts.Output.find('\n', start + 1);
            const std::string line = fonts.Output.substr(start + 1, end == std::string::npos ? std::string::npos
                                                                                            : end - start - 1);
            // Columns from the end: object, generation, uni, sub, emb.
            std::vector<std::string> tokens;
            for (std::size_t i = 0; i < line.size();) {
                const std::size_t b = line.find_first_not_of(' ', i);
                if (b == std::string::npos) break;
                const std::size_t e = std::min(line.find(' ', b), line.size());
                tokens.push_back(line.substr(b, e - b));
                i = e;
            }
            // Counting from the end copes with font types made of several words. In "ABCDEF+Arial
            // CID TrueType Identity-H yes yes yes 8 0" the fifth token from the end is the emb
            // column, and the first is the font's name.
            if (tokens.size() >= 6 && tokens[tokens.size() - 5] == "yes") embedded.insert(tokens.front());
            start = end;
        }
    }
    TCommandResult drawn = RunCommand(gs);
    std::string kept;
    std::size_t start = 0;
    while (start < drawn.Output.size()) {
        std::size_t end = drawn.Output.find('\n', start);
        if (end == std::string::npos) end = drawn.Output.size();
        const std::string line = drawn.Output.substr(start, end - start);
        start = end + 1;
        bool progress = line.empty() || line.rfind("GPL Ghostscript ", 0) == 0 || line.rfind("Copyright (C) ", 0) == 0 ||
                        line.rfind("This software is supplied under", 0) == 0 ||
                        line.rfind("see the file COPYING", 0) == 0 || line.rfind("Processing pages ", 0) == 0 ||
                        line.rfind("Page ", 0) == 0;
        // The name starts after the 13 characters of the prefix. Loading a font that the file does
        // not embed is normal and dropped; loading one that it does embed is kept as a complaint.
        if (line.rfind("Loading font ", 0) == 0) {
            const std::string name = line.substr(13, line.find(' ', 13) - 13);
            progress = embedded.count(name) == 0;
        }
        if (!progress) kept += line + "\n";
    }
    // Only the text is replaced. The exit code stays, so a failed run whose lines were all
    // progress is still reported by Complaints.
    drawn.Output = kept;
    return Complaints("mutool", RunCommand(mutool)) + Complaints("gs", drawn);
}

// Validates all files in one run of the validator and returns one result per file, in the order
// given. A file without a verdict gets a result with an explanation in Errors, so the list keeps
// its length.
std::vector<TPreflightResult> PreflightPdfA(const std::vector<std::string>& pdfFiles) {
    std::vector<TPreflightResult> results;
    if (pdfFiles.empty()) return results;
    // The command line below names only the list file, so RunCommand would not see these PDFs and
    // they are archived here.
    ArchiveReadFiles(pdfFiles);
    // The validator names each file by its last path element: each is shown to
    // it under its place in the list.
    TTempDir dir;
    const std::string list = dir.File("files.txt");
    {
        // The inner scope closes the stream, so that the list is fully written before the
        // validator opens it.
        std::ofstream out(list);
        for (std::size_t i = 0; i < pdfFiles.size(); ++i) {
            const std::string link = dir.File(std::to_string(i) + ".pdf");
            // A relative link target would be looked up from the temporary folder, hence the
            // absolute path. Two inputs both called "out.pdf" become "0.pdf" and "1.pdf".
            std::filesystem::create_symlink(std::filesystem::absolute(pdfFiles[i]), link);
            out << link << "\n";
        }
    }
    // The validator keeps a cache of the system's fonts; the first run builds it
    // while the others wait, so that no run reads a half-written cache.
    const std::string cache = TELLARO_TEST_PDFBOX_CACHE;
    std::filesystem::create_directories(cache);
    const int lock = open((cache + "/lock").c_str(), O_CREAT | O_RDWR, 0644);
    const bool building = !std::filesystem::exists(cache + "/.pdfbox.cache");
    // Without a lock file the validation goes ahead unlocked. The lock is held across the whole
    // run, since the cache is built during it.
    if (lock >= 0 && building) flock(lock, LOCK_EX);
    const TCommandResult run = RunCommand({"java", "-XX:TieredStopAtLevel=1", "-XX:+UseSerialGC",
                                           "-Djava.awt.headless=true", "-Dpdfbox.fontcache=" + cache, "-cp",
                                           TELLARO_PREFLIGHT_CLASSPATH, "org.apache.pdfbox.preflight.Validator_A1b",
                                           "xml", "group", list});
    if (lock >= 0) {
        if (building) flock(lock, LOCK_UN);
        close(lock);
    }
    // The report is read from beside the list, under the list's name plus a suffix. If it is
    // absent the text is empty, and each file ends up without a verdict.
    std::ifstream in(list + ".preflight.xml");
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<std::string, std::pair<std::size_t, std::size_t>> verdicts;  // name -> element
    for (std::size_t at = xml.find("<preflight name=\""); at != std::string::npos;) {
        // 17 is the length of the searched text up to and including the opening quote. The
        // element's range then runs to the start of the next one, or to the end of the report.
        const std::size_t nameStart = at + 17;
        const std::string name = xml.substr(nameStart, xml.find('"', nameStart) - nameStart);
        const std::size_t next = xml.find("<preflight name=\"", nameStart);
        verdicts[name] = {at, next == std::string::npos ? xml.size() : next};
        at = next;
    }
    for (std::size_t i = 0; i < pdfFiles.size(); ++i) {
        TPreflightResult result;
        result.File = pdfFiles[i];
        auto verdict = verdicts.find(std::to_string(i) + ".pdf");
        if (verdict == verdicts.end()) {
            result.Errors = "no verdict from the validator (exit status " + std::to_string(run.ExitCode) + "):\n" +
                            run.Output;
            results.push_back(result);
            continue;
        }
        const auto [at, end] = verdict->second;
        result.Valid = XmlElement(xml, "isValid", at, end) == "true";
        // The space after "<error" keeps an enclosing "<errors" tag from being counted. Bounding
        // by end keeps the errors of the next file out of this result.
        for (std::size_t e = xml.find("<error ", at); e != std::string::npos && e < end; e = xml.find("<error ", e + 1))
            result.Errors += XmlElement(xml, "code", e, end) + " " + XmlElement(xml, "details", e, end) + "\n";
        // When a file is refused without listed errors, the raw element is given so that a failing
        // test still shows something.
        if (!result.Valid && result.Errors.empty()) result.Errors = xml.substr(at, end - at);
        results.push_back(result);
    }
    return results;
}

std::string PdfJsText(const std::string& pdfFile) {
    const std::string tool = SourcePath("tests/tools/pdfjs");
    if (!std::filesystem::exists(tool + "/node_modules/pdfjs-dist"))
        throw std::runtime_error("pdf.js is not installed in " + tool + ": run scripts/setup");
    TTempDir dir;
    // The script gets a file to write to, so its text stays apart from any messages on the streams
    // that RunCommand merges.
    const std::string out = dir.File("text.txt");
    auto r = RunCommand({"node", tool + "/text.mjs", pdfFile, out});
    if (r.ExitCode != 0) throw std::runtime_error("pdf.js failed: " + r.Output);
    return platform::ReadFileBytes(out);
}

std::string PdfJsAnnotations(const std::string& pdfFile, const std::string& password) {
    const std::string tool = SourcePath("tests/tools/pdfjs");
    if (!std::filesystem::exists(tool + "/node_modules/pdfjs-dist"))
        throw std::runtime_error("pdf.js is not installed in " + tool + ": run scripts/setup");
    TTempDir dir;
    const std::string out = dir.File("annotations.json");
    std::vector<std::string> argv{"node", tool + "/annotations.mjs", pdfFile, out};
    // The password is an optional last argument, left out when empty instead of passed as an empty
    // string.
    if (!password.empty()) argv.push_back(password);
    auto r = RunCommand(argv);
    if (r.ExitCode != 0) throw std::runtime_error("pdf.js failed: " + r.Output);
    return platform::ReadFileBytes(out);
}

std::string PikepdfAnnotations(const std::string& pdfFile, const std::string& password) {
    // Debian's interpreter, where python3-pikepdf is installed.
    std::vector<std::string> argv{"/usr/bin/python3", SourcePath("tests/tools/pikepdf_annotations.py"), pdfFile};
    if (!password.empty()) argv.push_back(password);
    auto r = RunCommand(argv);
    if (r.ExitCode != 0) throw std::runtime_error("pikepdf failed on " + pdfFile + ": " + r.Output);
    // No file is used in between here: what the script prints is the result.
    return r.Output;
}

}  // namespace testing_support
