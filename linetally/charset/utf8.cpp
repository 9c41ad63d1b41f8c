/*
 * Converts UTF-8 in both directions without keeping state between steps. The decoder widens a
 * leading run of ASCII, then goes sequence by sequence and consumes one only when its last byte
 * has been checked, so a sequence cut off by the end of the input simply stays there. The encoder
 * likewise writes a sequence only if the whole of it fits.
 */
#include "charset/ascii_run.h"
#include "charset/built_in.h"

namespace linetally {
namespace {

// The marker bits of a sequence's first byte, by the sequence's length.
constexpr char32_t lead_bits[] = {0, 0x00, 0xC0, 0xE0, 0xF0};

// 0 for a byte that starts no sequence. Those from 0xF5 up fail only at their second byte.
std::size_t length_after_lead(char32_t lead) {
    if (lead < 0x80)
        return 1;
    // 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only lead overlong forms of
    // ASCII.
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0)
        return 2;
    return lead < 0xF0 ? 3 : 4;
}

std::size_t length_to_encode(char32_t code_point) {
    if (code_point < 0x80)
        return 1;
    if (code_point < 0x800)
        return 2;
    return code_point < 0x10000 ? 3 : 4;
}

bool is_continuation(char32_t byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

// The first two bytes give away overlong forms, surrogates and values beyond U+10FFFF.
bool may_follow_lead(char32_t lead, char32_t second) {
    // The limits in order: E0 9F would stay below U+0800, ED A0 would begin the surrogates, F0 8F
    // would stay below U+10000, and F4 90 would pass U+10FFFF.
    switch (lead) {
    case 0xE0:
        return second >= 0xA0;
    case 0xED:
        return second <= 0x9F;
    case 0xF0:
        return second >= 0x90;
    case 0xF4:
        return second <= 0x8F;
    default:
        return lead < 0xF5;
    }
}

class Utf8Decoder final : public Decoder {
public:
    StepOutcome step(std::string_view& input, std::span<char32_t>& output) override {
        widen_ascii_run(input, output);
        while (!input.empty()) {
            if (output.empty())
                return StepOutcome::output_full;
            const char32_t lead = code_of(input.front());
            const std::size_t length = length_after_lead(lead);
            if (length == 0)
                return StepOutcome::invalid_sequence;

            // For E2 82 AC this leaves 2; the loop then makes it 0x82 and finally 0x20AC.
            char32_t code_point = lead - lead_bits[length];
            for (std::size_t i = 1; i < length; ++i) {
                if (i == input.size())
                    return StepOutcome::input_used_up;
                const char32_t byte = code_of(input[i]);
                // Only the first byte is dropped in recovery, so the bytes after it are looked at
                // again as possible leads.
                if (!is_continuation(byte) || (i == 1 && !may_follow_lead(lead, byte)))
                    return StepOutcome::invalid_sequence;
                code_point = code_point << 6 | (byte & 0x3F);
            }
            put(output, code_point);
            input.remove_prefix(length);
        }
        return StepOutcome::input_used_up;
    }
};

class Utf8Encoder final : public Encoder {
public:
    StepOutcome step(std::u32string_view& input, std::span<char>& output) override {
        for (; !input.empty(); input.remove_prefix(1)) {
            const char32_t code_point = input.front();
            if (output.empty())
                return StepOutcome::output_full;
            if (is_surrogate(code_point))
                return StepOutcome::invalid_sequence;
            const std::size_t length = length_to_encode(code_point);
            if (output.size() < length)
                return StepOutcome::output_full;

            std::size_t shift = 6 * (length - 1);
            // U+20AC has length 3, so shift starts at 12 and gives E2, then 82 at 6 and AC at 0. A
            // single byte starts at 0 and skips the loop.
            put(output, lead_bits[length] | code_point >> shift);
            while (shift > 0) {
                shift -= 6;
                put(output, 0x80 | (code_point >> shift & 0x3F));
            }
        }
        return StepOutcome::input_used_up;
    }
};

} // namespace

CharacterSet utf8() {
    return character_set_of<Utf8Decoder, Utf8Encoder>();
}

} // namespace linetally
