#!/usr/bin/env python3
"""Simulates the example data set from the one-factor graded-probit model.

Each person j has a score T[j] ~ N(0, 1); the answer to item i is the
category of the latent value Lambda[i] * T[j] + mu[i] + sgmE[i] * e with
e ~ N(0, 1), cut at the boundaries C shared by all items. The seed is
fixed, so the script always writes the same file:

    python3 examples/simulate_example.py > examples/example_data.txt

The file is CP932 (Shift_JIS) text with CR LF line ends, as the program
reads it. Run with -v to see the model's true omega on standard error.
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


def main():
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
        s = sum(lam for _, _, lam, _ in ITEMS)
        e = sum(sgm * sgm for _, _, _, sgm in ITEMS)
        print("true omega = %.4f" % (s * s / (s * s + e)), file=sys.stderr)


if __name__ == "__main__":
    main()
