// ASCII and Latin-1, in which every byte up to a limit is the code point of the same value.

#include "charset/ascii_run.h"
#include "charset/built_in.h"

namespace linetally {
namespace {

// One comparison with the limit serves both directions: for ASCII, the byte 0x80 and the code
// point U+0080 are equally invalid.
template <typename From, typename To>
class SameValueConverter final : public Converter<From, To> {
public:
    explicit SameValueConverter(char32_t highest) : highest_(highest) {}

    StepOutcome step(std::basic_string_view<From>& input, std::span<To>& output) override {
        // Only decoding starts from bytes. The loop below takes over at the first group that is
        // short or not all ASCII.
        if constexpr (std::is_same_v<From, char>)
            widen_ascii_run(input, output);
        for (; !input.empty(); input.remove_prefix(1)) {
            // Tested ahead of the value, because invalid_sequence promises the caller room for one
            // element.
            if (output.empty())
                return StepOutcome::output_full;
            if (code_of(input.front()) > highest_)
                return StepOutcome::invalid_sequence;
            put(output, code_of(input.front()));
        }
        return StepOutcome::input_used_up;
    }

private:
    // Inclusive: 0x7F or 0xFF.
    char32_t highest_;
};

using SingleByteDecoder = SameValueConverter<char, char32_t>;
using SingleByteEncoder = SameValueConverter<char32_t, char>;

} // namespace

CharacterSet ascii() {
    return character_set_of<SingleByteDecoder, SingleByteEncoder>(U'\x7F');
}

CharacterSet latin1() {
    return character_set_of<SingleByteDecoder, SingleByteEncoder>(U'\xFF');
}

} // namespace linetally
