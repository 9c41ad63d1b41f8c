/*
 * Runs a program as a child process and reports how it ended, with its output collected in memory
 * files. The Process constructor forks, the child rearranges its descriptors, signals and
 * environment and then executes the program, and await_end reaps it and reads back what it wrote.
 * In between, the waiting methods poll the status that the kernel shows under /proc. `id_` is
 * nonzero as long as the child still has to be reaped, so those methods belong before await_end.
 */
#include "process.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Only a hang takes this long.
constexpr std::chrono::seconds patience{60};

// Passes a good result through, such as a descriptor or a byte count, so that a call can be
// checked in the middle of an expression.
template <typename Result>
Result checked(Result result, const std::string& what) {
    if (result == -1)
        throw std::system_error(errno, std::generic_category(), what);
    return result;
}

// The condition is tested before the deadline, so one that already holds succeeds at once. It may
// also throw to end the wait early, as await_sleep does for a program that has ended.
void await(const std::string& what, auto condition) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("gave up waiting for " + what);
        std::this_thread::yield();
    }
}

[[noreturn]] void become(const Command& command, const File& out, const File& err) {
    // In a session of its own, the program could acquire a controlling terminal.
    setsid();
    // dup2 leaves close-on-exec off on the copy, so the three standard descriptors survive execv
    // while the originals close.
    dup2((command.errors_join_output ? out : err).descriptor(), STDERR_FILENO);
    dup2(open("/dev/null", O_RDONLY | O_CLOEXEC), STDIN_FILENO);
    if (command.output == closed_output)
        close(STDOUT_FILENO);
    else
        dup2(command.output == captured_output ? out.descriptor() : command.output, STDOUT_FILENO);

    // A blocked or ignored signal stays so across execv, so whatever the test runner inherited
    // must be undone here. The alarm survives as well, and ends a hanging program even if the test
    // itself is gone.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    std::signal(SIGPIPE, command.ignores_sigpipe ? SIG_IGN : SIG_DFL);
    alarm(patience.count());

    setenv("LOCPATH", LOCALE_FOLDER, 1);
    setenv("LC_ALL", command.locale.c_str(), 1);
    setenv("LANGUAGE", "de", 1); // The messages have to stay in English all the same.

    std::string name = command.invocation_name.value_or(command.program);
    std::vector<std::string> arguments = command.arguments;
    // argv points into `name` and `arguments`, which must not change from here on. `name` may
    // differ from the file that is executed.
    std::vector<char*> argv{name.data()};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv((PROGRAM_FOLDER "/" + command.program).c_str(), argv.data());
    // Reached only if execv fails; the test then sees status 127. _exit skips the exit handlers
    // and stream buffers copied from the test process.
    _exit(127);
}

std::string content_of(const File& file) {
    // The program wrote through a copy of this descriptor, which shares its file offset, so
    // reading would otherwise start at the end.
    checked(lseek(file.descriptor(), 0, SEEK_SET), "lseek");
    return file.read_to_end();
}

} // namespace

File::File(int descriptor) : descriptor_(checked(descriptor, "new descriptor")) {}

File::File(const std::string& path, int flags)
    : descriptor_(checked(open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666), path)) {}

