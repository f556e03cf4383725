/*
 * Every operation works on one integer through Bit, so sets are cheap to copy and usable in
 * constant expressions. Enumerators must be non-negative and smaller than the number of bits in
 * Bits.
 */
#pragma once

#include <cstdint>
#include <initializer_list>

namespace pdf {

// A set of enumeration values stored as bit flags: value n is bit n.
template <typename E, typename Bits = std::uint32_t>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> values) {
        for (E v : values) Include(v);
    }
    // Takes the bits unchecked, including ones that match no enumerator.
    static constexpr TSet FromBits(Bits bits) {
        TSet s;
        s.FBits = bits;
        return s;
    }

    constexpr bool Contains(E v) const { return (FBits & Bit(v)) != 0; }
    // Changes this set and returns it for chaining, while With and Without change a copy.
    // Including a value twice has no further effect.
    constexpr TSet& Include(E v) {
        FBits = static_cast<Bits>(FBits | Bit(v));
        return *this;
    }
    constexpr TSet& Exclude(E v) {
        FBits = static_cast<Bits>(FBits & ~Bit(v));
        return *this;
    }
    constexpr TSet With(E v) const { return TSet(*this).Include(v); }
    constexpr TSet Without(E v) const { return TSet(*this).Exclude(v); }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr Bits ToBits() const { return FBits; }

    friend constexpr bool operator==(TSet a, TSet b) { return a.FBits == b.FBits; }
    friend constexpr TSet operator|(TSet a, TSet b) { return FromBits(static_cast<Bits>(a.FBits | b.FBits)); }
    friend constexpr TSet operator&(TSet a, TSet b) { return FromBits(static_cast<Bits>(a.FBits & b.FBits)); }

private:
    // Value 3 gives 8. Bits narrower than int are promoted by the shift, hence the cast back.
    static constexpr Bits Bit(E v) { return static_cast<Bits>(Bits{1} << static_cast<unsigned>(v)); }
    Bits FBits = 0;
};

}  // namespace pdf
