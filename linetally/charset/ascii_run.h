// A shortcut for the decoders in which ASCII bytes stand for themselves.
#pragma once

#include <span>
#include <string_view>

namespace linetally {

// Decodes ASCII from the start of the input, in whole groups of 16 bytes. What it leaves, which
// may be everything, is for the decoder's own loop.
void widen_ascii_run(std::string_view& input, std::span<char32_t>& output);

} // namespace linetally
