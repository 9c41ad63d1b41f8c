// Decoders turn bytes into code points; encoders turn code points into bytes.
//
// A converter is given the pending input and the free output as two views, and shortens each from
// the front by what it has consumed or written. Only those that go through iconv ever throw.
#pragma once

#include <bit>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace linetally {

enum class StepOutcome {
    input_used_up,    // What is left, if anything, is the start of an incomplete sequence.
    output_full,      // The next element does not fit. May also be given when none is left.
    invalid_sequence, // The input now starts with it, and the output has room for one element.
};

// The only state that can be saved: the byte order that a byte-order mark has settled so far.
using ConverterState = std::optional<std::endian>;

template <typename From, typename To>
class Converter {
public:
    virtual ~Converter() = default;

    virtual StepOutcome step(std::basic_string_view<From>& input, std::span<To>& output) = 0;

    // Gives up whatever is held back to see what follows it. False if that does not fit.
    virtual bool drain(std::span<To>&) { return true; }

    // Reports a failure to release the converter, which the destructor has to pass over.
    virtual void close() {}

    virtual ConverterState save_state() const { return {}; }
    virtual void restore_state(ConverterState) {}
};

using Decoder = Converter<char, char32_t>;
using Encoder = Converter<char32_t, char>;

struct CharacterSet {
    std::function<std::unique_ptr<Decoder>()> new_decoder;
    std::function<std::unique_ptr<Encoder>()> new_encoder;
};

// The character set whose two converters are both made from `arguments`.
template <typename ItsDecoder, typename ItsEncoder>
CharacterSet character_set_of(auto... arguments) {
    return {[=] { return std::make_unique<ItsDecoder>(arguments...); },
            [=] { return std::make_unique<ItsEncoder>(arguments...); }};
}

template <typename To>
void put(std::span<To>& output, char32_t element) {
    output.front() = static_cast<To>(element);
    output = output.subspan(1);
}

// The number that a byte or a code point stands for, whatever the sign of char.
template <typename From>
char32_t code_of(From element) {
    return static_cast<std::make_unsigned_t<From>>(element);
}

constexpr bool is_surrogate(char32_t code_point) {
    return code_point >= 0xD800 && code_point <= 0xDFFF;
}

} // namespace linetally
