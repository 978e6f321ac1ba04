#!/usr/bin/env python3
"""Turns the benchmark suite's JSON output and the program measurements into
docs/benchmarks.md and docs/benchmarks.svg.

    scripts/rapport_benchmarks.py build/benchmarks.json build

Needs valgrind (instruction counts) and strace (write calls) for the
program's part; the standard library only otherwise."""
import json
import math
import os
import platform
import re
import subprocess
import sys
import time

json_path, build = sys.argv[1], sys.argv[2]
racine = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
docs = os.path.join(racine, "docs")

with open(json_path) as f:
    suite = json.load(f)

# name -> {n: (ns per op, counters)}, medians of the repetitions.
mesures = {}
for b in suite["benchmarks"]:
    if b.get("aggregate_name") not in (None, "median"):
        continue
    nom, n = b["run_name"].rsplit("/", 1)
    mesures.setdefault(nom, {})[int(n)] = b

IMPLS = [("Module", "arbreB"), ("Ensemble", "std::set"), ("Tsearch", "tsearch")]
OPS = [
    ("insertion", "insertion, random order"),
    ("recherche", "search, hits", ", true"),
    ("recherche", "search, misses", ", false"),
    ("suppression", "removal of half the keys"),
    ("vidage", "vider / clear / tdestroy"),
    ("parcours", "in-order listing into /dev/null"),
]


def nom(op, impl, suffixe=""):
    return f"{op}<{impl}{suffixe}>"


def ns(name, n):
    b = mesures.get(name, {}).get(n)
    return None if b is None else b["ns_par_op"]


def compteur(name, n, c):
    b = mesures.get(name, {}).get(n)
    return None if b is None or c not in b else b[c]


def puissance(n):
    return f"1e{round(math.log10(n))}"


def f(v, fmt="{:.1f}"):
    return "–" if v is None else fmt.format(v)


lignes = []
ecrire = lignes.append
tailles = sorted({n for d in mesures.values() for n in d if n >= 1000})

ecrire("| operation | n | arbreB ns/op | std::set ns/op | tsearch ns/op | arbreB / std::set | per level of depth |")
ecrire("|---|---:|---:|---:|---:|---:|---:|")
for op in OPS:
    op_nom, titre = op[0], op[1]
    suffixe = op[2] if len(op) > 2 else ""
    for n in tailles:
        m, s, t = (ns(nom(op_nom, impl, suffixe), n) for impl, _ in IMPLS)
        if m is None:
            continue
        rapport = m / s if s else None
        dm = compteur(nom(op_nom, "Module", suffixe), n, "profondeur_moyenne")
        ds = compteur(nom(op_nom, "Ensemble", suffixe), n, "profondeur_moyenne")
        par_niveau = rapport / (dm / ds) if rapport and dm and ds else None
        ecrire(f"| {titre} | {puissance(n)} | {f(m)} | {f(s)} | {f(t)} | {f(rapport, '{:.2f}')} | {f(par_niveau, '{:.2f}')} |")
for n in sorted(mesures.get("affichage", {})):
    ecrire(f"| afficher_arbre into /dev/null | {puissance(n)} | {f(ns('affichage', n))} | – | – | – | – |")
for n in sorted(mesures.get(nom("insertion_triee", "Module"), {})):
    m, s = ns(nom("insertion_triee", "Module"), n), ns(nom("insertion_triee", "Ensemble"), n)
    ecrire(f"| insertion, sorted order | {puissance(n)} | {f(m)} | {f(s)} | – | {f(m / s, '{:.2f}')} | – |")
table = "\n".join(lignes)

lignes = ["| n | arbreB mean depth | std::set mean depth | arbreB heap bytes/element | std::set | tsearch |",
          "|---:|---:|---:|---:|---:|---:|"]
for n in tailles:
    dm = compteur(nom("insertion", "Module"), n, "profondeur_moyenne")
    ds = compteur(nom("insertion", "Ensemble"), n, "profondeur_moyenne")
    octets = [compteur(nom("insertion", impl), n, "octets_par_element") for impl, _ in IMPLS]
    lignes.append(f"| {puissance(n)} | {f(dm)} | {f(ds)} | " + " | ".join(f(o) for o in octets) + " |")
profondeurs = "\n".join(lignes)


# The program against its floor.
def instructions(programme):
    r = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", programme],
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    return int(re.search(r"Collected : (\d+)", r.stderr).group(1))


def ecritures_en_tube(programme):
    r = subprocess.run(f"strace -e trace=write -o /dev/stderr {programme} | cat >/dev/null",
                       shell=True, stderr=subprocess.PIPE, text=True, check=True)
    return len(re.findall(r"^write\(1,", r.stderr, re.M))


