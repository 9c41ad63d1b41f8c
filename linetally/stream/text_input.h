// A file read as text in the locale's character set, with no translation of line ends.
//
// Reading follows demand: a block is read only when the one before has no character left to give,
// and bytes that do not decode fail only once everything ahead of them has been delivered. So what
// lies beyond the point where the caller stops asking can never fail or block.
//
// Failures are thrown as IoFailure, with the file's path. The file is closed at its end, at a
// failure, on request, and at the latest with this object.
#pragma once

#include "charset/converter.h"
#include "failure/io_failure.h"
#include "system/command_line.h"
#include "system/descriptor.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>

namespace linetally {

class TextInput {
public:
    // Reads nothing, and does not wait for a named pipe to get a writer. Refuses a directory.
    explicit TextInput(const Argument& path);
    TextInput(TextInput&&) = delete;

    // The next characters, valid until the next call; none at the end of the input, and from then
    // on. Sleeps while a pipe or a terminal has no data. Throws Interrupt after a SIGINT.
    std::u32string_view read_step();

    // Ends the input here.
    void close();

private:
    std::u32string_view decode_next();
    std::size_t decode_into(std::span<char32_t>& free);
    bool read_block();

    StreamIdentity identity_;
    std::optional<Descriptor> file_;
    std::unique_ptr<Decoder> decoder_;
    bool at_end_of_file_ = false;
    bool met_invalid_sequence_ = false;
    std::string_view undecoded_; // Within block_.
    std::array<char, 8192> block_;
    std::array<char32_t, 2048> characters_;
};

} // namespace linetally
