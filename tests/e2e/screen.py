"""Reading the virtual display and driving it through X."""
import os
import subprocess

from harness import artifacts_dir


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
