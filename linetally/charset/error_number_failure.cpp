#include "charset/error_number_failure.h"

#include "charset/choice.h"

#include <cerrno>
#include <cstring>

namespace linetally {

IoFailure error_number_failure(std::u32string_view location, int error_number) {
    // Choosing the instance can call strerror itself, so it has to come first.
    const Instance& lenient = locale_instance(FailureMode::skip);
    return {.kind = kind_of(error_number),
            .location = std::u32string(location),
            .detail = lenient.decode(std::strerror(error_number)),
            .error_number = error_number};
}

void throw_errno(std::u32string_view location) {
    const int error_number = errno;
    throw error_number_failure(location, error_number);
}

} // namespace linetally
