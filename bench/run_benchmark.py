"""Whole-process benchmark of the console program against the I/O floor.

  python3 bench/run_benchmark.py [--runs 5] [--workloads w1-vc,w1-g3,w2-vc,w2short-vc,listheavy-vc,w2-g3]
                                 [--out FILE] [--before PROGRAM] [--programs FOLDER] [--modes-only | --processors-only]
                                 [--translation-only]

Every measured command and floor runs pinned (`taskset -c`) to five of the processors the
benchmark may use, unless a table says otherwise, so that a shared machine's other work
moves them alike. For every workload, alternating in one run and on a fresh copy of the
game folder each time: the quiet console run (-FILE= -PATH= -QUIET=1), the copy floor on
the same files, the fastest way to move the same bytes: `cp GXT a && cp GXT b && cat LIST >
/dev/null` (the backup, the save and the list), the save floor without the backup's copy
(`cp GXT b && cat LIST > /dev/null`), and the physical floor (bench-physical-floor: both
inputs read, the output's bytes written from memory as the save writes them, and flushed).
A fresh copy's run is the file's first: it keeps the backup and the original as copies of
their own, flushed, besides the save; the first run's floor is those two copies (cp and sync)
and the physical floor, all three at once as the run makes them. Reports the medians, their ratio, and the
peak resident memory against the size of the GXT file plus the list. With --before, an
earlier build of the console program (with its gxt-dump and gxt-make beside it) takes its
turn in every round too, on the same files, and the file it writes must be the one this
program writes (a run of each on a fresh copy, compared byte for byte). Then, on the W2 GXT
file, whole quiet runs of lists of 1, 100,000 and 1,000,000 lines, taking turns in every
round, with twice the runs (the time per line of the whole process); crafted keys that
collided in the store's former index against as many ordinary keys on W1, taking turns
too; on W1 the patch step against a reference implementation of the naive algorithm (linear
scans and the exchange sort), timed in one process by bench-phases. Then W2 and its short
texts pinned to 5, 2 and 1 processors, against the floors pinned alike. Last, on W2 and the
list-heavy workload, every mode against the quiet run or a floor of its own, this program's
and the earlier one's taking turns in every round on a fresh copy: --check without and with
-PATH=, --dry-run, --restore (against cp + fsync of the backup), --from-utf8 of the list,
--diff of the GXT file and the file a run makes of it, and gxt-dump into gxt-make through a
file and through a pipe (of W2 of 90 tables, the most gxt-make writes); each writing mode's
file compared between the two programs.
Then the translators' modes on a W2 pair (W2's file and a translation of it as large,
text/spanish.gxt) against the quiet run, taking turns in every round: --check-translation,
--to-po of the pair, and --from-po of that PO file.
Workloads are generated once from a fixed seed under build/bench/.
"""
import argparse
import filecmp
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
# `taskset -c` of the processors the measured programs and floors run on, or nothing.
PIN = []


def pinned_to(count):
    """The prefix that runs a command on `count` of the processors this benchmark may use."""
    cpus = sorted(os.sched_getaffinity(0))[:count]
    return ["taskset", "-c", ",".join(str(c) for c in cpus)]
BUILD = os.path.join(ROOT, "build", "native")
WORK = os.path.join(ROOT, "build", "bench")


def workload(name, tables=None, translation=False):
    folder = os.path.join(WORK, (name if tables is None else f"{name}-{tables}") + ("-pair" if translation else ""))
    if not os.path.exists(os.path.join(folder, "list.skr")):
        print(f"generating {os.path.basename(folder)} ...", flush=True)
        options = ([] if tables is None else ["--tables", str(tables)]) + (["--translation"] if translation else [])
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
    # Into a file, not a pipe: a run warns of every key its list gives twice (megabytes on
    # W2), and a pipe nobody reads until the end would stop it.
    errors = tempfile.TemporaryFile()
    start = time.perf_counter()
    process = subprocess.Popen(PIN + args, stdout=out, stderr=errors)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    if stdout:
        out.close()
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        errors.seek(0)
        raise RuntimeError(f"{args} failed: {errors.read().decode(errors='replace')[-2000:]}")
    errors.close()
    return elapsed, usage.ru_maxrss * 1024


