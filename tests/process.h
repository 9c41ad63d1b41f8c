// Starts the built programs for real, and makes the files, pipes and terminals that they meet.
// A system call that fails, or a condition that never comes true, throws and so fails the test.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

// An open descriptor of the test's own; no started program inherits it by accident.
class File {
public:
    explicit File(int descriptor);
    File(const std::string& path, int flags);
    File(File&& other) noexcept;
    ~File() { close(); }

    int descriptor() const { return descriptor_; }
    void write(std::string_view bytes) const;
    std::string read_once() const;
    std::string read_to_end() const;
    void close();

private:
    int descriptor_;
};

struct Pipe {
    File reader;
    File writer;
};
Pipe make_pipe();
File make_broken_pipe();

// The one descriptor is reader and writer, so the pipe's input does not end until it is closed.
File make_named_pipe(const std::string& path);

struct Terminal {
    File user; // Types into the terminal and reads what it shows.
    std::string path;
};
Terminal make_terminal();

void write_file(const std::string& path, std::string_view content);
std::string repeated(std::string_view text, std::size_t times);

// Values of Command::output other than a descriptor.
constexpr int captured_output = -1;
constexpr int closed_output = -2;

struct Command {
    std::string program;
    std::vector<std::string> arguments = {};
    std::string locale = "C.UTF-8";
    int output = captured_output;
    std::optional<std::string> invocation_name = {};
    bool ignores_sigpipe = false;
    bool errors_join_output = false;
};

struct Outcome {
    std::string out = {};
    std::string err = {};
    int status = 0;
    int signal = 0;

    bool operator==(const Outcome&) const = default;
    friend std::ostream& operator<<(std::ostream& stream, const Outcome& outcome);
};

class Process {
public:
    explicit Process(const Command& command);
    ~Process();

    // Returns once the program is blocked, as on an empty or a full pipe.
    void await_sleep() const;
    // Sends SIGINT and returns once it has been delivered.
    void interrupt() const;
    long peak_memory_kib() const;
    Outcome await_end();

private:
    std::string status_field(const std::string& name) const;

    File out_;
    File err_;
    pid_t id_;
};

Outcome run(const Command& command);

// Gives each test an empty working directory of its own.
class InScratchFolder : public testing::Test {
protected:
    InScratchFolder();
    ~InScratchFolder() override;

private:
    std::filesystem::path previous_;
    std::string folder_;
};
