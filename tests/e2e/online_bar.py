"""A base for tests of the online look-ups in the search bar.

Each test gets the fake services at the program's own addresses (see
fake_services.py), a config with online look-ups on, the dark theme with
blur (so the screen shows known colours) and the preview pane; queries are
posted as characters (WM_CHAR), the way an input method delivers Hangul.
Rows and the preview are read from the screen relative to the bar's corner.
"""
import datetime
import os
import re
import time
import urllib.parse

from browser import RecordingBrowser
from fake_services import FakeServices
from harness import account_probe, build_setting, settings_dir, utf16_hex, wait_until, winprobe
from picture import Picture, like
from searchbar import ACCENT, TITLE, SearchBarTestCase
from window_facts import RESULTS_HEIGHT, SEARCH_WIDTH

# The dark palette with blur as the screen shows it.
BACKGROUND = (24, 24, 25)
WEAK_TEXT = (152, 152, 157)
RED = (255, 92, 92)
BLUE = (82, 152, 255)
CURRENCY_GREEN = (48, 209, 88)
COMPASS_FACE = (232, 242, 255)
STOCK_LINK_GREY = (120, 120, 128)

# The first row (under the top-hit label), relative to the bar's corner: its
# band, the centre of its 22-point icon and where its title starts.
ROW_TOP, ROW_BOTTOM = 61 + 27, 61 + 27 + 30
ICON_CX, ICON_CY = 30, 61 + 27 + 15
TITLE_LEFT = 50
LIST_RIGHT = 304
# The preview pane: left, top, right, bottom.
PANE = (304, 57, SEARCH_WIDTH, RESULTS_HEIGHT)

# Icons of the first row by the colour that fills most of them.
ROW_ICONS = {
    "currency": CURRENCY_GREEN,
    "quote up": RED,
    "quote down": BLUE,
    "stock link": STOCK_LINK_GREY,
    "web search": COMPASS_FACE,
}


def kst_dates_ago(days, since):
    """The eight-digit Korean dates `days` before the days from `since` (a
    Unix time) to now: a request made in between asked for one of them."""
    out = set()
    for t in (since, time.time()):
        kst = datetime.datetime.fromtimestamp(t, datetime.timezone.utc) + datetime.timedelta(hours=9)
        out.add((kst.date() - datetime.timedelta(days=days)).strftime("%Y%m%d"))
    return out


def query_of(record):
    """The recorded request's path and its query as (path, [(key, value)]) with
    the values decoded, and the raw query text."""
    path, _, raw = record["path"].partition("?")
    return path, urllib.parse.parse_qsl(raw, keep_blank_values=True, strict_parsing=True), raw


def seal(text):
    """`text` in the form config.json stores a service key, sealed for the
    prefix's user by the program's own code."""
    code, sealed = account_probe("seal", text)
    if code != 0 or not sealed.startswith("dpapi:"):
        raise AssertionError(f"sealing failed: {sealed}")
    return sealed


def online_log():
    """The entries of online.log as (time, status, address, text), or None
    when there is no log."""
    try:
        with open(os.path.join(settings_dir(), "online.log"), encoding="utf-8") as f:
            text = f.read()
    except FileNotFoundError:
        return None
    entries = re.findall(r"\[(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)\] (HTTP \d+|ERR) (\S+)\n    (.*)\n", text)
    if "".join(f"[{t}] {s} {u}\n    {b}\n" for t, s, u, b in entries) != text:
        raise AssertionError(f"online.log holds something other than entries:\n{text}")
    return entries


class OnlineBarTestCase(SearchBarTestCase):
    """Runs with FakeServices(ROUTES) as self.fake."""
    ROUTES = {}
    SETTINGS = {"online": True, "show_preview": True, "theme": "Dark", "blur": True}

    def setUp(self):
        super().setUp()
        self.fake = FakeServices(self.ROUTES)
        self.addCleanup(self.fake.stop)
        self.corner = None

    def lookup_requests(self):
        """The requests of online look-ups: all but the updater's own check,
        which runs on its timer whatever the look-ups do."""
        update_host = urllib.parse.urlsplit(build_setting("VIRTAK_UPDATE_SERVICE_BASE")).hostname
        return [r for r in self.fake.requests() if r["host"] != update_host]

    # ---- the bar ----

    def ask(self, text):
        """Summons the bar and types `text` as characters; returns once the
        result list shows."""
        self.corner = self.summon(focus=True)
        self.assertEqual(winprobe("chars", "-", TITLE, utf16_hex(text))[0], 0)
        self.wait_height(RESULTS_HEIGHT)

    def grab(self, keep=None):
        """The bar with its list and preview as a Picture (the whole screen kept under `keep`)."""
        x, y = self.corner
        return Picture.grab(x, y, SEARCH_WIDTH, RESULTS_HEIGHT, keep)

    def at(self, dx, dy):
        """A point given relative to the bar's corner, on the screen."""
        return self.corner[0] + dx, self.corner[1] + dy

    def first_row_icon(self, picture):
        """Which of ROW_ICONS the first row shows, or None."""
        x, y = self.at(ICON_CX - 11, ICON_CY - 11)
        counts = {kind: picture.count(x, y, x + 22, y + 22, like(colour, 4)) for kind, colour in ROW_ICONS.items()}
        kind, n = max(counts.items(), key=lambda kv: kv[1])
        return kind if n >= 60 else None

    def wait_first_row(self, kind, timeout=20):
        """Waits until the first row shows the icon of `kind` and the
        pending spinner is gone; returns a fresh picture of the bar."""
        seen = []

        def shown():
            picture = self.grab()
            seen.append(self.first_row_icon(picture))
            return seen[-1] == kind

        self.assertTrue(wait_until(shown, timeout, 0.3), f"first row {seen[-3:]}, wanted {kind}")
        # The frames after the answer: the preview and the spinner settle.
        pictures = [self.grab()]
        wait_until(lambda: pictures.append(self.grab()) or pictures[-1] == pictures[-2], 15, 0.2)
        return pictures[-1]

    def assert_first_row_selected(self, picture):
        x, y = self.at(12, ICON_CY)
        self.assertTrue(like(ACCENT, 3)(picture.at(x, y)), picture.at(x, y))

    def first_row_title(self, picture):
        """The pixels of the first row's title area."""
        left, top = self.at(TITLE_LEFT, ROW_TOP + 2)
        right, bottom = self.at(LIST_RIGHT - 16, ROW_BOTTOM - 2)
        return picture.region(left, top, right, bottom)

    def press_enter(self):
        winprobe("keys", "enter")
        self.wait_window(title=TITLE, state="hidden")

    # ---- the preview pane ----

    def pane(self):
        """The pane's left, top, right, bottom and centre x on the screen."""
        left, top = self.at(PANE[0], PANE[1])
        right, bottom = self.at(PANE[2], PANE[3])
        return left, top, right, bottom, (left + right) // 2

    # ---- the browser ----

    def use_browser_stand_in(self):
        """Makes the shell hand https addresses to a recorder for the rest of
        the test; returns it (see browser.RecordingBrowser)."""
        browser = RecordingBrowser()
        self.addCleanup(browser.stop)
        return browser
