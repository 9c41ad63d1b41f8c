// One line on standard output, written while it is still being worked out.
//
// Its characters are staged, and committed in batches. A line that is given up before finish()
// loses those still staged, so a short one leaves no trace. Every call may throw what a commit of
// the stream throws.
#pragma once

#include "stream/standard_output.h"

#include <array>
#include <string_view>

namespace linetally {

class LineWrite {
public:
    explicit LineWrite(StandardOutput& output) : output_(output) {}

    void append(std::u32string_view text);
    void append_ascii(std::string_view text);

    // Adds the line feed.
    void finish();

private:
    void stage(char32_t character);
    void commit(bool then_flush);

    StandardOutput& output_;
    std::array<char32_t, 2047> staging_;
    std::size_t staged_ = 0;
};

void write_line(StandardOutput& output, std::u32string_view text);

} // namespace linetally
