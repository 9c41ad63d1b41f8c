/*
 * Adapts iconv to the converter interface. A character set only remembers names; each converter
 * opens a descriptor of its own when it is made, with UTF-32LE as the form of the code points on
 * the other side. Steps and draining go through one shared call, which translates iconv's result
 * and errno into a step outcome or an IoFailure.
 */
#include "charset/iconv_set.h"

#include "charset/error_number_failure.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <iconv.h>

namespace linetally {
namespace {

// With the byte order named, iconv adds no mark, and its units are char32_t values just as a
// little-endian machine stores them.
constexpr const char* code_point_form = "UTF-32LE";
static_assert(std::endian::native == std::endian::little);

using IconvOwner = std::unique_ptr<void, decltype([](iconv_t owned) { iconv_close(owned); })>;

IconvOwner open_iconv(const std::string& from, const std::string& to) {
    const iconv_t descriptor = iconv_open(to.c_str(), from.c_str());
    // iconv_open signals failure with -1, not null, so the owner must not be given the descriptor
    // before this test.
    if (reinterpret_cast<std::intptr_t>(descriptor) == -1)
        throw_errno(U"mkTextEncoding");
    return IconvOwner(descriptor);
}

template <typename From, typename To>
class IconvConverter final : public Converter<From, To> {
public:
    IconvConverter(const std::string& from, const std::string& to)
        : descriptor_(open_iconv(from, to)) {}

    StepOutcome step(std::basic_string_view<From>& input, std::span<To>& output) override {
        // iconv would take the null pointer of an empty view as a request to drain.
        if (input.empty())
            return StepOutcome::input_used_up;
        char* next = const_cast<char*>(reinterpret_cast<const char*>(input.data()));
        std::size_t bytes_left = input.size() * sizeof(From);
        const StepOutcome outcome = call_iconv(&next, &bytes_left, output);
        // iconv counts bytes. With three code points pending and 4 of their 12 bytes left, one
        // element stays and two are removed.
        input.remove_prefix(input.size() - bytes_left / sizeof(From));
        return outcome;
    }

    bool drain(std::span<To>& output) override {
        // A null input makes iconv write what it holds back and return to its initial state.
        return call_iconv(nullptr, nullptr, output) != StepOutcome::output_full;
    }

    void close() override {
        // Released first, so that the destructor does not close it a second time, even if this
        // close fails.
        if (iconv_close(descriptor_.release()) == -1)
            throw_errno(U"Iconv.close");
    }

private:
    StepOutcome call_iconv(char** input, std::size_t* bytes_left, std::span<To>& output) {
        char* next = reinterpret_cast<char*>(output.data());
        std::size_t bytes_free = output.size_bytes();
        const std::size_t result = iconv(descriptor_.get(), input, bytes_left, &next, &bytes_free);
        output = output.last(bytes_free / sizeof(To));

        // EINVAL means that the input ends inside a sequence, whose bytes stay in the view.
        if (result != static_cast<std::size_t>(-1) || errno == EINVAL)
            return StepOutcome::input_used_up;
        if (errno == E2BIG)
            return StepOutcome::output_full;
        // Recovery may need to write one element, so a full output is reported first. The input
        // still starts with the bad sequence when the next step comes.
        if (errno == EILSEQ)
            return output.empty() ? StepOutcome::output_full : StepOutcome::invalid_sequence;
        throw_errno(U"iconvRecoder");
    }

    IconvOwner descriptor_;
};

} // namespace

CharacterSet iconv_set(const std::string& name) {
    // iconv reads a suffix such as "//TRANSLIT" from the target's name only.
    const std::size_t suffix = std::min(name.find('/'), name.size());
    // "latin2//TRANSLIT" decodes from "latin2" to "UTF-32LE//TRANSLIT". Without a slash the suffix
    // is empty.
    return {
        [from = name.substr(0, suffix), to = code_point_form + name.substr(suffix)] {
            return std::make_unique<IconvConverter<char, char32_t>>(from, to);
        },
        [name] { return std::make_unique<IconvConverter<char32_t, char>>(code_point_form, name); },
    };
}

} // namespace linetally
