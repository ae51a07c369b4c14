#!/usr/bin/python3
"""Start-up to the first painted window: the installed zelvar opening a model against a bare Qt
QMainWindow program opening the same file into a QPlainTextEdit.

Both run on the same private X display (Xvfb with openbox) and end, under ZELVAR_EXIT_AT_FIRST_PAINT,
as soon as their text view's first paint is on the screen; the time is taken from the start of the
process to its end, alternating the two, after one warm-up run each. Prints the median of each and
ends with "figure" lines.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

top = os.environ.get("ZELVAR_TOP") or os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(top, "tests", "app", "realwin"))
from desktop import Desktop, WAIT_S  # noqa: E402

RUNS = int(os.environ.get("ZELVAR_STARTUP_RUNS", "9"))


def main():
    build = os.environ.get("ZELVAR_BUILD") or os.path.join(top, "build-bench")
    tmp = tempfile.mkdtemp(prefix="zelvar-startup-")
    prefix = os.path.join(tmp, "prefix")
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
    examples = os.path.join(prefix, "lib", "zelvar", "gpss", "examples")
    model = max((os.path.join(examples, f) for f in os.listdir(examples)), key=os.path.getsize)
    print(f"model: {os.path.basename(model)}, {os.path.getsize(model)} bytes")
    desk = Desktop(tmp, tmp)
    try:
        desk.start()
        env = {k: v for k, v in desk.env.items() if not k.startswith(("QT_", "XDG_"))}
        runtime = os.path.join(tmp, "runtime")
        os.makedirs(runtime, mode=0o700)
        env.update(QT_QPA_PLATFORM="xcb", HOME=tmp, XDG_CONFIG_HOME=os.path.join(tmp, "config"),
                   XDG_CACHE_HOME=os.path.join(tmp, "cache"), XDG_DATA_HOME=os.path.join(tmp, "data"),
                   XDG_RUNTIME_DIR=runtime, XDG_CONFIG_DIRS=os.path.join(prefix, "etc", "xdg"),
                   NO_AT_BRIDGE="1", ZELVAR_EXIT_AT_FIRST_PAINT="1")
        programs = {"ours": os.path.join(prefix, "bin", "zelvar"),
                    "bare": os.path.join(build, "bench", "startup", "bench_startup_bare")}
        times = {name: [] for name in programs}

        def once(name):
            start = time.monotonic()
            done = subprocess.run([programs[name], model], env=env, cwd=tmp, capture_output=True, timeout=WAIT_S)
            elapsed = (time.monotonic() - start) * 1000
            if done.returncode != 0 or b"painted" not in done.stdout:
                sys.exit(f"{name} did not end at its first paint ({done.returncode}): {done.stderr.decode()}")
            return elapsed

        for name in programs:  # warm-up: caches, the settings and help cache folders of a first start
            once(name)
        for run in range(1, RUNS + 1):
            for name in programs:
                times[name].append(once(name))
            print(f"run {run}: " + ", ".join(f"{n} {times[n][-1]:.0f} ms" for n in programs))
    finally:
        desk.stop()
        subprocess.run(["rm", "-rf", tmp])
    ours = statistics.median(times["ours"])
    bare = statistics.median(times["bare"])
    print(f"median: zelvar {ours:.0f} ms, bare QMainWindow {bare:.0f} ms")
    print(f"figure startup_ms {ours:.0f} ms")
    print(f"figure startup_bare_ms {bare:.0f} ms")
    print(f"figure startup_vs_bare {ours / bare:.2f} x")


if __name__ == "__main__":
    main()
