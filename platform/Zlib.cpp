/*
 * Compresses and inflates whole buffers in memory with zlib. ZlibCompress picks a deflate state
 * kept per thread and level and resets it for each text, while ZlibDecompress sets up and ends a
 * state of its own on each call. Failures are raised as Exception.
 */
#include "platform/Zlib.h"

#include <zlib.h>

#include <memory>

#include "platform/Exception.h"

namespace platform {

int ZlibLevelValue(TZlibLevel level) {
    switch (level) {
        case TZlibLevel::None: return Z_NO_COMPRESSION;
        case TZlibLevel::Fastest: return Z_BEST_SPEED;
        case TZlibLevel::Default: return Z_DEFAULT_COMPRESSION;
        case TZlibLevel::Max: return Z_BEST_COMPRESSION;
    }
    return Z_DEFAULT_COMPRESSION;
}

namespace {

// One deflate state per level and thread, reset between uses: setting a state
// up allocates and clears about 256 KiB, which would dominate small streams.
class TDeflater {
public:
    explicit TDeflater(int level) {
        if (deflateInit2(&FStream, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw Exception("zlib: cannot start compression");
    }
    ~TDeflater() { deflateEnd(&FStream); }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;

    std::string Compress(std::string_view data) {
        // Resetting before use, not after, also makes a state usable again whose last run threw.
        deflateReset(&FStream);
        // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can reach
        // Z_STREAM_END; the string is cut to total_out afterwards.
        std::string out(deflateBound(&FStream, static_cast<uLong>(data.size())), '\0');
        FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        FStream.avail_in = static_cast<uInt>(data.size());
        FStream.next_out = reinterpret_cast<Bytef*>(out.data());
        FStream.avail_out = static_cast<uInt>(out.size());
        int rc = deflate(&FStream, Z_FINISH);
        if (rc != Z_STREAM_END) throw Exception("zlib: compression failed (" + std::to_string(rc) + ")");
        out.resize(FStream.total_out);
        return out;
    }

private:
    z_stream FStream{};
};

}  // namespace

std::string ZlibCompress(std::string_view data, TZlibLevel level) {
    // Indexed by the enum's order, None = 0 to Max = 3, so a new level needs a larger array. Being
    // per thread, the states need no lock.
    thread_local std::unique_ptr<TDeflater> deflaters[4];
    auto& deflater = deflaters[static_cast<int>(level)];
    if (!deflater) deflater = std::make_unique<TDeflater>(ZlibLevelValue(level));
    return deflater->Compress(data);
}

std::string ZlibDecompress(std::string_view data) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw Exception("zlib: cannot start decompression");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buffer[65536];
    int rc;
    do {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        // Z_NEED_DICT ends here too: streams with a preset dictionary are not supported.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            throw Exception("zlib: corrupt data (" + std::to_string(rc) + ")");
        }
        out.append(buffer, sizeof buffer - zs.avail_out);
        // Input used up with output room left means inflate waits for bytes that do not exist.
        // With the buffer full, more output may be pending, so the loop goes on.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            inflateEnd(&zs);
            throw Exception("zlib: truncated data");
        }
    } while (rc != Z_STREAM_END);
    inflateEnd(&zs);
    return out;
}

}  // namespace platform
