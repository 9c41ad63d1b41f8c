// An exact sum, in which adding a value takes time in step with that value's own length.
#pragma once

#include <gmpxx.h>

namespace linetally {

class Total {
public:
    void add(const mpz_class& value);
    void add(__int128 value);

    mpz_class value() const { return positive_ + negative_; }

private:
    void add(mpz_srcptr value);

    // In a single sum, +1 and -1 by turns could carry and borrow through all of a giant total,
    // again and again. A sum that only moves away from zero cannot carry far twice running.
    mpz_class positive_;
    mpz_class negative_;
};

} // namespace linetally
