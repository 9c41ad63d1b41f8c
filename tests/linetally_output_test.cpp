// The built linetally: how its one line reaches standard output, and how it ends when it cannot.

#include "process.h"

#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <termios.h>

namespace {

// The total of "long" overflows the output buffer; that of "short" waits in it until the end.
class LinetallyOutput : public InScratchFolder {
protected:
    // The base class has already entered the new scratch folder, so these relative paths land
    // there. Neither file depends on a final line feed: "long" has none, and its single line still
    // counts.
    LinetallyOutput() {
        write_file("short", "5\n");
        write_file("long", repeated("7", 10'000));
    }

    const std::string short_report = "short: sum 5, lines 1\n";
    // This is 10 + 10,000 + 10 = 10,020 characters, all ASCII and so as many bytes. The sizes
    // expected in the tests below follow from that number.
    const std::string long_report = "long: sum " + repeated("7", 10'000) + ", lines 1\n";
};

// `output` may also be closed_output. With a descriptor of the test's own, what the program prints
// goes there and `Outcome::out` stays empty, which is why success then equals `Outcome{}`.
Command tally_into(int output, const std::string& path) {
    return {.program = "linetally", .arguments = {path}, .output = output};
}

Outcome uncaught(const std::string& description) {
    return {.err = "linetally: <stdout>: " + description + "\n", .status = 1};
}

// The kernel rounds a pipe's size up to whole pages and returns what it has set, so
// make_small_pipe fails its check on a system with larger pages.
constexpr int page = 4096;

// Holds one page, and no more.
Pipe make_small_pipe(int flags = 0) {
    Pipe pipe = make_pipe();
    EXPECT_EQ(fcntl(pipe.writer.descriptor(), F_SETPIPE_SZ, page), page);
    // Status flags belong to the open pipe end and not to one descriptor, so O_NONBLOCK set here
    // also holds for the copy that the program gets as its standard output.
    EXPECT_EQ(fcntl(pipe.writer.descriptor(), F_SETFL, flags), 0);
    return pipe;
}

// The test's own writer has to go first: while it is open, the reader never sees the end. The
// program's copy keeps the pipe going until the program ends.
std::string read_to_end(Pipe& pipe) {
    pipe.writer.close();
    return pipe.reader.read_to_end();
}

// A path of the given length that leads to `name`.
std::string padded_path(const std::string& name, std::size_t length) {
    // Repeated slashes count as one, so "./////bad" still opens "bad". The length must exceed that
    // of `name`, or the unsigned subtraction wraps round.
    return std::string(".").append(length - name.size() - 1, '/') + name;
}

TEST_F(LinetallyOutput, IsWrittenInWholeBlocks) {
    // Such a socket keeps each write apart.
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
    const File reader(ends[0]);
    const File writer(ends[1]);

    EXPECT_EQ(run(tally_into(writer.descriptor(), "long")), Outcome{});
    // One read takes one write, as read_once asks for far more than a block holds. The 10,020
    // bytes arrive as 8192 and 1828.
    ASSERT_EQ(reader.read_once(), long_report.substr(0, 8192));
    EXPECT_EQ(reader.read_once(), long_report.substr(8192));

    // A block ends early where a character does not fit.
    const std::string euros = repeated("\xE2\x82\xAC", 3000);
    // A euro sign takes three bytes, and 8192 is no multiple of three: 2730 signs fill 8190 bytes
    // and the next one moves to the second block. The 9000 bytes are too long for a path, so the
    // line reports that failure, yet the status stays 0.
    EXPECT_EQ(run(tally_into(writer.descriptor(), euros)), Outcome{});
    ASSERT_EQ(reader.read_once(), euros.substr(0, 8190));
    EXPECT_EQ(reader.read_once(),
              euros.substr(8190) + ": openFile: invalid argument (File name too long)\n");

    // A line feed inside the path does not split the write here, unlike on the terminal in the
    // next test.
    write_file("a\nb", "");
    EXPECT_EQ(run(tally_into(writer.descriptor(), "a\nb")), Outcome{});
    EXPECT_EQ(reader.read_once(), "a\nb: sum 0, lines 0\n");
}

TEST_F(LinetallyOutput, IsWrittenAtEachLineFeedOnATerminal) {
    const Terminal terminal = make_terminal();
    const File screen(terminal.path, O_WRONLY);
    termios unprocessed = {};
    ASSERT_EQ(tcgetattr(screen.descriptor(), &unprocessed), 0);
    // Raw mode turns off output processing, which could otherwise turn "\n" into "\r\n" before the
    // test reads it.
    cfmakeraw(&unprocessed);
    ASSERT_EQ(tcsetattr(screen.descriptor(), TCSANOW, &unprocessed), 0);

    // The named pipe holds the program back after it has shown the path. The first read can
    // therefore return no more than "a\n", and the sum follows once the input is written. STOP is
    // needed because this pipe has no end of input while the test holds it open.
    const File pipe = make_named_pipe("a\nb");
    Process process(tally_into(screen.descriptor(), "a\nb"));
    ASSERT_EQ(terminal.user.read_once(), "a\n");
    pipe.write("5\nSTOP\n");
    EXPECT_EQ(terminal.user.read_once(), "b: sum 5, lines 1\n");
    EXPECT_EQ(process.await_end(), Outcome{});
}

TEST_F(LinetallyOutput, APathIsShownOnlyAsFarAsTheLocaleCanEncodeIt) {
    const std::string unencodable = "commitBuffer: invalid argument (invalid character)";
    const std::string cut_short = "a<stdout>: " + unencodable + "\n";
    // Each row gives a locale, the bytes of a path and the expected output. The byte E9 is a
    // letter in ISO-8859-1 but no complete character in UTF-8, so there the output breaks off
    // after "a", the error follows on the same line, and "z" is lost.
    const std::string cases[][3] = {
        {"C.UTF-8", "a\xC3\xA9", "a\xC3\xA9: sum 0, lines 0\n"},
        {"ISO-8859-1", "a\xE9", "a\xE9: sum 0, lines 0\n"},
        {"CP1255", "a\xE0", "a\xE0: sum 0, lines 0\n"},
        {"C", "a\xC3\xA9", cut_short},
        {"C.UTF-8", "a\xE9z", cut_short},
        {"EUC-JP", "a\xFFz", cut_short},
    };
    for (const auto& [locale, path, out] : cases) {
        write_file(path, "");
        EXPECT_EQ(run({"linetally", {path}, locale}), Outcome{out}) << locale;
    }

    // Neither a description nor the usage line has a second chance.
    EXPECT_EQ(
        run({.program = "linetally", .arguments = {"missing\xFF"}, .errors_join_output = true}),
        (Outcome{.out = "missing" + uncaught(unencodable).err, .status = 1}));
    // With no arguments the usage line is due. It stops before the byte that cannot be encoded,
    // while standard error shows the name with that byte intact.
    EXPECT_EQ(run({.program = "linetally", .invocation_name = "bin/x\xFF"}),
              (Outcome{"Usage: x", "x\xFF: <stdout>: " + unencodable + "\n", 1}));
}

TEST_F(LinetallyOutput, OnlyAVeryLongPathShowsAheadOfAFailureToRead) {
    write_file("bad", "\xFF");
    const std::string failure = ": hGetContents: invalid argument (invalid byte sequence)\n";
    // With 2041 characters, ": sum " brings the text to 2047 and nothing has been shown when the
    // read fails. One character more, and ": sum" alone reaches 2047, so the following space
    // pushes that much out ahead of the failure.
    const std::string staged = padded_path("bad", 2041);
    EXPECT_EQ(run({"linetally", {staged}}), Outcome{staged + failure});
    const std::string committed = padded_path("bad", 2042);
    EXPECT_EQ(run({"linetally", {committed}}), Outcome{committed + ": sum" + committed + failure});
}

TEST_F(LinetallyOutput, ALostLineIsAFailureUnlessTheReaderHasLeft) {
    const File full("/dev/full", O_WRONLY);
    const File broken = make_broken_pipe();
    const Terminal terminal = make_terminal();
    const File read_only_terminal(terminal.path, O_RDONLY);
    const File pipe = make_named_pipe("pipe");
    // One row below reads the pipe and one reads the terminal, so each gets its input once, ended
    // by STOP.
    pipe.write("5\nSTOP\n");
    terminal.user.write("5\nSTOP\n");

    const std::string no_space = "resource exhausted (No space left on device)";
    const std::string bad_descriptor = "invalid argument (Bad file descriptor)";
    // The prefix tells when the write failed: "flush" for a line that waited until the end,
    // "commitBuffer" for one that overflowed the buffer or went to a terminal. With output closed,
    // a file that the program opens could receive descriptor 1, hence the rows with different
    // kinds of input. A broken pipe counts as success, with neither message nor signal.
    const std::tuple<int, std::string, Outcome> cases[] = {
        {full.descriptor(), "short", uncaught("flush: " + no_space)},
        {full.descriptor(), "missing", uncaught("flush: " + no_space)},
        {full.descriptor(), "long", uncaught("commitBuffer: " + no_space)},
        {read_only_terminal.descriptor(), "short", uncaught("commitBuffer: " + bad_descriptor)},
        {closed_output, "short", uncaught("flush: " + bad_descriptor)},
        {closed_output, "pipe", uncaught("flush: " + bad_descriptor)},
        {closed_output, terminal.path, uncaught("flush: " + bad_descriptor)},
        {broken.descriptor(), "short", {}},
        {broken.descriptor(), "long", {}},
    };
    for (const auto& [output, path, expected] : cases)
        EXPECT_EQ(run(tally_into(output, path)), expected) << path;

    pipe.write(repeated("7", 10'000) + "\nSTOP\n");
    EXPECT_EQ(run(tally_into(closed_output, "pipe")), uncaught("commitBuffer: " + bad_descriptor));
}

TEST_F(LinetallyOutput, WaitsForRoomInAPipeUntilItsReaderLeaves) {
    // On a full pipe a write blocks without O_NONBLOCK and fails with EAGAIN with it. The program
    // has to wait in both cases, as 10,020 bytes do not fit into 4096.
    for (const int flags : {0, O_NONBLOCK}) {
        Pipe pipe = make_small_pipe(flags);
        Process process(tally_into(pipe.writer.descriptor(), "long"));
        process.await_sleep();
        EXPECT_EQ(read_to_end(pipe), long_report);
        EXPECT_EQ(process.await_end(), Outcome{});

        Pipe abandoned = make_small_pipe(flags);
        Process left_alone(tally_into(abandoned.writer.descriptor(), "long"));
        left_alone.await_sleep();
        abandoned.reader.close();
        EXPECT_EQ(left_alone.await_end(), Outcome{});
    }
}

TEST_F(LinetallyOutput, AnInterruptFlushesWhatWasCommittedAndRepeatsNoByte) {
    Pipe pipe = make_small_pipe();
    Process process(tally_into(pipe.writer.descriptor(), "long"));
    process.await_sleep();
    process.interrupt();
    process.await_sleep();
    // The pipe held 4096 bytes at the interrupt, and the flush adds the other 4092 of these 8188.
    // The last 1832 characters of the report are dropped.
    EXPECT_EQ(read_to_end(pipe), long_report.substr(0, 4 * 2047));
    EXPECT_EQ(process.await_end(), Outcome{.signal = SIGINT});
}

TEST_F(LinetallyOutput, TheLastFlushOutlastsOneInterruptButNotTwo) {
    const std::string filling = repeated(".", page);
    for (const int interrupts : {1, 2}) {
        Pipe pipe = make_small_pipe();
        // This fills the pipe exactly, so the test does not block here, but the program's 22 bytes
        // find no room.
        pipe.writer.write(filling);
        Process process(tally_into(pipe.writer.descriptor(), "short"));
        for (int i = 0; i < interrupts; ++i) {
            // The program must be waiting again before the next signal, or two interrupts could
            // merge into one.
            process.await_sleep();
            process.interrupt();
        }
        EXPECT_EQ(read_to_end(pipe), interrupts == 1 ? filling + short_report : filling);
        EXPECT_EQ(process.await_end(), Outcome{.signal = interrupts == 1 ? 0 : SIGINT});
    }
}

} // namespace