def temps_mur(programme, fois=1000):
    debut = time.perf_counter()
    with open(os.devnull, "w") as nul:
        for _ in range(fois):
            subprocess.run([programme], stdout=nul, check=True)
    return (time.perf_counter() - debut) / fois * 1e6


programme, plancher = os.path.join(build, "arbre"), os.path.join(build, "bench", "plancher")
ip, ic = instructions(programme), instructions(plancher)
tp, tc = temps_mur(programme), temps_mur(plancher)
wp, wc = ecritures_en_tube(programme), ecritures_en_tube(plancher)
programme_table = "\n".join([
    "| | demonstration | floor (one fwrite) | ratio |",
    "|---|---:|---:|---:|",
    f"| instructions (callgrind) | {ip:,} | {ic:,} | {ip / ic:.3f} |",
    f"| wall time per run, µs (mean of 1000) | {tp:.0f} | {tc:.0f} | {tp / tc:.2f} |",
    f"| write calls, standard output a pipe | {wp} | {wc} | |",
])


# Deterministic counts: cachegrind on one batch, less the construction.
def comptes(structure, travail, n=100000):
    outil = os.path.join(build, "bench", "comptes")
    # The last level is simulated at 1 MiB, the size of this machine's L2.
    r = subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=yes", "--branch-sim=yes", "--LL=1048576,16,64",
                        "--cachegrind-out-file=/dev/null", outil, str(n), structure, travail],
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)

    def champ(motif):
        return int(re.search(motif + r":\s+([\d,]+)", r.stderr).group(1).replace(",", ""))

    return {"instructions": champ(r"I\s+refs"), "D1 misses": champ(r"D1\s+misses"),
            "1 MiB cache misses": champ(r"LLd misses"), "mispredicted branches": champ(r"Mispredicts")}


n_comptes = 100000
lignes = ["| batch (n = 1e5) | count | arbreB per op | std::set per op | arbreB per level | std::set per level |",
          "|---|---|---:|---:|---:|---:|"]
