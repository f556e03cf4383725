/*
 * Decodes little-endian fields out of a view of one record. The view does not own its bytes, so
 * the metafile must outlive the record and whatever Data returns. The typed reads all end in U8,
 * U16 or U32, which call Require before they touch memory. A failed check goes to Fail, which
 * throws with the record's type and place in front.
 */
#include "pdf/graphics/TEmrRecord.h"

#include <cstring>

#include "pdf/graphics/EMetaFileError.h"
#include "pdf/graphics/TMetaFileReader.h"

namespace pdf {

// A record too short for a type field keeps type 0 instead of throwing, so Where can still
// describe it.
TEmrRecord::TEmrRecord(std::string_view bytes, std::size_t offset) : FBytes(bytes), FOffset(offset), FType(0) {
    if (bytes.size() >= 4) FType = U32(0);
}

std::string TEmrRecord::Where() const {
    return TMetaFileReader::GetMetaFileRecordDescription(FType) + " at byte " + std::to_string(FOffset);
}

// Subtracts instead of adding, so a huge position or count cannot wrap around. In a 20-byte
// record, 8 bytes at 16 fail because 8 > 20 - 16.
bool TEmrRecord::Contains(std::uint64_t at, std::uint64_t count) const {
    return at <= FBytes.size() && count <= FBytes.size() - at;
}

void TEmrRecord::Require(std::uint64_t at, std::uint64_t count, std::string_view what) const {
    if (!Contains(at, count)) Fail(std::string(what) + " outside the record");
}

void TEmrRecord::Fail(std::string_view what) const { throw EMetaFileError(Where() + ": " + std::string(what)); }

std::uint8_t TEmrRecord::U8(std::size_t at) const {
    Require(at, 1, "field at " + std::to_string(at));
    return static_cast<std::uint8_t>(FBytes[at]);
}

std::uint16_t TEmrRecord::U16(std::size_t at) const {
    Require(at, 2, "field at " + std::to_string(at));
    // Read as unsigned char, since a plain char above 0x7F could be sign-extended and spoil the
    // higher bits.
    const auto* p = reinterpret_cast<const unsigned char*>(FBytes.data() + at);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::int16_t TEmrRecord::I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }

std::uint32_t TEmrRecord::U32(std::size_t at) const {
    Require(at, 4, "field at " + std::to_string(at));
    const auto* p = reinterpret_cast<const unsigned char*>(FBytes.data() + at);
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::int32_t TEmrRecord::I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }

float TEmrRecord::F32(std::size_t at) const {
    const std::uint32_t bits = U32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TMetaPoint TEmrRecord::PointL(std::size_t at) const { return {I32(at), I32(at + 4)}; }

TMetaPoint TEmrRecord::PointS(std::size_t at) const { return {I16(at), I16(at + 2)}; }

TMetaSize TEmrRecord::SizeL(std::size_t at) const { return {I32(at), I32(at + 4)}; }

TMetaRect TEmrRecord::RectL(std::size_t at) const { return {I32(at), I32(at + 4), I32(at + 8), I32(at + 12)}; }

TMetaXForm TEmrRecord::XForm(std::size_t at) const {
    return {F32(at), F32(at + 4), F32(at + 8), F32(at + 12), F32(at + 16), F32(at + 20)};
}

std::string_view TEmrRecord::Data(std::uint64_t at, std::uint64_t count, std::string_view what) const {
    Require(at, count, what);
    return FBytes.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
}

}  // namespace pdf
