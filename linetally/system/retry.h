// Makes a system call until it gives a result or a real error, which is thrown as an IoFailure.
#pragma once

#include "charset/error_number_failure.h"

#include <cerrno>
#include <functional>
#include <string_view>

namespace linetally {

// EINTR repeats the call at once. EAGAIN repeats it after `wait`; without one it is an error.
auto retry(std::u32string_view location, auto call, const std::function<void()>& wait = {}) {
    for (;;) {
        const auto result = call();
        if (result != -1)
            return result;
        if (errno == EAGAIN && wait)
            wait();
        else if (errno != EINTR)
            throw_errno(location);
    }
}

} // namespace linetally
