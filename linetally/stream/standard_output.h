// Text to descriptor 1 in the locale's character set. A terminal gets each line as it ends; any
// other reader gets full blocks. No character is replaced or skipped, and no byte written twice.
//
// A character that does not encode, or a write that fails, throws IoFailure; what was encoded
// before stays in the buffer. A full pipe means waiting. Commits and flushes throw Interrupt after
// a SIGINT.
#pragma once

#include "charset/converter.h"
#include "failure/io_failure.h"

#include <array>
#include <memory>
#include <string_view>

namespace linetally {

class StandardOutput {
public:
    // Creates the stream at the first call. Throws IoFailure if the locale has no encoder.
    static StandardOutput& get();

    // Encodes the text into the buffer, which is written whenever it fills.
    void commit(std::u32string_view text, bool then_flush);

    void flush();

    bool is_line_buffered() const { return line_buffered_; }

private:
    StandardOutput();
    void encode(std::u32string_view text);
    void write_up_to(std::size_t limit);

    StreamIdentity identity_{StreamIdentity::Role::standard_output, U"<stdout>"};
    std::unique_ptr<Encoder> encoder_;
    bool line_buffered_;
    std::array<char, 8192> buffer_;
    std::size_t start_ = 0; // The bytes from start_ up to end_ wait to be written.
    std::size_t end_ = 0;
};

} // namespace linetally
