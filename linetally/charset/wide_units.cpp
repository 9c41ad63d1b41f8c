// UTF-16 and UTF-32. They differ in the width of a unit, and in that UTF-16 needs a pair of
// surrogates for a code point beyond U+FFFF.

#include "charset/built_in.h"

namespace linetally {
namespace {

constexpr char32_t byte_order_mark = 0xFEFF;
constexpr char32_t high_surrogates = 0xD800;
constexpr char32_t low_surrogates = 0xDC00;
constexpr char32_t first_paired = 0x10000;
constexpr char32_t last_code_point = 0x10FFFF;

// How one unit lies in memory. Callers check the sizes: load needs at least width bytes of input
// and store needs that much room.
struct UnitFormat {
    std::size_t width;
    std::endian order;

    bool has_pairs() const { return width == 2; }

    // In a big-endian unit of two bytes, byte 0 is shifted by 8 and byte 1 by 0; little-endian
    // swaps them.
    std::size_t shift_of_byte(std::size_t i) const {
        return 8 * (order == std::endian::little ? i : width - 1 - i);
    }

    char32_t load(std::string_view bytes) const {
        char32_t unit = 0;
        for (std::size_t i = 0; i < width; ++i)
            unit |= code_of(bytes[i]) << shift_of_byte(i);
        return unit;
    }

    void store(std::span<char>& output, char32_t unit) const {
        for (std::size_t i = 0; i < width; ++i)
            put(output, unit >> shift_of_byte(i) & 0xFF);
    }
};

StepOutcome decode_units(UnitFormat format, std::string_view& input, std::span<char32_t>& output) {
    while (!output.empty()) {
        std::size_t length = format.width;
        // Covers an empty input as well as a unit that has been cut off.
        if (input.size() < length)
            return StepOutcome::input_used_up;
        char32_t code_point = format.load(input);

        if (format.has_pairs() && is_surrogate(code_point)) {
            length *= 2;
            // Any surrogate at the end of the input counts as incomplete, even a low one, since a
            // pair is judged only when both units are there.
            if (input.size() < length)
                return StepOutcome::input_used_up;
            const char32_t high_bits = code_point - high_surrogates;
            const char32_t low_bits = format.load(input.substr(format.width)) - low_surrogates;
            // The subtractions are unsigned, so one comparison checks both ends of a range: a
            // first unit of 0xDC00 gives 0x400, and a second one of 0x0041 wraps round to a huge
            // number.
            if (high_bits > 0x3FF || low_bits > 0x3FF)
                return StepOutcome::invalid_sequence;
            // D83D DE00 gives 0x3D and 0x200, which combine to 0xF600 and so to U+1F600.
            code_point = first_paired + (high_bits << 10 | low_bits);
        }
        // Only UTF-32 can fail here. In UTF-16 a surrogate has been paired by now, and the highest
        // pair is exactly U+10FFFF.
        if (is_surrogate(code_point) || code_point > last_code_point)
            return StepOutcome::invalid_sequence;
        put(output, code_point);
        input.remove_prefix(length);
    }
    return StepOutcome::output_full;
}

StepOutcome encode_units(UnitFormat format, std::u32string_view& input, std::span<char>& output) {
    for (; !input.empty(); input.remove_prefix(1)) {
        const char32_t code_point = input.front();
        const bool paired = format.has_pairs() && code_point >= first_paired;
        // Asks for room for both halves at once, so that a pair is never split between two
        // outputs.
        if (output.size() < (paired ? 2 : 1) * format.width)
            return StepOutcome::output_full;
        if (is_surrogate(code_point))
            return StepOutcome::invalid_sequence;

        if (paired) {
            // U+1F600 less 0x10000 is 0xF600, whose upper bits give 0x3D and so D83D. The low
            // half, DE00, needs no subtraction, as 0x10000 has no bits among the lowest ten.
            format.store(output, high_surrogates + ((code_point - first_paired) >> 10));
            format.store(output, low_surrogates + (code_point & 0x3FF));
        } else {
            format.store(output, code_point);
        }
    }
    return StepOutcome::input_used_up;
}

// Keeps the byte order, which is either stated from the start or settled once, at the mark.
template <typename Base>
class WithByteOrder : public Base {
public:
    WithByteOrder(std::size_t width, std::optional<std::endian> stated)
        : width_(width), stated_(stated) {}

    // A stated order never changes, so there is nothing to save.
    ConverterState save_state() const override { return stated_ ? ConverterState{} : settled_; }
    // Restoring an empty state makes a converter without a stated order await the mark again.
    void restore_state(ConverterState state) override { settled_ = state; }

protected:
    bool awaits_mark() const { return !stated_ && !settled_; }
    void settle(std::endian order) { settled_ = order; }
    UnitFormat format() const {
        // Big-endian fills in until an order is settled; before that, the steps use only the
        // width.
        return {width_, stated_.value_or(settled_.value_or(std::endian::big))};
    }

private:
    std::size_t width_;
    std::optional<std::endian> stated_;
    std::optional<std::endian> settled_;
};

class WideDecoder final : public WithByteOrder<Decoder> {
public:
    using WithByteOrder::WithByteOrder;

    StepOutcome step(std::string_view& input, std::span<char32_t>& output) override {
        if (awaits_mark()) {
            const UnitFormat little{format().width, std::endian::little};
            // Too little to tell a mark from text, so nothing is settled or consumed and the next
            // step tries again.
            if (input.size() < little.width)
                return StepOutcome::input_used_up;
            // In UTF-16, FF FE settles little-endian. FE FF settles big-endian, and so does
            // ordinary text.
            settle(little.load(input) == byte_order_mark ? std::endian::little : std::endian::big);
            // format() now follows the settled order, so this one test drops either mark and
            // leaves a first character that is not one.
            if (format().load(input) == byte_order_mark)
                input.remove_prefix(format().width);
        }
        return decode_units(format(), input, output);
    }
};

class WideEncoder final : public WithByteOrder<Encoder> {
public:
    using WithByteOrder::WithByteOrder;

    StepOutcome step(std::u32string_view& input, std::span<char>& output) override {
        if (awaits_mark()) {
            // Comes before settling: once the order is settled no mark is written, so a full
            // output would lose it.
            if (output.size() < format().width)
                return StepOutcome::output_full;
            // Also keeps the mark from being repeated when the text needs several steps.
            settle(std::endian::big);
            format().store(output, byte_order_mark);
        }
        return encode_units(format(), input, output);
    }
};

} // namespace

// The width is in bytes, and it alone separates these two sets.
CharacterSet utf16(std::optional<std::endian> order) {
    return character_set_of<WideDecoder, WideEncoder>(sizeof(char16_t), order);
}

CharacterSet utf32(std::optional<std::endian> order) {
    return character_set_of<WideDecoder, WideEncoder>(sizeof(char32_t), order);
}

} // namespace linetally
