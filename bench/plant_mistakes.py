#!/usr/bin/env python3
"""Plants one mistake per verification rule in a generated GEDCOM file, and checks that
kinloom-cli verify reports each one with its rule.

    plant_mistakes.py BASE.ged OUT.ged
        writes OUT.ged: BASE.ged with the planted records before its trailer
    plant_mistakes.py --check --cli KINLOOM-CLI [--people N] [--keep DIR]
        generates a file, plants, verifies both and checks that every rule has exactly one
        finding more on the planted file, listed under a record of its plant; prints the
        findings per rule of both files

Each plant is a small family of its own whose records are labelled @P<n>...@, written so that
only its own rule fires: every other date is plausible, everyone has a sex and a family, and the
dead have a death.
"""

import argparse
import collections
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "..", "..", "shared", "tools", "gen_gedcom.py")

RULES = [
    "birth-after-death", "burial-before-death", "baptism-before-birth", "death-age",
    "living-age", "mother-age", "father-age", "parent-born-after-child", "mother-dead-at-birth",
    "father-dead-long-before-birth", "marriage-before-birth", "marriage-after-death",
    "marriage-age", "spouse-age-gap", "children-span", "children-gap", "children-count",
    "unknown-sex", "husband-not-male", "wife-not-female", "own-ancestor", "one-way-link",
    "missing-record", "duplicate-link", "unreadable-date", "disconnected",
]


def person(label, sex="M", birth=None, death="1 JAN 2000", extra=(), famc=(), fams=()):
    lines = [f"0 {label} INDI", f"1 NAME Planted {label.strip('@')} /Plant/"]
    if sex:
        lines.append(f"1 SEX {sex}")
    if birth:
        lines += ["1 BIRT", f"2 DATE {birth}"]
    if death:
        lines += ["1 DEAT", f"2 DATE {death}"]
    lines += list(extra)
    lines += [f"1 FAMC {f}" for f in famc] + [f"1 FAMS {f}" for f in fams]
    return lines


def family(p, husband=None, wife=None, marriage="1 JUN 1925", children=(), extra=()):
    """A couple and their children; each argument overrides the plausible defaults."""
    h = dict(sex="M", birth="1 JAN 1900", death="1 JAN 1970")
    w = dict(sex="F", birth="1 JAN 1902", death="1 JAN 1975")
    fam = f"@P{p}F@"
    records, chil = [], []
    if husband is not False:
        h.update(husband or {})
        records += person(f"@P{p}H@", fams=[fam], **h)
    if wife is not False:
        w.update(wife or {})
        records += person(f"@P{p}W@", fams=[fam], **w)
    for i, child in enumerate(children or [dict()]):
        c = dict(birth="1 MAR 1926", famc=[fam])
        c.update(child)
        label = f"@P{p}C{i + 1}@"
        records += person(label, **c)
        chil.append(f"1 CHIL {label}")
    fam_lines = [f"0 {fam} FAM"]
    if husband is not False:
        fam_lines.append(f"1 HUSB @P{p}H@")
    if wife is not False:
        fam_lines.append(f"1 WIFE @P{p}W@")
    if marriage:
        fam_lines += ["1 MARR", f"2 DATE {marriage}"]
    return records + fam_lines + chil + list(extra)


