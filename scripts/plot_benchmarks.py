#!/usr/bin/env python3
"""Turns the benchmark suite's JSON output into docs/benchmarks.md (tables)
and docs/benchmarks.svg (a plot, with matplotlib).

    scripts/plot_benchmarks.py build/benchmarks.json"""
import json
import os
import sys

import matplotlib

matplotlib.use("svg")
import matplotlib.pyplot as plt  # noqa: E402

docs = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "docs")
with open(sys.argv[1]) as f:
    suite = json.load(f)

# Medians by name and n: "insertion<Module>/1000" is ("insertion<Module>", 1000),
# "program/arbre" is ("program/arbre", 0).
runs = {}
for b in suite["benchmarks"]:
    if b.get("aggregate_name", "median") != "median":
        continue
    run_name = b["run_name"].removesuffix("/real_time")  # those timed by the wall clock
    name, _, n = run_name.rpartition("/")
    runs[(name, int(n)) if n.isdigit() else (run_name, 0)] = b


def ns(name, n):
    b = runs.get((name, n))
    return 1e9 / b["items_per_second"] if b and "items_per_second" in b else None


def cell(v, fmt="{:.1f}"):
    return "–" if v is None else fmt.format(v)


OPERATIONS = [("insertion", "insertion, random order"), ("search", "search, hits", ", true"),
              ("search", "search, misses", ", false"), ("removal", "removal of half the keys"),
              ("clearing", "vider / clear / tdestroy"), ("listing", "in-order listing"),
              ("sorted_insertion", "insertion, sorted order")]
sizes = sorted({n for _, n in runs if n > 0})
# The module walks more levels than a balanced tree: per level, its ratio
# to std::set shrinks by the ratio of its mean depth to a balanced tree's.
def per_level(op, n, ratio):
    m = runs.get(("insertion<Module>", n))
    walks = op in ("insertion", "search")
    return ratio * m["balanced_depth"] / m["mean_depth"] if walks and ratio and m else None


lines = ["| operation | n | arbreB ns/op | std::set ns/op | tsearch ns/op | arbreB / std::set | per level |",
         "|---|---:|---:|---:|---:|---:|---:|"]
for op, title, *flag in OPERATIONS:
    flag = flag[0] if flag else ""
    for n in sizes:
        m, s, t = (ns(f"{op}<{impl}{flag}>", n) for impl in ("Module", "Set", "Tsearch"))
        if m is not None:
            ratio = m / s if s else None
            lines.append(f"| {title} | {n:,} | {cell(m)} | {cell(s)} | {cell(t)} | {cell(ratio, '{:.2f}')} | "
                         f"{cell(per_level(op, n, ratio), '{:.2f}')} |")
for n in sizes:
    if ns("drawing", n):
        lines.append(f"| afficher_arbre | {n:,} | {cell(ns('drawing', n))} | – | – | – | – |")
for name, title in [("walk/prefixe", "parcours_prefixe"), ("walk/largeur", "parcours_largeur"),
                    ("walk/infixe_chain", "parcours_infixe, a chain"),
                    ("walk/largeur_chain", "parcours_largeur, a chain"),
                    ("top_down/random", "disposer and ecrire_svg"),
                    ("top_down/chain", "disposer and ecrire_svg, a chain")]:
    for n in sizes:
        if ns(name, n):
            lines.append(f"| {title} | {n:,} | {cell(ns(name, n))} | – | – | – | – |")
for name, title in [("script_read/plain", "insertion through arbre-script"),
                    ("script_read/pas", "the same, with --pas on its last insertion line")]:
    for n in sizes:
        d, s = ns("script_direct", n), ns(name, n)
        if d and s:
            lines.append(f"| {title} | {n:,} | {cell(s)} | – | – | {s / d:.2f} of direct calls | – |")
times = "\n".join(lines)

lines = ["| n | arbreB mean depth | balanced tree mean depth | heap bytes per element: arbreB | std::set | tsearch |",
         "|---:|---:|---:|---:|---:|---:|"]
