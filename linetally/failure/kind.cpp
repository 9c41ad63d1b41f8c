/*
 * Maps error numbers to kinds, and kinds to their text, through one constant table that both
 * lookups search from the top. A row without numbers is found by its kind alone, except that
 * failed is also the answer for numbers listed nowhere.
 */
#include "failure/kind.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace linetally {
namespace {

// Every FailureKind has exactly one row, and text_of depends on that.
struct KindRow {
    FailureKind kind;
    std::u32string_view text;
    // The longest list has 13 numbers, so every row ends in at least one 0.
    std::array<int, 14> error_numbers; // Padded with 0.
};

using enum FailureKind;

// clang-format off
constexpr KindRow kinds[] = {
    {already_exists, U"already exists", {EALREADY, EEXIST, EINPROGRESS, EISCONN}},
    {does_not_exist, U"does not exist",
        {ECHILD, ECONNREFUSED, EHOSTDOWN, EHOSTUNREACH, ENETUNREACH, ENODATA, ENOENT, ENOMSG,
         ENONET, ENXIO, ESRCH}},
    {resource_busy, U"resource busy", {EADDRINUSE, EBUSY, EDEADLK, ETXTBSY}},
    {resource_exhausted, U"resource exhausted",
        {E2BIG, EAGAIN, EMFILE, EMLINK, EMSGSIZE, ENFILE, ENOBUFS, ENOLCK, ENOMEM, ENOSPC, ENOSR,
         ETOOMANYREFS, EUSERS}},
    {end_of_file, U"end of file", {}},
    {illegal_operation, U"illegal operation", {ENOTTY, EREMOTE, ESHUTDOWN}},
    {permission_denied, U"permission denied", {EACCES, EDQUOT, EFBIG, EPERM, EROFS}},
    {user_error, U"user error", {}},
    {unsatisfied_constraints, U"unsatisfied constraints", {ENOTEMPTY, ESRMNT}},
    {system_error, U"system error", {}},
    {protocol_error, U"protocol error", {EPROTO, EPROTONOSUPPORT, EPROTOTYPE}},
    {failed, U"failed", {}},
    {invalid_argument, U"invalid argument",
        {EBADF, EDESTADDRREQ, EDOM, EILSEQ, EINVAL, ELOOP, ENAMETOOLONG, ENOEXEC, ENOSTR, ENOTBLK,
         ENOTCONN, ENOTSOCK}},
    {inappropriate_type, U"inappropriate type", {EBADMSG, EISDIR, ENOTDIR}},
    {hardware_fault, U"hardware fault", {EIO}},
    {unsupported_operation, U"unsupported operation",
        {EADDRNOTAVAIL, EAFNOSUPPORT, EMULTIHOP, ENODEV, ENOPROTOOPT, ENOSYS, EOPNOTSUPP,
         EPFNOSUPPORT, ERANGE, ESOCKTNOSUPPORT, ESPIPE, EXDEV}},
    {timeout, U"timeout", {ETIME, ETIMEDOUT}},
    {resource_vanished, U"resource vanished",
        {ECOMM, ECONNRESET, EIDRM, ENETDOWN, ENETRESET, ENOLINK, EPIPE, EREMCHG, ESTALE}},
    {interrupted, U"interrupted", {EINTR}},
};
// clang-format on

} // namespace

std::u32string_view text_of(FailureKind kind) {
    // The search result is dereferenced without a test for the end, so a new kind needs a row as
    // well as an enumerator.
    return std::ranges::find(kinds, kind, &KindRow::kind)->text;
}

// EPIPE gives resource_vanished, for example, which the test for a broken pipe at exit relies on.
FailureKind kind_of(int error_number) {
    // The test for 0 keeps the padding from matching: without it, 0 would come out as
    // already_exists, the first padded row.
    for (const KindRow& row : kinds) {
        if (error_number != 0 && std::ranges::count(row.error_numbers, error_number) > 0)
            return row.kind;
    }
    return failed;
}

} // namespace linetally
