// The built linetally: its command line, and how it opens, reads and decodes its input.

#include "process.h"

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>

namespace {

using namespace std::string_literals;
using LinetallyInput = InScratchFolder;

const std::string undecodable = "hGetContents: invalid argument (invalid byte sequence)";

TEST_F(LinetallyInput, ShowsItsUsageWithoutAnArgument) {
    const std::pair<std::string, std::string> cases[] = {{"/usr/bin/linetally", "linetally"},
                                                         {"a\\\xC3\xA9", "a\\\xC3\xA9"},
                                                         {"bin/", ""},
                                                         {"", ""}};
    for (const auto& [invocation_name, shown] : cases)
        EXPECT_EQ(run({.program = "linetally", .invocation_name = invocation_name}),
                  Outcome{"Usage: " + shown + " <filenm>\n"});
}

TEST_F(LinetallyInput, TalliesTheFirstArgumentOnly) {
    write_file("--help", "9223372036854775807\n1\nx\nSTOP\n9\n");
    EXPECT_EQ(run({"linetally", {"--help", "missing", "\xFF"}}),
              Outcome{"--help: sum 9223372036854775808, lines 3\n"});
}

TEST_F(LinetallyInput, DescribesAnInputThatItCannotRead) {
    const std::pair<std::string, std::string> cases[] = {
        {"missing", "openFile: does not exist (No such file or directory)"},
        {"", "openFile: does not exist (No such file or directory)"},
        {".", "openFile: inappropriate type (is a directory)"},
        {"/dev/null/x", "openFile: inappropriate type (Not a directory)"},
        {"/proc/self/mem", "hGetContents: hardware fault (Input/output error)"},
    };
    for (const auto& [path, description] : cases) {
        for (const std::string locale : {"C", "EUC-JP"})
            EXPECT_EQ(run({"linetally", {path}, locale}),
                      Outcome{path + ": " + description + "\n"});
    }
}

TEST_F(LinetallyInput, DecodesInTheCharacterSetOfTheLocale) {
    const std::string cases[][3] = {
        {"C", "5\n\xC2\xA0", undecodable},
        {"C", "5\nSTOP\n\xFF", "sum 5, lines 1"},
        {"C.UTF-8", "5\xC2\xA0\n\0\n"s, "sum 5, lines 2"},
        {"C.UTF-8", "5\nSTOP\xFF\n", undecodable},
        {"C.UTF-8", "5\n\xC2", undecodable},
        {"C.UTF-8", "5\nSTOP\n\xC2", "sum 5, lines 1"},
        {"ISO-8859-1", "5\xA0\n\xFF\n", "sum 5, lines 2"},
        {"EUC-JP", "5\xA1\xA1\nSTOP\n\xFF", "sum 5, lines 1"},
        {"EUC-JP", "5\n\xA1\n", undecodable},
        {"EUC-JP", "5\n\xA1", undecodable},
        // This decoder holds a letter back until it sees what follows.
        {"CP1255", "5\n12\xE0", "sum 5, lines 2"},
        {"CP1255", "5\n\xE0", "sum 5, lines 2"},
        {"CP1255", "5\n\xE0\xFF", undecodable},
        // This one has already consumed these two bytes when it finds them invalid.
        {"CP949", "\xA2\xE8", undecodable},
        {"CP949", "5\xA2\xE8\n7\n", undecodable},
    };
    for (const auto& [locale, content, line] : cases) {
        write_file("data", content);
        EXPECT_EQ(run({"linetally", {"data"}, locale}), Outcome{"data: " + line + "\n"})
            << locale << ' ' << testing::PrintToString(content);
    }
}

TEST_F(LinetallyInput, AnythingMayStraddleAStepOrABlock) {
    const std::string cases[][3] = {
        {"C.UTF-8", "123\xE3\x80\x80\nSTOP\n9\n", "sum 123, lines 1"},
        {"EUC-JP", "123\xA1\xA1\nSTOP\n9\n", "sum 123, lines 1"},
        {"CP1255", "123\n4\xE0", "sum 123, lines 2"},
        {"EUC-JISX0213", "\xA4\xF7\n5\n", "sum 5, lines 2"}, // One character, two code points.
    };
    for (const auto& [locale, tail, line] : cases) {
        for (const std::size_t boundary : {2048, 8192}) {
            for (std::size_t blanks = boundary - tail.size(); blanks <= boundary; ++blanks) {
                write_file("data", repeated(" ", blanks) + tail);
                EXPECT_EQ(run({"linetally", {"data"}, locale}), Outcome{"data: " + line + "\n"})
                    << locale << ' ' << blanks;
            }
        }
    }
}

TEST_F(LinetallyInput, OpensTheVeryFileThatWasNamed) {
    // In BIG5 both names decode to the same character, which encodes as the second.
    write_file("\xA2\xCC", "1\n");
    write_file("\xA4\x51", "2\n");
    EXPECT_EQ(run({"linetally", {"\xA2\xCC"}, "BIG5"}), Outcome{"\xA4\x51: sum 1, lines 1\n"});
}

TEST_F(LinetallyInput, AnUnknownCharacterSetEndsInTheFallbackReport) {
    const Outcome fallback{
        .err = "linetally: encountered an exception while trying to report an exception.\n"
               "One possible reason for this is that we failed while trying to encode an error "
               "message. Check that your locale is configured properly.\n",
        .status = 1};
    EXPECT_EQ(run({"linetally", {}, "NO-SUCH-SET"}), fallback);
    EXPECT_EQ(run({"linetally", {"/dev/null"}, "NO-SUCH-SET"}), fallback);
}

TEST_F(LinetallyInput, ANamedPipeWithoutAWriterIsEmpty) {
    ASSERT_EQ(mkfifo("pipe", 0666), 0);
    EXPECT_EQ(run({"linetally", {"pipe"}}), Outcome{"pipe: sum 0, lines 0\n"});
}

TEST_F(LinetallyInput, SleepsUntilAPipeHasMoreOrEnds) {
    File pipe = make_named_pipe("pipe");
    Process process({"linetally", {"pipe"}});
    for (const std::string part : {"1", "2\xE3", "\x80", "\x80\n3"}) {
        process.await_sleep();
        pipe.write(part);
    }
    pipe.close();
    EXPECT_EQ(process.await_end(), Outcome{"pipe: sum 15, lines 2\n"});
}

TEST_F(LinetallyInput, ReadsNoFurtherThanTheBlockWithTheStopMarker) {
    const File pipe = make_named_pipe("pipe");
    pipe.write(repeated("\n", 8187) + "STOP\n" + "the next block");
    EXPECT_EQ(run({"linetally", {"pipe"}}), Outcome{"pipe: sum 0, lines 8187\n"});
    pipe.write(".");
    EXPECT_EQ(pipe.read_once(), "the next block.");
}

TEST_F(LinetallyInput, ReadsATerminalUpToItsEndOfFileKey) {
    const Terminal terminal = make_terminal();
    Process process({"linetally", {terminal.path}, "CP1255"});
    process.await_sleep();
    EXPECT_EQ(tcgetsid(terminal.user.descriptor()), -1) << "it became the controlling terminal";
    // The first ^D sends the unfinished line, with its held-back letter; the second ends the input.
    terminal.user.write("5\n7\n1\xE0\x04\x04");
    EXPECT_EQ(process.await_end(), Outcome{terminal.path + ": sum 12, lines 3\n"});
}

TEST_F(LinetallyInput, MemoryDoesNotGrowWithTheInput) {
    const File pipe = make_named_pipe("pipe");
    Process process({"linetally", {"pipe"}});
    pipe.write("1\n");
    process.await_sleep();
    const long at_start = process.peak_memory_kib();

    for (const std::string unit : {"1234567\n", "xxxxxxxx", "((((((((", "00000000"})
        pipe.write(repeated(unit, 500'000) + "\n");
    process.await_sleep();
    EXPECT_LT(process.peak_memory_kib(), at_start + 2048);
}

TEST_F(LinetallyInput, AnInterruptEndsTheWaitAndTheWork) {
    const File pipe = make_named_pipe("pipe");
    Process waiting({"linetally", {"pipe"}});
    waiting.await_sleep();
    waiting.interrupt();
    EXPECT_EQ(waiting.await_end(), Outcome{.signal = SIGINT});

    // The start of the report shows on a terminal at the path's line feed: the reading has begun.
    std::filesystem::create_symlink("/dev/zero", "endless\n");
    const Terminal terminal = make_terminal();
    const File screen(terminal.path, O_WRONLY);
    Process working(
        {.program = "linetally", .arguments = {"endless\n"}, .output = screen.descriptor()});
    terminal.user.read_once();
    working.interrupt();
    EXPECT_EQ(working.await_end(), Outcome{.signal = SIGINT});
}

} // namespace
