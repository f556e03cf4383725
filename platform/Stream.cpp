/*
 * Implements byte streams over a string and over a C file, plus helpers that read or write a whole
 * file. Both streams share one position for reading and writing, and CopyFrom works on either
 * through the virtual Read and Write. File failures become EStreamError carrying the system's
 * text. Code that writes a file must call Close to learn of late errors, since the destructor
 * cannot report them.
 */
#include "platform/Stream.h"

#include <cerrno>
#include <cstring>

#include "platform/Exception.h"

namespace platform {

namespace {
std::string SystemError(const std::string& what, const std::string& fileName) {
    // Reads errno, so it has to be called before anything else can change that value.
    return what + " \"" + fileName + "\": " + std::strerror(errno);
}
}  // namespace

void TStream::CopyFrom(TStream& source) {
    char buffer[65536];
    for (;;) {
        std::size_t n = source.Read(buffer, sizeof buffer);
        // A read of 0 bytes is taken as the end, so a Read override must not return 0 earlier.
        if (n == 0) break;
        Write(buffer, n);
    }
}

void TMemoryStream::Write(const void* data, std::size_t count) {
    if (count == 0) return;
    auto pos = static_cast<std::size_t>(FPosition);
    if (pos == FData.size()) {
        FData.append(static_cast<const char*>(data), count);
    } else {
        // Overwrites in place and grows only for the part past the end: 5 bytes at position 6 of 8
        // make the size 11 and replace bytes 6 and 7.
        if (pos + count > FData.size()) FData.resize(pos + count);
        std::memcpy(FData.data() + pos, data, count);
    }
    FPosition += static_cast<std::int64_t>(count);
}

std::size_t TMemoryStream::Read(void* data, std::size_t count) {
    auto pos = static_cast<std::size_t>(FPosition);
    // The position can lie beyond the end when a caller has shortened the string through Data().
    if (pos >= FData.size()) return 0;
    std::size_t n = std::min(count, FData.size() - pos);
    std::memcpy(data, FData.data() + pos, n);
    FPosition += static_cast<std::int64_t>(n);
    return n;
}

void TMemoryStream::Seek(std::int64_t position) {
    if (position < 0) throw EStreamError("memory stream: seek before the start");
    // Seeking past the end extends the content with zero bytes at once, even if no write follows.
    if (static_cast<std::size_t>(position) > FData.size()) FData.resize(static_cast<std::size_t>(position));
    FPosition = position;
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::SetData(std::string data) {
    FData = std::move(data);
    FPosition = static_cast<std::int64_t>(FData.size());
}

TFileStream::TFileStream(const std::string& fileName, TMode mode) : FFileName(fileName) {
    FFile = std::fopen(fileName.c_str(), mode == TMode::Read ? "rb" : "w+b");
    if (!FFile)
        throw EStreamError(SystemError(mode == TMode::Read ? "cannot open" : "cannot create", fileName));
}

TFileStream::~TFileStream() {
    // The result of fclose is dropped here; after Close the pointer is null and nothing is closed
    // twice.
    if (FFile) std::fclose(FFile);
}

void TFileStream::Write(const void* data, std::size_t count) {
    if (!FFile) throw EStreamError("write to closed file \"" + FFileName + "\"");
    if (count && std::fwrite(data, 1, count, FFile) != count)
        throw EStreamError(SystemError("cannot write", FFileName));
}

std::size_t TFileStream::Read(void* data, std::size_t count) {
    if (!FFile) throw EStreamError("read from closed file \"" + FFileName + "\"");
    std::size_t n = std::fread(data, 1, count, FFile);
    // A short count alone just means the end of the file; only the error flag makes it a failure.
    if (n < count && std::ferror(FFile)) throw EStreamError(SystemError("cannot read", FFileName));
    return n;
}

std::int64_t TFileStream::Position() const {
    if (!FFile) return 0;
    return static_cast<std::int64_t>(std::ftell(FFile));
}

void TFileStream::Seek(std::int64_t position) {
    if (!FFile || std::fseek(FFile, static_cast<long>(position), SEEK_SET) != 0)
        throw EStreamError(SystemError("cannot seek in", FFileName));
}

std::int64_t TFileStream::Size() const {
    if (!FFile) return 0;
    // Measures by moving to the end, then returns to the saved position so that reading or writing
    // can continue.
    long here = std::ftell(FFile);
    std::fseek(FFile, 0, SEEK_END);
    long size = std::ftell(FFile);
    std::fseek(FFile, here, SEEK_SET);
    return size;
}

void TFileStream::Close() {
    if (!FFile) return;
    int flushed = std::fflush(FFile);
    // fclose may overwrite errno, so the reason for a failed flush is kept for the message.
    int err = errno;
    int closed = std::fclose(FFile);
    // Cleared before the throw below, because the handle is gone even when fclose fails and the
    // destructor must not close it again.
    FFile = nullptr;
    if (flushed != 0 || closed != 0) {
        errno = flushed != 0 ? err : errno;
        throw EStreamError(SystemError("cannot write", FFileName));
    }
}

std::string ReadFileBytes(const std::string& fileName) {
    TFileStream file(fileName, TFileStream::TMode::Read);
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    std::size_t n = file.Read(bytes.data(), bytes.size());
    // Trims the string to what was actually read, in case the file yields less than its measured
    // size.
    bytes.resize(n);
    return bytes;
}

void WriteFileBytes(const std::string& fileName, std::string_view bytes) {
    TFileStream file(fileName, TFileStream::TMode::Create);
    file.Write(bytes);
    // Closed explicitly so that data still in the buffer which cannot be written raises here.
    file.Close();
}

}  // namespace platform
