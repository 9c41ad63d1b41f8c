#include "exit.h"

#include "charset/choice.h"
#include "failure/io_failure.h"
#include "stream/standard_output.h"
#include "system/command_line.h"
#include "system/signals.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace linetally {
namespace {

void flush_if_possible() {
    try {
        StandardOutput::get().flush();
    } catch (const IoFailure&) {
        // The run is already ending for another reason, and that is the one to report.
    }
}

[[noreturn]] void exit_with(int status) {
    disregard_interrupt();
    flush_if_possible();
    std::exit(status);
}

bool is_broken_pipe(const IoFailure& failure) {
    return failure.kind == FailureKind::resource_vanished && failure.error_number == EPIPE &&
           failure.stream && failure.stream->role == StreamIdentity::Role::standard_output;
}

std::string message_for(const IoFailure& failure) {
    try {
        return locale_instance(FailureMode::skip).encode(describe(failure));
    } catch (const IoFailure&) {
        return "encountered an exception while trying to report an exception.\n"
               "One possible reason for this is that we failed while trying to encode an error "
               "message. Check that your locale is configured properly.";
    }
}

void report(const IoFailure& failure) {
    const std::string line = std::string(raw_program_name()) + ": " + message_for(failure) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

[[noreturn]] void exit_after(const IoFailure& failure) {
    // Where both streams go to one place, the report has to come last.
    flush_if_possible();
    if (is_broken_pipe(failure))
        exit_with(0);
    report(failure);
    throw_if_interrupted();
    exit_with(1);
}

void run_and_deliver(void (*body)()) {
    body();
    throw_if_interrupted();
    // The work is done, and giving up now would only lose its result.
    disregard_interrupt();
    StandardOutput::get().flush();
}

} // namespace

void run_and_exit(void (*body)()) {
    try {
        try {
            run_and_deliver(body);
            exit_with(0);
        } catch (const IoFailure& failure) {
            exit_after(failure);
        }
    } catch (const Interrupt&) {
        flush_if_possible();
        end_by_interrupt();
    }
}

} // namespace linetally
