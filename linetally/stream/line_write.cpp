/*
 * Collects a line's characters in a fixed array and passes them to the output stream when it is
 * full or the line ends.
 */
#include "stream/line_write.h"

#include <utility>

namespace linetally {

void LineWrite::append(std::u32string_view text) {
    for (const char32_t character : text)
        stage(character);
}

void LineWrite::append_ascii(std::string_view text) {
    for (const char character : text)
        stage(code_of(character));
}

void LineWrite::finish() {
    stage(U'\n');
    commit(/*then_flush=*/false);
}

void LineWrite::stage(char32_t character) {
    // Tested before storing, so the 2048th character first commits the 2047 already staged.
    if (staged_ == staging_.size())
        commit(/*then_flush=*/false);
    staging_[staged_++] = character;
    if (character == U'\n' && output_.is_line_buffered())
        commit(/*then_flush=*/true);
}

void LineWrite::commit(bool then_flush) {
    // The count is reset before the stream runs, so a batch whose commit throws is not offered
    // again.
    output_.commit({staging_.data(), std::exchange(staged_, 0)}, then_flush);
}

void write_line(StandardOutput& output, std::u32string_view text) {
    LineWrite line(output);
    line.append(text);
    line.finish();
}

} // namespace linetally
