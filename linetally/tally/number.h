// A number of any length, gathered digit by digit and converted when it is complete.
#pragma once

#include "tally/total.h"

#include <cstdint>
#include <vector>

namespace linetally {

class Number {
public:
    unsigned base() const { return base_; }

    // At most 16, and only ahead of the first digit that is not 0.
    void set_base(unsigned base) { base_ = base; }

    void set_negative() { negative_ = true; }

    // Leading zeros take no memory.
    void append(std::uint8_t digit) {
        if (digit != 0 || !digits_.empty())
            digits_.push_back(digit);
    }

    void add_to(Total& total) const;

    // Back to a decimal 0. The storage stays for the next number.
    void clear();

private:
    unsigned base_ = 10;
    bool negative_ = false;
    std::vector<std::uint8_t> digits_;
};

} // namespace linetally
