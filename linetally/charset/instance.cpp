#include "charset/instance.h"

#include <optional>

namespace linetally {
namespace {

// Nothing if the result needs more than `room` elements.
template <typename From, typename To>
std::optional<std::basic_string<To>>
convert_within(std::size_t room, Converter<From, To>& converter, FailureMode mode,
               std::basic_string_view<From> input) {
    std::basic_string<To> result(room, To{});
    std::span<To> free(result);
    while (!input.empty()) {
        const StepOutcome outcome = converter.step(input, free);
        if (input.empty())
            break;
        // What the converter holds back came before the element that recovery deals with.
        if (outcome == StepOutcome::output_full || !converter.drain(free) || free.empty())
            return std::nullopt;
        recover(mode, input, free);
    }
    if (!converter.drain(free))
        return std::nullopt;
    result.resize(room - free.size());
    return result;
}

template <typename From>
auto convert(const auto& new_converter, FailureMode mode, std::basic_string_view<From> input) {
    for (std::size_t room = input.size() + 1;; room *= 2) {
        // A converter that has run out of room would carry its state into the next attempt.
        const auto converter = new_converter();
        const auto result = convert_within(room, *converter, mode, input);
        converter->close();
        if (result)
            return *result;
    }
}

} // namespace

std::u32string Instance::decode(const char* bytes) const {
    return convert(set.new_decoder, mode, std::string_view(bytes));
}

std::string Instance::encode(std::u32string_view text) const {
    return convert(set.new_encoder, mode, text);
}

} // namespace linetally