def plants():
    """One list of GEDCOM lines per rule, in the order of RULES."""
    p = {rule: i for i, rule in enumerate(RULES)}
    out = {}
    out["birth-after-death"] = family(p["birth-after-death"], children=[dict(death="1 JAN 1920")])
    out["burial-before-death"] = family(
        p["burial-before-death"], children=[dict(extra=["1 BURI", "2 DATE 31 DEC 1999"])])
    out["baptism-before-birth"] = family(
        p["baptism-before-birth"], children=[dict(extra=["1 BAPM", "2 DATE ABT 1920"])])
    out["death-age"] = family(p["death-age"], children=[dict(death="BET 2040 AND 2045")])
    out["living-age"] = family(
        p["living-age"], husband=dict(birth="1870", death="1930"),
        wife=dict(birth="1872", death="1935"), marriage="1895",
        children=[dict(birth="ABT 1900", death=None)])
    out["mother-age"] = family(p["mother-age"], husband=dict(birth="1 JAN 1905"),
                               children=[dict(birth="MAR 1960")])
    out["father-age"] = family(p["father-age"], husband=dict(birth="1870", death="1965"),
                               wife=False, marriage=None, children=[dict(birth="AFT 1955")])
    out["parent-born-after-child"] = family(
        p["parent-born-after-child"], husband=False, marriage=None,
        wife=dict(birth="1 JAN 1930"), children=[dict(birth="BEF 1930")])
    out["mother-dead-at-birth"] = family(
        p["mother-dead-at-birth"], wife=dict(death="1 JAN 1926"), children=[dict(birth="FEB 1926")])
    out["father-dead-long-before-birth"] = family(
        p["father-dead-long-before-birth"], husband=dict(death="1 JAN 1925"), marriage="1924",
        children=[dict(birth="1 JAN 1926")])
    out["marriage-before-birth"] = family(p["marriage-before-birth"], marriage="BEF 1902",
                                          husband=dict(birth="1 JAN 1885"))
    out["marriage-after-death"] = family(p["marriage-after-death"], marriage="FROM 1971 TO 1972")
    out["marriage-age"] = family(p["marriage-age"], marriage="1 JUN 1912",
                                 husband=dict(birth="1 JAN 1880"))
    out["spouse-age-gap"] = family(p["spouse-age-gap"], husband=dict(birth="ABT 1860", death="1950"))
    out["children-span"] = family(
        p["children-span"], children=[dict(birth=y) for y in ("1926", "1933", "1940", "1947", "1953")])
    out["children-gap"] = family(
        p["children-gap"], children=[dict(birth="1926"), dict(birth="BET 1936 AND 1937")])
    out["children-count"] = family(p["children-count"], wife=False,
                                   children=[dict(birth=None)] * 21)
    out["unknown-sex"] = family(p["unknown-sex"], children=[dict(sex=None)])
    out["husband-not-male"] = family(p["husband-not-male"], husband=dict(sex="F"))
    out["wife-not-female"] = family(p["wife-not-female"], wife=dict(sex="M"))
    n = p["own-ancestor"]  # A is B's father and B is A's father, undated
    out["own-ancestor"] = (
        person(f"@P{n}A@", death=None, famc=[f"@P{n}F1@"], fams=[f"@P{n}F2@"])
        + person(f"@P{n}B@", death=None, famc=[f"@P{n}F2@"], fams=[f"@P{n}F1@"])
        + [f"0 @P{n}F1@ FAM", f"1 HUSB @P{n}B@", f"1 CHIL @P{n}A@"]
        + [f"0 @P{n}F2@ FAM", f"1 HUSB @P{n}A@", f"1 CHIL @P{n}B@"])
    # The second child has a FAMC line, the family no CHIL line for it.
    n = p["one-way-link"]
    out["one-way-link"] = [ln for ln in family(n, children=[dict(), dict()])
                           if ln != f"1 CHIL @P{n}C2@"]
    out["missing-record"] = family(p["missing-record"], children=[dict(extra=["1 SOUR @NOWHERE@"])])
    out["duplicate-link"] = family(p["duplicate-link"], extra=[f"1 CHIL @P{p['duplicate-link']}C1@"])
    out["unreadable-date"] = family(p["unreadable-date"], children=[dict(birth="1926?")])
    out["disconnected"] = person(f"@P{p['disconnected']}A@")
    return [out[rule] for rule in RULES]


def plant(base, out):
    with open(base, "rb") as f:
        data = f.read()
    crlf = b"\r\n" in data[:4096]
    eol = b"\r\n" if crlf else b"\n"
    trailer = data.rfind(b"0 TRLR")
    if trailer < 0:
        sys.exit(f"{base}: no trailer")
    lines = [ln for plant_lines in plants() for ln in plant_lines]
    planted = eol.join(ln.encode("utf-8") for ln in lines) + eol
    with open(out, "wb") as f:
        f.write(data[:trailer] + planted + data[trailer:])


def plant_of(label):
    """The number of the plant a label belongs to ("@P12C1@": 12), or None."""
    if not label.startswith("@P"):
        return None
    digits = ""
    for ch in label[2:]:
        if not ch.isdigit():
            break
        digits += ch
    return int(digits) if digits else None


def verify(cli, path):
    run = subprocess.run([cli, "verify", path], capture_output=True, check=True)
    return [ln.split("\t") for ln in run.stdout.decode("utf-8", "replace").splitlines()]


def check(args):
    if not os.path.exists(GENERATOR):
        print(f"skipped: no generator at {GENERATOR}")
        return 77
    with tempfile.TemporaryDirectory() as tmp:
        folder = args.keep or tmp
        base = os.path.join(folder, "base.ged")
        planted = os.path.join(folder, "planted.ged")
        subprocess.run([sys.executable, GENERATOR, "--people", str(args.people), "--seed",
                        str(args.seed), base], check=True, stderr=subprocess.DEVNULL)
        plant(base, planted)
        before = verify(args.cli, base)
        after = verify(args.cli, planted)
    count_before = collections.Counter(f[1] for f in before)
    count_after = collections.Counter(f[1] for f in after)
    failures = []
    print(f"{'rule':32} {'without':>8} {'planted':>8}")
    for i, rule in enumerate(RULES):
        print(f"{rule:32} {count_before[rule]:8} {count_after[rule]:8}")
        mine = [f for f in after if f[1] == rule and plant_of(f[0]) == i]
        if len(mine) != 1:
            failures.append(f"{rule}: {len(mine)} findings under @P{i}...@")
        if count_after[rule] != count_before[rule] + 1:
            failures.append(f"{rule}: {count_before[rule]} findings became {count_after[rule]}")
    for f in after:
        n = plant_of(f[0])
        if n is not None and f[1] != RULES[n]:
            failures.append("a plant also gives: " + "\t".join(f))
    for failure in failures:
        print("FAILED " + failure, file=sys.stderr)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("files", nargs="*", help="BASE.ged OUT.ged")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--cli", help="the kinloom-cli to run")
    parser.add_argument("--people", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", help="a folder to keep the files in")
    args = parser.parse_args()
    if args.check:
        if not args.cli:
            parser.error("--check needs --cli")
        return check(args)
    if len(args.files) != 2:
        parser.error("give BASE.ged and OUT.ged")
    plant(*args.files)
    return 0


if __name__ == "__main__":
    sys.exit(main())
