// Runs a fuzz target's inputs without libFuzzer: the target's seeds and
// every file named (or in a folder named) on the command line, once each;
// with --mutations N first, also N inputs made from those by small random
// changes (always the same ones), a bounded run for the suite. With
// --write-seeds DIR it writes the seeds there instead.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/Seeds.h"

// Seeds, files and mutants all reach the target through the same call in this process, so an input
// that crashes it ends the run. Seeds go first, then the command-line paths in their given order,
// and every input is also kept in a list from which the mutants are drawn once the paths are done.
// The target's return value is ignored: main returns 0 for a finished run and 2 for a path that is
// neither a file nor a folder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Run(const std::string& bytes) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A few byte flips, insertions, deletions and copied runs.
std::string Mutated(std::string bytes, std::mt19937& random) {
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int c = 0; c < changes; ++c) {
        // For 10 bytes this is 0 to 10. Position 10 lets the insertions append, while the
        // overwrite and the erase skip it because no byte is there.
        const std::size_t at = bytes.empty() ? 0 : random() % (bytes.size() + 1);
        switch (random() % 4) {
            case 0:
                if (at < bytes.size()) bytes[at] = static_cast<char>(random());
                break;
            case 1:
                bytes.insert(at, 1, static_cast<char>(random()));
                break;
            case 2:
                // erase stops at the end of the string, so 1 to 16 bytes are asked for but fewer
                // may go.
                if (at < bytes.size()) bytes.erase(at, 1 + random() % 16);
                break;
            default:
                if (!bytes.empty()) {
                    const std::size_t from = random() % bytes.size();
                    // substr copies the run before the insert moves any bytes, and clips it at the
                    // end: from 8 in 10 bytes gives at most 2.
                    bytes.insert(at, bytes.substr(from, 1 + random() % 64));
                }
                break;
        }
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> seeds = fuzz::Seeds();
    if (argc == 3 && std::string(argv[1]) == "--write-seeds") {
        std::filesystem::create_directories(argv[2]);
        for (std::size_t i = 0; i < seeds.size(); ++i) {
            std::ofstream out(std::filesystem::path(argv[2]) / ("seed-" + std::to_string(i) + fuzz::kSeedExtension),
                              std::ios::binary);
            out << seeds[i];
        }
        std::printf("%zu seeds written to %s\n", seeds.size(), argv[2]);
        return 0;
    }
    long mutations = 0;
    int first = 1;
    if (argc >= 3 && std::string(argv[1]) == "--mutations") {
        // Text that is no number gives 0, which means no mutants.
        mutations = std::strtol(argv[2], nullptr, 10);
        first = 3;
    }
    std::vector<std::string> inputs = seeds;
    std::size_t count = 0;
    for (const std::string& seed : seeds) {
        Run(seed);
        ++count;
    }
    for (int i = first; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
                if (entry.is_regular_file()) files.push_back(entry.path());
            // Directory iteration has no specified order; sorting fixes the replay order and the
            // list positions that the mutants are picked by.
            std::sort(files.begin(), files.end());
            for (const auto& file : files) {
                inputs.push_back(ReadFile(file));
                Run(inputs.back());
                ++count;
            }
        } else if (std::filesystem::is_regular_file(path)) {
            inputs.push_back(ReadFile(path));
            Run(inputs.back());
            ++count;
        } else {
            std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            return 2;
        }
    }
    // With a fixed seed the mutants depend only on the list and its order, so adding an input can
    // change them all.
    std::mt19937 random(20261218);
    for (long m = 0; m < mutations && !inputs.empty(); ++m) {
        Run(Mutated(inputs[random() % inputs.size()], random));
        ++count;
    }
    std::printf("%zu inputs replayed\n", count);
    return 0;
}
