"""A base for tests of the settings window: starting it, finding its parts on
the screen (by the layout of its sidebar and by the colours of its cards and
widgets) and driving them with clicks."""
import json
import os
import time

from harness import (TEST_KEY_MARK, TEST_KEY_PROGRAM, VirtakTestCase, read_status, settings_dir, wait_until, winprobe,
                     write_config)
from screen import click, focus_window, near, pixel, pixel_line, runs, screenshot, screenshot_when, scroll

TITLE = "Virtak 설정"
CLASS = "VirtakSettings"
GENERAL, RESULTS, LOCATIONS, PRIVACY, ABOUT = range(5)
PAGE_NAMES = ["general", "results", "locations", "privacy", "about"]

COLOURS = {
    "dark": {"panel": (30, 30, 30), "sidebar": (37, 37, 39), "card": (44, 44, 46), "accent": (10, 132, 255),
             "control": (72, 72, 76), "button": (64, 64, 68), "hovered": (78, 78, 82), "modifier_off": (61, 61, 65)},
    "light": {"panel": (245, 245, 247), "sidebar": (232, 232, 237), "card": (255, 255, 255),
              "accent": (0, 122, 255), "control": (220, 220, 224), "button": (255, 255, 255), "hovered": (246, 246, 248),
              "modifier_off": (234, 234, 235)},
}

# The fixed layout, in pixels from the client area's corner at 96 DPI.
SIDEBAR_WIDTH = 214
SIDEBAR_ROWS_TOP = 16 + 36 + 14  # inner margin, header, space
SIDEBAR_ROW_PITCH = 32 + 2
PAGE_LEFT = SIDEBAR_WIDTH + 28
PAGE_TOP = 20 + 20 + 14  # inner margin, heading, space: where the scroll area starts
PAGE_BOTTOM_MARGIN = 16
# From the client's right edge: the panel's margin, the scroll bar, the 4
# points the page leaves and the card's inner margin.
PAGE_RIGHT_LIMIT = 28 + 14 + 4 + 14
# Inside a card's left margin, where no widget draws, past its rounded corner.
CARD_PROBE_X = PAGE_LEFT + 11
# Row heights of the cards, from the pages' layout.
KEYBOARD_ROWS = [42, 42, 42, 54]
APPEARANCE_ROWS = [42, 54, 54]
INDEX_ROWS = [42, 54]
FOLDER_ROW = 36


