"""A base for tests of the running program's search bar over a fixture folder."""
import os
import shutil
import struct

from harness import VirtakTestCase, drive_c, winprobe, read_status, wait_until, write_config
from screen import focus_window, settled_screenshot, xdotool
from window_facts import BAR_HEIGHT, RESULTS_HEIGHT, SEARCH_TITLE, SEARCH_WIDTH

TITLE = SEARCH_TITLE
BACKGROUND = (24, 24, 25)  # (30, 30, 32) at alpha 200, as stored
ACCENT = (10, 95, 214)


class SearchBarTestCase(VirtakTestCase):
    """Indexes only FOLDER (under C:), holding ENTRIES entries (None: any)."""
    FOLDER = ""
    ENTRIES = None
    SETTINGS = {}

    @classmethod
    def root(cls):
        return drive_c(cls.FOLDER)

    @classmethod
    def root_win(cls):
        return "C:\\" + cls.FOLDER

    @classmethod
    def make_fixture(cls, root):
        raise NotImplementedError

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        shutil.rmtree(cls.root(), ignore_errors=True)
        os.makedirs(cls.root())
        cls.make_fixture(cls.root())

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root(), ignore_errors=True)

    def setUp(self):
        super().setUp()
        self.write_config()

    def write_config(self, **settings):
        write_config([self.root_win()], **{"online": False, **self.SETTINGS, **settings})

    def indexed(self):
        status = read_status() or {}
        roots = status.get("roots") or []
        if self.ENTRIES is None:
            done = bool(roots) and roots[0][0] == self.root_win()
        else:
            done = roots == [[self.root_win(), self.ENTRIES]]
        return done and not status["indexing"]

    def start_main(self):
        """Starts the program and waits until the fixture is indexed."""
        main = super().start_main()
        self.assertTrue(wait_until(self.indexed, 60), read_status())
        return main

    def placement(self):
        """Where the bar shows: centred, 22% down the work area."""
        code, info = winprobe("workarea")
        self.assertEqual(code, 0, info)
        left, top, right, bottom = info["work"]
        factor = struct.unpack("f", struct.pack("f", 0.22))[0]
        x = left + int((right - left - SEARCH_WIDTH) / 2)
        y = top + int(struct.unpack("f", struct.pack("f", (bottom - top) * factor))[0])
        return x, y

    def window(self):
        return winprobe("find", "-", TITLE)[1]

    def client_height(self):
        return winprobe("client", "-", TITLE)[1]["client"][1]

    def assert_shown_at(self, how, at):
        info = self.wait_window(title=TITLE, state="visible")
        x, y = at
        self.assertEqual(info["rect"], [x, y, x + SEARCH_WIDTH, y + BAR_HEIGHT], how)

    def focus_bar(self):
        self.assertTrue(focus_window(TITLE), "no X window for the bar")

    def wait_height(self, height):
        self.assertTrue(wait_until(lambda: self.client_height() == height, 30), self.client_height())

    def type_query(self, text):
        """Types into the focused bar and waits until the results show and
        stop changing; returns that screenshot."""
        xdotool("type", "--delay", "40", text)
        self.wait_height(RESULTS_HEIGHT)
        return settled_screenshot("search_typed.png")

    def summon(self, focus=False):
        """Shows the bar by the hot key; returns its top-left corner."""
        winprobe("keys", "ctrl+space")
        info = self.wait_window(title=TITLE, state="visible")
        if focus:
            self.focus_bar()
        return info["rect"][0], info["rect"][1]

    def dismiss(self):
        winprobe("keys", "ctrl+space")
        self.wait_window(title=TITLE, state="hidden")
