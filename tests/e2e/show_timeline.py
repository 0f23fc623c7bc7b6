#!/usr/bin/env python3
"""Reads the show's timeline off its window and its audio, as an outside observer would.

  show_timeline.py flashes POLLS
      prints the wall time at which each part began, one per line, from the white flashes
  show_timeline.py sound POLLS DISK.raw REFERENCE.raw POSITIONS EXIT_TIME
      checks a full run with sound through SDL's disk audio driver (mono): the audio written
      is the song, it kept time with the wall clock, every part began where the audio was at
      the part's order position, and the show ended at position 48
  show_timeline.py stereo POLLS DISK.raw
      checks a short "-stereo" run: two channels, and left and right differ
  show_timeline.py server POLLS RECORDING.raw REFERENCE.raw POSITIONS [PARTS]
      checks a run through a sound server, recorded from its sink's monitor (mono) from
      before the show started: the recording holds the song to position 48 (or through the
      first PARTS parts of a shorter run), and every part began where the recording was at
      the part's order position, all with one latency

POLLS is what `x11_window.py poll` wrote: "WALL_TIME FILE_SIZE DARKEST MEAN GRAB_SECONDS".
REFERENCE.raw and POSITIONS come from the song_positions tool: the song rendered once through
by libopenmpt, and the frame at which it reaches each order position.

How a part start is seen: each part begins with the palette uploaded at fade level 128 (all
white), one level darker per 70 Hz tick for 64 ticks. The darkest component the window shows
during that fade is the black of the colour cube at that level, so it says how many ticks the
part is old (the part pictures all have black in them: between flashes the darkest component
is 0). A grab at wall time t showing a part k ticks old puts the part's start at k ticks
before t, independent of how often the window is grabbed.
"""
import array
import math
import operator
import sys

RATE = 44100
TICKS_PER_SECOND = 70
FRAMES_PER_TICK = RATE // TICKS_PER_SECOND  # the retrace timer's 630 frames
PART_POSITIONS = [0, 4, 10, 14, 18, 22, 26, 35]
END_POSITION = 48
FADE_WHITE = 128
FADE_NONE = 64

# A grab whose darkest component is at least this shows a part at most 39 ticks (0.56 s) old:
# at 30 ms between grabs a flash is seen in many of them, even the first part's, whose fade
# may be half over by the time the window is found and grabbed.
FLASH_DARKEST = 100

# How far a part change may fall from the audio's own position change. What adds up: the
# output latency the show compensates (two 512-frame buffers, 23 ms, estimated from SDL's
# callback times), one tick of fade quantisation (14 ms), one display refresh (14 ms), the
# grab's own staleness (10 ms) and the stdio buffer of the disk file (46 ms, halved by the
# fit). Measured on Xvfb: +5..+16 ms with cores to spare, +9..+25 ms on two cores. A show timed
# by the wrong clock is off by a second at the first part change (the silent clock reaches
# position 4 at 14.6 s, the music at 13.6 s) and more later.
TOLERANCE_SECONDS = 0.25

# SDL's disk driver sleeps a whole number of milliseconds per buffer: 11 ms for the 11.6 ms of
# a 512-frame buffer, plus the time it takes to fill and write it. It cannot write faster than
# 11.6/11 of real time, and it does not write slower than real time unless the pulling thread
# starves.
BUFFER_FRAMES = 512
DISK_SLEEP_MS = BUFFER_FRAMES * 1000 // RATE
DISK_PACE_MIN = 0.995
DISK_PACE_MAX = BUFFER_FRAMES * 1000 / RATE / DISK_SLEEP_MS

# The mixer's output and libopenmpt's own render differ by the player's dither only.
SAME_AUDIO_LSB = 8


def shown(c):
    d = c >> 2  # the DAC keeps 6 bits
    return (d << 2) | (d >> 4)


def black_at(level):
    return shown((255 * (level - FADE_NONE)) >> 6) if level > FADE_NONE else 0


# The darkest component a grab shows, for a part k ticks old (k = 1..63).
AGE_OF_DARKEST = {}
for _k in range(FADE_WHITE - FADE_NONE - 1, 0, -1):
    AGE_OF_DARKEST[black_at(FADE_WHITE - _k)] = _k


def read_polls(path):
    polls = []
    with open(path) as f:
        for line in f:
            t, size, darkest, mean, _grab = line.split()
            polls.append((float(t), int(size), int(darkest), float(mean)))
    return polls


