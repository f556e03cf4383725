/*
 * Keeps a secret text in pages mapped for it alone, and wipes those pages, stray copies of the
 * text and leftover heap and stack bytes. Assign, Append and Reserve fill the pages; Release
 * zeroes and unmaps them. One process-wide TCoreGuard, behind a mutex, counts the secrets that
 * hold pages and lists their address ranges: the count decides when core files are switched off
 * and on again, and the list tells WipeCopiesOf which matches to spare. Count and list stay right
 * only while mapping and unmapping go through Reserve and Release.
 */
#include "platform/TSecret.h"

#include <malloc.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The process writes no core file while any secret holds pages; the settings
// it had before come back when the last one is freed.
class TCoreGuard {
public:
    static TCoreGuard& Instance() {
        static TCoreGuard guard;
        return guard;
    }
    void Acquire() {
        std::lock_guard lock(FMutex);
        // Only the first holder saves the settings: a later one would read the values already
        // lowered here, and Drop would then restore those.
        if (FHolders++ > 0) return;
        FDumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        FHaveLimit = getrlimit(RLIMIT_CORE, &FLimit) == 0;
        prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
        if (FHaveLimit) {
            rlimit none = FLimit;
            // The hard limit stays as it was, so Drop can raise the soft one again without
            // privilege.
            none.rlim_cur = 0;
            setrlimit(RLIMIT_CORE, &none);
        }
    }
    void Drop() {
        std::lock_guard lock(FMutex);
        if (FHolders == 0 || --FHolders > 0) return;
        if (FHaveLimit) setrlimit(RLIMIT_CORE, &FLimit);
        // A saved 0 was off already and -1 means the read failed, so neither is put back.
        if (FDumpable > 0) prctl(PR_SET_DUMPABLE, FDumpable, 0, 0, 0);
    }
    bool Holding() {
        std::lock_guard lock(FMutex);
        return FHolders > 0;
    }
    void Add(const char* pages, std::size_t size) {
        std::lock_guard lock(FMutex);
        FPages.push_back({pages, size});
    }
    // Must come before the pages are unmapped: the kernel may give the address to another mapping,
    // which IsSecret would then take for a secret.
    void Remove(const char* pages) {
        std::lock_guard lock(FMutex);
        std::erase_if(FPages, [&](const auto& p) { return p.first == pages; });
    }
    bool IsSecret(const char* at) {
        std::lock_guard lock(FMutex);
        for (const auto& [pages, size] : FPages)
            if (at >= pages && at < pages + size) return true;
        return false;
    }

private:
    std::vector<std::pair<const char*, std::size_t>> FPages;
    std::mutex FMutex;
    std::size_t FHolders = 0;
    int FDumpable = 1;
    bool FHaveLimit = false;
    rlimit FLimit{};
};

// Rounds up to whole pages: with 4096-byte pages, 5001 gives (5001 + 4095) / 4096 = 2 pages, 8192
// bytes.
std::size_t PageRounded(std::size_t size) {
    const long page = sysconf(_SC_PAGESIZE);
    const std::size_t unit = page > 0 ? static_cast<std::size_t>(page) : 4096;
    return (size + unit - 1) / unit * unit;
}

}  // namespace

void Wipe(void* data, std::size_t size) {
    // explicit_bzero, because the compiler may drop a plain memset of memory that is not read
    // again.
    if (data && size) explicit_bzero(data, size);
}

void Wipe(std::string& text) {
    // The whole buffer: a shorter text may sit where a longer one was.
    Wipe(text.data(), text.capacity());
    text.clear();
}

namespace {

// Overwrites the stack below the caller's frame, where the frames of calls
// that have returned left their bytes.
[[gnu::noinline]] void WipeStackBelow() {
    // The calling thread needs this much stack still free.
    char area[256 * 1024];
    explicit_bzero(area, sizeof area);
    asm volatile("" : : "r"(area) : "memory");
}

}  // namespace

TWipingScope::TWipingScope() { mallopt(M_PERTURB, 0x5a); }

TWipingScope::~TWipingScope() {
    mallopt(M_PERTURB, 0);
    WipeStackBelow();
}

