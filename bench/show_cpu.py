#!/usr/bin/env python3
"""The processor time of the real-time show, thread by thread, in a private Xvfb.

  bench/show_cpu.py [QUARTERFRAME...] [--seconds N]

Runs each show (build/quarterframe unless told; two builds side by side compare them) twice, with SDL's disk audio driver and with -nosound, and once its window is up
and the first part is under way, reads every thread's user and system time from
/proc/PID/task/*/stat at the start and the end of N seconds (10 unless told). Prints the cores
each thread took over that span, by its name and id, and the show's own total: the threads of
the software GL driver (llvmpipe-*) are left out of it, since a real GPU does their work. The
desktop's show thread is "qf-show", its retrace timer "qf-retrace", the window's thread
"quarterframe"; SDL names its audio thread "SDLAudioP*"."""

import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SHOW = os.path.join(HERE, "..", "build", "quarterframe")
TICKS = os.sysconf("SC_CLK_TCK")
SETTLE_SECONDS = 3  # after the window appears: the first part's fade-in is under way
DRIVER_THREADS = "llvmpipe-"


def thread_times(pid):
    """{tid: (name, seconds of user and system time)} of the process's threads now."""
    times = {}
    task = "/proc/%d/task" % pid
    for tid in os.listdir(task):
        try:
            with open(os.path.join(task, tid, "stat")) as f:
                stat = f.read()
        except OSError:
            continue  # a thread that ended meanwhile
        # The name is in parentheses and may hold anything: the fields follow the last ")".
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2:].split()
        utime, stime = int(fields[11]), int(fields[12])
        times[int(tid)] = (name, (utime + stime) / TICKS)
    return times


def start_xvfb(work):
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=[write],
                            stderr=open(os.path.join(work, "xvfb.log"), "w"))
    os.close(write)
    with os.fdopen(read) as f:
        display = f.readline().strip()
    if not display:
        sys.exit("Xvfb did not start")
    return xvfb, ":" + display


def wait_for_window(env, show, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if show.poll() is not None:
            sys.exit("the show ended before its window appeared (status %d)" % show.returncode)
        found = subprocess.run(["xdotool", "search", "--name", "^quarterframe$"], env=env,
                               capture_output=True, text=True)
        if found.stdout.strip():
            return
        time.sleep(0.1)
    sys.exit("no window within %d s" % timeout)


def measure(binary, switches, env, work, seconds):
    with open(os.path.join(work, "out"), "w") as out:
        show = subprocess.Popen([binary] + switches, env=env, stdout=out, stderr=out)
    try:
        wait_for_window(env, show, 60)
        time.sleep(SETTLE_SECONDS)
        before = thread_times(show.pid)
        started = time.monotonic()
        time.sleep(seconds)
        after = thread_times(show.pid)
        span = time.monotonic() - started
    finally:
        show.terminate()
        show.wait()
    rows = []
    for tid, (name, total) in after.items():
        rows.append((name, tid, (total - before.get(tid, (name, 0.0))[1]) / span))
    return sorted(rows, key=lambda row: -row[2])


def main():
    args = sys.argv[1:]
    seconds = 10.0
    if "--seconds" in args:
        at = args.index("--seconds")
        seconds = float(args[at + 1])
        del args[at:at + 2]
    binaries = [os.path.abspath(arg) for arg in args] or [os.path.abspath(DEFAULT_SHOW)]
    with tempfile.TemporaryDirectory() as work:
        xvfb, display = start_xvfb(work)
        try:
            env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=work)
            env.pop("WAYLAND_DISPLAY", None)
            disk = dict(env, SDL_AUDIODRIVER="disk",
                        SDL_DISKAUDIOFILE=os.path.join(work, "audio.raw"))
            for binary in binaries:
                print("%s over %.0f s, cores per thread (llvmpipe left out of the total)"
                      % (binary, seconds))
                for label, switches, run_env in (("disk audio", [], disk),
                                                 ("-nosound", ["-nosound"], env)):
                    rows = measure(binary, switches, run_env, work, seconds)
                    own = sum(cores for name, _, cores in rows
                              if not name.startswith(DRIVER_THREADS))
                    print("%s: %.3f cores" % (label, own))
                    for name, tid, cores in rows:
                        if cores >= 0.0005 and not name.startswith(DRIVER_THREADS):
                            print("  %-16s %7d %.3f" % (name, tid, cores))
                    driver = sum(cores for name, _, cores in rows
                                 if name.startswith(DRIVER_THREADS))
                    print("  (%-14s         %.3f)" % (DRIVER_THREADS + "*", driver))
        finally:
            xvfb.terminate()
            xvfb.wait()


if __name__ == "__main__":
    main()