def floor(folder, list_path, backup=True):
    """The copy floor; without `backup` only the save and the list (`cp GXT b && cat LIST`)."""
    gxt = os.path.join(folder, "text", "american.gxt")
    script = ('cp "$0" "$0.a" && ' if backup else "") + 'cp "$0" "$0.b" && cat "$1" > /dev/null'
    start = time.perf_counter()
    subprocess.run(PIN + ["sh", "-c", script, gxt, list_path], check=True)
    elapsed = time.perf_counter() - start
    if backup:
        os.remove(gxt + ".a")
    os.remove(gxt + ".b")
    return elapsed


def physical_floor(folder, list_path, output_size):
    """Reading both inputs and writing the output's bytes from memory as the save writes
    them, in pieces put in place and sent on to the disk as they go, then flushed
    (bench-physical-floor)."""
    gxt = os.path.join(folder, "text", "american.gxt")
    start = time.perf_counter()
    subprocess.run(PIN + [os.path.join(BUILD, "bench-physical-floor"), gxt + ".b", str(output_size), gxt, list_path],
                   check=True)
    elapsed = time.perf_counter() - start
    os.remove(gxt + ".b")
    return elapsed


def first_run_floor(folder, list_path, output_size):
    """What a file's first run must write, flushed, each at once as the run does it: the
    backup's and the original's copies of the GXT file (cp, then sync of the copy) beside the
    physical floor of the save."""
    gxt = os.path.join(folder, "text", "american.gxt")
    script = ('(cp "$0" "$0.a" && sync "$0.a") & (cp "$0" "$0.c" && sync "$0.c") & "$2" "$0.b" "$3" "$0" "$1" & '
              'wait')
    start = time.perf_counter()
    subprocess.run(PIN + ["sh", "-c", script, gxt, list_path, os.path.join(BUILD, "bench-physical-floor"),
                          str(output_size)], check=True)
    elapsed = time.perf_counter() - start
    for suffix in (".a", ".b", ".c"):
        os.remove(gxt + suffix)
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
    times = {key: [[] for _ in list_paths] for key in list(programs) + ["floor", "save_floor", "physical", "first"]}
    output_sizes = [0 for _ in list_paths]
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
                output_sizes[i] = os.path.getsize(os.path.join(target, "text", "american.gxt"))
            fresh_copy(source, target)
            times["physical"][i].append(physical_floor(target, list_path, output_sizes[i]))
            fresh_copy(source, target)
            times["first"][i].append(first_run_floor(target, list_path, output_sizes[i]))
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
                  "save_ratio": run / median["save_floor"], "physical": median["physical"],
                  "physical_ratio": run / median["physical"], "first": median["first"],
                  "first_ratio": run / median["first"], "peak": peaks["run"][i], "inputs": size,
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


def edited_of(name):
    """The workload's GXT file as a quiet run writes it, made once: the other side of --diff."""
    source = workload(name)
    path = os.path.join(WORK, f"{name}-edited.gxt")
    if not os.path.exists(path):
        target = os.path.join(WORK, "run")
        fresh_copy(source, target)
        quiet_run(os.path.join(BUILD, "lingofix"), os.path.join(source, "list.skr"), target)
        shutil.copyfile(os.path.join(target, "text", "american.gxt"), path)
    return path


