/*
 * Gets a conversion past the element that stopped it, by escaping it, dropping it or throwing. In
 * round-trip mode the two overloads undo each other: one adds 0xDC00 to a byte and the other takes
 * it off.
 */
#include "charset/recovery.h"

#include "charset/converter.h"
#include "failure/io_failure.h"

namespace linetally {
namespace {

constexpr char32_t escape_base = 0xDC00;

bool is_escape(char32_t code_point) {
    return code_point >= escape_base + 0x80 && code_point <= escape_base + 0xFF;
}

} // namespace

void recover(FailureMode mode, std::string_view& input, std::span<char32_t>& output) {
    if (mode == FailureMode::round_trip) {
        const char32_t byte = code_of(input.front());
        // 0xE9 becomes U+DCE9. A byte below 0x80 can end up here too, such as half a UTF-16 unit,
        // and having no escape it becomes the character of its own value.
        put(output, byte < 0x80 ? byte : escape_base + byte);
    } else if (mode != FailureMode::skip) {
        throw IoFailure{.kind = FailureKind::invalid_argument,
                        .location = U"recoverDecode",
                        .detail = U"invalid byte sequence"};
    }
    input.remove_prefix(1);
}

void recover(FailureMode mode, std::u32string_view& input, std::span<char>& output) {
    if (mode == FailureMode::round_trip && is_escape(input.front())) {
        put(output, input.front() - escape_base);
    } else if (mode != FailureMode::skip) {
        throw IoFailure{.kind = FailureKind::invalid_argument,
                        .location = U"recoverEncode",
                        .detail = U"invalid character"};
    }
    input.remove_prefix(1);
}

} // namespace linetally
