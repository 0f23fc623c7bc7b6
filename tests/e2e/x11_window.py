#!/usr/bin/env python3
"""Looks at the show's window in an X server, as a user would: through libX11 itself.

  x11_window.py size WINDOW             prints the window's width and height
  x11_window.py place WINDOW            prints the window's place on the screen and its size:
                                        "X Y WIDTH HEIGHT"
  x11_window.py pointer WINDOW          prints "hidden" when the pointer the X server shows
                                        now (over WINDOW, if the pointer is there) is fully
                                        transparent, else "shown"
  x11_window.py idle-pointer WINDOW X Y SECONDS
                                        moves the pointer to X,Y on the screen, then watches it
                                        for SECONDS: prints "shown S hidden H", the seconds after
                                        the move at which it was first seen shown and then first
                                        hidden ("-" for never); exit status 1 when it showed
                                        again after hiding, though it did not move
  x11_window.py close WINDOW            presses the window's close button (WM_DELETE_WINDOW,
                                        what a window manager sends)
  x11_window.py close-button WINDOW     prints "X Y", the middle of the close button of the
                                        topmost title bar drawn inside WINDOW (a Wayland
                                        compositor's output, where the client draws its own
                                        decorations: libdecor's dark bar with light buttons
                                        at its right end); exit status 1 when there is none
  x11_window.py watch WINDOW SECONDS MIN_EXACT [SAVE.ppm]
                                        grabs the window again and again until a grab shows a
                                        picture that fills its 4:3 area; checks every grab
  x11_window.py poll WINDOW INTERVAL OUT [FILE]
                                        (WINDOW may be name:TITLE: the first window of that
                                        title, waited for, so that polling can be set up before
                                        the program starts and misses none of its first frames)
                                        grabs the picture area every INTERVAL seconds until the
                                        window goes away; writes one line per grab to OUT:
                                        "WALL_TIME FILE_SIZE DARKEST MEAN GRAB_SECONDS" (wall
                                        time in seconds since the epoch and FILE's size in
                                        bytes (-1 without FILE) just before the grab, the
                                        darkest colour component of the area and its mean,
                                        0..255, and how long the grab took). One XGetImage and
                                        C-speed byte scans per grab: keep the window small for
                                        20 grabs a second.

What a grab must show, in a window of any size W×H:
- the 4:3 area of the window (centred, as wide or as tall as the window) holds the picture;
  every pixel outside it is exactly black;
- the picture's colours come from one palette the show can upload: the 252 colours of the
  colour cube at one fade level (0..128), each 6-bit DAC value c shown as (c << 2) | (c >> 4).
  The smooth scaling step blends neighbouring colours at pixel edges, so only a share
  MIN_EXACT of the area's pixels must be exact colours of that palette.
A grab proves the picture's place and size when the area's four edges are not black.
Grabs before the first valid one are not counted (the window may not have been drawn yet);
after it, every grab must pass. Exit status 0 when a proving grab came in time and a later
grab shows that the picture moves (the window is not stuck on one frame).
"""
import ctypes
import ctypes.util
import sys
import time
from collections import Counter

# The colour cube's component levels and the fade rule of the palette upload.
LEVELS = [0, 60, 116, 168, 208, 236, 248]
FADE_NONE = 64
FADE_WHITE = 128


def faded(c, level):
    if level < FADE_NONE:
        return (c * level) >> 6
    if level > FADE_NONE:
        return c + (((255 - c) * (level - FADE_NONE)) >> 6)
    return c


def shown(c8):
    d = c8 >> 2  # the DAC keeps 6 bits
    return (d << 2) | (d >> 4)


def palette(level):
    colours = set()
    for v in range(252):
        r, g, b = v // 36, (v % 36) // 6, v % 6
        colours.add(tuple(shown(faded(LEVELS[n], level)) for n in (r, g, b)))
    colours.add((shown(faded(0, level)),) * 3)  # entries 252..254
    colours.add((0, 0, 0))  # entry 255 is never uploaded
    return colours


# Each colour a palette can show, with the fade levels whose palette shows it.
LEVELS_SHOWING = {}
for _level in range(FADE_WHITE + 1):
    for _colour in palette(_level):
        LEVELS_SHOWING.setdefault(_colour, []).append(_level)


def picture_area(width, height):
    w, h = width, width * 3 // 4
    if h > height:
        w, h = height * 4 // 3, height
    return (width - w) // 2, (height - h) // 2, w, h