def mode_commands(folder, source, target, tools_gxt):
    """Each mode of the programs in `folder` on the workload `source` (its game folder copied
    to `target`): argument lists, or a shell script for the tools' pipe and file routes, which
    dump `tools_gxt` and make it again."""
    lingofix = os.path.join(folder, "lingofix")
    list_path, gxt = os.path.join(source, "list.skr"), os.path.join(source, "text", "american.gxt")
    dump, made, out = (os.path.join(WORK, n) for n in ("mode-dump.txt", "mode-made.gxt", "mode-out.skr"))
    tools = f'"{folder}/gxt-dump" "{tools_gxt}"'
    return {
        "quiet run": [lingofix, "-FILE=" + list_path, "-PATH=" + target, "-QUIET=1"],
        "--check": [lingofix, "--check", list_path],
        "--check -PATH=": [lingofix, "--check", list_path, "-PATH=" + target],
        "--dry-run": [lingofix, "-FILE=" + list_path, "-PATH=" + target, "-QUIET=1", "--dry-run"],
        "--restore": [lingofix, "--restore", "-PATH=" + target],
        "--from-utf8": [lingofix, "--from-utf8", "--vc", list_path, out],
        "--diff": [lingofix, "--diff", gxt, edited_of(os.path.basename(source)), out],
        "gxt-dump > file, gxt-make": ["sh", "-c", f'{tools} > "{dump}" && "{folder}/gxt-make" --vc "{dump}" "{made}"'],
        "gxt-dump | gxt-make": ["sh", "-c", f'{tools} | "{folder}/gxt-make" --vc - "{made}"'],
    }


# What each mode is set against, and the most the issue allows: time, then memory (None:
# no bound), each against the quiet run unless the mode has a floor of its own.
MODE_TARGETS = {
    "--check": (1.2, 1.0), "--check -PATH=": (1.5, 1.0), "--dry-run": (None, None),
    "--restore": (1.5, None), "--from-utf8": (1.0, None), "--diff": (1.5, 1.0),
    "gxt-dump > file, gxt-make": (None, None), "gxt-dump | gxt-make": (1.2, None),
}


def prepare_mode(mode, source, target):
    fresh_copy(source, target)
    if mode == "--restore":
        kept = os.path.join(target, "text", "gta Lingofix Backup")
        os.makedirs(kept)
        shutil.copyfile(os.path.join(source, "text", "american.gxt"), os.path.join(kept, "american.gxt"))
        # The game's file as a run leaves it, so that the restore has something to bring back.
        shutil.copyfile(edited_of(os.path.basename(source)), os.path.join(target, "text", "american.gxt"))
        subprocess.run(["sync"])


def restore_floor(target):
    """cp + fsync of the backup."""
    backup = os.path.join(target, "text", "gta Lingofix Backup", "american.gxt")
    copy = os.path.join(target, "text", "copy.gxt")
    start = time.perf_counter()
    subprocess.run(PIN + ["sh", "-c", 'cp "$0" "$1" && sync "$1"', backup, copy], check=True)
    elapsed = time.perf_counter() - start
    os.remove(copy)
    return elapsed


def both_copies_floor(target):
    """What a restore must write: the backup copied over the game's file and the game's file
    copied as the new backup, each flushed, both at once (cp, then sync of the copy)."""
    backup = os.path.join(target, "text", "gta Lingofix Backup", "american.gxt")
    live = os.path.join(target, "text", "american.gxt")
    copies = [os.path.join(target, "text", name) for name in ("copy.gxt", "kept.gxt")]
    script = '(cp "$0" "$1" && sync "$1") & (cp "$2" "$3" && sync "$3") & wait'
    start = time.perf_counter()
    subprocess.run(PIN + ["sh", "-c", script, backup, copies[0], live, copies[1]], check=True)
    elapsed = time.perf_counter() - start
    for copy in copies:
        os.remove(copy)
    return elapsed


def written_by(mode, target):
    """The file a mode writes, for comparing the programs' outputs."""
    if mode == "--restore" or mode == "quiet run":
        return os.path.join(target, "text", "american.gxt")
    if mode.startswith("gxt-"):
        return os.path.join(WORK, "mode-made.gxt")
    if mode in ("--from-utf8", "--diff"):
        return os.path.join(WORK, "mode-out.skr")
    return None


