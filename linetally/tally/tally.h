// Characters in, total and line count out. The text may be cut anywhere, and none of it is kept.
// Only a line feed ends a line, and the data ends ahead of the first stop marker.
#pragma once

#include "tally/line_scanner.h"
#include "tally/total.h"

#include <cstdint>
#include <string_view>

namespace linetally {

class Tally {
public:
    // Looks at nothing beyond the stop marker's line feed.
    void take(std::u32string_view text);

    // The text has ended: a last line without a line feed counts like any other.
    void finish();

    bool has_stopped() const { return stopped_; }
    mpz_class total() const { return total_.value(); }
    std::int64_t line_count() const { return line_count_; }

private:
    void take_plain_lines(std::u32string_view& text);
    void take_one_line(std::u32string_view& text);
    void end_line();

    LineScanner line_;
    Total total_;
    std::int64_t line_count_ = 0;
    bool stopped_ = false;
};

} // namespace linetally
