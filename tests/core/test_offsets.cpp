// The offset kinds keep apart: a byte offset, a UTF-16 index and a line
// number neither mix nor come from a plain number without being named.
#include "core/text/offsets.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

namespace rabesko {
namespace {

template <typename A, typename B>
concept Addable = requires(A a, B b)
{
    a + b;
};

static_assert(!std::is_convertible_v<std::size_t, ByteOffset>);
static_assert(!std::is_convertible_v<ByteOffset, std::size_t>);
static_assert(!std::is_convertible_v<ByteOffset, Utf16Index>);
static_assert(!std::is_convertible_v<Utf16Index, ByteOffset>);
static_assert(!std::is_convertible_v<LineNumber, ByteOffset>);
static_assert(!std::is_convertible_v<ByteCount, ByteOffset>);
static_assert(Addable<ByteOffset, ByteCount>);
static_assert(!Addable<ByteOffset, Utf16Count>);
static_assert(!Addable<ByteOffset, ByteOffset>);
static_assert(!Addable<Utf16Index, ByteCount>);
static_assert(std::is_trivially_copyable_v<ByteOffset> &&
              sizeof(ByteOffset) == sizeof(std::size_t));

TEST(Offsets, ArithmeticWithinAKind)
{
    constexpr ByteOffset start(3);
    constexpr ByteOffset end = start + ByteCount(2);
    static_assert(end == ByteOffset(5));
    static_assert(end - start == ByteCount(2));
    static_assert(end - ByteCount(5) == ByteOffset(0));
    static_assert(start < end && end > start && start <= start && end >= end && start != end);
    ByteOffset moving(1);
    moving += ByteCount(4);
    EXPECT_EQ(moving.value(), 5u);
}

} // namespace
} // namespace rabesko
