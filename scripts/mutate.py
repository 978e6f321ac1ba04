#!/usr/bin/env python3
"""Mutation run: applies each mutant of scripts/mutants.tsv in turn to a copy
of the tracked files, rebuilds, runs the suite, and reports the mutants that
survive. For whoever changes the interpreter; not part of CI.

  scripts/mutate.py [--all] [--only TEXT]...

The native suite (the release preset) judges every mutant but those of the
page's entry. With --all, a mutant that it lets through also meets the
sanitizer suite and the page's suite (sh scripts/setup.sh web first).
--only keeps the mutants whose line holds TEXT, or any of its TEXTs when given
more than once. A row whose original does
not occur exactly once in its file is reported and not run. Status 1 when a
mutant survives that its note does not explain, or when a row is not run.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
jobs = str(os.cpu_count() or 2)


def read_mutants(only):
    mutants = []
    with open(os.path.join(root, 'scripts', 'mutants.tsv'), encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if not line or line.startswith('#') or (only and not any(t in line for t in only)):
                continue
            fields = line.split('\t') + ['']
            path, original, replacement, note = fields[0], fields[1], fields[2], fields[3]
            mutants.append({'line': number, 'path': path, 'original': original.replace('⏎', '\n'),
                            'replacement': replacement.replace('⏎', '\n'), 'note': note})
    return mutants


def quiet(command, cwd):
    return subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          stdin=subprocess.DEVNULL).returncode == 0


def passes(suite, tree):
    """Whether suite builds and passes on tree; the kept page, which differs
    from any mutant's, is no judge."""
    return (quiet(['cmake', '--build', '--preset', suite], tree) and
            quiet(['ctest', '--preset', suite, '--stop-on-failure', '-j', jobs,
                   '-E', 'Page.TheKeptPageIsTheBuiltOne'], tree))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--all', action='store_true', help='also the sanitizer and page suites')
    parser.add_argument('--only', action='append', help='only the mutants whose line holds this text')
    args = parser.parse_args()
    suites = ['release'] + (['sanitizers', 'web'] if args.all else [])
    mutants = read_mutants(args.only)
    started = time.monotonic()

    work = tempfile.mkdtemp(prefix='arbreB-mutants-')
    tree = os.path.join(work, 'tree')
    files = subprocess.run(['git', 'ls-files', '-z'], cwd=root, check=True, capture_output=True).stdout
    for name in files.decode().split('\0'):
        if name and os.path.isfile(os.path.join(root, name)):
            os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
            shutil.copy2(os.path.join(root, name), os.path.join(tree, name))
    modules = os.path.join(root, 'tests', 'web', 'node_modules')
    if args.all and os.path.isdir(modules):
        os.symlink(modules, os.path.join(tree, 'tests', 'web', 'node_modules'))

    # A row whose original no longer occurs once in its file is reported
    # here, one line each, and not run.
    unmatched = []
    for m in mutants:
        path = os.path.join(tree, m['path'])
        text = ''
        if os.path.isfile(path):
            with open(path, encoding='utf-8') as f:
                text = f.read()
        if text.count(m['original']) != 1:
            unmatched.append(m)
            print(f"not applied: mutants.tsv:{m['line']} {m['path']}: "
                  f"the original occurs {text.count(m['original'])} times", flush=True)
    mutants = [m for m in mutants if m not in unmatched]

    for suite in suites:
        print(f'baseline: {suite}', flush=True)
        if not quiet(['cmake', '--preset', suite], tree) or not passes(suite, tree):
            sys.exit(f'the unmutated tree fails its {suite} suite (in {work})')

    survivors, unexplained, results = [], [], {}
    for k, m in enumerate(mutants, 1):
        path = os.path.join(tree, m['path'])
        with open(path, encoding='utf-8') as f:
            text = f.read()
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text.replace(m['original'], m['replacement']))
        page_only = m['path'].startswith('web/')
        verdict = 'not run: the page suite (--all) judges it' if page_only and not args.all else 'survived'
        for suite in suites:
            if page_only and suite != 'web':
                continue
            if not passes(suite, tree):
                verdict = f'killed by {suite}'
                break
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
        results[verdict] = results.get(verdict, 0) + 1
        print(f"[{k}/{len(mutants)}] {verdict}: mutants.tsv:{m['line']} {m['path']}", flush=True)
        if verdict == 'survived':
            survivors.append(m)
            note = m['note']
            if not (note.startswith('equivalent:') or (note.startswith('sanitizers:') and not args.all)):
                unexplained.append(m)

    minutes = (time.monotonic() - started) / 60
    if unmatched:
        results['not applied'] = len(unmatched)
    print(f'\n{len(mutants) + len(unmatched)} mutants in {minutes:.1f} min:',
          ', '.join(f'{n} {v}' for v, n in sorted(results.items())))
    for m in survivors:
        print(f"survived: mutants.tsv:{m['line']} {m['path']}: {m['original']!r} -> {m['replacement']!r}"
              f"{'  (' + m['note'] + ')' if m['note'] else ''}")
    for m in mutants:
        if m['note'] and m not in survivors and m['note'].startswith('equivalent:'):
            print(f"killed although noted equivalent: mutants.tsv:{m['line']}")
    shutil.rmtree(work)
    sys.exit(1 if unexplained or unmatched else 0)


if __name__ == '__main__':
    main()
