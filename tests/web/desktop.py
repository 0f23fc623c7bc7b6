"""What a browser with a window or with sound needs around it, each started privately for one
test and stopped after it: an X server (Xvfb, on a display it picks itself) and a PulseAudio
server with one null sink, in a runtime directory and home of its own, so that tests running
side by side never meet. A browser run in the environment these give finds them."""

import contextlib
import os
import shutil
import subprocess
import tempfile
import time

from driver import stop_process

SCREEN = "1920x1080x24"
SINK = "quarterframe_test"


@contextlib.contextmanager
def x_server():
    """Xvfb on a free display; yields {"DISPLAY": ":N"}. It never resets, so a client that
    connects as the last one leaves is not refused."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp",
         "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as displayfd:
            number = displayfd.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start: %s" % process.stderr.read().decode()[-500:])
        yield {"DISPLAY": ":" + number}
    finally:
        stop_process(process)


@contextlib.contextmanager
def sound_server(running=True):
    """A PulseAudio server with the null sink SINK as its default, in a private runtime
    directory; yields the environment that leads a browser to it. With RUNNING false there is
    no server at all: the environment then leads to a socket nobody listens on, which is a
    machine without sound."""
    runtime = tempfile.mkdtemp(prefix="qf-sound-")
    os.chmod(runtime, 0o700)
    home = os.path.join(runtime, "home")
    os.mkdir(home)
    env = {"XDG_RUNTIME_DIR": runtime, "HOME": home,
           "PULSE_SERVER": "unix:%s/pulse/native" % runtime}
    server_env = {**os.environ, **env, "DBUS_SESSION_BUS_ADDRESS": "disabled:"}
    process = None
    try:
        if running:
            log = open(os.path.join(runtime, "pulse.log"), "w")
            process = subprocess.Popen(
                ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                 "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr",
                 "-L", "module-native-protocol-unix",
                 "-L", "module-null-sink sink_name=%s rate=44100 channels=1" % SINK],
                env=server_env, stdout=log, stderr=log)
            log.close()
            _wait_for_server(server_env, runtime)
        yield env
    finally:
        if process:
            stop_process(process)
        shutil.rmtree(runtime, ignore_errors=True)


def pactl(env, *args):
    """pactl's output for ARGS, on the server that ENV leads to."""
    return subprocess.run(["pactl", *args], env={**os.environ, **env}, capture_output=True,
                          text=True, timeout=10).stdout


def _wait_for_server(env, runtime):
    deadline = time.monotonic() + 10
    while subprocess.run(["pactl", "info"], env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL).returncode != 0:
        if time.monotonic() > deadline:
            with open(os.path.join(runtime, "pulse.log")) as f:
                raise RuntimeError("PulseAudio did not start: " + f.read()[-500:])
        time.sleep(0.05)
    subprocess.run(["pactl", "set-default-sink", SINK], env=env, check=True)
