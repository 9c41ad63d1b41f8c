#include "charset/choice.h"
#include "failure/io_failure.h"

#include <gtest/gtest.h>

namespace linetally {
namespace {

using namespace std::string_literals;
using enum StepOutcome;

Instance instance(const std::string& name, FailureMode mode = FailureMode::error) {
    return choose_instance(name, mode);
}

// What one step wrote, how it ended, and how many elements it left pending.
template <typename To>
using Step = std::tuple<std::basic_string<To>, StepOutcome, std::size_t>;

template <typename From, typename To>
Step<To> step(Converter<From, To>& converter, const std::basic_string<From>& text,
              std::size_t room = 100) {
    std::basic_string_view<From> input = text;
    std::vector<To> storage(room);
    std::span<To> output(storage);
    const StepOutcome outcome = converter.step(input, output);
    return {{storage.data(), output.data()}, outcome, input.size()};
}

std::u32string failure_of(auto action) {
    try {
        action();
    } catch (const IoFailure& failure) {
        return describe(failure);
    }
    return U"no failure";
}

TEST(Charset, ConvertsBothWays) {
    const std::tuple<std::string, std::u32string, std::string> cases[] = {
        {"UTF-8", U"\x7F\x80\x7FF\x800\xD7FF\xE000\xFFFF\x10000\x10FFFF",
         "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"
         "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        {"u-t-f8", U"\xFEFF", "\xEF\xBB\xBF"},
        {"UTF-8", U"a run of more than 16 letters\xE9 and as many after it",
         "a run of more than 16 letters\xC3\xA9 and as many after it"},
        {"UTF-16", U"A\x10FFFF", "\xFE\xFF\0A\xDB\xFF\xDF\xFF"s},
        {"UTF-16BE", U"\xFEFF\x1F600", "\xFE\xFF\xD8\x3D\xDE\0"s},
        {"UTF-16LE", U"\xFEFF\x10000", "\xFF\xFE\0\xD8\0\xDC"s},
        {"UTF-32", U"A", "\0\0\xFE\xFF\0\0\0A"s},
        {"UTF-32BE", U"\xFEFF\x10FFFF", "\0\0\xFE\xFF\0\x10\xFF\xFF"s},
        {"UTF-32LE", U"\xFEFF\x1F600", "\xFF\xFE\0\0\0\xF6\x01\0"s},
        {"US-ASCII", U"a\x7F", "a\x7F"},
        {"latin1", U"a\x80\xFF", "a\x80\xFF"},
        {"ISO-8859-15//TRANSLIT", U"\x20AC", "\xA4"},
        {"EUC-JP", U"a\x3042", "a\xA4\xA2"},
    };
    for (const auto& [name, text, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(instance(name).encode(text), bytes);
        EXPECT_EQ(step(*instance(name).set.new_decoder(), bytes),
                  Step<char32_t>(text, input_used_up, 0));
    }
}

TEST(Charset, TellsInvalidSequencesFromIncompleteOnes) {
    const std::tuple<std::string, StepOutcome, std::vector<std::string>> cases[] = {
        {"UTF-8",
         invalid_sequence,
         {"\x80", "\xC1", "\xC2\x7F", "\xC2\xC0", "\xE0\x9F", "\xED\xA0", "\xE2\x82\x41",
          "\xF0\x8F", "\xF4\x90", "\xF5\x80", "\xF1\x80\x41", "\xF1\x80\x80\xC0"}},
        {"UTF-8", input_used_up, {"\xC2", "\xE2\x82", "\xF1\x80\x80", "\xFF"}},
        {"UTF-16BE", invalid_sequence, {"\xD8\0\0A"s, "\xD8\0\xE0\0"s, "\xDC\0\xDC\0"s}},
        {"UTF-16BE", input_used_up, {"A", "\xD8\0\xDC"s, "\xDC\0"s}},
        {"UTF-32BE", invalid_sequence, {"\0\x11\0\0"s, "\0\0\xD8\0"s}},
        {"UTF-32BE", input_used_up, {"\0\0\0"s}},
        {"ASCII", invalid_sequence, {"\x80"}},
        {"EUC-JP", invalid_sequence, {"\xA4\x41"}},
        {"EUC-JP", input_used_up, {"\xA4"}},
    };
    for (const auto& [name, outcome, sequences] : cases) {
        for (const std::string& sequence : sequences)
            EXPECT_EQ(
                step(*instance(name).set.new_decoder(), instance(name).encode(U"ok") + sequence),
                Step<char32_t>(U"ok", outcome, sequence.size()))
                << name << ' ' << testing::PrintToString(sequence);
    }
}

TEST(Charset, AStepStopsAheadOfWhatDoesNotFitOrDoesNotEncode) {
    const std::tuple<std::string, std::u32string, std::size_t, Step<char>> cases[] = {
        {"UTF-8", U"a\x20AC", 3, {"a", output_full, 1}},
        {"UTF-8", U"a\xD800", 2, {"a", invalid_sequence, 1}},
        {"UTF-8", U"a\xD800", 1, {"a", output_full, 1}},
        {"UTF-16LE", U"a\x10000", 5, {"a\0"s, output_full, 1}},
        {"UTF-16", U"", 1, {"", output_full, 0}},
        {"UTF-16", U"\xDFFF", 4, {"\xFE\xFF", invalid_sequence, 1}},
        {"UTF-32LE", U"\xD800", 4, {"", invalid_sequence, 1}},
        {"ASCII", U"a\x80", 2, {"a", invalid_sequence, 1}},
        {"latin1", U"a\x100", 2, {"a", invalid_sequence, 1}},
        {"EUC-JP", U"a\x3042", 2, {"a", output_full, 1}},
        {"EUC-JP", U"a\xDC80", 1, {"a", output_full, 1}},
    };
    for (const auto& [name, text, room, expected] : cases)
        EXPECT_EQ(step(*instance(name).set.new_encoder(), text, room), expected) << name;

    for (const std::string name : {"UTF-8", "UTF-16LE", "ASCII", "EUC-JP"}) {
        const std::string bytes = instance(name).encode(std::u32string(40, U'a'));
        EXPECT_EQ(step(*instance(name).set.new_decoder(), bytes, 20),
                  Step<char32_t>(std::u32string(20, U'a'), output_full, bytes.size() / 2))
            << name;
    }
}

TEST(Charset, TheByteOrderIsSettledOnceAndCanBeRestored) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"UTF-16", "\xFF\xFE"s, "A\0"s},
        {"UTF-32", "\xFF\xFE\0\0"s, "A\0\0\0"s},
    };
    for (const auto& [name, little_mark, little_a] : cases) {
        const std::string big_a(little_a.rbegin(), little_a.rend());
        const auto decoder = instance(name).set.new_decoder();
        const ConverterState undecided = decoder->save_state();
        EXPECT_EQ(step(*decoder, "\xFF"s), Step<char32_t>(U"", input_used_up, 1));
        EXPECT_EQ(std::get<0>(step(*decoder, little_mark + little_a)), U"A");
        EXPECT_EQ(std::get<0>(step(*decoder, little_mark)), U"\xFEFF");
        const ConverterState little = decoder->save_state();
        decoder->restore_state(undecided);
        EXPECT_EQ(std::get<0>(step(*decoder, big_a)), U"A");
        decoder->restore_state(little);
        EXPECT_EQ(std::get<0>(step(*decoder, little_a)), U"A");

        const auto encoder = instance(name).set.new_encoder();
        EXPECT_EQ(std::get<0>(step(*encoder, U""s)).size(), little_mark.size());
        EXPECT_EQ(std::get<0>(step(*encoder, U"A"s)), big_a);
    }
}

TEST(Charset, TheFailureModeDecidesWhatBecomesOfTheRest) {
    const Instance round_trip = instance("UTF-8", FailureMode::round_trip);
    const char* bytes = "\xE2\x82z\x80\xC3\xA9\xFF";
    EXPECT_EQ(round_trip.decode(bytes), U"\xDCE2\xDC82z\xDC80\xE9\xDCFF");
    EXPECT_EQ(round_trip.encode(round_trip.decode(bytes)), bytes);
    EXPECT_EQ(instance("UTF-16BE", FailureMode::round_trip).decode("z"), U"z");
    EXPECT_EQ(round_trip.decode(""), U"");
    EXPECT_EQ(round_trip.encode(U""), "");

    EXPECT_EQ(instance("UTF-8", FailureMode::skip).decode(bytes), U"z\xE9");
    EXPECT_EQ(instance("ASCII", FailureMode::skip).encode(U"y\xE9\xDC80z"), "yz");

    EXPECT_EQ(failure_of([&] { instance("UTF-8").decode(bytes); }),
              U"recoverDecode: invalid argument (invalid byte sequence)");
    const std::u32string invalid_character = U"recoverEncode: invalid argument (invalid character)";
    EXPECT_EQ(failure_of([] { instance("UTF-8").encode(U"\xDC80"); }), invalid_character);
    EXPECT_EQ(failure_of([&] { round_trip.encode(U"\xDC7F"); }), invalid_character);
    EXPECT_EQ(failure_of([&] { round_trip.encode(U"\xDD00"); }), invalid_character);
}

TEST(Charset, NothingThatIconvHoldsBackIsLostRepeatedOrMoved) {
    const Instance hebrew = instance("CP1255", FailureMode::round_trip);
    EXPECT_EQ(hebrew.decode("12\xE0"), U"12\x5D0");
    EXPECT_EQ(hebrew.decode("\xE0\xFFz"), U"\x5D0\xDCFFz");

    // U+00CA waits for an accent. The longer texts do not fit at the first attempt.
    const Instance hong_kong = instance("BIG5-HKSCS", FailureMode::round_trip);
    EXPECT_EQ(hong_kong.encode(U"\xCA"), "\x88\x66");
    EXPECT_EQ(hong_kong.encode(U"\xCA\xCA\xCA"), "\x88\x66\x88\x66\x88\x66");
    EXPECT_EQ(hong_kong.encode(U"\xCA\xDCFF"), "\x88\x66\xFF");
}

TEST(Charset, ANameThatFailsTheProbeIsUnknown) {
    const std::u32string unknown = U"mkTextEncoding: does not exist (unknown encoding:";
    EXPECT_EQ(failure_of([] { instance("nil"); }), unknown + U"nil)");
    EXPECT_EQ(failure_of([] { instance("nil", FailureMode::skip); }), unknown + U"nil//IGNORE)");
    // iconv knows this one, but its "a" starts with a 0 byte.
    EXPECT_EQ(failure_of([] { instance("UCS-4", FailureMode::round_trip); }),
              unknown + U"UCS-4//ROUNDTRIP)");
}

} // namespace
} // namespace linetally
