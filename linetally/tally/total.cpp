#include "tally/total.h"

namespace linetally {

void Total::add(const mpz_class& value) {
    add(value.get_mpz_t());
}

void Total::add(__int128 value) {
    static_assert(GMP_NUMB_BITS == 64);
    const auto bits = static_cast<unsigned __int128>(value);
    const auto magnitude = value < 0 ? -bits : bits;
    const mp_limb_t limbs[] = {static_cast<mp_limb_t>(magnitude),
                               static_cast<mp_limb_t>(magnitude >> 64)};
    // A view of the two limbs, which spares an allocation.
    mpz_t view;
    add(mpz_roinit_n(view, limbs, value < 0 ? -2 : 2));
}

void Total::add(mpz_srcptr value) {
    mpz_ptr sum = (mpz_sgn(value) < 0 ? negative_ : positive_).get_mpz_t();
    mpz_add(sum, sum, value);
}

} // namespace linetally