for n in sizes:
    m = runs.get((f"insertion<Module>", n))
    if m:
        heap = [runs[(f"insertion<{i}>", n)]["bytes_per_element"] for i in ("Module", "Set", "Tsearch")]
        lines.append(f"| {n:,} | {m['mean_depth']:.1f} | {m['balanced_depth']:.1f} | " +
                     " | ".join(f"{h:.1f}" for h in heap) + " |")
depths = "\n".join(lines)

# The AVL beside std::set: each benchmark's rounds alternate which of the
# two goes first, and report the medians of their ns per element and of
# their ratios. "avl_beside_set<Step::insert, false>/100000/iterations:11/manual_time".
avl = {}
for (name, _), b in runs.items():
    if name.startswith("avl_beside_set<"):
        step, sorted_keys = name[len("avl_beside_set<Step::"):name.index(">")].split(", ")
        avl[(step, sorted_keys == "true", int(name.split("/")[1]))] = b
lines = ["| step | keys | n | AVL ns/op | std::set ns/op | AVL / std::set |", "|---|---|---:|---:|---:|---:|"]
for step, title in (("insert", "insertion"), ("search", "search, hits"), ("remove", "removal of half the keys"),
                    ("clear", "vider / clear")):
    for sorted_keys in (False, True):
        for n in (100000, 1000000):
            b = avl.get((step, sorted_keys, n))
            if b:
                lines.append(f"| {title} | {'sorted' if sorted_keys else 'random'} | {n:,} | {b['avl_ns']:.1f} | "
                             f"{b['set_ns']:.1f} | {b['ratio']:.2f} |")
avl_table = "\n".join(lines) if avl else ""
above = [f"{t} ({'sorted' if k else 'random'}, {n:,}: {avl[(st, k, n)]['ratio']:.2f})"
         for st, t in (("insert", "insertion"), ("search", "search"), ("remove", "removal"), ("clear", "clear"))
         for k in (False, True) for n in (100000, 1000000) if (st, k, n) in avl and avl[(st, k, n)]["ratio"] > 1.005]
avl_above = ("Above 1.00 in this run: " + "; ".join(above) + "." if above else
             "Every ratio is 1.00 or less in this run.")
load = os.environ.get("ARBREB_BENCH_LOAD", "")
avl_section = f"""
## The AVL tree beside std::set

`inserer_avl`, `rechercher`, `supprimer_avl` and `vider` on an AVL
(`src/avl.h`) against `std::set<std::int32_t>` (a red-black tree with
parent links, one allocation a node, as here), on the same 10^5 and 10^6
keys, random and sorted (0, 1, ...): each ratio is the median over rounds
(11 at 10^5 keys, 7 at 10^6) that alternate which of the two runs first.
Each round runs in a process of its own, on a heap that no tree has used,
and is timed by its processor time; searches look every key up in another
order, removals take half the keys. {load}

{avl_table}

{avl_above} Clearing is the seed's `vider`, unchanged for the AVL.

Why a process a round. Run in one process, each round's tree is built on
the memory that the trees before it freed, and by the fourth round the
nodes of successive keys are scattered, for both trees (the share of
successive even keys whose nodes lie within 192 bytes of each other falls
from 1.00 to 0.00). Removing the even keys in increasing order then
measured 1.1 to 1.3 in every run, quiet or busy. Seven rounds of one
structure alone in one process, 10^6 keys: the AVL's 86, 130, 190, 280,
261, 308, 306 ns a key, std::set's 91, 156, 188, 207, 230, 230, 232; each in
a fresh process, 9 of each, taken in turn: 0.89 to 0.96. What the rounds
before leave behind is no part of either tree's cost.

What was looked into before, pinned to one core (`perf record`, the traced
build's steps counted, copies of the rounds outside the suite):
- The rebalancing is not where the time went. Of the 500,000 removals at
  10^6 keys, one is of a node with two children and 7 rebalance (one
  `rotation_gauche` each); the climb reads 2.0 factors and sets 1.0 height
  a removal, since it stops at the first node whose height comes out as it
  was (after a rotation that lowered it, it goes on). With the seed's
  `supprimer` in place of `supprimer_avl`, no climb at all, the ratio on
  the reused heap stayed 1.21 to 1.31.
- Tried and dropped, each within the noise or worse: `hauteur_des_fils`
  computed once a step; the heights before taken from the child left
  instead of read from the node; the predecessor found once inside
  `supprimer_avl`; glibc's fast bins off for the whole suite
  (`mallopt(M_MXFAST, 0)`: sorted removal 0.94 and 0.77, but random
  insertion at 10^6 keys 1.16). `Avl::remove` searches once, as `erase`
  does.
""" if avl else ""