# --- libX11 through ctypes -------------------------------------------------------------------
x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                             ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_int,
                             ctypes.c_int]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                      ctypes.c_int, ctypes.c_int, ctypes.c_void_p,
                                      ctypes.c_void_p, ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 4
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]

ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
x11_errors = []


@ERROR_HANDLER
def on_x_error(_display, _event):
    # A window that changes size or goes away during a grab: that grab is skipped.
    x11_errors.append(1)
    return 0


x11.XSetErrorHandler.argtypes = [ERROR_HANDLER]
x11.XSetErrorHandler(on_x_error)


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


def open_display():
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("x11_window: cannot open the X display")
    return display


def window_size(display, window):
    root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
    w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    if not x11.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(x),
                            ctypes.byref(y), ctypes.byref(w), ctypes.byref(h),
                            ctypes.byref(border), ctypes.byref(depth)):
        return None
    return w.value, h.value


def window_place(display, window):
    size = window_size(display, window)
    if not size:
        return None
    x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
    root = x11.XDefaultRootWindow(display)
    if not x11.XTranslateCoordinates(display, window, root, 0, 0, ctypes.byref(x),
                                     ctypes.byref(y), ctypes.byref(child)):
        return None
    return x.value, y.value, size[0], size[1]


class XFixesCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort),
                ("yhot", ctypes.c_ushort), ("cursor_serial", ctypes.c_ulong),
                ("pixels", ctypes.POINTER(ctypes.c_ulong)), ("atom", ctypes.c_ulong),
                ("name", ctypes.c_char_p)]


XFIXES = []


def pointer_hidden(display):
    if not XFIXES:
        xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
        xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(XFixesCursorImage)
        xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        XFIXES.append(xfixes)
    image = XFIXES[0].XFixesGetCursorImage(display)
    if not image:
        sys.exit("x11_window: the X server does not show its cursor image")
    cursor = image.contents
    # Each pixel is ARGB in the low 32 bits of an unsigned long.
    opaque = any((cursor.pixels[i] >> 24) & 0xFF for i in range(cursor.width * cursor.height))
    x11.XFree(image)
    return not opaque


def idle_pointer(display, x, y, seconds):
    root = x11.XDefaultRootWindow(display)
    x11.XWarpPointer(display, 0, root, 0, 0, 0, 0, x, y)
    x11.XSync(display, 0)
    moved = time.time()
    shown_at = hidden_at = None
    while time.time() - moved < seconds:
        since = time.time() - moved
        if not pointer_hidden(display):
            if hidden_at is not None:
                print(f"shown again {since:.2f} s after the move, {hidden_at:.2f} s after hiding")
                return 1
            if shown_at is None:
                shown_at = since
        elif shown_at is not None and hidden_at is None:
            hidden_at = since
        time.sleep(0.02)
    print("shown", "-" if shown_at is None else f"{shown_at:.2f}",
          "hidden", "-" if hidden_at is None else f"{hidden_at:.2f}")
    return 0


def shift_of(mask):
    return (mask & -mask).bit_length() - 1


