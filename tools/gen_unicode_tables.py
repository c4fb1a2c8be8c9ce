#!/usr/bin/env python3
"""Generates src/base/unicode_tables.inc from the Unicode Character Database.

Reads the UCD text files installed by Debian's `unicode-data` package
(/usr/share/unicode by default) and writes compact, sorted tables that
src/core/unicode.cpp searches with binary search. The output depends only on
the input files, so regenerating from the same UCD version is a no-op.

Usage: tools/gen_unicode_tables.py [--ucd DIR] [--output FILE]
"""

import argparse
import os
import re
import sys

MAX_CODE_POINT = 0x10FFFF
REPO_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_OUTPUT = os.path.join(REPO_ROOT, "src", "base", "unicode_tables.inc")


def fail(message):
    sys.exit(f"gen_unicode_tables: {message}")


def read_lines(ucd, name):
    path = os.path.join(ucd, name)
    try:
        with open(path, encoding="utf-8") as f:
            return f.read().splitlines()
    except OSError as e:
        fail(f"cannot read {path}: {e} (install the unicode-data package)")


def file_version(lines, name):
    """Version from the '# Name-X.Y.Z.txt' banner on the first line."""
    stem = os.path.splitext(name)[0]
    m = re.match(r"#\s*" + re.escape(stem) + r"-(\d+\.\d+\.\d+)\.txt", lines[0])
    if not m:
        fail(f"{name}: no version banner on the first line")
    return m.group(1)


def data_fields(lines):
    """Yields the ';'-separated fields of each non-comment line."""
    for line in lines:
        line = line.split("#", 1)[0].strip()
        if line:
            yield [field.strip() for field in line.split(";")]


def parse_range(text):
    if ".." in text:
        first, last = text.split("..")
        return int(first, 16), int(last, 16)
    cp = int(text, 16)
    return cp, cp


def property_set(lines, prop):
    cps = set()
    for fields in data_fields(lines):
        if fields[1] == prop:
            first, last = parse_range(fields[0])
            cps.update(range(first, last + 1))
    if not cps:
        fail(f"property {prop} not found")
    return cps


def unicode_data(lines):
    """Returns ({cp: general category}, {cp: simple lower-case mapping})."""
    category = {}
    lower = {}
    range_start = None
    for fields in data_fields(lines):
        cp = int(fields[0], 16)
        name, gc = fields[1], fields[2]
        if name.endswith(", First>"):
            range_start = cp
            continue
        if name.endswith(", Last>"):
            if range_start is None:
                fail(f"UnicodeData.txt: range end {cp:04X} without start")
            for c in range(range_start, cp + 1):
                category[c] = gc
            range_start = None
            continue
        category[cp] = gc
        if fields[13]:
            lower[cp] = int(fields[13], 16)
    return category, lower


def unconditional_special_lower(lines):
    """Multi-code-point (or overriding) lower-case mappings without conditions."""
    special = {}
    for fields in data_fields(lines):
        # code; lower; title; upper; [conditions;]
        conditions = fields[4] if len(fields) > 4 else ""
        if conditions:
            continue
        cp = int(fields[0], 16)
        special[cp] = [int(x, 16) for x in fields[1].split()]
    return special


def to_ranges(cps):
    ranges = []
    for cp in sorted(cps):
        if ranges and ranges[-1][1] + 1 == cp:
            ranges[-1][1] = cp
        else:
            ranges.append([cp, cp])
    return ranges


def lower_runs(pairs):
    """Packs sorted (cp, lower) pairs into (first, last, delta, stride) runs.

    Runs never overlap: a run only grows to the next mapped code point, so a
    stride-2 run stops as soon as the code point in between has a mapping.
    """
    runs = []
    for cp, low in pairs:
        delta = low - cp
        if runs:
            run = runs[-1]
            gap = cp - run["last"]
            if run["delta"] == delta:
                if run["stride"] is None and gap in (1, 2):
                    run["stride"] = gap
                if run["stride"] == gap:
                    run["last"] = cp
                    continue
        runs.append({"first": cp, "last": cp, "delta": delta, "stride": None})
    return [(r["first"], r["last"], r["delta"], r["stride"] or 1) for r in runs]