program = {name: b["real_time"] for (name, _), b in runs.items() if name.startswith("program")}
arbre, floor = program.get("program/arbre"), program.get("program/floor")
whole = (f"A whole run of `arbre`, output to /dev/null: {arbre:.0f} µs of wall time, against "
         f"{floor:.0f} µs for a program that writes the same 1226 bytes with one `fwrite` "
         f"(ratio {arbre / floor:.2f}).") if arbre and floor else ""

# The page's figures are measured in the browser, not here: kept as they are.
report = os.path.join(docs, "benchmarks.md")
page = ""
if os.path.exists(report):
    with open(report) as f:
        old = f.read()
    if "\n## The page" in old:
        page = old[old.index("\n## The page"):]

context = suite["context"]
with open(report, "w") as f:
    f.write(f"""# Benchmarks

The module (arbreB) beside `std::set<std::int32_t>` and POSIX `tsearch`, on
the same distinct keys in random order, from `bench/benchmarks.cpp`;
written by `scripts/benchmarks.sh`. Measured {context['date'][:10]}, {context['num_cpus']} CPUs at
{context['mhz_per_cpu']} MHz, medians of {suite['benchmarks'][0].get('repetitions', 1)} repetitions. ns/op is the time
for a batch divided by the elements it handled (for removal, the half
removed).

{times}

The last column divides the ratio by the module's mean depth over a
balanced tree's (below), for the operations that walk from the root: at or
under 1, the module costs no more than `std::set` per level it walks. It
does not balance: its depth after random insertions is about 1.39 log2 n,
against log2 n for a balanced tree, and sorted input makes it a chain.

{depths}

{whole}

![ns per operation against n](benchmarks.svg)
{avl_section}{page}""")

fig, panels = plt.subplots(1, 3, figsize=(12, 3.6))
for ax, (op, title, flag) in zip(panels, [("insertion", "insertion, random order", ""),
                                          ("search", "search hits", ", true"),
                                          ("sorted_insertion", "insertion, sorted order", "")]):
    for impl, label in (("Module", "arbreB"), ("Set", "std::set"), ("Tsearch", "tsearch")):
        points = [(n, ns(f"{op}<{impl}{flag}>", n)) for n in sizes if ns(f"{op}<{impl}{flag}>", n)]
        if points:
            ax.plot(*zip(*points), marker="o", label=label)
    # The AVL's rounds, random keys in the first two panels, sorted in the
    # third.
    step = {"insertion": "insert", "search": "search", "sorted_insertion": "insert"}[op]
    points = [(n, avl[(step, op == "sorted_insertion", n)]["avl_ns"]) for n in (100000, 1000000)
              if (step, op == "sorted_insertion", n) in avl]
    if points:
        ax.plot(*zip(*points), marker="s", color="tab:red", label="AVL (arbreB)")
    ax.set(xscale="log", yscale="log", title=title, xlabel="n", ylabel="ns per operation")
    ax.legend()
fig.tight_layout()
fig.savefig(os.path.join(docs, "benchmarks.svg"), metadata={"Date": None})
