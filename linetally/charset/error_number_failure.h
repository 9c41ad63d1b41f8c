// The IoFailure for a failed system call. It lives among the character sets because the two need
// each other: its detail is glibc's message, decoded, and iconv fails with error numbers.
#pragma once

#include "failure/io_failure.h"

#include <string_view>

namespace linetally {

// Has neither stream nor path; those are for the caller to add.
IoFailure error_number_failure(std::u32string_view location, int error_number);

// Throws the failure for errno as it stands.
[[noreturn]] void throw_errno(std::u32string_view location);

} // namespace linetally
