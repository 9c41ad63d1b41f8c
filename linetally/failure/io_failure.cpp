/*
 * Adds a stream and an operation to a failure, and renders one as a line such as "a.txt: openFile:
 * inappropriate type (is a directory)".
 */
#include "failure/io_failure.h"

namespace linetally {

IoFailure attach(IoFailure failure, std::u32string_view operation, const StreamIdentity& stream) {
    failure.stream = stream;
    // Replaces the system call's name with the caller's operation, while a path already set is
    // kept.
    failure.location = operation;
    if (!failure.path)
        failure.path = stream.name;
    return failure;
}

std::u32string describe(const IoFailure& failure) {
    std::u32string text;
    if (failure.path)
        text += *failure.path + U": ";
    else if (failure.stream)
        text += U"{handle: " + failure.stream->name + U"}: ";
    if (!failure.location.empty())
        text += failure.location + U": ";
    text += text_of(failure.kind);
    if (!failure.detail.empty())
        text += U" (" + failure.detail + U")";
    return text;
}

} // namespace linetally