def emit_rows(out, items, per_line):
    for i in range(0, len(items), per_line):
        out.append("    " + " ".join(items[i:i + per_line]))


def emit_ranges(out, name, comment, cps):
    ranges = to_ranges(cps)
    out.append(f"// {comment}: {len(cps)} code points in {len(ranges)} ranges.")
    out.append(f"constexpr CodePointRange {name}[] = {{")
    emit_rows(out, [f"{{0x{a:04X}, 0x{b:04X}}}," for a, b in ranges], 4)
    out.append("};")
    out.append("")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ucd", default="/usr/share/unicode")
    parser.add_argument("--output", default=DEFAULT_OUTPUT)
    args = parser.parse_args()

    names = ["PropList.txt", "DerivedCoreProperties.txt", "SpecialCasing.txt"]
    files = {name: read_lines(args.ucd, name) for name in names}
    versions = {file_version(files[name], name) for name in names}
    if len(versions) != 1:
        fail(f"UCD files disagree on the version: {sorted(versions)}")
    version = versions.pop()
    category, simple_lower = unicode_data(read_lines(args.ucd, "UnicodeData.txt"))

    white_space = property_set(files["PropList.txt"], "White_Space")
    alphabetic = property_set(files["DerivedCoreProperties.txt"], "Alphabetic")
    cased = property_set(files["DerivedCoreProperties.txt"], "Cased")
    case_ignorable = property_set(files["DerivedCoreProperties.txt"], "Case_Ignorable")
    numeric = {cp for cp, gc in category.items() if gc in ("Nd", "Nl", "No")}

    # Full mapping: SpecialCasing's unconditional entries override the simple
    # one. Conditional entries (Final_Sigma, locale ones) are left to code.
    full_lower = {cp: [low] for cp, low in simple_lower.items()}
    full_lower.update(unconditional_special_lower(files["SpecialCasing.txt"]))
    single = []
    multi = []
    for cp in sorted(full_lower):
        mapping = full_lower[cp]
        if len(mapping) == 1:
            if mapping[0] != cp:
                single.append((cp, mapping[0]))
        else:
            multi.append((cp, mapping))
    max_multi = max((len(m) for _, m in multi), default=1)
    if max_multi > 3:
        fail("a lower-case mapping is longer than SpecialLower holds")
    runs = lower_runs(single)

    out = [
        f"// Generated by tools/gen_unicode_tables.py from the Unicode {version}",
        "// Character Database. Do not edit; rerun the script instead.",
        "",
        f'constexpr std::string_view kTablesUnicodeVersion = "{version}";',
        "",
    ]
    emit_ranges(out, "kWhiteSpace", "White_Space", white_space)
    emit_ranges(out, "kAlphabetic", "Alphabetic", alphabetic)
    emit_ranges(out, "kNumeric", "General_Category Nd, Nl, No", numeric)
    emit_ranges(out, "kCased", "Cased", cased)
    emit_ranges(out, "kCaseIgnorable", "Case_Ignorable", case_ignorable)

    out.append(f"// Lower-case mappings to one code point: {len(single)} code points"
               f" in {len(runs)} runs.")
    out.append("// Each run is {first, last, delta, stride}.")
    out.append("constexpr LowerRun kLowerRuns[] = {")
    emit_rows(out, [f"{{0x{a:04X}, 0x{b:04X}, {d}, {s}}}," for a, b, d, s in runs], 3)
    out.append("};")
    out.append("")
    out.append("// Lower-case mappings to more than one code point.")
    out.append("constexpr SpecialLower kSpecialLower[] = {")
    for cp, mapping in multi:
        body = ", ".join(f"0x{c:04X}" for c in mapping)
        out.append(f"    {{0x{cp:04X}, {len(mapping)}, {{{body}}}}},")
    out.append("};")

    text = "\n".join(out) + "\n"
    with open(args.output, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print(f"wrote {args.output}: Unicode {version}, {len(runs)} lower-case runs,"
          f" {len(multi)} special mappings")


if __name__ == "__main__":
    main()