def modes(name, runs, before=None):
    """Every mode on the workload, this program's and the earlier one's, taking turns in every
    round on a fresh copy, with the floors: the save floor for the quiet run, cp + fsync of
    the backup for --restore. Then each writing mode once for each program: the same bytes."""
    source = workload(name)
    target = os.path.join(WORK, "run")
    programs = {"run": BUILD}
    if before:
        programs["before"] = os.path.dirname(os.path.abspath(before))
    # gxt-make refuses a file of more than the 90 tables gta vice city reads: the tools'
    # round trip takes W2 of 90 tables.
    tools_source = workload(name, tables=90) if name == "w2-vc" else source
    tools_gxt = os.path.join(tools_source, "text", "american.gxt")
    commands = {key: mode_commands(folder, source, target, tools_gxt) for key, folder in programs.items()}
    names = list(commands["run"])
    times = {(key, mode): [] for key in programs for mode in names}
    peaks = {(key, mode): 0 for key in programs for mode in names}
    floors = {"save floor": [], "restore floor": [], "both copies": []}
    list_path = os.path.join(source, "list.skr")
    for round_number in range(runs):
        order = names[round_number % len(names):] + names[:round_number % len(names)]
        keys = list(programs) if round_number % 2 == 0 else list(programs)[::-1]
        for mode in order:
            for key in keys:
                prepare_mode(mode, source, target)
                elapsed, rss = timed_process(commands[key][mode])
                times[(key, mode)].append(elapsed)
                peaks[(key, mode)] = max(peaks[(key, mode)], rss)
        fresh_copy(source, target)
        floors["save floor"].append(floor(target, list_path, backup=False))
        prepare_mode("--restore", source, target)
        floors["restore floor"].append(restore_floor(target))
        prepare_mode("--restore", source, target)
        floors["both copies"].append(both_copies_floor(target))
    same = {}
    if before:
        for mode in names:
            path = written_by(mode, target)
            if path is None:
                continue
            written = []
            for key in programs:
                prepare_mode(mode, source, target)
                timed_process(commands[key][mode])
                written.append(os.path.join(WORK, f"mode-written-{key}"))
                shutil.copyfile(path, written[-1])
            same[mode] = filecmp.cmp(written[0], written[1], shallow=False)
            for path in written:
                os.remove(path)
            if not same[mode]:
                raise RuntimeError(f"{name} {mode}: the earlier program writes another file")
    median = {key: statistics.median(values) for key, values in times.items()}
    spread = {key: (min(values), max(values)) for key, values in times.items()}
    return {"times": median, "spread": spread, "peaks": peaks, "same": same,
            "floors": {key: statistics.median(values) for key, values in floors.items()}}


