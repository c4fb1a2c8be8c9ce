"""Reading the virtual display and driving it through X."""
import os
import subprocess
import time

from harness import artifacts_dir, wait_until


def xdotool(*args):
    return subprocess.run(["xdotool"] + list(args), capture_output=True, text=True, timeout=30)


def focus_window(title):
    """Gives the input focus to the shown window titled exactly `title`; False when none shows."""
    ids = xdotool("search", "--onlyvisible", "--name", f"^{title}$").stdout.split()
    if ids:
        xdotool("windowfocus", "--sync", ids[0])
    return bool(ids)


def screenshot(name):
    """Saves the whole screen among the test artifacts; returns its path."""
    path = os.path.join(artifacts_dir(), name)
    subprocess.run(["import", "-window", "root", path], check=True, timeout=60)
    return path


def screenshot_when(name, ready, timeout=20):
    """Takes screenshots until ready(shot) holds, for at most `timeout`
    seconds; returns the last one either way, so that the caller's checks
    say what is missing."""
    shots = []
    wait_until(lambda: shots.append(screenshot(name)) or ready(shots[-1]), timeout, interval=0.2)
    return shots[-1]


def same_picture(a, b):
    """Whether two screenshots hold the same pixels."""
    return subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True,
                          timeout=60).returncode == 0


def settled_screenshot(name, timeout=15):
    """A screenshot taken once the screen stopped changing (two in a row
    alike), or the last one when the time is up."""
    last = screenshot("settling_" + name)
    deadline = time.monotonic() + timeout
    while True:
        time.sleep(0.2)
        shot = screenshot(name)
        if same_picture(last, shot) or time.monotonic() > deadline:
            return shot
        os.replace(shot, last)


def pixel(shot, x, y):
    out = subprocess.run(["convert", shot, "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                         capture_output=True, text=True, timeout=30).stdout
    rgb = out.splitlines()[-1].split("(")[1].split(")")[0].split(",")
    return tuple(int(float(v)) for v in rgb[:3])


def brightest(shot, x, y, w, h):
    """The highest grey level (0 to 1) in the rectangle."""
    out = subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "gray",
                          "-format", "%[fx:maxima]", "info:"], capture_output=True, text=True, timeout=30).stdout
    return float(out)


def near(a, b, tolerance=3):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def click(x, y, pause=0.15):
    """Moves the pointer to (x, y) and clicks there, with pauses so that the
    program's frames see the hover, the press and the release apart."""
    xdotool("mousemove", str(x), str(y))
    time.sleep(pause)
    xdotool("mousedown", "1")
    time.sleep(0.08)
    xdotool("mouseup", "1")
    time.sleep(pause)


def scroll(x, y, clicks=5, up=False):
    """Turns the wheel over (x, y)."""
    xdotool("mousemove", str(x), str(y))
    time.sleep(0.1)
    for _ in range(clicks):
        xdotool("click", "4" if up else "5")
        time.sleep(0.05)


def pixel_line(shot, x, y, length, vertical=False):
    """The RGB pixels of a horizontal (or vertical) line starting at (x, y)."""
    size = f"1x{length}" if vertical else f"{length}x1"
    out = subprocess.run(["convert", shot, "-crop", f"{size}+{x}+{y}", "+repage", "-depth", "8", "txt:-"],
                         capture_output=True, text=True, timeout=60).stdout
    pixels = []
    for line in out.splitlines()[1:]:
        rgb = line.split("(")[1].split(")")[0].split(",")
        pixels.append(tuple(int(float(v)) for v in rgb[:3]))
    return pixels


def runs(pixels, colour, tolerance=3, min_length=1):
    """(start, end) offsets of the stretches of `pixels` near `colour`."""
    found, start = [], None
    for i, p in enumerate(list(pixels) + [None]):
        hit = p is not None and near(p, colour, tolerance)
        if hit and start is None:
            start = i
        elif not hit and start is not None:
            if i - start >= min_length:
                found.append((start, i))
            start = None
    return found


def region_pixels(shot, x, y, w, h):
    """Rows of RGB pixels of a rectangle of the screenshot."""
    out = subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "txt:-"],
                         capture_output=True, text=True, timeout=60).stdout
    rows = [[None] * w for _ in range(h)]
    for line in out.splitlines()[1:]:
        where, _, rest = line.partition(":")
        px, py = (int(v) for v in where.split(","))
        rgb = rest.split("(")[1].split(")")[0].split(",")
        rows[py][px] = tuple(int(float(v)) for v in rgb[:3])
    return rows


def ink_columns(shot, x, y, w, h, background, tolerance=24):
    """(first, last) column offsets in the rectangle holding a pixel unlike
    `background` (text drawn on it), or None when there is none."""
    rows = region_pixels(shot, x, y, w, h)
    cols = [i for i in range(w) if any(row[i] is not None and not near(row[i], background, tolerance) for row in rows)]
    return (cols[0], cols[-1]) if cols else None