def flashes(polls):
    """Part starts: for each run of white grabs, the median of the start times its grabs give,
    as (wall time, the grabs that gave it)."""
    found = []
    run = None
    for t, size, darkest, _mean in polls:
        if darkest < FLASH_DARKEST:
            if run:
                found.append(run)
            run = None
            continue
        run = run or []
        age = AGE_OF_DARKEST.get(darkest)
        # Fully white (age 0) is also the screen before the show and its very last frame.
        if age:
            run.append((t - age / TICKS_PER_SECOND, t, size, age))
    if run:
        found.append(run)
    starts = []
    for run in found:
        if run:
            run.sort()
            starts.append((run[len(run) // 2][0], run))
    return starts


class AudioClock:
    """Frames written to the disk file at a given wall time, from the grabs' file sizes.

    The file grows in steps of its stdio buffer; a straight line fitted to the sizes around
    the moment asked for, raised by half a step, gives the frames the driver had written."""

    def __init__(self, polls, channels):
        self.points = [(t, size) for t, size, _d, _m in polls if size >= 0]
        steps = [b[1] - a[1] for a, b in zip(self.points, self.points[1:]) if b[1] > a[1]]
        self.step = min(steps) if steps else 0
        self.bytes_per_frame = 2 * channels

    def fit(self, points):
        n = len(points)
        mt = sum(t for t, _ in points) / n
        ms = sum(s for _, s in points) / n
        var = sum((t - mt) ** 2 for t, _ in points)
        slope = sum((t - mt) * (s - ms) for t, s in points) / var if var else 0.0
        return mt, ms, slope

    def frames_at(self, t, window=1.5):
        near = [p for p in self.points if abs(p[0] - t) <= window]
        mt, ms, slope = self.fit(near)
        return (ms + slope * (t - mt) + self.step / 2) / self.bytes_per_frame

    def wall_at(self, frames, window=1.5):
        """The wall time at which the file held `frames` frames."""
        _mt, _ms, slope = self.fit(self.points)
        guess = self.points[0][0] + (frames * self.bytes_per_frame - self.points[0][1]) / slope
        for _ in range(3):
            guess += (frames - self.frames_at(guess, window)) * self.bytes_per_frame / slope
        return guess

    def frames_per_second(self):
        return self.fit(self.points)[2] / self.bytes_per_frame


def read_samples(path):
    samples = array.array("h")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def rms(samples):
    return math.sqrt(sum(v * v for v in samples) / len(samples)) if samples else 0.0


def dbfs(value):
    return 20 * math.log10(value / 32768) if value > 0 else -math.inf


def align(disk, reference):
    """The offset of the reference's first frame in the disk file."""
    first_ref = next(i for i, v in enumerate(reference) if v)
    first_disk = next(i for i, v in enumerate(disk) if v)
    window = reference[first_ref:first_ref + 4096]

    def error(offset):
        start = offset + first_ref
        return sum(map(abs, map(operator.sub, disk[start:start + len(window)], window)))

    guess = first_disk - first_ref
    return min(range(max(0, guess - 64), guess + 65), key=error)


def read_positions(path):
    positions, end = {}, None
    with open(path) as f:
        for line in f:
            words = line.split()
            if words[0] == "position":
                positions[int(words[1])] = int(words[2])
            elif words[0] == "end":
                end = int(words[1])
    return positions, end


class Checks:
    def __init__(self):
        self.failures = 0

    def expect(self, ok, what):
        print(("ok:   " if ok else "FAIL: ") + what)
        if not ok:
            self.failures += 1


def check_sound(polls_path, disk_path, reference_path, positions_path, exit_time):
    checks = Checks()
    polls = read_polls(polls_path)
    disk = read_samples(disk_path)
    reference = read_samples(reference_path)
    positions, song_end = read_positions(positions_path)
    clock = AudioClock(polls, 1)

    # The audio: loud enough, and the song itself, frame for frame, from where it started.
    offset = align(disk, reference)
    heard = disk[offset:]
    level = rms(heard)
    checks.expect(dbfs(level) > -40, f"audio RMS {dbfs(level):.1f} dBFS over {len(heard)} frames")
    compared = min(len(heard), len(reference))
    worst = max(map(abs, map(operator.sub, heard[:compared], reference[:compared])))
    checks.expect(worst <= SAME_AUDIO_LSB,
                  f"the disk audio is the song from frame {offset} on: largest difference "
                  f"{worst} LSB over {compared} frames (dither only: at most {SAME_AUDIO_LSB})")

    # Time: the file grew with the wall clock, at the disk driver's pace.
    pace = clock.frames_per_second() / RATE
    checks.expect(DISK_PACE_MIN <= pace <= DISK_PACE_MAX,
                  f"audio written at {pace:.4f} x real time "
                  f"(the disk driver: {DISK_PACE_MIN}..{DISK_PACE_MAX:.4f})")
    audio_start = clock.wall_at(0)
    wall = exit_time - audio_start
    seconds = len(disk) / RATE
    checks.expect(DISK_PACE_MIN <= seconds / wall <= DISK_PACE_MAX,
                  f"{seconds:.2f} s of audio in {wall:.2f} s from the file's first frame to "
                  f"the exit")

    # The part changes: each flash where the audio reached the part's position.
    starts = flashes(polls)
    checks.expect(len(starts) == len(PART_POSITIONS),
                  f"{len(starts)} part starts seen, expected {len(PART_POSITIONS)}")
    for part, ((wall_start, _run), position) in enumerate(zip(starts, PART_POSITIONS)):
        seen = clock.frames_at(wall_start)
        due = offset + positions[position]
        late = (seen - due) / RATE
        checks.expect(abs(late) <= TOLERANCE_SECONDS,
                      f"part {part} began at frame {seen:.0f}, the audio reached position "
                      f"{position} at frame {due}: {late * 1000:+.0f} ms "
                      f"({wall_start - audio_start:.2f} s into the audio)")

    # The end: the last frames written are those of position 48's start, and the program
    # exits right after.
    due_end = offset + positions[END_POSITION]
    last = (len(disk) - due_end) / RATE
    checks.expect(0 <= last <= TOLERANCE_SECONDS,
                  f"the audio stops {last * 1000:+.0f} ms after reaching position "
                  f"{END_POSITION} (the song itself runs on for "
                  f"{(song_end - positions[END_POSITION]) / RATE:.2f} s)")
    exit_late = exit_time - clock.wall_at(due_end)
    checks.expect(0 <= exit_late <= 2 * TOLERANCE_SECONDS,
                  f"the program exited {exit_late * 1000:+.0f} ms after the audio reached "
                  f"position {END_POSITION}")
    print(f"show: {wall:.2f} s of wall time from the first audio frame to the exit, "
          f"{seconds:.2f} s of audio")
    return 1 if checks.failures else 0


def check_stereo(polls_path, disk_path):
    checks = Checks()
    polls = read_polls(polls_path)
    disk = read_samples(disk_path)
    mono_pace = AudioClock(polls, 1).frames_per_second() / RATE
    channels = round(mono_pace)
    checks.expect(channels == 2, f"{mono_pace:.3f} x the bytes per second of mono audio in real "
                                 f"time: {channels} channels")
    left, right = disk[0::2], disk[1::2]
    side = array.array("h", (max(-32768, min(32767, (a - b) // 2)) for a, b in zip(left, right)))
    checks.expect(dbfs(rms(left)) > -40 and dbfs(rms(right)) > -40,
                  f"left {dbfs(rms(left)):.1f} dBFS, right {dbfs(rms(right)):.1f} dBFS")
    checks.expect(rms(side) > 0.1 * max(rms(left), rms(right)),
                  f"left and right differ: their half difference is at "
                  f"{dbfs(rms(side)):.1f} dBFS")
    return 1 if checks.failures else 0


# A recording's file grows in real time, at the sink's clock.
SERVER_PACE_MIN = 0.99
SERVER_PACE_MAX = 1.01
ONE_TICK_SECONDS = 1 / TICKS_PER_SECOND
# A part begins on the first pass that reads its position, its fade counted from the retrace
# tick in which that pass fell; the ticks are not in step with the song's rows, so the fade
# starts up to one tick before the position: every part within one tick of its position means
# one latency for which all the part starts fall in a window one tick wide.
PART_START_SECONDS = ONE_TICK_SECONDS


def seeing_jitter(run):
    """How much the latency of a flash's grabs varied, in seconds: each grab dates the part's
    start from the tick count it shows, which is a whole tick coarse, so a constant latency
    spreads the grabs' dates over less than one tick; the rest of their spread is the time
    from the pass that drew a frame to the grab that saw it, varying (the frame waits for the
    next display refresh, the grab behind the machine's load)."""
    dates = [start for start, _t, _size, _age in run]
    return max(0.0, max(dates) - min(dates) - ONE_TICK_SECONDS)


def locate(recording, reference, frame, guess, radius):
    """Where the recording holds the reference's stretch from `frame` on: the nearest place to
    `guess` (within `radius`) where 1024 frames match to the dither, or None."""
    length = 1024
    window = reference[frame:frame + length]
    for distance in range(radius + 1):
        for at in (guess - distance, guess + distance):
            if at < 0 or at + length > len(recording):
                continue
            if abs(recording[at] - window[0]) > SAME_AUDIO_LSB:
                continue
            if all(abs(a - b) <= SAME_AUDIO_LSB for a, b in zip(recording[at:at + length], window)):
                return at
    return None


def check_server(polls_path, recording_path, reference_path, positions_path,
                 parts=len(PART_POSITIONS)):
    """The show through a sound server: the picture follows the music that reaches the sink.

    The recording's wall-time line carries the server's own latencies (the sink renders ahead,
    the monitor delivers late), the same for the whole run; the picture must keep to one
    offset from it, each part within one tick of it: all part starts within a window one tick
    wide, and no wider than what the grabs' own latency is seen to vary (seeing_jitter). Each
    position is found in the recording itself, so that a moment the server dropped or
    repeated moves only what follows it; such moments are told."""
    checks = Checks()
    polls = read_polls(polls_path)
    recording = read_samples(recording_path)
    reference = read_samples(reference_path)
    positions, _song_end = read_positions(positions_path)
    # An idle null sink's monitor delivers nothing: the file begins to grow with the music.
    clock = AudioClock([p for p in polls if p[1] > 0], 1)
    pace = clock.frames_per_second() / RATE
    checks.expect(SERVER_PACE_MIN <= pace <= SERVER_PACE_MAX,
                  f"recorded at {pace:.4f} x real time")

    offset = align(recording, reference)
    found = {}
    shift = 0
    wanted = PART_POSITIONS[:parts]
    if parts == len(PART_POSITIONS):
        wanted = wanted + [END_POSITION - 1]  # the music plays to the end
    for position in wanted:
        # Just after the position's start: its first frames may still ring with the last.
        for tenths in range(1, 6):
            frame = positions[position] + tenths * RATE // 10
            at = locate(recording, reference, frame, offset + frame + shift, RATE // 2)
            if at is not None:
                break
        checks.expect(at is not None, f"the recording holds the song at position {position}")
        if at is None:
            continue
        moved = at - (offset + frame) - shift
        if moved:
            print(f"note: the recording moved by {moved * 1000 / RATE:+.1f} ms before position "
                  f"{position} (audio the server dropped or repeated, or a stretch the song "
                  f"repeats)")
        shift = at - (offset + frame)
        found[position] = at - (frame - positions[position])

    starts = flashes(polls)
    checks.expect(len(starts) == parts, f"{len(starts)} part starts seen, expected {parts}")
    lates = []
    for part, ((wall_start, run), position) in enumerate(zip(starts, PART_POSITIONS[:parts])):
        if position in found:
            late = (clock.frames_at(wall_start) - found[position]) / RATE
            lates.append((late, part, position, seeing_jitter(run)))
    if lates:
        latency = sorted(lates)[len(lates) // 2][0]
        checks.expect(abs(latency) <= TOLERANCE_SECONDS,
                      f"the picture keeps {latency * 1000:+.0f} ms from the recording")
        for late, part, position, jitter in lates:
            print(f"part {part} began {(late - latency) * 1000:+.1f} ms from the recording's "
                  f"position {position}, as seen by grabs whose latency varied by "
                  f"{jitter * 1000:.1f} ms")
        earliest, latest = min(lates), max(lates)
        seeing = max(earliest[3], latest[3])
        window = latest[0] - earliest[0]
        checks.expect(window <= PART_START_SECONDS + seeing,
                      f"the part starts fall within {window * 1000:.1f} ms (part "
                      f"{earliest[1]} the earliest, {latest[1]} the latest; allowed: one tick, "
                      f"{PART_START_SECONDS * 1000:.1f} ms, and the {seeing * 1000:.1f} ms "
                      f"their grabs varied by)")
    return 1 if checks.failures else 0


def main(argv):
    command = argv[1]
    if command == "flashes":
        for wall, _run in flashes(read_polls(argv[2])):
            print(f"{wall:.4f}")
        return 0
    if command == "sound":
        return check_sound(argv[2], argv[3], argv[4], argv[5], float(argv[6]))
    if command == "stereo":
        return check_stereo(argv[2], argv[3])
    if command == "server":
        return check_server(argv[2], argv[3], argv[4], argv[5], *map(int, argv[6:7]))
    sys.exit(f"show_timeline: unknown command {command}")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
