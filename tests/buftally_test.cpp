#include "process.h"

#include <csignal>
#include <cstdint>
#include <cstdio>

#include <fcntl.h>

int count(std::FILE* stream, std::int64_t* total, std::int64_t* lines);

namespace {

using namespace std::string_literals;
using Buftally = InScratchFolder;

Outcome tally(const std::string& content) {
    write_file("data", content);
    return run({"buftally", {"data"}});
}

void expect_reports(const std::vector<std::pair<std::string, std::string>>& cases) {
    for (const auto& [content, report] : cases)
        EXPECT_EQ(tally(content), Outcome{"data: " + report + "\n"})
            << testing::PrintToString(content);
}

Outcome failure(const std::string& message) {
    return {.err = "buftally: " + message + "\n", .status = 255};
}

TEST_F(Buftally, AddsLeadingNumbersAndCountsLinesUpToTheStopMarker) {
    expect_reports({
        {"5\n7\nx\nSTOP\n9\n", "sum 12, lines 3"},
        {"", "sum 0, lines 0"},
        {"\n\n", "sum 0, lines 2"},
        {"5\n7", "sum 12, lines 1"},
        {"5\nSTOP", "sum 5, lines 1"},
        {"1\r\nSTOP\r\n STOP\nstop\n2\r\n", "sum 3, lines 5"},
        {"12abc\n+5\n-3\n- 5\n+-5\n0x1F\n007\n1e3\n3.9\n\xFF\n", "sum 25, lines 10"},
        {"\t \v\f\r-42\n", "sum -42, lines 1"},
        {"12\0 34\n \0 5\n100\n"s, "sum 112, lines 1"},
    });
}

TEST_F(Buftally, ALineAddsOneNumberWhereverItsPiecesEnd) {
    for (std::size_t blanks = 1016; blanks <= 1024; ++blanks)
        expect_reports({{repeated(" ", blanks) + "-567 8\n1\n", "sum -566, lines 2"}});

    expect_reports({
        {repeated("0", 5000) + "42\n", "sum 42, lines 1"},
        {repeated("x", 1023) + "STOP\n5\n", "sum 5, lines 2"},
        {repeated("x", 1022) + "\nSTOP\n5\n", "sum 0, lines 1"},
        {"7"s + repeated(" ", 1022) + "8\n", "sum 7, lines 1"},
        {repeated(" ", 1022) + "--5\n", "sum 0, lines 1"},
        {repeated(" ", 1022) + "9", "sum 9, lines 0"},
        {"7\0"s + repeated("0", 1021) + "8\n", "sum 7, lines 1"},
        {repeated(" ", 1022) + "\0"s + "8\n", "sum 0, lines 1"},
        {"7\0"s + repeated("0", 1020) + "\n8\n", "sum 15, lines 1"},
    });
}

TEST_F(Buftally, UsesTheWhole64BitRange) {
    expect_reports({
        {"9223372036854775807\n", "sum 9223372036854775807, lines 1"},
        {"-0009223372036854775808\n", "sum -9223372036854775808, lines 1"},
        {"9223372036854775807\n1\n-1\n", "sum 9223372036854775807, lines 3"},
        {"1\nSTOP\n99999999999999999999\n", "sum 1, lines 1"},
    });
}

TEST_F(Buftally, RefusesNumbersAndTotalsBeyond64Bits) {
    for (const std::string& content : {
             "9223372036854775807\n1\n"s,
             "-9223372036854775808\n-1\nSTOP\n"s,
             "-1\n9223372036854775808\n"s,
             "1\n-9223372036854775809"s,
             "18446744073709551617\n"s,
             repeated("9223372036854775807\n", 2) + "2\n",
             repeated(" ", 1010) + repeated("9", 20) + "\n",
         })
        EXPECT_EQ(tally(content), failure("error when counting: Numerical result out of range"))
            << content;
}

TEST_F(Buftally, CountsPast32Bits) {
    char content[] = "5\n7\n";
    std::FILE* stream = fmemopen(content, sizeof content - 1, "r");
    std::int64_t total = 100;
    std::int64_t lines = INT32_MAX;
    EXPECT_EQ(count(stream, &total, &lines), 0);
    EXPECT_EQ(total, 112);
    EXPECT_EQ(lines, 2147483649);
    std::fclose(stream);
}

TEST_F(Buftally, TakesExactlyOnePathAsItStands) {
    const Outcome usage{.err = "Usage: bin/b <filenm>\n", .status = 255};
    EXPECT_EQ(run({.program = "buftally", .invocation_name = "bin/b"}), usage);
    EXPECT_EQ(run({.program = "buftally", .arguments = {"a", "b"}, .invocation_name = "bin/b"}),
              usage);

    for (const std::string path : {"-", "%s\xFF"}) {
        write_file(path, "3\n");
        EXPECT_EQ(run({"buftally", {path}}), Outcome{path + ": sum 3, lines 1\n"});
    }
}

TEST_F(Buftally, FailsOnAnInputThatItCannotRead) {
    const std::pair<std::string, std::string> cases[] = {
        {"missing", "error when opening missing: No such file or directory"},
        {".", "error when counting: Is a directory"},
        {"/proc/self/mem", "error when counting: Input/output error"},
    };
    for (const auto& [path, message] : cases)
        EXPECT_EQ(run({"buftally", {path}}), failure(message));
}

TEST_F(Buftally, FailsOnAReportThatItCannotWrite) {
    const File full("/dev/full", O_WRONLY);
    const File broken = make_broken_pipe();
    const struct {
        int output;
        bool ignores_sigpipe;
        Outcome expected;
    } cases[] = {
        {full.descriptor(), false, failure("error when writing: No space left on device")},
        {closed_output, false, failure("error when writing: Bad file descriptor")},
        {broken.descriptor(), true, failure("error when writing: Broken pipe")},
        {broken.descriptor(), false, {.signal = SIGPIPE}},
    };
    for (const auto& [output, ignores_sigpipe, expected] : cases)
        EXPECT_EQ(run({.program = "buftally",
                       .arguments = {"/dev/null"},
                       .output = output,
                       .ignores_sigpipe = ignores_sigpipe}),
                  expected);
}

} // namespace
