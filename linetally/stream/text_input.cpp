#include "stream/text_input.h"

#include "charset/choice.h"
#include "system/readiness.h"
#include "system/retry.h"
#include "system/signals.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace linetally {
namespace {

Descriptor open_for_reading(const char* file_name) {
    constexpr int flags = O_RDONLY | O_NOCTTY | O_NONBLOCK;
    Descriptor file(retry(U"open", [&] { return open(file_name, flags, 0666); }));

    struct stat status;
    retry(U"fstat", [&] { return fstat(file.number(), &status); });
    if (S_ISDIR(status.st_mode))
        throw IoFailure{.kind = FailureKind::inappropriate_type, .detail = U"is a directory"};
    return file;
}

} // namespace

TextInput::TextInput(const Argument& path)
    : identity_{StreamIdentity::Role::text_input, path.text} {
    try {
        file_.emplace(open_for_reading(path.bytes));
        decoder_ = locale_instance(FailureMode::error).set.new_decoder();
    } catch (const IoFailure& cause) {
        IoFailure failure = cause;
        failure.location = U"openFile";
        failure.path = path.text;
        throw failure;
    }
}

std::u32string_view TextInput::read_step() {
    if (!file_)
        return {};
    try {
        const std::u32string_view text = decode_next();
        if (text.empty())
            close();
        throw_if_interrupted();
        return text;
    } catch (const IoFailure& failure) {
        close();
        throw attach(failure, U"hGetContents", identity_);
    }
}

std::u32string_view TextInput::decode_next() {
    std::span<char32_t> free(characters_);
    const auto decoded = [&] { return std::u32string_view(characters_.data(), free.data()); };

    while (!met_invalid_sequence_) {
        const std::size_t consumed = decode_into(free);
        if (!decoded().empty())
            return decoded();
        if (consumed == 0 && !met_invalid_sequence_ && !read_block())
            break;
    }

    // Nothing more will decode. A letter that the decoder holds back is delivered first, and the
    // next step comes back here for the failure, if there is one.
    decoder_->drain(free);
    if (decoded().empty() && (met_invalid_sequence_ || !undecoded_.empty()))
        recover(FailureMode::error, undecoded_, free);
    return decoded();
}

// Returns the number of bytes consumed.
std::size_t TextInput::decode_into(std::span<char32_t>& free) {
    // No more bytes than there are free places: if the output fills between the two code points of
    // one character, iconv's JIS X 0213 decoders repeat the second for ever.
    std::string_view offered = undecoded_.substr(0, free.size());
    const std::size_t length = offered.size();
    // Remembered, because iconv's CP949 decoder can move past such a sequence as it reports it.
    met_invalid_sequence_ = decoder_->step(offered, free) == StepOutcome::invalid_sequence;
    const std::size_t consumed = length - offered.size();
    undecoded_.remove_prefix(consumed);
    return consumed;
}

// Keeps an incomplete sequence, if one is left, and reads on. False at the end of the file.
bool TextInput::read_block() {
    // A terminal would wait for more input after its end-of-file key.
    if (at_end_of_file_)
        return false;

    const std::size_t kept = undecoded_.size();
    std::char_traits<char>::move(block_.data(), undecoded_.data(), kept);
    const std::size_t length = retry(
        U"read", [&] { return read(file_->number(), &block_[kept], block_.size() - kept); },
        [&] { wait_until_ready(file_->number(), Direction::read); });
    undecoded_ = {block_.data(), kept + length};
    at_end_of_file_ = length == 0;
    return !at_end_of_file_;
}

void TextInput::close() {
    file_.reset();
    decoder_.reset();
}

} // namespace linetally