def grab(display, window):
    """The window's pixels as rows of 0xRRGGBB values, or None."""
    size = window_size(display, window)
    if not size:
        return None
    width, height = size
    pointer = x11.XGetImage(display, window, 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
    x11.XSync(display, 0)
    if not pointer:
        return None
    image = XImage.from_address(pointer)
    if image.bits_per_pixel != 32 or image.width != width or image.height != height:
        x11.XFree(image.data)
        x11.XFree(pointer)
        sys.exit("x11_window: expected a 32-bit TrueColor visual")
    raw = ctypes.string_at(image.data, image.bytes_per_line * height)
    order = "little" if image.byte_order == 0 else "big"
    masks = [(image.red_mask, shift_of(image.red_mask)),
             (image.green_mask, shift_of(image.green_mask)),
             (image.blue_mask, shift_of(image.blue_mask))]
    x11.XFree(image.data)
    x11.XFree(pointer)
    view = memoryview(raw)
    native = view.cast("I") if order == sys.byteorder else None
    stride = image.bytes_per_line // 4
    rows = []
    for y in range(height):
        row = native[y * stride:y * stride + width] if native else [
            int.from_bytes(raw[4 * (y * stride + x):4 * (y * stride + x) + 4], order)
            for x in range(width)]
        rows.append(row)

    def rgb(pixel):
        return tuple(((pixel & m) >> s) & 0xFF for m, s in masks)

    return width, height, rows, rgb


# libdecor's title bar of a focused window: a solid dark band, its buttons' glyphs light on it.
TITLE_BAR_DARKEST = 24
TITLE_BAR_MIN_WIDTH = 100
GLYPH_LIGHTEST = 160
# The close button is the last of the bar's buttons: its glyph lies in this many pixels
# from the bar's right end, within the bar's first rows.
CLOSE_BUTTON_REACH = 40
TITLE_BAR_ROWS = 20


def close_button(display, window):
    """The middle of the topmost title bar's close glyph, as (x, y) in the window, or None."""
    shot = grab(display, window)
    if not shot:
        return None
    width, height, rows, rgb = shot

    def dark(pixel):
        return max(rgb(pixel)) <= TITLE_BAR_DARKEST

    for y in range(height):
        row = rows[y]
        x = 0
        while x < width:
            if not dark(row[x]):
                x += 1
                continue
            start = x
            while x < width and dark(row[x]):
                x += 1
            # A bar across the whole output is the shell's panel, not a window's.
            if x - start < TITLE_BAR_MIN_WIDTH or (start == 0 and x == width):
                continue
            glyph = [(gx, gy) for gy in range(y, min(height, y + TITLE_BAR_ROWS))
                     for gx in range(max(start, x - CLOSE_BUTTON_REACH), x)
                     if min(rgb(rows[gy][gx])) >= GLYPH_LIGHTEST]
            if not glyph:
                continue
            xs = [gx for gx, _ in glyph]
            ys = [gy for _, gy in glyph]
            return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2
    return None


def check(shot, min_exact):
    """(problem or None, proves geometry, description, the picture's colour counts)"""
    width, height, rows, rgb = shot
    ax, ay, aw, ah = picture_area(width, height)
    outside = Counter()
    inside = Counter()
    for y, row in enumerate(rows):
        if ay <= y < ay + ah:
            outside.update(row[:ax])
            outside.update(row[ax + aw:])
            inside.update(row[ax:ax + aw])
        else:
            outside.update(row)
    colour_of = {}
    for pixel in set(outside) | set(inside):
        colour_of[pixel] = rgb(pixel)
    bars = sum(n for p, n in outside.items() if colour_of[p] != (0, 0, 0))
    if bars:
        return (f"{bars} pixels outside the 4:3 area {aw}x{ah}+{ax}+{ay} are not black",
                False, "", inside)
    total = aw * ah
    exact = [0] * (FADE_WHITE + 1)
    for p, n in inside.items():
        for level in LEVELS_SHOWING.get(colour_of[p], ()):
            exact[level] += n
    best_exact = max(exact)
    levels = [level for level, n in enumerate(exact) if n == best_exact]
    share = best_exact / total if total else 0
    description = (f"{width}x{height} window, picture {aw}x{ah}+{ax}+{ay}, "
                   f"{len(inside)} colours, {share:.0%} exact in the palette at fade level "
                   + (f"{levels[0]}" if len(levels) == 1 else f"{levels[0]}..{levels[-1]}"
                      f" ({len(levels)} levels match)"))
    if share < min_exact:
        return (f"only {share:.1%} of the picture are palette colours ({description})",
                False, "", inside)
    black = next(p for p in colour_of if colour_of[p] == (0, 0, 0)) if any(
        c == (0, 0, 0) for c in colour_of.values()) else None

    def lit(pixels):
        return any(p != black for p in pixels)

    edges = [rows[ay][ax:ax + aw], rows[ay + ah - 1][ax:ax + aw],
             [rows[y][ax] for y in range(ay, ay + ah)],
             [rows[y][ax + aw - 1] for y in range(ay, ay + ah)]]
    return None, all(lit(e) for e in edges), description, inside


def save_ppm(shot, path):
    width, height, rows, rgb = shot
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(bytes(c for row in rows for p in row for c in rgb(p)))


MOVING_SECONDS = 2  # the show's picture or palette changes well within this


def watch(display, window, seconds, min_exact, save):
    deadline = time.time() + seconds
    started = False
    proof = None
    while time.time() < deadline:
        shot = grab(display, window)
        if shot is None:
            continue
        problem, proves, description, picture = check(shot, min_exact)
        if problem:
            if started:
                print(f"FAIL: {problem}")
                if save:
                    save_ppm(shot, save)
                return 1
            continue
        started = True
        if proof is None and proves:
            print(f"picture at {time.time():.3f}: {description}")
            if save:
                save_ppm(shot, save)
            proof = picture
            deadline = time.time() + MOVING_SECONDS
        elif proof is not None and picture != proof:
            print(f"the picture moves: {description}")
            return 0
    if proof is not None:
        print(f"FAIL: the picture stood still for {MOVING_SECONDS} s")
    else:
        print(f"FAIL: no grab within {seconds} s showed a picture filling its 4:3 area"
              + ("" if started else " (and none was valid)"))
    return 1


def area_levels(display, window):
    """(darkest component, mean component) of the window's 4:3 picture area, or None."""
    size = window_size(display, window)
    if not size:
        return None
    ax, ay, aw, ah = picture_area(*size)
    if aw <= 0 or ah <= 0:
        return None
    pointer = x11.XGetImage(display, window, ax, ay, aw, ah, ALL_PLANES, Z_PIXMAP)
    x11.XSync(display, 0)
    if not pointer:
        return None
    image = XImage.from_address(pointer)
    raw = ctypes.string_at(image.data, image.bytes_per_line * image.height)
    if image.bits_per_pixel != 32 or image.bytes_per_line != 4 * image.width:
        x11.XFree(image.data)
        x11.XFree(pointer)
        sys.exit("x11_window: expected a 32-bit TrueColor visual without row padding")
    # The byte of each 8-bit component within a pixel, from its mask and the byte order.
    offsets = []
    for mask in (image.red_mask, image.green_mask, image.blue_mask):
        byte = shift_of(mask) // 8
        offsets.append(byte if image.byte_order == 0 else 3 - byte)
    x11.XFree(image.data)
    x11.XFree(pointer)
    planes = [raw[o::4] for o in offsets]
    darkest = min(min(p) for p in planes)
    mean = sum(sum(p) for p in planes) / (3 * aw * ah)
    return darkest, mean


def poll(display, window, interval, out, watched):
    import os

    def watched_size():
        try:
            return os.stat(watched).st_size if watched else -1
        except OSError:
            return -1

    gone_since = None
    with open(out, "w") as log:
        while True:
            # The file's size just before the grab is what had been written when the picture
            # was taken; the time after the grab bounds how stale that pairing can be.
            started = time.time()
            size = watched_size()
            levels = area_levels(display, window)
            finished = time.time()
            if levels is None:
                # The window is closed for good once grabs have failed for a while.
                gone_since = gone_since or started
                if started - gone_since > 1.0:
                    return 0
            else:
                gone_since = None
                log.write(f"{started:.4f} {size} {levels[0]} {levels[1]:.1f} "
                          f"{finished - started:.4f}\n")
                log.flush()
            time.sleep(max(0.0, interval - (time.time() - started)))


def close(display, window):
    event = XEvent()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.l[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.l[1] = 0  # CurrentTime
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)


def find_window(display, title):
    """The first window named title, the root's children first (a window manager puts a
    frame between); waits until there is one."""

    def children_of(window):
        root_return, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not x11.XQueryTree(display, window, ctypes.byref(root_return), ctypes.byref(parent),
                              ctypes.byref(children), ctypes.byref(count)):
            return []
        found = [children[i] for i in range(count.value)]
        if children:
            x11.XFree(children)
        return found

    def named(window):
        name = ctypes.c_char_p()
        if not x11.XFetchName(display, window, ctypes.byref(name)) or not name.value:
            return False
        matches = name.value.decode(errors="replace") == title
        x11.XFree(name)
        return matches

    root = x11.XDefaultRootWindow(display)
    while True:
        level = children_of(root)
        for _depth in range(3):
            hit = next((w for w in level if named(w)), None)
            if hit:
                return hit
            level = [c for w in level for c in children_of(w)]
        time.sleep(0.005)


def printed(found):
    """Prints what a look found, as numbers on one line: status 0, or 1 when it found nothing."""
    if not found:
        return 1
    print(*found)
    return 0


def main(argv):
    command = argv[1]
    display = open_display()
    window = (find_window(display, argv[2][5:]) if argv[2].startswith("name:")
              else int(argv[2], 0))
    try:
        if command == "size":
            return printed(window_size(display, window))
        if command == "place":
            return printed(window_place(display, window))
        if command == "pointer":
            print("hidden" if pointer_hidden(display) else "shown")
            return 0
        if command == "idle-pointer":
            return idle_pointer(display, int(argv[3]), int(argv[4]), float(argv[5]))
        if command == "poll":
            return poll(display, window, float(argv[3]), argv[4],
                        argv[5] if len(argv) > 5 else None)
        if command == "close":
            close(display, window)
            return 0
        if command == "close-button":
            return printed(close_button(display, window))
        if command == "watch":
            return watch(display, window, float(argv[3]), float(argv[4]),
                         argv[5] if len(argv) > 5 else None)
        sys.exit(f"x11_window: unknown command {command}")
    finally:
        x11.XCloseDisplay(display)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
