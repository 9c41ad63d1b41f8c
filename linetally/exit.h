// How the process ends. Standard output is flushed first, whichever way it is.
//
//     the body returns, and its output is delivered     status 0
//     standard output is a broken pipe                  status 0, silently
//     any other IoFailure, in the body or the flush     status 1, with a report on standard error
//     SIGINT, before the body has returned              by that signal, silently
#pragma once

namespace linetally {

[[noreturn]] void run_and_exit(void (*body)());

} // namespace linetally
