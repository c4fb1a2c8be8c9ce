"""Screen pictures read in Python: one capture of the display, pixels by
screen coordinates, and the few measurements the tests make on them (runs of
pixels of a colour, exact comparison of two regions)."""
import os
import subprocess

from harness import artifacts_dir


class Picture:
    """A rectangle of the screen as RGB pixels, addressed in screen coordinates."""

    def __init__(self, left, top, width, height, data):
        self.left, self.top, self.width, self.height = left, top, width, height
        self._data = data

    @classmethod
    def grab(cls, left, top, width, height, keep=None):
        """Captures the rectangle; with `keep`, the whole screen is also saved
        under that name among the test artifacts."""
        if keep:
            path = os.path.join(artifacts_dir(), keep)
            subprocess.run(["import", "-window", "root", path], check=True, timeout=60)
            args = ["convert", path]
        else:
            args = ["import", "-window", "root"]
        args += ["-crop", f"{width}x{height}+{left}+{top}", "+repage", "-depth", "8", "ppm:-"]
        raw = subprocess.run(args, check=True, capture_output=True, timeout=60).stdout
        # P6 header: magic, width, height, maximum value, then the samples.
        fields, pos = [], 0
        while len(fields) < 4:
            while raw[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not raw[end:end + 1].isspace():
                end += 1
            fields.append(raw[pos:end])
            pos = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise ValueError(f"unexpected picture header {fields}")
        w, h = int(fields[1]), int(fields[2])
        data = raw[pos + 1:pos + 1 + 3 * w * h]
        if (w, h) != (width, height) or len(data) != 3 * w * h:
            raise ValueError(f"captured {w}x{h}, wanted {width}x{height}")
        return cls(left, top, w, h, data)

    def __eq__(self, other):
        return (self.left, self.top, self.width, self.height, self._data) == (
            other.left, other.top, other.width, other.height, other._data)

    def at(self, x, y):
        i = 3 * ((y - self.top) * self.width + (x - self.left))
        return tuple(self._data[i:i + 3])

    def region(self, left, top, right, bottom):
        """The pixels of [left, right) x [top, bottom), row by row, as bytes."""
        out = bytearray()
        for y in range(top, bottom):
            i = 3 * ((y - self.top) * self.width + (left - self.left))
            out += self._data[i:i + 3 * (right - left)]
        return bytes(out)

    def count(self, left, top, right, bottom, test):
        return sum(1 for y in range(top, bottom) for x in range(left, right) if test(self.at(x, y)))

    def rows(self, left, top, right, bottom, test):
        """The ys in [top, bottom) where some pixel of [left, right) passes `test`."""
        return [y for y in range(top, bottom) if any(test(self.at(x, y)) for x in range(left, right))]

    def columns(self, left, top, right, bottom, test):
        """The xs in [left, right) where some pixel of [top, bottom) passes `test`."""
        return [x for x in range(left, right) if any(test(self.at(x, y)) for y in range(top, bottom))]


def runs(values, gap=1):
    """Sorted integers grouped into (first, last) runs; neighbours at most
    `gap` apart belong to one run."""
    out = []
    for v in sorted(values):
        if out and v - out[-1][1] <= gap:
            out[-1][1] = v
        else:
            out.append([v, v])
    return [tuple(r) for r in out]


def like(colour, tolerance=3):
    """A pixel test: every channel within `tolerance` of `colour`."""
    return lambda p: all(abs(a - b) <= tolerance for a, b in zip(p, colour))


def brighter(level):
    """A pixel test: the mean of the channels above `level` (0 to 255)."""
    return lambda p: sum(p) / 3 > level


def differs(colour, tolerance=24):
    """A pixel test: some channel further than `tolerance` from `colour` (ink on a background)."""
    return lambda p: any(abs(a - b) > tolerance for a, b in zip(p, colour))
