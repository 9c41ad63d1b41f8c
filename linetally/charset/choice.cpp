/*
 * Turns an encoding's name and a failure mode into a usable pair of converters. The name is looked
 * up among the built-in sets first; only if that fails does iconv get it, as written, and then one
 * letter is converted both ways to see whether iconv can serve it. The locale's instance is chosen
 * the same way, but is kept for each mode in a static map that outlives the call.
 */
#include "charset/choice.h"

#include "charset/built_in.h"
#include "charset/iconv_set.h"
#include "failure/io_failure.h"

#include <algorithm>
#include <map>

#include <langinfo.h>

namespace linetally {
namespace {

// The name has to stand here as normalised() returns it, in capitals and without hyphens, or it
// can never match.
struct UnicodeForm {
    std::string_view normalised_name;
    // A plain function pointer keeps the table constexpr, which std::function inside a
    // CharacterSet would not allow.
    CharacterSet (*make)();
};

constexpr UnicodeForm unicode_forms[] = {
    {"UTF8", [] { return utf8(); }},
    {"UTF16", [] { return utf16(); }},
    {"UTF16BE", [] { return utf16(std::endian::big); }},
    {"UTF16LE", [] { return utf16(std::endian::little); }},
    {"UTF32", [] { return utf32(); }},
    {"UTF32BE", [] { return utf32(std::endian::big); }},
    {"UTF32LE", [] { return utf32(std::endian::little); }},
};

// These are compared exactly, case included: "ASCII" is found here, while "ascii" goes on to
// iconv.
constexpr std::string_view ascii_names[] = {
    "ANSI_X3.4-1968", "iso-ir-6", "ANSI_X3.4-1986", "ISO_646.irv:1991", "US-ASCII", "us", "IBM367",
    "cp367",          "csASCII",  "ASCII",          "ISO646-US",
};

constexpr std::string_view latin1_names[] = {
    "ISO_8859-1:1987", "iso-ir-100", "ISO_8859-1",  "ISO-8859-1", "latin1", "l1",
    "IBM819",          "CP819",      "csISOLatin1",
};

// Not toupper, which follows the locale.
std::string normalised(std::string name) {
    // "utf-8" and "Utf8" both become "UTF8". An underscore stays, so "UTF_8" is left to iconv.
    std::erase(name, '-');
    for (char& c : name) {
        if (c >= 'a' && c <= 'z')
            c += 'A' - 'a';
    }
    return name;
}

std::optional<CharacterSet> built_in_set(const std::string& name) {
    for (const UnicodeForm& form : unicode_forms) {
        if (form.normalised_name == normalised(name))
            return form.make();
    }
    if (std::ranges::count(ascii_names, name) > 0)
        return ascii();
    if (std::ranges::count(latin1_names, name) > 0)
        return latin1();
    return std::nullopt;
}

// A descriptor is opened only when a converter is made, so it takes a conversion to learn that
// iconv rejects the name. Encoding tries one direction and decoding the other.
bool passes_probe(const Instance& instance) {
    try {
        return instance.decode(instance.encode(U"a").c_str()) == U"a";
    } catch (const IoFailure&) {
        return false;
    }
}

IoFailure unknown_encoding(const std::string& name, FailureMode mode) {
    std::u32string detail = U"unknown encoding:";
    // Each byte is widened to the code point of its value. Decoding the name properly could need
    // the very instance that is being refused.
    for (const char byte : name)
        detail += code_of(byte);
    if (mode == FailureMode::round_trip)
        detail += U"//ROUNDTRIP";
    if (mode == FailureMode::skip)
        detail += U"//IGNORE";
    return {.kind = FailureKind::does_not_exist, .location = U"mkTextEncoding", .detail = detail};
}

} // namespace

Instance choose_instance(const std::string& name, FailureMode mode) {
    if (const std::optional<CharacterSet> set = built_in_set(name))
        return {*set, mode};
    Instance instance{iconv_set(name), mode};
    if (!passes_probe(instance))
        throw unknown_encoding(name, mode);
    return instance;
}

const Instance& locale_instance(FailureMode mode) {
    // Copied into a string, because later locale calls may overwrite what nl_langinfo returns.
    static const std::string name = nl_langinfo(CODESET);
    static std::map<FailureMode, std::optional<Instance>> choices;

    // When iconv fails in the probe, wording its error asks for the skip-mode instance, which may
    // be the very one in the making. A choice counts as failed until it has succeeded, so that
    // request throws where it would otherwise recurse without end.
    const auto [choice, is_first_request] = choices.try_emplace(mode);
    // The nested request may insert another mode, and a reference into a std::map survives that.
    std::optional<Instance>& instance = choice->second;
    if (is_first_request)
        instance = choose_instance(name, mode);
    // Empty if an earlier request for this mode threw, or if this request comes from inside the
    // first one.
    if (!instance)
        throw unknown_encoding(name, mode);
    return *instance;
}

} // namespace linetally
