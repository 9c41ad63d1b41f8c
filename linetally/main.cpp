// linetally: the exact sum of a file's integer lines, and how many lines it has.

#include "exit.h"
#include "failure/io_failure.h"
#include "stream/line_write.h"
#include "stream/standard_output.h"
#include "stream/text_input.h"
#include "system/command_line.h"
#include "system/signals.h"
#include "tally/tally.h"

#include <clocale>
#include <string>

namespace linetally {
namespace {

Tally read_tally(TextInput& input) {
    Tally tally;
    while (!tally.has_stopped()) {
        const std::u32string_view text = input.read_step();
        if (text.empty())
            break;
        tally.take(text);
    }
    tally.finish();
    return tally;
}

// Writes the file's report, or else a description of what went wrong.
void count(const Argument& path) {
    // If descriptor 1 is closed, the input will be opened under that number. So the output stream
    // looks at it before, and the input is closed again before anything waits to write to it.
    StandardOutput& output = StandardOutput::get();
    try {
        TextInput input(path);
        LineWrite report(output);
        report.append(path.text);
        report.append(U": sum ");

        const Tally tally = read_tally(input);
        input.close();

        report.append_ascii(tally.total().get_str());
        report.append(U", lines ");
        report.append_ascii(std::to_string(tally.line_count()));
        report.finish();
    } catch (const IoFailure& failure) {
        write_line(output, describe(failure));
    }
}

void main() {
    const std::vector<Argument> arguments = argument_list();
    const std::u32string name = program_name();
    if (arguments.empty())
        write_line(StandardOutput::get(), U"Usage: " + name + U" <filenm>");
    else
        count(arguments.front());
}

} // namespace
} // namespace linetally

int main(int argc, char** argv) {
    // The character set alone follows the environment; the system's error texts stay in English.
    std::setlocale(LC_CTYPE, "");
    linetally::keep_argument_vector(argc, argv);
    linetally::install_signal_handlers();
    linetally::run_and_exit(linetally::main);
}