base = {st: comptes(st, "construction") for st in ("module", "set")}
dm = compteur(nom("insertion", "Module"), n_comptes, "profondeur_moyenne")
ds = compteur(nom("insertion", "Ensemble"), n_comptes, "profondeur_moyenne")
for travail, titre, ops in (("recherche", "search, hits", n_comptes), ("suppression", "removal of half", n_comptes // 2)):
    mesure = {st: comptes(st, travail) for st in ("module", "set")}
    for cle in ("instructions", "D1 misses", "1 MiB cache misses", "mispredicted branches"):
        m = (mesure["module"][cle] - base["module"][cle]) / ops
        e = (mesure["set"][cle] - base["set"][cle]) / ops
        niveau = f"| {m / dm:.2f} | {e / ds:.2f} |" if travail == "recherche" and dm and ds else "| – | – |"
        lignes.append(f"| {titre} | {cle} | {m:.1f} | {e:.1f} {niveau}")
comptes_table = "\n".join(lignes)


# The plot: ns per op against n, log-log, one panel per operation.
def svg():
    panneaux = [("insertion", "", "insertion, random order", IMPLS),
                ("recherche", ", true", "search hits, random order", IMPLS),
                ("insertion_triee", "", "insertion, sorted order", IMPLS[:2])]
    couleurs = {"Module": "#c0392b", "Ensemble": "#2c3e50", "Tsearch": "#27ae60"}
    L, H, marge = 320, 260, 50
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{L * 3 + 20}" height="{H}" '
           f'font-family="sans-serif" font-size="11">', '<rect width="100%" height="100%" fill="white"/>']
    for i, (op, suffixe, titre, impls) in enumerate(panneaux):
        x0 = 10 + i * L
        series = {impl: sorted(mesures.get(nom(op, impl, suffixe), {}).items()) for impl, _ in impls}
        points = [(n, b["ns_par_op"]) for s in series.values() for n, b in s]
        if not points:
            continue
        lx = [math.log10(n) for n, _ in points]
        ly = [math.log10(v) for _, v in points]
        ax0, ax1 = math.floor(min(lx)), math.ceil(max(lx))
        ay0, ay1 = math.floor(min(ly)), math.ceil(max(ly))
        if ay1 == ay0:
            ay1 += 1

        def px(n):
            return x0 + marge + (math.log10(n) - ax0) / (ax1 - ax0) * (L - marge - 20)

        def py(v):
            return 20 + (H - 60) * (1 - (math.log10(v) - ay0) / (ay1 - ay0))

        out.append(f'<text x="{x0 + L / 2}" y="14" text-anchor="middle" font-weight="bold">{titre}</text>')
        out.append(f'<rect x="{x0 + marge}" y="20" width="{L - marge - 20}" height="{H - 60}" '
                   f'fill="none" stroke="#999"/>')
        for e in range(ax0, ax1 + 1):
            out.append(f'<text x="{px(10 ** e)}" y="{H - 26}" text-anchor="middle">1e{e}</text>')
        for e in range(ay0, ay1 + 1):
            out.append(f'<text x="{x0 + marge - 4}" y="{py(10 ** e) + 4}" text-anchor="end">{10 ** e:g}</text>')
            out.append(f'<line x1="{x0 + marge}" x2="{x0 + L - 20}" y1="{py(10 ** e)}" y2="{py(10 ** e)}" '
                       f'stroke="#eee"/>')
        out.append(f'<text x="{x0 + L / 2}" y="{H - 10}" text-anchor="middle">n (keys)</text>')
        out.append(f'<text x="{x0 + 12}" y="{20 + (H - 60) / 2}" transform="rotate(-90 {x0 + 12} '
                   f'{20 + (H - 60) / 2})" text-anchor="middle">ns per operation</text>')
        for j, (impl, etiquette) in enumerate(impls):
            s = series[impl]
            if not s:
                continue
            chemin = " ".join(f"{px(n):.1f},{py(b['ns_par_op']):.1f}" for n, b in s)
            out.append(f'<polyline points="{chemin}" fill="none" stroke="{couleurs[impl]}" stroke-width="2"/>')
            for n, b in s:
                out.append(f'<circle cx="{px(n):.1f}" cy="{py(b["ns_par_op"]):.1f}" r="3" fill="{couleurs[impl]}"/>')
            out.append(f'<text x="{x0 + marge + 8}" y="{34 + 14 * j}" fill="{couleurs[impl]}">{etiquette}</text>')
    out.append("</svg>")
    return "\n".join(out)


with open(os.path.join(docs, "benchmarks.svg"), "w") as sortie:
    sortie.write(svg())

contexte = suite["context"]
cpu = contexte.get("num_cpus"), contexte.get("mhz_per_cpu")
compilateur = subprocess.run(["c++", "--version"], capture_output=True, text=True).stdout.splitlines()[0]
with open(os.path.join(docs, "benchmarks.md"), "w") as sortie:
    sortie.write(f"""# Benchmarks

The module (arbreB) beside `std::set<std::int32_t>` and POSIX
`tsearch`/`tfind`/`tdelete`/`tdestroy`, on the same distinct keys in random
order; and the demonstration program beside its floor, a program that writes
the same 1226 bytes with one `fwrite`.

Reproduce (about ten minutes; needs Google Benchmark, valgrind, strace):

    scripts/benchmarks.sh

Measured {contexte["date"][:10]} on {platform.machine()}, {cpu[0]} CPUs at {cpu[1]} MHz,
{platform.system()} {platform.release()}, {compilateur}, Release build. Figures are
medians of {suite["benchmarks"][0].get("repetitions", 1)} repetitions.

## Time per operation

ns/op is the time for the whole batch divided by the elements handled (for
removal, the half removed). The last column divides the time ratio by the
ratio of mean node depths (below): a value at or under 1 means that the
module costs no more than `std::set` per level it walks. The module does not
balance, so its random-order depth is about 1.39 log2 n against std::set's
about log2 n; sorted order makes it a chain.

{table}

## Depth and memory

Mean node depth (the root at 1) after inserting the keys in random order, and
heap bytes held per element (malloc's chunk included, from `mallinfo2`).

{profondeurs}

## Counts that do not drift

On a shared machine the timings above move by 10 to 40 % between runs (see
the spread of repetitions in the JSON), enough to move a ratio near 1 to
either side. Cachegrind's counts for the same work repeat exactly: built
with `bench/comptes`, each batch less a construction-only run, D1 being
cachegrind's simulated 32 KiB first-level data cache and the 1 MiB cache a
simulated second level.

{comptes_table}

Per search, the module executes fewer instructions than std::set, misses
the first-level cache as often and the second level less often, although it
walks about 30 % more levels: per level it costs less on every count. What
it pays for its depth is mispredicted branches, one unpredictable turn per
level, which is where the timed ratio per level comes from when it nears 1. A removal (search,
unlink, release) costs the module less than `erase` costs std::set on every
count: it does not rebalance.

## The program against its floor

{programme_table}

![ns per operation against n](benchmarks.svg)
""")
print("wrote docs/benchmarks.md and docs/benchmarks.svg")