def modes_table(workload_names, runs, before=None):
    before_header = " before (median) | before / now | before's peak |" if before else ""
    out = ["| workload | mode | time (median) | spread |" + before_header + " set against | ratio | wanted |"
           " peak memory | against the run's peak | wanted |",
           "|---|---|---|---|" + ("---|---|---|" if before else "") + "---|---|---|---|---|---|"]
    for name in workload_names:
        r = modes(name, runs, before)
        run_time, run_peak = r["times"][("run", "quiet run")], r["peaks"][("run", "quiet run")]
        for mode in r["spread"]:
            if mode[0] != "run":
                continue
            mode = mode[1]
            elapsed, peak = r["times"][("run", mode)], r["peaks"][("run", mode)]
            wanted_time, wanted_memory = MODE_TARGETS.get(mode, (None, None))
            if mode == "quiet run":
                against, base, wanted_time = "save floor", r["floors"]["save floor"], None
            elif mode == "--restore":
                against, base = "cp + fsync of the backup", r["floors"]["restore floor"]
            elif mode == "gxt-dump | gxt-make":
                against, base = "the same through a file", r["times"][("run", "gxt-dump > file, gxt-make")]
            else:
                against, base = "quiet run", run_time
            before_cells = ""
            if before:
                old, old_peak = r["times"][("before", mode)], r["peaks"][("before", mode)]
                before_cells = f" {old:.3f} s | {old / elapsed:.2f} x | {old_peak / 2**20:.0f} MiB |"
            low, high = r["spread"][("run", mode)]
            memory_wanted = "" if wanted_memory is None else f"at most {wanted_memory:.1f} x"
            if mode == "--restore":
                memory_wanted = "at most 100 MiB"
            out.append(f"| {name} | {mode.replace('|', chr(92) + '|')} | {elapsed:.3f} s | {low:.3f} to {high:.3f} s |{before_cells} {against} "
                       f"({base:.3f} s) | {elapsed / base:.2f} x | "
                       f"{'' if wanted_time is None else f'at most {wanted_time:.1f} x'} | {peak / 2**20:.0f} MiB | "
                       f"{peak / run_peak:.2f} x | {memory_wanted} |")
            print(out[-1], flush=True)
            if mode == "--restore":
                # A restore also keeps the file it replaces as the next backup, a second copy.
                both = r["floors"]["both copies"]
                out.append(f"| {name} | --restore | | | {'| | |' if before else ''} both copies at once, flushed "
                           f"({both:.3f} s) | {elapsed / both:.2f} x | | | | |")
                print(out[-1], flush=True)
        if r["same"]:
            out.append(f"| {name} | the files written | {'the same bytes' if all(r['same'].values()) else 'differ'} "
                       f"({', '.join(r['same']).replace('|', chr(92) + '|')}) |")
    return out


def taking_turns(commands, runs, source, target, special=None):
    """Each command once a round on a fresh copy of the game folder, each round starting with
    another of them so that none always follows the same one: the median times and the peaks.
    `special` runs the commands it names its own way."""
    special = special or {}
    times = {name: [] for name in commands}
    peaks = {name: 0 for name in commands}
    for round_number in range(runs):
        names = list(commands)
        names = names[round_number % len(names):] + names[:round_number % len(names)]
        for name in names:
            fresh_copy(source, target)
            elapsed, rss = special.get(name, timed_process)(commands[name])
            times[name].append(elapsed)
            peaks[name] = max(peaks[name], rss)
    return {name: (statistics.median(times[name]), peaks[name]) for name in commands}


def processors_table(runs, before=None):
    """W2 and its short texts on 5, 2 and 1 processors, against the save floor, the physical
    floor and the first run's floor (the run on a fresh copy keeps a backup and an original
    too), pinned alike."""
    global PIN
    before_header = " before (median) | before / now |" if before else ""
    out = ["| workload | processors | quiet run (median) | spread |" + before_header + " save floor | ratio |"
           " physical floor | ratio | first run's floor | ratio | peak memory | GXT + list | memory ratio |",
           "|---|---|---|---|" + ("---|---|" if before else "") + "---|---|---|---|---|---|---|---|---|"]
    for count in (5, 2, 1):
        PIN = pinned_to(count)
        for name in ("w2-vc", "w2short-vc"):
            r = whole_process(name, runs, before=before)
            before_cells = f" {r['before']:.3f} s | {r['before'] / r['run']:.2f} x |" if before else ""
            out.append(f"| {name} | {count} | {r['run']:.3f} s | {r['spread'][0]:.3f} to {r['spread'][1]:.3f} s |"
                       f"{before_cells} {r['save_floor']:.3f} s | {r['save_ratio']:.2f} x | {r['physical']:.3f} s | "
                       f"{r['physical_ratio']:.2f} x | {r['first']:.3f} s | {r['first_ratio']:.2f} x | "
                       f"{r['peak'] / 2**20:.0f} MiB | {r['inputs'] / 2**20:.0f} MiB | "
                       f"{r['memory']:.2f} x |")
            print(out[-1], flush=True)
    PIN = pinned_to(5)
    return out


