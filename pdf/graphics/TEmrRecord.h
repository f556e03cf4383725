#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pdf/graphics/MetaTypes.h"

namespace pdf {

// One record of an enhanced metafile: its bytes as its size field gives them,
// already checked to lie inside the file. Every read is checked against the
// record: a field, list or offset-and-size pair that reaches outside it
// raises EMetaFileError naming the record and the field, so a malformed
// record is skipped before anything of it is drawn.
class TEmrRecord {
public:
    // bytes: the whole record, type and size fields included; offset: where
    // it starts in the file (for messages).
    TEmrRecord(std::string_view bytes, std::size_t offset);

    std::uint32_t Type() const { return FType; }
    std::size_t Size() const { return FBytes.size(); }
    std::size_t Offset() const { return FOffset; }
    std::string_view Bytes() const { return FBytes; }
    // "EMR_POLYGON at byte 120".
    std::string Where() const;

    // True when count bytes from at lie inside the record.
    bool Contains(std::uint64_t at, std::uint64_t count) const;
    // Raises EMetaFileError "<Where>: <what> outside the record" unless Contains.
    void Require(std::uint64_t at, std::uint64_t count, std::string_view what) const;
    // Raises EMetaFileError "<Where>: <what>".
    [[noreturn]] void Fail(std::string_view what) const;

    std::uint8_t U8(std::size_t at) const;
    std::uint16_t U16(std::size_t at) const;
    std::int16_t I16(std::size_t at) const;
    std::uint32_t U32(std::size_t at) const;
    std::int32_t I32(std::size_t at) const;
    float F32(std::size_t at) const;
    TMetaPoint PointL(std::size_t at) const;
    TMetaPoint PointS(std::size_t at) const;
    TMetaSize SizeL(std::size_t at) const;
    TMetaRect RectL(std::size_t at) const;
    TMetaXForm XForm(std::size_t at) const;
    // count bytes at an offset the record itself gives (offBits, offString, ...).
    std::string_view Data(std::uint64_t at, std::uint64_t count, std::string_view what) const;

private:
    std::string_view FBytes;
    std::size_t FOffset;
    std::uint32_t FType;
};

}  // namespace pdf
