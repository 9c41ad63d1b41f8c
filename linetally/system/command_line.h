// The argument vector, as bytes and as text in the locale's character set. Bytes that do not
// decode become escapes, so decoding throws IoFailure only when there is no such character set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace linetally {

// Two spellings in bytes can decode to one text, so both forms are kept.
struct Argument {
    const char* bytes;
    std::u32string text;
};

void keep_argument_vector(int argc, char** argv);

// Without the invocation name.
std::vector<Argument> argument_list();

// What follows the last "/" of the invocation name; empty if there is no such name.
std::u32string program_name();
std::string_view raw_program_name();

} // namespace linetally
