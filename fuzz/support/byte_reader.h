// Reads a fuzz input from the front as a little-endian record stream; past
// the end every read gives zero, so any input decodes to some call sequence
// and a seed file written field by field (fuzz/make_seeds.py) reads back as written.
#ifndef KELVO_FUZZ_SUPPORT_BYTE_READER_H
#define KELVO_FUZZ_SUPPORT_BYTE_READER_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace kelvo::fuzz {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ == size_; }
    std::size_t remaining() const { return size_ - at_; }

    template <class T>
    T take() {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        const std::size_t count = std::min(sizeof(T), remaining());
        std::memcpy(&value, data_ + at_, count);
        at_ += count;
        return value;
    }

    // Copies up to `count` bytes into `out` (the rest of `out` is left as it was); returns how many.
    std::size_t take_bytes(void* out, std::size_t count) {
        count = std::min(count, remaining());
        if (count) std::memcpy(out, data_ + at_, count);
        at_ += count;
        return count;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Ends the run as a crash when a property the fuzzer checks does not hold.
inline void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzzer: broken: %s\n", what);
    std::abort();
}

}  // namespace kelvo::fuzz

#endif
