// Decides what a line is while its characters arrive, in pieces cut anywhere. It keeps no text:
// only the digits of the number in hand, and how many parentheses are open.
//
// A line is the stop marker when it is exactly "STOP". It is an entry when it is exactly
//
//     entry  = "(" entry ")" | [ "-" ] number
//     number = decimal digits | ( "0x" | "0X" ) hex digits | ( "0o" | "0O" ) octal digits
//
// with white space allowed anywhere but inside the number. Any other line has no value.
#pragma once

#include "tally/number.h"
#include "tally/total.h"

#include <cstdint>
#include <string_view>

namespace linetally {

class LineScanner {
public:
    // More of the line, without its line feed.
    void take(std::u32string_view piece);

    // These judge the characters taken so far as a whole line.
    bool is_empty() const { return state_ == State::empty; }
    bool is_stop_marker() const;
    void add_entry_to(Total& total) const;

    void start_next_line();

private:
    enum class State {
        empty,
        in_stop_marker,
        before_sign,
        after_minus,
        after_leading_zero,
        after_base_prefix,
        in_digits,
        after_number,
        rejected,
    };

    // Each takes one character in the state that it is named for, and gives the next state.
    State advance(char32_t c);
    State in_stop_marker(char32_t c);
    State before_sign(char32_t c);
    State after_minus(char32_t c);
    State after_leading_zero(char32_t c);
    State in_digits(char32_t c);
    State after_number(char32_t c);

    bool take_digit(char32_t c);

    State state_ = State::empty;
    std::size_t stop_marker_matched_ = 0;
    std::uint64_t open_parentheses_ = 0;
    Number number_;
};

} // namespace linetally
