/*
 * Turns SIGINT into a flag, the flag into an exception where the code asks, and finally the
 * exception back into death by the signal.
 */
#include "system/signals.h"

#include <cstdlib>

namespace linetally {
namespace {

volatile std::sig_atomic_t interrupt_noted = 0;
bool heeds_interrupt = true;

void set_handler(int signal_number, void (*handler)(int), int flags = 0) {
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

sigset_t change_interrupt_mask(int how) {
    sigset_t interrupt_only;
    sigemptyset(&interrupt_only);
    sigaddset(&interrupt_only, SIGINT);
    sigset_t previous_mask;
    sigprocmask(how, &interrupt_only, &previous_mask);
    return previous_mask;
}

void note_interrupt(int) {
    interrupt_noted = 1;
}

} // namespace

void install_signal_handlers() {
    set_handler(SIGPIPE, [](int) {});
    // SA_RESETHAND restores the default action at the first delivery, which is what lets a second
    // SIGINT kill the process.
    set_handler(SIGINT, note_interrupt, SA_RESETHAND);
}

void throw_if_interrupted() {
    if (interrupt_noted && heeds_interrupt) {
        // Done before the throw, so that the flush on the way out does not throw Interrupt again.
        disregard_interrupt();
        throw Interrupt{};
    }
}

void disregard_interrupt() {
    heeds_interrupt = false;
}

void end_by_interrupt() {
    set_handler(SIGINT, SIG_DFL);
    change_interrupt_mask(SIG_UNBLOCK);
    std::raise(SIGINT);
    std::exit(255);
}

InterruptBlock::InterruptBlock() : previous_mask_(change_interrupt_mask(SIG_BLOCK)) {}

// Restores the earlier mask instead of unblocking, so a SIGINT that was already blocked stays so.
InterruptBlock::~InterruptBlock() {
    sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
}

} // namespace linetally
