// What becomes of a byte that does not decode, or of a code point that does not encode.
#pragma once

#include <span>
#include <string_view>

namespace linetally {

enum class FailureMode {
    error,      // Throws IoFailure.
    skip,       // Drops the element.
    round_trip, // A byte from 0x80 up becomes an escape, U+DC80 to U+DCFF, and encodes back to
                // itself. Any other code point throws IoFailure.
};

// Each deals with the first element of the input alone, and needs room for one in the output.
void recover(FailureMode mode, std::string_view& input, std::span<char32_t>& output);
void recover(FailureMode mode, std::u32string_view& input, std::span<char>& output);

} // namespace linetally
