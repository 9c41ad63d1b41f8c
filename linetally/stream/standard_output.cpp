#include "stream/standard_output.h"

#include "charset/choice.h"
#include "system/readiness.h"
#include "system/retry.h"
#include "system/signals.h"

#include <algorithm>

#include <unistd.h>

namespace linetally {
namespace {

void wait_until_writable() {
    wait_until_ready(STDOUT_FILENO, Direction::write);
}

std::size_t write_some(std::string_view bytes) {
    // An interrupt can end this wait; a write that blocked would only be made again.
    if (!is_ready(STDOUT_FILENO, Direction::write))
        wait_until_writable();
    return retry(
        U"write", [&] { return write(STDOUT_FILENO, bytes.data(), bytes.size()); },
        wait_until_writable);
}

} // namespace

StandardOutput& StandardOutput::get() {
    static StandardOutput stream;
    return stream;
}

StandardOutput::StandardOutput()
    : encoder_(locale_instance(FailureMode::error).set.new_encoder()),
      line_buffered_(isatty(STDOUT_FILENO) != 0) {}

void StandardOutput::commit(std::u32string_view text, bool then_flush) {
    throw_if_interrupted();
    try {
        encode(text);
        if (then_flush)
            write_up_to(end_);
    } catch (const IoFailure& failure) {
        throw attach(failure, U"commitBuffer", identity_);
    }
}

void StandardOutput::flush() {
    throw_if_interrupted();
    try {
        write_up_to(end_);
    } catch (const IoFailure& failure) {
        throw attach(failure, U"flush", identity_);
    }
}

void StandardOutput::encode(std::u32string_view text) {
    while (!text.empty()) {
        std::span<char> free = std::span(buffer_).subspan(end_);
        const std::size_t before = text.size();
        const StepOutcome outcome = encoder_->step(text, free);
        const bool stuck = text.size() == before;
        if (stuck && outcome == StepOutcome::invalid_sequence)
            recover(FailureMode::error, text, free);

        // Should the write fail, this step's bytes are given up along with the rest of the text.
        const std::size_t filled = buffer_.size() - free.size();
        if (free.empty() || stuck)
            write_up_to(filled);
        else
            end_ = filled;
    }
}

void StandardOutput::write_up_to(std::size_t limit) {
    while (start_ < limit) {
        start_ += write_some({&buffer_[start_], limit - start_});
        // The limit may lie beyond end_, and the next write may throw.
        end_ = std::max(end_, start_);
    }
    start_ = end_ = 0;
}

} // namespace linetally
