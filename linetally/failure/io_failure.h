// The one exception that input, output and text conversion throw, and its text for the user.
// A layer that knows more about a failure throws an amended copy.
#pragma once

#include "failure/kind.h"

#include <optional>
#include <string>
#include <string_view>

namespace linetally {

// Outlives the stream that it names. The role tells standard output from a file of the same name.
struct StreamIdentity {
    enum class Role { text_input, standard_output };

    Role role;
    std::u32string name;
};

struct IoFailure {
    std::optional<StreamIdentity> stream = {};
    FailureKind kind;
    std::u32string location = {}; // The operation that failed.
    std::u32string detail = {};
    std::optional<int> error_number = {};
    std::optional<std::u32string> path = {};
};

// The failure as an operation of the stream reports it. Without a path of its own, it takes the
// stream's name for one.
IoFailure attach(IoFailure failure, std::u32string_view operation, const StreamIdentity& stream);

// "path: location: kind (detail)", less what the failure lacks. Nothing is quoted.
std::u32string describe(const IoFailure& failure);

} // namespace linetally
