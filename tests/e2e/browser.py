"""The default browser as the end-to-end tests see it: a recorder.

Under Wine, the shell opens http and https addresses with winebrowser.exe
(HKCR\\https\\shell\\open\\command), which starts the Unix program named by
HKCU\\Software\\Wine\\WineBrowser "Browsers" with the address as its last
argument. RecordingBrowser points that value at a small script of its own
that appends each address to a file, so a test learns exactly what the
program asked the shell to open, and no real browser ever starts:

    from browser import RecordingBrowser, visit

    browser = RecordingBrowser()
    self.addCleanup(browser.stop)
    ...  # the program opens an address
    address = browser.wait_for_address()  # as Wine hands it on: blanks come as %20
    page = visit("127.0.0.1", 53682, "/some/path?x=1")  # as the browser would

visit plays the browser's part once the address leads back to the program.
"""
import os
import shutil
import socket
import tempfile
import time

from harness import reg_delete, wine

KEY = r"HKCU\Software\Wine\WineBrowser"
VALUE = "Browsers"

# The address is the last argument; it goes to the log as one line in one
# appending write, so a reader never sees half of it.
SCRIPT = """#!/bin/sh
for a in "$@"; do last=$a; done
printf '%s\\n' "$last" >>"{log}"
"""


class RecordingBrowser:
    """Records the addresses Wine's shell hands to the browser, oldest first."""

    def __init__(self):
        # Winebrowser splits the value at blanks and commas: the folder has neither.
        self._dir = tempfile.mkdtemp(prefix="virtak-browser-")
        self._log = os.path.join(self._dir, "opened.txt")
        self._script = os.path.join(self._dir, "browser.sh")
        with open(self._script, "w", encoding="utf-8") as f:
            f.write(SCRIPT.format(log=self._log))
        os.chmod(self._script, 0o755)
        r = wine(["reg", "add", KEY, "/v", VALUE, "/d", self._script, "/f"])
        if r.returncode != 0:
            self.stop()
            raise RuntimeError(f"could not set the browser: {r.stderr}")

    def addresses(self):
        """Every address opened so far."""
        try:
            with open(self._log, encoding="utf-8") as f:
                text = f.read()
        except FileNotFoundError:
            return []
        # A line still without its end is still being written.
        return text.split("\n")[:-1]

    def wait_for_address(self, count=1, timeout=20):
        """The count-th address opened, waiting for it; AssertionError when none comes in time."""
        deadline = time.monotonic() + timeout
        while True:
            found = self.addresses()
            if len(found) >= count:
                return found[count - 1]
            if time.monotonic() >= deadline:
                raise AssertionError(f"the browser was asked to open {len(found)} addresses, not {count}: {found}")
            time.sleep(0.1)

    def clear(self):
        try:
            os.remove(self._log)
        except FileNotFoundError:
            pass

    def stop(self):
        """Gives the prefix back its default browser setting; safe to call twice."""
        if self._dir:
            reg_delete(KEY, VALUE)
            shutil.rmtree(self._dir, ignore_errors=True)
            self._dir = None


class Page:
    """One answer as a browser receives it."""

    def __init__(self, raw, closed_cleanly):
        self.raw = raw
        self.closed_cleanly = closed_cleanly  # the server ended the connection without a reset
        head, _, self.body = raw.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        self.status_line = lines[0]
        parts = self.status_line.split(" ", 2)
        self.status = int(parts[1]) if len(parts) > 1 and parts[1].isdigit() else None
        self.headers = [tuple(p.strip() for p in line.split(":", 1)) for line in lines[1:] if ":" in line]

    def header(self, name):
        for k, v in self.headers:
            if k.lower() == name.lower():
                return v
        return None

    def text(self):
        return self.body.decode("utf-8")


def visit(host, port, target, timeout=30, pause_after=None):
    """Sends a browser's GET for `target` and reads the answer until the server
    closes the connection. With pause_after, the request goes out in two
    pieces: its first pause_after bytes, a short pause, the rest.
    ConnectionRefusedError when nothing listens."""
    family = socket.AF_INET6 if ":" in host else socket.AF_INET
    with socket.socket(family, socket.SOCK_STREAM) as s:
        s.settimeout(timeout)
        s.connect((host, port))
        name = f"[{host}]" if family == socket.AF_INET6 else host
        request = (f"GET {target} HTTP/1.1\r\nHost: {name}:{port}\r\n"
                   "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64)\r\n"
                   "Accept: text/html,application/xhtml+xml,*/*;q=0.8\r\nAccept-Language: ko-KR,ko;q=0.9\r\n"
                   "Connection: keep-alive\r\n\r\n").encode("ascii")
        if pause_after:
            s.sendall(request[:pause_after])
            time.sleep(0.3)
            request = request[pause_after:]
        s.sendall(request)
        raw, clean = b"", True
        while True:
            try:
                piece = s.recv(65536)
            except ConnectionResetError:
                clean = False
                break
            if not piece:
                break
            raw += piece
        return Page(raw, clean)
