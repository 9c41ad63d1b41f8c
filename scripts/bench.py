"""The work of scripts/bench: makes the inputs in the current folder, measures, prints the table."""

import json
import random
import re
import shlex
import subprocess
import sys
from pathlib import Path

SEED = 1
RUNS = 7
AWK_SUM = "{s+=$1} END{print s}"

# The formats make the peers print every digit that they have.
COMMANDS = {
    "linetally": ["linetally"],
    "buftally": ["buftally"],
    "mawk": ["mawk", "-v", "OFMT=%.0f", AWK_SUM],
    "gawk -M": ["gawk", "-M", AWK_SUM],
    "datamash": ["datamash", "--format=%.0f", "sum", "1"],
    "wc -l": ["wc", "-l"],
}
READS_STANDARD_INPUT = {"datamash"}


# Each generator returns the text of an input, and the text of its true sum.


def listed(numbers, line_end="\n"):
    return line_end.join(map(str, numbers)) + line_end, str(sum(numbers))


def with_digits(rng, count):
    return rng.randrange(10 ** (count - 1), 10**count)


def uniform(rng, line_end="\n"):
    return listed([rng.getrandbits(31) for _ in range(10_000_000)], line_end)


def uniform_crlf(rng):
    return uniform(rng, "\r\n")


def mixed(rng):
    return listed(
        [rng.choice((1, -1)) * with_digits(rng, rng.randint(1, 12)) for _ in range(10_000_000)]
    )


def thirty_digits(rng):
    return listed([with_digits(rng, 30) for _ in range(3_000_000)])


def giant(rng):
    digits = rng.choice("123456789") + "".join(rng.choices("0123456789", k=9_999_999))
    return digits + "\n", digits


def letters(_):
    return "x" * 500_000_000, "0"


# The title, the generator, the program that the ratios compare with, and all that run.
UNBOUNDED = ["linetally", "gawk -M", "wc -l"]
INPUTS = [
    ("10 million integers below 2^31", uniform, "mawk", list(COMMANDS)),
    ("10 million of 1 to 12 digits, signed", mixed, "mawk", list(COMMANDS)),
    ("the first, with CR LF", uniform_crlf, "mawk", list(COMMANDS)),
    ("3 million of 30 digits", thirty_digits, "gawk -M", UNBOUNDED),
    ("one of 10 million digits", giant, "gawk -M", UNBOUNDED),
    ("500 MB of x, no line feed", letters, "gawk -M", ["linetally", "buftally", *UNBOUNDED[1:]]),
]


def command_line(program, path):
    return COMMANDS[program] + ([] if program in READS_STANDARD_INPUT else [str(path)])


def run_once(program, path):
    """Returns what the program prints (None if it fails) and its peak memory in MiB."""
    with path.open() as source:
        result = subprocess.run(
            ["time", "--quiet", "--format=%M", "--output=memory", *command_line(program, path)],
            stdin=source, capture_output=True, text=True, check=False,
        )
    output = result.stdout if result.returncode == 0 else None
    return output, int(Path("memory").read_text()) / 1024


def median_seconds(program, path):
    command = shlex.join(command_line(program, path))
    # Only a redirection needs a shell; hyperfine takes the shell's own time off.
    if program in READS_STANDARD_INPUT:
        how = [f"{command} < {path}"]
    else:
        how = ["--shell=none", command]
    subprocess.run(
        ["hyperfine", "--warmup=1", f"--runs={RUNS}", "--export-json=times.json", *how],
        capture_output=True, check=True,
    )
    return json.loads(Path("times.json").read_text())["results"][0]["median"]


def verdict(program, output, true_sum):
    if program == "wc -l":
        return ""
    reported = re.search(r": sum (\S+), lines", output)
    return "yes" if (reported[1] if reported else output.strip()) == true_sum else "no"


def table_rows(generate, peer, programs):
    text, true_sum = generate(random.Random(SEED))
    path = Path(generate.__name__ + ".txt")
    path.write_bytes(text.encode())

    trials = {program: run_once(program, path) for program in programs}
    seconds = {p: median_seconds(p, path) for p in programs if trials[p][0] is not None}
    for program, (output, memory) in trials.items():
        if output is None:
            yield [program, "", "", "", "refuses the input"]
        else:
            yield [
                program,
                f"{seconds[program] * 1000:.0f} ms",
                f"{seconds[peer] / seconds[program]:.1f}× {peer}",
                f"{memory:.1f} MiB",
                verdict(program, output, true_sum),
            ]


def main():
    table = ["| input | program | time | speed | peak memory | exact |", "|---|---|--:|--:|--:|---|"]
    for title, generate, peer, programs in INPUTS:
        print(f"Measuring: {title}", file=sys.stderr)
        for index, row in enumerate(table_rows(generate, peer, programs)):
            table.append("| " + " | ".join([title if index == 0 else "", *row]) + " |")
    print("\n".join(table))


if __name__ == "__main__":
    main()
