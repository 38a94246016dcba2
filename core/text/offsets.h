// Offsets that cannot be confused: a byte offset into Shift_JIS text, a UTF-16
// index into a control's text and a line number are each their own type, as
// are the counts between them.  Passing one kind for another does not
// compile; a plain number becomes one only by naming the kind.  As cheap as
// the std::size_t they hold.
#pragma once

#include <cstddef>

namespace rabesko {

// Comparisons of two values of one kind, spelt out as moc cannot read
// <compare>.
template <typename T> struct Ordered
{
    friend constexpr bool operator==(T a, T b) { return a.value() == b.value(); }
    friend constexpr bool operator!=(T a, T b) { return a.value() != b.value(); }
    friend constexpr bool operator<(T a, T b) { return a.value() < b.value(); }
    friend constexpr bool operator<=(T a, T b) { return a.value() <= b.value(); }
    friend constexpr bool operator>(T a, T b) { return a.value() > b.value(); }
    friend constexpr bool operator>=(T a, T b) { return a.value() >= b.value(); }
};

// How many units of a kind: counts add and subtract among themselves.
template <typename Kind> class Count : Ordered<Count<Kind>>
{
public:
    constexpr Count() = default;
    constexpr explicit Count(std::size_t n) : n_(n) {}
    constexpr std::size_t value() const { return n_; }

    friend constexpr Count operator+(Count a, Count b) { return Count(a.n_ + b.n_); }
    friend constexpr Count operator-(Count a, Count b) { return Count(a.n_ - b.n_); }
    constexpr Count& operator+=(Count b)
    {
        n_ += b.n_;
        return *this;
    }

private:
    std::size_t n_ = 0;
};

// A place counted in units of a kind from the start: a place moves by a count
// of the same kind, and two places are a count apart.
template <typename Kind> class Offset : Ordered<Offset<Kind>>
{
public:
    constexpr Offset() = default;
    constexpr explicit Offset(std::size_t n) : n_(n) {}
    constexpr std::size_t value() const { return n_; }

    friend constexpr Offset operator+(Offset a, Count<Kind> b) { return Offset(a.n_ + b.value()); }
    friend constexpr Offset operator-(Offset a, Count<Kind> b) { return Offset(a.n_ - b.value()); }
    friend constexpr Count<Kind> operator-(Offset a, Offset b) { return Count<Kind>(a.n_ - b.n_); }
    constexpr Offset& operator+=(Count<Kind> b)
    {
        n_ += b.value();
        return *this;
    }

private:
    std::size_t n_ = 0;
};

struct ByteKind;
struct Utf16Kind;
struct LineKind;

// Bytes of Shift_JIS text.
using ByteCount = Count<ByteKind>;
using ByteOffset = Offset<ByteKind>;
// UTF-16 units of a control's text.
using Utf16Count = Count<Utf16Kind>;
using Utf16Index = Offset<Utf16Kind>;
// Lines of a body, from 0.
using LineCount = Count<LineKind>;
using LineNumber = Offset<LineKind>;

} // namespace rabesko
