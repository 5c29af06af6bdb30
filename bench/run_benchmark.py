"""Whole-process benchmark of the console program against the I/O floor.

  python3 bench/run_benchmark.py [--runs 5] [--workloads w1-vc,w1-g3,w2-vc,w2short-vc,w2-g3] [--out FILE]
                                 [--before PROGRAM] [--tools-only]

For every workload, alternating in one run and on a fresh copy of the game folder each
time: the quiet console run (-FILE= -PATH= -QUIET=1), and the copy floor on the same files,
the fastest way to move the same bytes: `cp GXT a && cp GXT b && cat LIST > /dev/null` (the
backup, the save and the list), and the save floor without the backup's copy (`cp GXT b &&
cat LIST > /dev/null`), since on Linux the program's backup is a second name of the file. Reports the medians, their ratio, and the peak resident
memory against the size of the GXT file plus the list. With --before, an earlier build of the console program takes its
turn in every round too, on the same files, and the file it writes must be the one this
program writes (a run of each on a fresh copy, compared byte for byte). Then, on the W2 GXT file, whole quiet
runs of lists of 1, 100,000 and 1,000,000 lines, taking turns in every round, with twice
the runs (the time per line of the whole process); crafted keys that collided in the
store's former index against as many ordinary keys on W1, taking turns too; and on W1 the patch step against a reference implementation of the naive algorithm
(linear scans and the exchange sort), timed in one process by bench-phases. Last, on W2 of
90 tables (the most gta vice city reads, and gxt-make writes), the mod author's tools against
the quiet run, all taking turns in every round on a fresh copy:
--check without and with -PATH=, --dry-run (its printout to /dev/null), and gxt-dump of the
GXT file into a file then gxt-make of it (the times added, the larger peak, the file made
compared with the one dumped), times and peak memory. Workloads are generated once from a fixed seed under build/bench/.
"""
import argparse
import filecmp
import os
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
BUILD = os.path.join(ROOT, "build", "native")
WORK = os.path.join(ROOT, "build", "bench")


def workload(name, tables=None):
    folder = os.path.join(WORK, name if tables is None else f"{name}-{tables}")
    if not os.path.exists(os.path.join(folder, "list.skr")):
        print(f"generating {os.path.basename(folder)} ...", flush=True)
        options = [] if tables is None else ["--tables", str(tables)]
        subprocess.run([sys.executable, os.path.join(ROOT, "bench", "make_workload.py"), name, folder, "--seed", "1",
                        *options], check=True)
    return folder


def fresh_copy(source, target):
    if os.path.exists(target):
        shutil.rmtree(target)
    os.makedirs(os.path.join(target, "text"))
    for name in os.listdir(source):
        if name.endswith(".exe"):
            shutil.copyfile(os.path.join(source, name), os.path.join(target, name))
    shutil.copyfile(os.path.join(source, "text", "american.gxt"), os.path.join(target, "text", "american.gxt"))
    subprocess.run(["sync"])