std::size_t WipeCopiesOf(std::string_view text) {
    if (text.size() < 16) return 0;  // only a text that cannot occur by chance
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps) return 0;
    std::vector<std::pair<char*, char*>> regions;
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long start = 0, end = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%lx-%lx %4s", &start, &end, perms) != 3) continue;
        if (perms[0] != 'r' || perms[1] != 'w' || std::strstr(line, "[stack]")) continue;
        regions.emplace_back(reinterpret_cast<char*>(start), reinterpret_cast<char*>(end));
    }
    std::fclose(maps);
    std::size_t wiped = 0;
    for (auto [start, end] : regions) {
        for (char* at = start; at + text.size() <= end;) {
            char* found = static_cast<char*>(memmem(at, static_cast<std::size_t>(end - at), text.data(), text.size()));
            if (!found) break;
            // The pattern itself is spared, since zeroing it would make the later searches look
            // for zero bytes. So are the pages of living secrets.
            if (found != text.data() && !TCoreGuard::Instance().IsSecret(found)) {
                explicit_bzero(found, text.size());
                ++wiped;
            }
            at = found + 1;
        }
    }
    return wiped;
}

bool CoreDumpsAllowed() { return !TCoreGuard::Instance().Holding(); }

// The pages change owner without touching the guard: the holder count and the listed range stay
// true, and the emptied source has nothing to release.
TSecret::TSecret(TSecret&& other) noexcept : FData(other.FData), FSize(other.FSize), FMapped(other.FMapped) {
    other.FData = nullptr;
    other.FSize = other.FMapped = 0;
}

TSecret& TSecret::operator=(const TSecret& other) {
    if (this != &other) Assign(other.View());
    return *this;
}

TSecret& TSecret::operator=(TSecret&& other) noexcept {
    if (this != &other) {
        Release();
        FData = other.FData;
        FSize = other.FSize;
        FMapped = other.FMapped;
        other.FData = nullptr;
        other.FSize = other.FMapped = 0;
    }
    return *this;
}

TSecret& TSecret::operator=(std::string_view text) {
    Assign(text);
    return *this;
}

void TSecret::Assign(std::string_view text) {
    if (FData && text.data() >= FData && text.data() < FData + FMapped) {
        // A part of itself: keep it through the wipe.
        TSecret copy(text);
        *this = std::move(copy);
        return;
    }
    // Releasing first wipes the old text even when the new one is empty; Append then maps nothing
    // and the secret holds no pages.
    Release();
    Append(text);
}

void TSecret::Append(std::string_view text) {
    if (text.empty()) return;
    Reserve(FSize + text.size());
    std::memmove(FData + FSize, text.data(), text.size());
    FSize += text.size();
    FData[FSize] = '\0';
}

void TSecret::Reserve(std::size_t size) {
    if (FData && size + 1 <= FMapped) return;
    // One byte more than the text for its closing zero, and at least double the old room so that
    // repeated appends seldom move. With 4096 bytes mapped, a request for 5000 takes max(5001,
    // 8192) = 8192.
    const std::size_t mapped = PageRounded(std::max<std::size_t>(size + 1, FMapped * 2));
    void* pages = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    madvise(pages, mapped, MADV_DONTDUMP);
    mlock(pages, mapped);  // best effort: the limit on locked memory may refuse it
    char* fresh = static_cast<char*>(pages);
    if (FData) std::memcpy(fresh, FData, FSize + 1);
    const std::size_t size0 = FSize;
    const bool first = FData == nullptr;
    // Counted once per secret, not per mapping: growing keeps the holder, and Release drops it
    // once.
    if (first) TCoreGuard::Instance().Acquire();
    TCoreGuard::Instance().Add(fresh, mapped);
    if (!first) {
        explicit_bzero(FData, FMapped);
        TCoreGuard::Instance().Remove(FData);
        munlock(FData, FMapped);
        munmap(FData, FMapped);
    }
    FData = fresh;
    FMapped = mapped;
    FSize = size0;
}

void TSecret::Release() {
    if (!FData) return;
    explicit_bzero(FData, FMapped);
    TCoreGuard::Instance().Remove(FData);
    munlock(FData, FMapped);
    munmap(FData, FMapped);
    FData = nullptr;
    FSize = FMapped = 0;
    TCoreGuard::Instance().Drop();
}

}  // namespace platform