class SettingsWindowTestCase(VirtakTestCase):
    theme = "dark"

    def setUp(self):
        super().setUp()
        self.origin = (0, 0)
        self.size = (0, 0)

    # ---- the process and the window ----

    def start_settings(self, *args, program="Virtak.exe"):
        process = self.start(["--settings"] + list(args), program=program)
        info = self.wait_window(CLASS, "-", state="visible", timeout=30)
        # The test-key program can never be taken for the release.
        self.assertEqual(info["title"], TITLE + (TEST_KEY_MARK if program == TEST_KEY_PROGRAM else ""))
        code, client = winprobe("client", CLASS, "-")
        self.assertEqual(code, 0, client)
        self.origin = tuple(client["origin"])
        self.size = tuple(client["client"])
        focus_window(info["title"])
        # Drawn: the sidebar shows in one of the themes.
        screenshot_when("settings_started.png", lambda s: any(
            near(self.client_pixel(s, 5, 580), colours["sidebar"]) for colours in COLOURS.values()))
        return process

    def start_in_theme(self, theme, open_window):
        """Writes `theme` ("Dark" or "Light") to the settings, opens the window
        with open_window() and checks that its sidebar has the theme's colour."""
        write_config([], theme=theme)
        self.theme = theme.lower()
        process = open_window()
        shot = self.shot(f"settings_{self.theme}_opened.png")
        self.assertTrue(near(self.client_pixel(shot, 5, 580), COLOURS[self.theme]["sidebar"]))
        return process, shot

    def close_settings(self, process, within=30):
        """Closes the window as its close button does; the seconds until the process ended."""
        started = time.monotonic()
        self.assertEqual(winprobe("post", CLASS, "-", 0x0010, 0, 0), (0, {"posted": True}))  # WM_CLOSE
        self.assertEqual(process.wait(timeout=within), 0)
        ended = time.monotonic() - started
        self.wait_window(CLASS, "-", state="gone")
        return ended

    def at(self, x, y):
        """Screen position of a client position."""
        return self.origin[0] + int(x), self.origin[1] + int(y)

    def click_client(self, x, y):
        click(*self.at(x, y))

    def shot(self, name):
        return screenshot(name)

    def client_pixel(self, shot, x, y):
        return pixel(shot, *self.at(x, y))

    # ---- files ----

    def config(self):
        return read_status("config.json")

    def wait_config(self, predicate, timeout=30):
        seen = []

        def met():
            c = self.config()
            if c is not None:
                seen[:] = [c]
            return c is not None and predicate(c)

        self.assertTrue(wait_until(met, timeout), seen)
        return seen[0]

    def config_mtime(self):
        return os.stat(os.path.join(settings_dir(), "config.json")).st_mtime_ns

    def write_status(self, **fields):
        record = {"indexed_items": 0, "indexed_at": "", "indexing": False, "indexing_root": "", "hotkey_ok": True,
                  "roots": [], **fields}
        os.makedirs(settings_dir(), exist_ok=True)
        with open(os.path.join(settings_dir(), "status.json"), "w", encoding="utf-8") as f:
            f.write(json.dumps(record, ensure_ascii=False, separators=(",", ":")))

    # ---- the sidebar ----

    def sidebar_row_centre(self, page):
        return SIDEBAR_WIDTH // 2, SIDEBAR_ROWS_TOP + page * SIDEBAR_ROW_PITCH + 16

    def open_page(self, page):
        """Clicks the page's sidebar row and waits until a frame has drawn it selected."""
        self.click_client(*self.sidebar_row_centre(page))
        wait_until(lambda: self.selected_page(self.shot("settings_open_page.png")) == page, 20, 0.2)

    def selected_page(self, shot):
        """The page whose sidebar row has the accent fill (None when none has)."""
        accent = COLOURS[self.theme]["accent"]
        for page in range(5):
            x, y = self.sidebar_row_centre(page)
            if near(self.client_pixel(shot, SIDEBAR_WIDTH - 20, y), accent, 3):
                return page
        return None

    # ---- cards, rows and widgets, found by their colours ----

    def cards(self, shot):
        """The cards showing, top to bottom, each as the (top, bottom) client
        rows of its body (the card less its 2-point inner margins)."""
        top = PAGE_TOP
        bottom = self.size[1] - PAGE_BOTTOM_MARGIN
        x, y = self.at(CARD_PROBE_X, top)
        line = pixel_line(shot, x, y, bottom - top, vertical=True)
        # The outline takes the card's first and last pixel rows, the inner
        # margin the next two.
        return [(top + a + 1, top + b - 1) for a, b in runs(line, COLOURS[self.theme]["card"], min_length=8)]

    @staticmethod
    def card_rows(card, heights):
        """The rows of a card body whose rows are `heights` points high."""
        rows, top = [], card[0]
        for h in heights:
            rows.append((top, top + h))
            top += h
        return rows

    def row_runs(self, shot, row, colour, dy=0, min_length=4):
        """Client x ranges of `colour` along a row's middle line moved by dy."""
        top, bottom = row
        y = (top + bottom) // 2 + dy
        x, sy = self.at(PAGE_LEFT, y)
        # Up to the widgets' right edge; the page's scroll bar lies beyond.
        line = pixel_line(shot, x, sy, self.size[0] - PAGE_RIGHT_LIMIT - PAGE_LEFT)
        found = []
        for a, b in runs(line, colour, min_length=min_length):
            # One widget drawn in two parts (a combo box and its arrow).
            if found and PAGE_LEFT + a - found[-1][1] <= 2:
                found[-1] = (found[-1][0], PAGE_LEFT + b)
            else:
                found.append((PAGE_LEFT + a, PAGE_LEFT + b))
        return found, y

    def switch_at(self, shot, row):
        """Client centre of the row's switch and whether it is on."""
        c = COLOURS[self.theme]
        for colour, on in ((c["accent"], True), (c["control"], False)):
            found, y = self.row_runs(shot, row, colour)
            if found:
                a, b = found[-1]
                return ((a + b) // 2, y), on
        self.fail(f"no switch in row {row}")

    def buttons_in(self, shot, row, colours):
        """Client x ranges of buttons filled with any of `colours`, left to
        right, along a line just inside their top edge (above any label)."""
        found = []
        for colour in colours:
            ranges, y = self.row_runs(shot, row, colour, dy=-10)
            found += ranges
        return sorted(found), y

    def plain_buttons_in(self, shot, row):
        """Plain buttons, under the pointer or not."""
        c = COLOURS[self.theme]
        return self.buttons_in(shot, row, [c["button"], c["hovered"]])

    def scroll_page(self, up=False, clicks=10):
        x, y = self.at((PAGE_LEFT + self.size[0]) // 2, PAGE_TOP + 100)
        scroll(x, y, clicks, up)
        time.sleep(0.4)

    def settled_shot(self, name, tries=6):
        """A screenshot taken once the cards stand still (after a scroll)."""
        shot = self.shot(name)
        cards = self.cards(shot)
        for _ in range(tries):
            time.sleep(0.3)
            again = self.shot(name)
            if self.cards(again) == cards:
                return again
            shot, cards = again, self.cards(again)
        return shot