def translation(runs):
    """The quiet run of W2 and the translators' modes on the W2 pair, taking turns in every round."""
    source = workload("w2-vc", translation=True)
    list_path = os.path.join(source, "list.skr")
    target = os.path.join(WORK, "run")
    lingofix = os.path.join(BUILD, "lingofix")
    american, spanish = (os.path.join(source, "text", name + ".gxt") for name in ("american", "spanish"))
    po, made = os.path.join(WORK, "w2-pair.po"), os.path.join(WORK, "w2-pair.skr")
    commands = {
        "quiet run": [lingofix, "-FILE=" + list_path, "-PATH=" + target, "-QUIET=1"],
        "--check-translation": [lingofix, "--check-translation", american, spanish],
        "--to-po": [lingofix, "--to-po", american, spanish, po],
        "--from-po": [lingofix, "--from-po", "--vc", po, made],
    }
    # The PO file --from-po reads is the one --to-po writes.
    timed_process(commands["--to-po"])
    results = taking_turns(commands, runs, source, target)
    # Every translated entry comes back: a line for each key of the pair.
    with open(made, "rb") as f:
        lines = sum(1 for _ in f) - 2
    if lines != 128 * 12000:
        raise RuntimeError(f"--from-po of the pair's PO file made {lines} lines")
    return results


def translation_table(runs):
    results = translation(runs)
    run_time, run_peak = results["quiet run"]
    limits = {"--check-translation": 2.0, "--to-po": 2.0, "--from-po": 1.5}
    out = ["| W2 pair (w2-vc and its translation), one run | time (median) | against the quiet run | limit | "
           "peak memory | against the quiet run |",
           "|---|---|---|---|---|---|"]
    for name, (elapsed, peak) in results.items():
        limit = f"{limits[name]:.1f} x" if name in limits else ""
        out.append(f"| {name} | {elapsed:.3f} s | {elapsed / run_time:.2f} x | {limit} | {peak / 2**20:.0f} MiB | "
                   f"{peak / run_peak:.2f} x |")
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--workloads", default="w1-vc,w1-g3,w2-vc,w2short-vc,listheavy-vc,w2-g3")
    parser.add_argument("--before", help="an earlier build of the console program, run side by side")
    parser.add_argument("--out", default=os.path.join(WORK, "results.md"))
    parser.add_argument("--modes-only", action="store_true", help="only the tables of the processors and the modes")
    parser.add_argument("--processors-only", action="store_true", help="only the table of the processors")
    parser.add_argument("--programs", help="a folder of built programs to measure instead of build/native, as they are")
    parser.add_argument("--translation-only", action="store_true", help="only the table of the translators' modes")
    args = parser.parse_args()
    global PIN, BUILD
    # The machine may be shared: every measured command runs on the same five processors.
    PIN = pinned_to(5)
    os.makedirs(WORK, exist_ok=True)
    if args.programs:
        BUILD = os.path.abspath(args.programs)
    else:
        subprocess.run(["cmake", "--build", "--preset", "native", "--target", "lingofix", "bench-phases",
                        "bench-colliding-keys", "bench-physical-floor", "gxt-dump", "gxt-make"], cwd=ROOT,
                       check=True, stdout=subprocess.DEVNULL)

    if args.translation_only:
        out = translation_table(args.runs)
        print("\n".join(out))
        with open(args.out, "w") as f:
            f.write("\n".join(out) + "\n")
        return
    if args.modes_only or args.processors_only:
        out = processors_table(args.runs, args.before)
        if args.modes_only:
            out += [""] + modes_table(("w2-vc", "listheavy-vc"), args.runs, args.before)
        with open(args.out, "w") as f:
            f.write("\n".join(out) + "\n")
        print("written to", args.out)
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
    out += [""] + processors_table(args.runs, args.before)
    out += [""] + modes_table(("w2-vc", "listheavy-vc"), args.runs, args.before)
    out += [""] + translation_table(args.runs)
    print("\n".join(out[-6:]), flush=True)
    with open(args.out, "w") as f:
        f.write("\n".join(out) + "\n")
    print("written to", args.out)


if __name__ == "__main__":
    main()