// The source keeps -1, which makes its destructor do nothing; otherwise the descriptor would be
// closed twice.
File::File(File&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

// A write may take just part of the bytes, so the loop goes on with the rest.
void File::write(std::string_view bytes) const {
    while (!bytes.empty())
        bytes.remove_prefix(checked(::write(descriptor_, bytes.data(), bytes.size()), "write"));
}

std::string File::read_once() const {
    std::string bytes(65536, '\0');
    bytes.resize(checked(read(descriptor_, bytes.data(), bytes.size()), "read"));
    return bytes;
}

// An empty read means the end of input. On a pipe that comes only after all writers have closed.
std::string File::read_to_end() const {
    std::string all;
    for (std::string bytes = read_once(); !bytes.empty(); bytes = read_once())
        all += bytes;
    return all;
}

void File::close() {
    if (descriptor_ != -1)
        ::close(std::exchange(descriptor_, -1));
}

Pipe make_pipe() {
    int ends[2];
    checked(pipe2(ends, O_CLOEXEC), "pipe2");
    return {File(ends[0]), File(ends[1])};
}

File make_broken_pipe() {
    // The temporary Pipe dies here and closes its reader, while the writer is moved out.
    return make_pipe().writer;
}

File make_named_pipe(const std::string& path) {
    checked(mkfifo(path.c_str(), 0666), "mkfifo");
    // Opened for both directions, a named pipe does not wait on Linux for another party to open
    // it.
    return {path, O_RDWR};
}

Terminal make_terminal() {
    File user("/dev/ptmx", O_RDWR);
    checked(unlockpt(user.descriptor()), "unlockpt");
    const std::string path = ptsname(user.descriptor());
    return {std::move(user), path};
}

void write_file(const std::string& path, std::string_view content) {
    File(path, O_WRONLY | O_CREAT | O_TRUNC).write(content);
}

std::string repeated(std::string_view text, std::size_t times) {
    std::string result;
    while (times-- > 0)
        result += text;
    return result;
}

std::ostream& operator<<(std::ostream& stream, const Outcome& outcome) {
    return stream << "out " << testing::PrintToString(outcome.out) << ", err "
                  << testing::PrintToString(outcome.err) << ", status " << outcome.status
                  << ", signal " << outcome.signal;
}

Process::Process(const Command& command)
    : out_(memfd_create("out", MFD_CLOEXEC)), err_(memfd_create("err", MFD_CLOEXEC)) {
    Pipe until_exec = make_pipe();
    id_ = checked(fork(), "fork");
    if (id_ == 0)
        become(command, out_, err_);
    // Both ends are close-on-exec, so the child's writer closes when execv succeeds or the child
    // exits, and that ends the read. From then on /proc describes the program and no longer the
    // forked test. The test's own writer has to be closed first, or the read would never end.
    until_exec.writer.close();
    until_exec.reader.read_to_end();
}

// Applies when a test stops before await_end, so that no child is left behind.
Process::~Process() {
    if (id_ != 0) {
        kill(id_, SIGKILL);
        waitpid(id_, nullptr, 0);
    }
}

void Process::await_sleep() const {
    await("the program to block", [&] {
        const std::string state = status_field("State");
        if (state == "Z")
            throw std::runtime_error("the program ended where it should have waited");
        return state == "S";
    });
}

void Process::interrupt() const {
    checked(kill(id_, SIGINT), "kill");
    await("SIGINT to be delivered", [&] {
        // The field is a hexadecimal mask in which signal n has bit n - 1: SIGINT is 2, so a
        // pending one shows as ...02.
        const auto pending = std::stoull(status_field("ShdPnd"), nullptr, 16);
        return (pending & 1U << (SIGINT - 1)) == 0 || status_field("State") == "Z";
    });
}

long Process::peak_memory_kib() const {
    return std::stol(status_field("VmHWM"));
}

Outcome Process::await_end() {
    int status = 0;
    // `id_` is cleared here so that the destructor cannot signal a process that has since received
    // the same number.
    checked(waitpid(std::exchange(id_, 0), &status, 0), "waitpid");
    return {.out = content_of(out_),
            .err = content_of(err_),
            .status = WIFEXITED(status) ? WEXITSTATUS(status) : 0,
            .signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

std::string Process::status_field(const std::string& name) const {
    std::ifstream status("/proc/" + std::to_string(id_) + "/status");
    for (std::string word; status >> word;) {
        // Yields just the first word of the value: "S" from "State: S (sleeping)".
        if (word == name + ":" && status >> word)
            return word;
    }
    throw std::runtime_error("the process status has no " + name);
}

Outcome run(const Command& command) {
    return Process(command).await_end();
}

InScratchFolder::InScratchFolder()
    : previous_(std::filesystem::current_path()),
      folder_(std::filesystem::temp_directory_path() / "tally-XXXXXX") {
    // mkdtemp replaces the six X in `folder_` itself, so the member then holds the real path.
    if (mkdtemp(folder_.data()) == nullptr)
        checked(-1, "mkdtemp");
    std::filesystem::current_path(folder_);
}

InScratchFolder::~InScratchFolder() {
    // The working directory belongs to the whole process, so it is restored before the folder is
    // removed.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
}
