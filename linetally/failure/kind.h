// What went wrong, in terms coarser than error numbers.
#pragma once

#include <string_view>

namespace linetally {

enum class FailureKind {
    already_exists,
    does_not_exist,
    resource_busy,
    resource_exhausted,
    end_of_file,
    illegal_operation,
    permission_denied,
    user_error,
    unsatisfied_constraints,
    system_error,
    protocol_error,
    failed,
    invalid_argument,
    inappropriate_type,
    hardware_fault,
    unsupported_operation,
    timeout,
    resource_vanished,
    interrupted,
};

std::u32string_view text_of(FailureKind kind);

// A number that fits no other kind is FailureKind::failed.
FailureKind kind_of(int error_number);

} // namespace linetally
