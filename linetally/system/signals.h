// Owns SIGPIPE and SIGINT. The first SIGINT is only noted, and becomes an Interrupt exception where
// the program asks for it; a second one ends the process at once.
#pragma once

#include <csignal>

namespace linetally {

// Not an IoFailure, so that only the top level catches it.
struct Interrupt {};

// From here on a write to a broken pipe fails with EPIPE, and the first SIGINT is noted.
void install_signal_handlers();

// Throws Interrupt for a noted SIGINT, once.
void throw_if_interrupted();

// From here on throw_if_interrupted never throws.
void disregard_interrupt();

// Lets the parent see that SIGINT ended the process.
[[noreturn]] void end_by_interrupt();

// Keeps SIGINT from being delivered for as long as it lives.
class InterruptBlock {
public:
    InterruptBlock();
    ~InterruptBlock();
    InterruptBlock(const InterruptBlock&) = delete;
    InterruptBlock& operator=(const InterruptBlock&) = delete;

    const sigset_t& previous_mask() const { return previous_mask_; }

private:
    sigset_t previous_mask_;
};

} // namespace linetally
