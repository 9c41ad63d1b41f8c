/*
 * Remembers where the arguments lie and decodes them anew at each request, so keep_argument_vector
 * has to run first.
 */
#include "system/command_line.h"

#include "charset/choice.h"

#include <span>

namespace linetally {
namespace {

const char* invocation_name = "";
std::span<char*> raw_arguments;

std::u32string decoded(const char* bytes) {
    return locale_instance(FailureMode::round_trip).decode(bytes);
}

template <typename Text>
Text after_last_slash(const Text& name) {
    // "/usr/bin/tally" gives "tally", and a name that ends in a slash gives an empty one.
    const std::size_t slash = name.rfind('/');
    return slash == Text::npos ? name : name.substr(slash + 1);
}

} // namespace

void keep_argument_vector(int argc, char** argv) {
    if (argc > 0) {
        invocation_name = argv[0];
        raw_arguments = {argv + 1, argv + argc};
    }
}

std::vector<Argument> argument_list() {
    std::vector<Argument> arguments;
    // The bytes still point into argv; only the text is newly made.
    for (const char* bytes : raw_arguments)
        arguments.push_back({bytes, decoded(bytes)});
    return arguments;
}

std::u32string program_name() {
    return after_last_slash(decoded(invocation_name));
}

// Needs no decoding, so a failure report can use it even when the locale is unusable.
std::string_view raw_program_name() {
    return after_last_slash(std::string_view(invocation_name));
}

} // namespace linetally
