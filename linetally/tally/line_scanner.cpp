/*
 * Judges a line character by character with a state machine: it is the stop marker, an integer to
 * add, or neither. All progress is kept in members, so take() accepts a line in pieces of any
 * size. Once the line is complete, is_stop_marker() and add_entry_to() read the result, and
 * start_next_line() must come before the next line's characters.
 */
#include "tally/line_scanner.h"

namespace linetally {
namespace {

constexpr std::u32string_view stop_marker = U"STOP";

// A fixed set, so that a file has the same sum in every locale that can read it.
bool is_white_space(char32_t c) {
    if (c < 0x80)
        return c == U' ' || (c >= U'\t' && c <= U'\r');
    return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Too large for every base if the character is no digit.
std::uint8_t digit_value(char32_t c) {
    if (c >= U'0' && c <= U'9')
        return c - U'0';
    if (c >= U'a' && c <= U'f')
        return c - U'a' + 10;
    if (c >= U'A' && c <= U'F')
        return c - U'A' + 10;
    return UINT8_MAX;
}

} // namespace

void LineScanner::take(std::u32string_view piece) {
    for (const char32_t c : piece) {
        // Rejection is final for the line, so the rest of the piece is skipped.
        if (state_ == State::rejected)
            return;
        state_ = advance(c);
    }
}

bool LineScanner::is_stop_marker() const {
    return state_ == State::in_stop_marker && stop_marker_matched_ == stop_marker.size();
}

// "(5" adds nothing because a parenthesis is still open, and "0x" adds nothing because no digit
// followed the prefix. A lone "0" counts as a number.
void LineScanner::add_entry_to(Total& total) const {
    const bool has_number = state_ == State::after_leading_zero || state_ == State::in_digits ||
                            state_ == State::after_number;
    if (has_number && open_parentheses_ == 0)
        number_.add_to(total);
}

void LineScanner::start_next_line() {
    state_ = State::empty;
    stop_marker_matched_ = 0;
    // A count left over from "(5" would keep the next line's number out of the sum.
    open_parentheses_ = 0;
    number_.clear();
}

LineScanner::State LineScanner::advance(char32_t c) {
    switch (state_) {
    case State::empty:
        // Only the very first character can begin the marker, so " STOP" is rejected.
        return c == stop_marker.front() ? in_stop_marker(c) : before_sign(c);
    case State::in_stop_marker:
        return in_stop_marker(c);
    case State::before_sign:
        return before_sign(c);
    case State::after_minus:
        return after_minus(c);
    case State::after_leading_zero:
        return after_leading_zero(c);
    case State::after_base_prefix:
        return take_digit(c) ? State::in_digits : State::rejected;
    case State::in_digits:
        return in_digits(c);
    case State::after_number:
        return after_number(c);
    case State::rejected:
        break;
    }
    return State::rejected;
}

LineScanner::State LineScanner::in_stop_marker(char32_t c) {
    // After a full match the remainder is empty and matches nothing, so "STOP " with a trailing
    // space is rejected too.
    if (!stop_marker.substr(stop_marker_matched_).starts_with(c))
        return State::rejected;
    ++stop_marker_matched_;
    return State::in_stop_marker;
}

// "( -5 )" opens one parenthesis, notes the sign, takes the 5 and closes again, which leaves a
// valid entry. "-(5)" is rejected, since no parenthesis may follow the minus.
LineScanner::State LineScanner::before_sign(char32_t c) {
    if (c == U'-') {
        number_.set_negative();
        return State::after_minus;
    }
    if (c == U'(') {
        ++open_parentheses_;
        return State::before_sign;
    }
    // White space is tested here first: after_minus would accept it too, but would then refuse the
    // minus in " -5".
    return is_white_space(c) ? State::before_sign : after_minus(c);
}

LineScanner::State LineScanner::after_minus(char32_t c) {
    if (c == U'0')
        return State::after_leading_zero;
    if (take_digit(c))
        return State::in_digits;
    return is_white_space(c) ? State::after_minus : State::rejected;
}

// The zero itself is not appended. In "007" the later digits go on in the current base, while
// "00x1" is rejected because a prefix must follow the first zero directly.
LineScanner::State LineScanner::after_leading_zero(char32_t c) {
    if (c == U'x' || c == U'X')
        number_.set_base(16);
    else if (c == U'o' || c == U'O')
        number_.set_base(8);
    else
        return in_digits(c);
    return State::after_base_prefix;
}

LineScanner::State LineScanner::in_digits(char32_t c) {
    return take_digit(c) ? State::in_digits : after_number(c);
}

// "5 5" and "5)" are both rejected: no digit may follow the gap, and no parenthesis may close that
// was not opened.
LineScanner::State LineScanner::after_number(char32_t c) {
    if (c == U')' && open_parentheses_ > 0) {
        --open_parentheses_;
        return State::after_number;
    }
    return is_white_space(c) ? State::after_number : State::rejected;
}

bool LineScanner::take_digit(char32_t c) {
    const std::uint8_t digit = digit_value(c);
    // A refused character leaves the number unchanged, so the caller can still try it as something
    // else. In base 8, for instance, "8" is refused.
    if (digit >= number_.base())
        return false;
    number_.append(digit);
    return true;
}

} // namespace linetally
