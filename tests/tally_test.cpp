/*
 * Feeds text to Tally in pieces of varying length and checks that the total and the line count do
 * not depend on the cuts. The expected values come from tables, from GMP arithmetic or, for random
 * text, from running LineScanner on each line by itself. Tally takes the pieces in order, and
 * finish follows the last one, so that a line without a line feed still counts. The random
 * generators have fixed seeds, so a failure can be repeated.
 */
#include "tally/line_scanner.h"
#include "tally/plain_lines.h"
#include "tally/tally.h"

#include <random>

#include <gtest/gtest.h>

namespace linetally {
namespace {

using Result = std::pair<std::string, std::int64_t>;

// Every piece is a heap block of its own, so that AddressSanitizer sees a read outside it.
Result tally_in_pieces(std::u32string_view text, auto next_length) {
    // `next_length` must return at least 1 while text is left, as a piece of length 0 would make
    // no progress. A length beyond the end is cut to what remains.
    Tally tally;
    while (!text.empty()) {
        const std::u32string_view cut = text.substr(0, next_length());
        const std::vector<char32_t> piece(cut.begin(), cut.end());
        tally.take({piece.data(), piece.size()});
        text.remove_prefix(piece.size());
    }
    tally.finish();
    return {tally.total().get_str(), tally.line_count()};
}

void expect_result(const std::u32string& text, const Result& expected) {
    // One character at a time puts a cut inside every marker, prefix and number; the full length
    // makes no cut. For empty text both leave the loop unused. The message is limited to 100
    // characters because one of the lines has two million.
    for (const std::size_t length : {std::size_t{1}, text.size()})
        EXPECT_EQ(tally_in_pieces(text, [&] { return length; }), expected)
            << testing::PrintToString(text.substr(0, 100));
}

// Turns each char into one code point, which is correct for ASCII alone.
std::u32string widened(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

// `base` may be at most 16. Leading zeros can occur, and a count of 0 gives an empty string.
std::string random_digits(std::mt19937& random, std::size_t count, unsigned base = 10) {
    std::string digits;
    while (digits.size() < count)
        digits += "0123456789abcdef"[random() % base];
    return digits;
}

TEST(Tally, CountsLinesUpToTheStopMarker) {
    // The marker itself is not counted, and nothing after it is read: "5\n7\nx\nSTOP\n9\n" gives 5
    // + 7 = 12 and 3 lines. A line that differs from STOP by a space, a carriage return or its
    // case is an ordinary line worth 0. In the last row just the 10 counts, since parentheses do
    // not reach across lines.
    const std::pair<std::u32string, Result> cases[] = {
        {U"", {"0", 0}},
        {U"\n", {"0", 1}},
        {U"5\n-7", {"-2", 2}},
        {U"a\n\nb", {"0", 3}},
        {U"5\n7\nx\nSTOP\n9\n", {"12", 3}},
        {U"STOP\n1", {"0", 0}},
        {U"5\nSTOP", {"5", 1}},
        {U"STOP\r\n STOP\nSTOP \nstop\nSTO\nP\nSTOPS\nSSTOP\n1\nSTO", {"1", 10}},
        {U"(-0x1\n10\n)\n", {"10", 3}},
    };
    for (const auto& [text, expected] : cases)
        expect_result(text, expected);
}

TEST(Tally, AnEntryAddsItsValue) {
    // A prefix sets the base: 0x1e5 is 256 + 224 + 5 = 485, with "e" as a digit and not an
    // exponent. Spaces may stand around the sign and the parentheses. The last row nests a million
    // parentheses, which must work at either piece length.
    const std::pair<std::u32string, std::string> cases[] = {
        {U"007", "7"},
        {U"-0", "0"},
        {U"- 5", "-5"},
        {U"12\r", "12"},
        {U"\t\v\f\r \xA0\x1680\x2000 12\x200A\x202F\x205F\x3000", "12"},
        {U" ( (-7 ) ) ", "-7"},
        {U"0x1e5", "485"},
        {U"- 0XaF", "-175"},
        {U"( -0o17 )", "-15"},
        {U"0O017", "15"},
        {std::u32string(1'000'000, U'(') + U'7' + std::u32string(1'000'000, U')'), "7"},
    };
    for (const auto& [line, value] : cases)
        expect_result(line + U"\n", {value, 1});
}

TEST(Tally, AnyOtherLineAddsNothing) {
    // These lines come close to an entry but add 0, and still count as a line. "/" and ":" are the
    // neighbours of the digits in ASCII. U+0135 and U+10035 end in the byte 35, the code of "5",
    // and would pass for it if a character were narrowed. Some literals are split because a
    // hexadecimal escape would otherwise take in the "5" that follows.
    for (const std::u32string line : {U"+5",
                                      U"--5",
                                      U"- -5",
                                      U"-(5)",
                                      U"5-",
                                      U"-",
                                      U"1.0",
                                      U"5.",
                                      U"1e3",
                                      U"1_000",
                                      U"5 6",
                                      U"0b1",
                                      U"0x 1",
                                      U"0x1G",
                                      U"0o18",
                                      U"00x1",
                                      U"1x1",
                                      U"0x-1",
                                      U"0x0x1",
                                      U"5)",
                                      U"(5",
                                      U"(5))",
                                      U"5)(",
                                      U"()5",
                                      U"x5",
                                      U"1/",
                                      U"1:",
                                      U"\xFEFF"
                                      "5",
                                      U"5\x85",
                                      U"5\x180E",
                                      U"5\x200B",
                                      U"5\x2028",
                                      U"\x2212"
                                      "5",
                                      U"\x661",
                                      U"\xFF15",
                                      U"\x135",
                                      U"\x10035"})
        expect_result(line + U"\n", {"0", 1});
}

TEST(Tally, NumbersOfEveryLengthAreExact) {
    std::mt19937 random(1);
    for (const auto& [prefix, base] : {std::pair{"", 10}, {"0x", 16}, {"-0o", 8}}) {
        // Lengths rise by one up to 150 and then double, from 150 and 300 to 19,200.
        for (std::size_t length = 1; length < 20'000; length += length < 150 ? 1 : length) {
            // Beside the random digits stands the largest number of that length, such as 777 in
            // base 8, where carries are most likely to go wrong.
            for (const std::string& digits : {random_digits(random, length, base),
                                              std::string(length, "0123456789abcdef"[base - 1])}) {
                const mpz_class value = mpz_class(digits, base) * (*prefix == '-' ? -1 : 1);
                expect_result(widened(prefix + digits + "\n"), {value.get_str(), 1});
            }
        }
    }
}

TEST(Tally, TheTotalOutgrowsEveryMachineWord) {
    const std::string nines(32, '9');
    Tally tally;
    std::u32string lines;
    // A thousand lines, taken two thousand times, make two million. Each piece ends in a line
    // feed, so no finish is needed before the total is read.
    for (int i = 0; i < 1000; ++i)
        lines += widened(nines + "\n");
    for (int i = 0; i < 2000; ++i)
        tally.take(lines);
    const mpz_class expected = mpz_class(nines) * 2'000'000;
    // The total is just under 2 × 10^38 and 2^127 is about 1.7 × 10^38, so a signed 128-bit
    // integer could not hold it.
    EXPECT_GT(mpz_sizeinbase(expected.get_mpz_t(), 2), 127U);
    EXPECT_EQ(tally.total().get_str(), expected.get_str());
}

// Mostly plain, or one character short of it.
std::u32string random_line(std::mt19937& random) {
    // Several of these resemble a digit or a line feed once their upper bits are dropped: U+010A
    // ends in the byte 0A, U+8035 in 35. None is a real line feed, so the result stays one line.
    constexpr std::u32string_view intruders = U"-+ \r(/:x\xB5\x10A\x135\x8035\x10035";
    std::u32string line = random() % 3 == 0 ? U"-" : U"";
    // Between 0 and 35 digits, so an empty line and a lone "-" occur too.
    line += widened(random_digits(random, random() % 36));
    if (random() % 4 == 0)
        line += U'\r';
    if (random() % 8 == 0)
        line.insert(random() % (line.size() + 1), 1, intruders[random() % intruders.size()]);
    return line;
}

TEST(Tally, TheFastPathAgreesWithTheScannerWhereverTheTextIsCut) {
    std::mt19937 random(2);
    constexpr std::int64_t line_count = 20'000;
    std::u32string text;
    Total by_scanner;
    std::int64_t plain_count = 0;
    for (std::int64_t i = 0; i < line_count; ++i) {
        const std::u32string line = random_line(random);
        // A new scanner for each line, given without its line feed, makes the reference
        // independent of any cut.
        LineScanner scanner;
        scanner.take(line);
        scanner.add_entry_to(by_scanner);
        plain_count += sum_plain_lines(line + U'\n').count;
        text += line + U'\n';
    }
    // Without enough plain lines, the comparison below would say little about the fast path.
    ASSERT_GT(plain_count, line_count / 2);

    // Short pieces break up most numbers, while long ones hold many whole lines. The 1 + keeps a
    // piece from being empty.
    for (const std::size_t longest : {3, 40, 200, 2048, 10'000})
        EXPECT_EQ(tally_in_pieces(text, [&] { return 1 + random() % longest; }),
                  Result(by_scanner.value().get_str(), line_count))
            << longest;
}

} // namespace
} // namespace linetally
