// The fast path. A plain line is an optional "-", 1 to 32 decimal digits, an optional carriage
// return and a line feed. This only recognises those; what any other line means is for LineScanner
// to say, and it would say the same of these.
#pragma once

#include <cstdint>
#include <string_view>

namespace linetally {

struct PlainLines {
    __int128 sum = 0;
    std::int64_t count = 0;
    std::size_t length = 0; // In characters, line feeds included.
};

// The plain lines that the text starts with, as far as its first 2048 characters hold them.
// Reads nothing outside the text.
PlainLines sum_plain_lines(std::u32string_view text);

} // namespace linetally
