#!/usr/bin/env python3
"""Simulates the example data sets from the one-factor graded-probit model.

Each person j has a score T[j] ~ N(0, 1); the answer to item i is the
category of the latent value Lambda[i] * T[j] + mu[i] + sgmE[i] * e with
e ~ N(0, 1), cut at the boundaries C shared by all items. The seeds are
fixed, so the script always writes the same files:

    python3 examples/simulate_example.py > examples/example_data.txt
    python3 examples/simulate_example.py --survey > examples/example_survey.csv
    python3 examples/simulate_example.py --binary > examples/example_binary.txt

The first is CP932 (Shift_JIS) text in the four-section format with CR LF
line ends. The second is a spreadsheet export (CSV, CR LF) of another
simulated survey in which some answers are missing: empty cells left
completely at random, a few NA, and one person who answered nothing. The
third holds right/wrong items (two categories, error SDs 1, the single
boundary at -1), again in the four-section format. Run with -v to see the
model's true omega on standard error.
"""

import random
import sys

SEED = 20261220
PERSONS = 250
C = [-1.4, -0.45, 0.45, 1.4]  # four boundaries: five categories
ITEMS = [  # name, mu, Lambda, sgmE
    ("Q1", 0.10, 0.80, 0.70),
    ("Q2", -0.15, 0.70, 0.75),
    ("Q3", 0.05, 0.90, 0.60),
    ("Q4", 0.20, 0.60, 0.80),
    ("Q5", -0.05, 0.75, 0.70),
    ("Q6", 0.00, 0.85, 0.65),
    ("Q7", -0.20, 0.65, 0.80),
]


def category(value):
    return 1 + sum(1 for c in C if value > c)


SURVEY_SEED = 20261221
SURVEY_PERSONS = 300
SURVEY_ITEMS = [  # name, mu, Lambda, sgmE
    ("S1", 0.15, 0.75, 0.70),
    ("S2", -0.10, 0.65, 0.80),
    ("S3", 0.00, 0.85, 0.60),
    ("S4", 0.10, 0.55, 0.85),
    ("S5", -0.20, 0.70, 0.75),
    ("S6", 0.05, 0.80, 0.65),
]
SURVEY_MISSING = 0.04  # share of the answers left empty
SURVEY_NA = 0.01       # share of the answers written NA
SURVEY_SILENT = 137    # the person (from 0) who answered nothing


def true_omega(items):
    s = sum(lam for _, _, lam, _ in items)
    e = sum(sgm * sgm for _, _, _, sgm in items)
    return s * s / (s * s + e)


def survey():
    rng = random.Random(SURVEY_SEED)
    lines = ["id," + ",".join(name for name, *_ in SURVEY_ITEMS)]
    for j in range(SURVEY_PERSONS):
        t = rng.gauss(0.0, 1.0)
        cells = []
        for _, mu, lam, sgm in SURVEY_ITEMS:
            code = category(lam * t + mu + sgm * rng.gauss(0.0, 1.0))
            u = rng.random()
            if j == SURVEY_SILENT or u < SURVEY_MISSING:
                cells.append("")
            elif u < SURVEY_MISSING + SURVEY_NA:
                cells.append("NA")
            else:
                cells.append(str(code))
        lines.append(",".join(["P%03d" % (j + 1)] + cells))
    sys.stdout.buffer.write(("\r\n".join(lines) + "\r\n").encode("ascii"))
    if "-v" in sys.argv[1:]:
        print("true omega = %.4f" % true_omega(SURVEY_ITEMS), file=sys.stderr)


BINARY_SEED = 20261222
BINARY_PERSONS = 300
BINARY_ITEMS = [  # name, mu, Lambda, sgmE (fixed at 1)
    ("B1", 0.60, 0.90, 1.0),
    ("B2", 0.30, 0.70, 1.0),
    ("B3", 0.00, 1.10, 1.0),
    ("B4", -0.30, 0.80, 1.0),
    ("B5", 0.90, 0.60, 1.0),
    ("B6", -0.60, 1.00, 1.0),
    ("B7", 0.20, 0.75, 1.0),
    ("B8", -0.10, 0.95, 1.0),
]


def binary():
    rng = random.Random(BINARY_SEED)
    lines = [
        "Right/wrong items: 8 items, 300 persons (simulated, seed %d)" % BINARY_SEED,
        "/ number of categories",
        "2",
        "/ number of variables and their names",
        str(len(BINARY_ITEMS)),
        "ID " + " ".join(name for name, *_ in BINARY_ITEMS),
        "/ selection flags",
        " ".join("1" for _ in BINARY_ITEMS),
        "/ data",
    ]
    for j in range(BINARY_PERSONS):
        t = rng.gauss(0.0, 1.0)
        codes = [2 if lam * t + mu + sgm * rng.gauss(0.0, 1.0) > -1.0 else 1 for _, mu, lam, sgm in BINARY_ITEMS]
        lines.append(" ".join([str(1 + j)] + [str(x) for x in codes]))
    lines.append("/ end")
    sys.stdout.buffer.write(("\r\n".join(lines) + "\r\n").encode("ascii"))
    if "-v" in sys.argv[1:]:
        print("true omega = %.4f" % true_omega(BINARY_ITEMS), file=sys.stderr)


def main():
    if "--survey" in sys.argv[1:]:
        survey()
        return
    if "--binary" in sys.argv[1:]:
        binary()
        return
    rng = random.Random(SEED)
    lines = [
        "例題データ: 7 項目 5 件法, 250 人 (simulated, seed %d)" % SEED,
        "/ number of categories",
        str(len(C) + 1),
        "/ number of variables and their names",
        str(len(ITEMS)),
        "ID " + " ".join(name for name, *_ in ITEMS),
        "/ selection flags",
        " ".join("1" for _ in ITEMS),
        "/ data",
    ]
    for j in range(PERSONS):
        t = rng.gauss(0.0, 1.0)
        codes = [category(lam * t + mu + sgm * rng.gauss(0.0, 1.0)) for _, mu, lam, sgm in ITEMS]
        lines.append(" ".join([str(1001 + j)] + [str(x) for x in codes]))
    lines.append("/ end")
    out = sys.stdout.buffer
    out.write(("\r\n".join(lines) + "\r\n").encode("cp932"))
    if "-v" in sys.argv[1:]:
        print("true omega = %.4f" % true_omega(ITEMS), file=sys.stderr)


if __name__ == "__main__":
    main()
