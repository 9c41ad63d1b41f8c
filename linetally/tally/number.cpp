#include "tally/number.h"

#include <algorithm>
#include <span>

namespace linetally {
namespace {

using Digits = std::span<const std::uint8_t>;

// So many digits fit 64 bits in every base up to 16.
constexpr std::size_t digits_per_word = 16;

// Up to here, pairing costs more than it saves.
constexpr std::size_t most_digits_unpaired = 40;

std::uint64_t word_value(Digits digits, unsigned base) {
    std::uint64_t value = 0;
    for (const std::uint8_t digit : digits)
        value = value * base + digit;
    return value;
}

mpz_class word_base(unsigned base) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), base, digits_per_word);
    return power;
}

mpz_class value_by_multiply_add(Digits digits, unsigned base) {
    const mpz_class factor = word_base(base);
    std::size_t next = digits.size() % digits_per_word;
    mpz_class value = word_value(digits.first(next), base);
    for (; next < digits.size(); next += digits_per_word) {
        value *= factor;
        value += word_value(digits.subspan(next, digits_per_word), base);
    }
    return value;
}

// Each round joins neighbouring digits into one digit of the squared base. The factors stay of
// equal length, which is where GMP multiplies in far less than quadratic time.
mpz_class value_by_pairing(Digits digits, unsigned base) {
    std::vector<mpz_class> places; // Least significant first.
    places.reserve(digits.size() / digits_per_word + 1);
    while (!digits.empty()) {
        const Digits word = digits.last(std::min(digits.size(), digits_per_word));
        places.emplace_back(word_value(word, base));
        digits = digits.first(digits.size() - word.size());
    }

    mpz_class place_base = word_base(base);
    while (places.size() > 1) {
        std::vector<mpz_class> joined((places.size() + 1) / 2);
        for (std::size_t i = 0; i < joined.size(); ++i) {
            if (2 * i + 1 < places.size())
                joined[i] = places[2 * i + 1] * place_base;
            joined[i] += places[2 * i];
        }
        places = std::move(joined);
        if (places.size() > 1)
            place_base *= place_base;
    }
    return std::move(places.front());
}

} // namespace

void Number::add_to(Total& total) const {
    if (digits_.size() <= digits_per_word) {
        const __int128 magnitude = word_value(digits_, base_);
        total.add(negative_ ? -magnitude : magnitude);
        return;
    }
    mpz_class value = digits_.size() <= most_digits_unpaired ? value_by_multiply_add(digits_, base_)
                                                             : value_by_pairing(digits_, base_);
    if (negative_)
        value = -value;
    total.add(value);
}

void Number::clear() {
    base_ = 10;
    negative_ = false;
    digits_.clear();
}

} // namespace linetally