def timed_process(args, stdout=None):
    """Time and peak memory of the program alone; `stdout` a file name for its output."""
    out = open(stdout, "wb") if stdout else subprocess.DEVNULL
    start = time.perf_counter()
    process = subprocess.Popen(args, stdout=out, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    if stdout:
        out.close()
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise RuntimeError(f"{args} failed: {process.stderr.read().decode()}")
    return elapsed, usage.ru_maxrss * 1024


def floor(folder, list_path, backup=True):
    """The copy floor; without `backup` only the save and the list (`cp GXT b && cat LIST`)."""
    gxt = os.path.join(folder, "text", "american.gxt")
    script = ('cp "$0" "$0.a" && ' if backup else "") + 'cp "$0" "$0.b" && cat "$1" > /dev/null'
    start = time.perf_counter()
    subprocess.run(["sh", "-c", script, gxt, list_path], check=True)
    elapsed = time.perf_counter() - start
    if backup:
        os.remove(gxt + ".a")
    os.remove(gxt + ".b")
    return elapsed


def quiet_run(lingofix, list_path, target):
    return timed_process([lingofix, "-FILE=" + list_path, "-PATH=" + target, "-QUIET=1"])


def whole_process(name, runs, list_path=None, before=None):
    return side_by_side(name, runs, [list_path], before)[0]


def same_output(source, list_path, target, programs):
    """Whether the programs write the very same file from the same list and folder."""
    written = []
    for k, program in enumerate(programs):
        fresh_copy(source, target)
        quiet_run(program, list_path, target)
        # Compared on the disk: files read into the benchmark would count in the peak memory
        # of every program it starts after.
        written.append(os.path.join(WORK, f"written-{k}.gxt"))
        shutil.copyfile(os.path.join(target, "text", "american.gxt"), written[-1])
    same = all(filecmp.cmp(path, written[0], shallow=False) for path in written)
    for path in written:
        os.remove(path)
    return same


def side_by_side(name, runs, list_paths, before=None):
    """Quiet runs of each list on the workload's game folder, and the floors beside each, the
    lists (and the earlier program, when there is one) taking turns within every round so
    that a machine that speeds up or slows down meanwhile shifts them all alike."""
    source = workload(name)
    list_paths = [path or os.path.join(source, "list.skr") for path in list_paths]
    target = os.path.join(WORK, "run")
    lingofix = os.path.join(BUILD, "lingofix")
    programs = {"run": lingofix}
    if before:
        programs["before"] = before
    times = {key: [[] for _ in list_paths] for key in list(programs) + ["floor", "save_floor"]}
    peaks = {key: [0 for _ in list_paths] for key in programs}
    for round_number in range(runs):
        for i, list_path in enumerate(list_paths):
            # The two programs take turns in starting a round.
            keys = list(programs) if round_number % 2 == 0 else list(programs)[::-1]
            for key in keys:
                fresh_copy(source, target)
                elapsed, rss = quiet_run(programs[key], list_path, target)
                times[key][i].append(elapsed)
                peaks[key][i] = max(peaks[key][i], rss)
            fresh_copy(source, target)
            times["floor"][i].append(floor(target, list_path))
            fresh_copy(source, target)
            times["save_floor"][i].append(floor(target, list_path, backup=False))
    results = []
    for i, list_path in enumerate(list_paths):
        size = os.path.getsize(os.path.join(source, "text", "american.gxt")) + os.path.getsize(list_path)
        median = {key: statistics.median(values[i]) for key, values in times.items()}
        run = median["run"]
        result = {"name": name, "run": run, "spread": (min(times["run"][i]), max(times["run"][i])),
                  "floor": median["floor"], "ratio": run / median["floor"], "save_floor": median["save_floor"],
                  "save_ratio": run / median["save_floor"], "peak": peaks["run"][i], "inputs": size,
                  "memory": peaks["run"][i] / size}
        if before:
            result.update(before=median["before"], before_peak=peaks["before"][i],
                          before_save_ratio=median["before"] / median["save_floor"],
                          same=same_output(source, list_path, target, [lingofix, before]))
            if not result["same"]:
                raise RuntimeError(f"{name}: the earlier program writes another file from {list_path}")
        results.append(result)
    return results


def list_of(count):
    """The first `count` entry lines of the W2 list."""
    source = workload("w2-vc")
    path = os.path.join(WORK, f"w2-list-{count}.skr")
    if not os.path.exists(path):
        # Line by line: a child's peak memory as the system reports it starts from the
        # benchmark's own at the time it starts the child, so the benchmark stays small.
        with open(os.path.join(source, "list.skr"), "rb") as f, open(path, "wb") as out:
            written = 0
            for line in f:
                if line.strip(b"\r\n"):
                    out.write(line)
                    written += 1
                    if written == 2 + count:
                        break
    return path


def colliding(runs):
    """8,000 keys that the former index put in one place, and 8,000 ordinary ones, added to W1."""
    crafted = os.path.join(WORK, "colliding-keys.skr")
    ordinary = os.path.join(WORK, "ordinary-keys.skr")
    if not os.path.exists(crafted):
        subprocess.run([os.path.join(BUILD, "bench-colliding-keys"), "8000", crafted, ordinary], check=True)
    return tuple(side_by_side("w1-vc", runs, [crafted, ordinary]))


def phases(folder, list_path, reference=False):
    args = [os.path.join(BUILD, "bench-phases"), folder, list_path] + (["--reference"] if reference else [])
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    return {line.split()[0]: float(line.split()[1]) for line in out.strip().split("\n")}


def scaling(runs, before=None):
    # The differences between the lengths are a few hundredths of a second: twice the runs.
    counts = (1, 100_000, 1_000_000)
    return list(zip(counts, side_by_side("w2-vc", 2 * runs, [list_of(count) for count in counts], before)))


def tools(runs):
    """The quiet run of W2 and the tools on the same list and folder, taking turns in every round.
    W2 of 90 tables: gxt-make refuses a file of more, which gta vice city cannot read."""
    source = workload("w2-vc", tables=90)
    list_path = os.path.join(source, "list.skr")
    target = os.path.join(WORK, "run")
    lingofix = os.path.join(BUILD, "lingofix")
    dump, made = os.path.join(WORK, "w2-dump.txt"), os.path.join(WORK, "w2-made.gxt")
    # The round trip gives the file's bytes for a file laid out as the games' makers did
    # (blocks aligned): W2 made so once, from its dump.
    gxt = os.path.join(WORK, "w2-games-layout.gxt")
    with open(dump, "wb") as out:
        subprocess.run([os.path.join(BUILD, "gxt-dump"), os.path.join(source, "text", "american.gxt")], stdout=out,
                       check=True)
    subprocess.run([os.path.join(BUILD, "gxt-make"), "--vc", dump, gxt], check=True)
    commands = {
        "quiet run": [lingofix, "-FILE=" + list_path, "-PATH=" + target, "-QUIET=1"],
        "--check": [lingofix, "--check", list_path],
        "--check -PATH=": [lingofix, "--check", list_path, "-PATH=" + target],
        "--dry-run": [lingofix, "-FILE=" + list_path, "-PATH=" + target, "-QUIET=1", "--dry-run"],
        # The mod author's round trip, one step after the other: the dump into a file, and
        # the file made again from it.
        "gxt-dump + gxt-make": [[os.path.join(BUILD, "gxt-dump"), gxt],
                                [os.path.join(BUILD, "gxt-make"), "--vc", dump, made]],
    }
    times = {name: [] for name in commands}
    peaks = {name: 0 for name in commands}
    for round_number in range(runs):
        # Each round starts with another of them, so none always follows the same one.
        names = list(commands)
        names = names[round_number % len(names):] + names[:round_number % len(names)]
        for name in names:
            fresh_copy(source, target)
            if name == "gxt-dump + gxt-make":
                dumped, dump_rss = timed_process(commands[name][0], stdout=dump)
                elapsed, rss = timed_process(commands[name][1])
                elapsed, rss = dumped + elapsed, max(dump_rss, rss)
                if not filecmp.cmp(made, gxt, shallow=False):
                    raise RuntimeError("gxt-make of the dump differs from the file dumped")
            else:
                elapsed, rss = timed_process(commands[name])
            times[name].append(elapsed)
            peaks[name] = max(peaks[name], rss)
    return {name: (statistics.median(times[name]), peaks[name]) for name in commands}


def tools_table(runs):
    results = tools(runs)
    run_time, run_peak = results["quiet run"]
    out = ["| W2 of 90 tables (w2-vc --tables 90), one run | time (median) | against the quiet run | peak memory | "
           "against the quiet run |",
           "|---|---|---|---|---|"]
    for name, (elapsed, peak) in results.items():
        out.append(f"| {name} | {elapsed:.3f} s | {elapsed / run_time:.2f} x | {peak / 2**20:.0f} MiB | "
                   f"{peak / run_peak:.2f} x |")
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--workloads", default="w1-vc,w1-g3,w2-vc,w2short-vc,w2-g3")
    parser.add_argument("--before", help="an earlier build of the console program, run side by side")
    parser.add_argument("--out", default=os.path.join(WORK, "results.md"))
    parser.add_argument("--tools-only", action="store_true", help="only the table of --check, --dry-run and the round trip")
    args = parser.parse_args()
    os.makedirs(WORK, exist_ok=True)
    subprocess.run(["cmake", "--build", "--preset", "native", "--target", "lingofix", "bench-phases",
                    "bench-colliding-keys", "gxt-dump", "gxt-make"], cwd=ROOT,
                   check=True, stdout=subprocess.DEVNULL)

    if args.tools_only:
        out = tools_table(args.runs)
        print("\n".join(out))
        with open(args.out, "w") as f:
            f.write("\n".join(out) + "\n")
        return

    before_header = " before (median) | before / now | before's peak |" if args.before else ""
    out = ["| workload | quiet run (median) | spread |" + before_header + " copy floor | ratio | save floor | ratio |"
           " peak memory | GXT + list | memory ratio |",
           "|---|---|---|" + ("---|---|---|" if args.before else "") + "---|---|---|---|---|---|---|"]
    for name in args.workloads.split(","):
        r = whole_process(name, args.runs, before=args.before)
        before_cells = (f" {r['before']:.3f} s | {r['before'] / r['run']:.2f} x | {r['before_peak'] / 2**20:.0f} MiB |"
                        if args.before else "")
        out.append(f"| {name} | {r['run']:.3f} s | {r['spread'][0]:.3f} to {r['spread'][1]:.3f} s |{before_cells} "
                   f"{r['floor']:.3f} s | {r['ratio']:.2f} x | {r['save_floor']:.3f} s | "
                   f"{r['save_ratio']:.2f} x | {r['peak'] / 2**20:.0f} MiB | {r['inputs'] / 2**20:.0f} MiB | "
                   f"{r['memory']:.2f} x |")
        print(out[-1], flush=True)

    before_header = " before (median) | before, save floor ratio |" if args.before else ""
    out += ["", "| W2 GXT, list lines | quiet run (median) |" + before_header + " copy floor | ratio | save floor |"
            " ratio | whole process per line |",
            "|---|---|" + ("---|---|" if args.before else "") + "---|---|---|---|---|"]
    rows = scaling(args.runs, args.before)
    base = rows[0][1]["run"]
    for count, r in rows:
        per_line = "" if count == 1 else f"{(r['run'] - base) / count * 1e6:.3f} us"
        before_cells = f" {r['before']:.3f} s | {r['before_save_ratio']:.2f} x |" if args.before else ""
        out.append(f"| {count:,} | {r['run']:.3f} s |{before_cells} {r['floor']:.3f} s | {r['ratio']:.2f} x | "
                   f"{r['save_floor']:.3f} s | {r['save_ratio']:.2f} x | {per_line} |")
        print(out[-1], flush=True)

    crafted, ordinary = colliding(args.runs)
    out += ["", "| W1 GXT + 8,000 added keys | quiet run (median) | against ordinary keys |", "|---|---|---|",
            f"| ordinary keys | {ordinary['run']:.3f} s | 1.00 x |",
            f"| keys colliding in the former index | {crafted['run']:.3f} s | {crafted['run'] / ordinary['run']:.2f} x |"]
    print(out[-2], out[-1], sep="\n", flush=True)

    w1 = workload("w1-vc")
    timings = phases(w1, os.path.join(w1, "list.skr"), reference=True)
    out += ["", "| W1 (5,000 lines) | patch step | reference (linear scans, exchange sort) | speed-up |",
            "|---|---|---|---|",
            f"| w1-vc | {timings['patch'] * 1e3:.2f} ms | {timings['reference'] * 1e3:.1f} ms | "
            f"{timings['reference'] / timings['patch']:.0f} x |"]
    print(out[-1])
    out += [""] + tools_table(args.runs)
    print("\n".join(out[-6:]), flush=True)
    with open(args.out, "w") as f:
        f.write("\n".join(out) + "\n")
    print("written to", args.out)


if __name__ == "__main__":
    main()
