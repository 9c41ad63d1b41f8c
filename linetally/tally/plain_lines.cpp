// The text is narrowed to bytes a chunk at a time, and a chunk's line feeds become one bit mask.
// Each line is then checked and converted from its end, 16 digits at once, with no branch on its
// sign or its exact length. All of it is SSE2, which every x86-64 has.

#include "tally/plain_lines.h"

#include <algorithm>
#include <array>
#include <bit>

#include <emmintrin.h>

namespace linetally {
namespace {

constexpr std::size_t lanes = 16;
constexpr std::size_t chunk_size = 64;

// Fewer than 2^11 lines, each below 10^32 and so below 2^107, cannot overflow the sum.
constexpr std::size_t window_size = 2048;

__m128i load(const void* source) {
    return _mm_loadu_si128(static_cast<const __m128i*>(source));
}

// 16 characters as bytes. Those above U+00FF saturate to 0xFF, so none can pass for a digit.
__m128i narrow(const char32_t* characters) {
    return _mm_packus_epi16(_mm_packs_epi32(load(characters), load(characters + 4)),
                            _mm_packs_epi32(load(characters + 8), load(characters + 12)));
}

// Stores the chunk at `start` in the same place of `bytes`, and returns a bit for each line feed.
std::uint64_t narrow_chunk(std::u32string_view text, std::size_t start, char* bytes) {
    if (start >= text.size())
        return 0;
    text.remove_prefix(start);
    std::array<char32_t, chunk_size> padded;
    if (text.size() < chunk_size) {
        std::fill(std::copy(text.begin(), text.end(), padded.begin()), padded.end(), 0);
        text = {padded.data(), padded.size()};
    }
    std::uint64_t line_feeds = 0;
    for (std::size_t i = 0; i < chunk_size; i += lanes) {
        const __m128i group = narrow(&text[i]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + start + i), group);
        const std::uint64_t found = _mm_movemask_epi8(_mm_cmpeq_epi8(group, _mm_set1_epi8('\n')));
        line_feeds |= found << i;
    }
    return line_feeds;
}

// The `count` bytes ahead of `end` as digit values, in the last lanes. The others are 0.
__m128i load_digits(const char* end, std::size_t count) {
    static constexpr std::int64_t clear_then_set[] = {0, 0, -1, -1};
    const __m128i last_lanes = load(reinterpret_cast<const char*>(clear_then_set) + count);
    return _mm_and_si128(_mm_sub_epi8(load(end - lanes), _mm_set1_epi8('0')), last_lanes);
}

bool are_decimal(__m128i digits) {
    // Exactly the values above 9 reach the top bit.
    return _mm_movemask_epi8(_mm_adds_epu8(digits, _mm_set1_epi8(0x7F - 9))) == 0;
}

// Joins neighbouring lanes into numbers of 2, 4, 8 and at last 16 digits.
std::int64_t decimal_value(__m128i digits) {
    const __m128i twos = _mm_srli_epi16(_mm_mullo_epi16(digits, _mm_set1_epi16(10 << 8 | 1)), 8);
    const __m128i fours = _mm_madd_epi16(twos, _mm_set1_epi32(1 << 16 | 100));
    const __m128i eights =
        _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(1 << 16 | 10'000));
    const std::int64_t halves = _mm_cvtsi128_si64(eights);
    return (halves & 0xFFFF'FFFF) * 100'000'000 + (halves >> 32);
}

// Adds the line from `begin` up to its line feed at `end`, if it is plain.
// The 16 bytes ahead of `begin` must be readable.
bool add_if_plain(const char* begin, const char* end, __int128& sum) {
    if (end[-1] == '\r')
        --end;
    const int minus = *begin == '-';
    const std::int64_t sign = 1 - 2 * minus;
    const std::size_t count = end - begin - minus;

    if (count >= 1 && count <= lanes) {
        const __m128i digits = load_digits(end, count);
        if (!are_decimal(digits))
            return false;
        sum += sign * decimal_value(digits);
        return true;
    }
    if (count > lanes && count <= 2 * lanes) {
        const __m128i high = load_digits(end - lanes, count - lanes);
        const __m128i low = load_digits(end, lanes);
        if (!are_decimal(high) || !are_decimal(low))
            return false;
        sum += __int128{sign * decimal_value(high)} * 10'000'000'000'000'000;
        sum += sign * decimal_value(low);
        return true;
    }
    return false;
}

} // namespace

PlainLines sum_plain_lines(std::u32string_view text) {
    text = text.substr(0, window_size);

    // The margin is for the loads that reach back from the end of the first line.
    std::array<char, lanes + window_size> storage;
    char* const bytes = std::fill_n(storage.data(), lanes, 0);

    __int128 sum = 0;
    std::int64_t count = 0;
    std::size_t line_start = 0;
    // Narrowing keeps one chunk ahead, because loading bytes that were only just stored is slow.
    std::uint64_t ahead = narrow_chunk(text, 0, bytes);
    for (std::size_t chunk = 0; chunk < text.size(); chunk += chunk_size) {
        std::uint64_t line_feeds = ahead;
        ahead = narrow_chunk(text, chunk + chunk_size, bytes);
        for (; line_feeds != 0; line_feeds &= line_feeds - 1) {
            const std::size_t line_end = chunk + std::countr_zero(line_feeds);
            if (!add_if_plain(bytes + line_start, bytes + line_end, sum))
                return {sum, count, line_start};
            ++count;
            line_start = line_end + 1;
        }
    }
    return {sum, count, line_start};
}

} // namespace linetally
