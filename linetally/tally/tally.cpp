#include "tally/tally.h"

#include "tally/plain_lines.h"

namespace linetally {

void Tally::take(std::u32string_view text) {
    while (!stopped_ && !text.empty()) {
        if (line_.is_empty())
            take_plain_lines(text);
        take_one_line(text);
    }
}

void Tally::finish() {
    if (!line_.is_empty())
        end_line();
}

void Tally::take_plain_lines(std::u32string_view& text) {
    const PlainLines plain = sum_plain_lines(text);
    if (plain.count == 0)
        return;
    total_.add(plain.sum);
    line_count_ += plain.count;
    text.remove_prefix(plain.length);
}

void Tally::take_one_line(std::u32string_view& text) {
    const std::u32string_view piece = text.substr(0, text.find(U'\n'));
    line_.take(piece);
    text.remove_prefix(piece.size());
    if (!text.empty()) {
        text.remove_prefix(1);
        end_line();
    }
}

void Tally::end_line() {
    if (line_.is_stop_marker()) {
        stopped_ = true;
    } else {
        line_.add_entry_to(total_);
        ++line_count_;
    }
    line_.start_next_line();
}

} // namespace linetally
