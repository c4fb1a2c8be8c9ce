"""The About page: an update check against the fake update service with the
test-key program (a manifest signed for the run), the automatic-update
switch, closing the window while a check still waits, and pictures of the
page in both themes."""
import json
import os
import sys

from fake_services import FakeServices, reply
from harness import (BUILD, TEST_KEY_PROGRAM, install_test_key_program, read_status, settings_dir, wait_until,
                     write_config)
from screen import ink_columns, screenshot_when
from settingswin import COLOURS, PAGE_LEFT, SettingsWindowTestCase

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import sign_manifest  # noqa: E402

UPDATE_ROUTE = "GET update.virtak.app/v1/update"
CHECK_DELAY = 6
UPDATE_ROWS = [54] * 5
# A plain button drawn disabled: its fill at the disabled opacity over the card.
DISABLED_BUTTON = {"dark": (56, 56, 59), "light": (255, 255, 255)}


def signed_manifest(version="2.4.0"):
    manifest = {"kind": "update", "version": version, "url": f"https://virtak.app/dl/Virtak_Setup_{version}.exe",
                "sha256": "ab" * 32, "notes": "https://virtak.app/virtak/releases"}
    key = os.path.join(BUILD, "test-key", "update_test_key.pem")
    return sign_manifest.sign(key, json.dumps(manifest).encode("utf-8"))


class SettingsAboutTest(SettingsWindowTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The program with the build's test update key, beside the others.
        install_test_key_program()

    def open_about(self, program="Virtak.exe"):
        return self.start_settings("--page=about", program=program)

    def update_button(self, shot, row):
        """(x range, kind) of the update row's button: plain, disabled or primary."""
        c = COLOURS[self.theme]
        for kind, colours in (("primary", [c["accent"]]), ("disabled", [DISABLED_BUTTON[self.theme]]),
                              ("plain", [c["button"], c["hovered"]])):
            found, y = self.buttons_in(shot, row, colours)
            if found:
                return found[-1], y, kind
        return None, None, None

    def find_update_card(self, name):
        """Scrolls until the update card shows whole; returns its five rows.
        It is the card of five described rows whose second row holds a
        switch (the tips card above has none)."""
        self.scroll_page(up=True, clicks=40)
        for step in range(25):
            shot = self.settled_shot(name)
            for card in self.cards(shot):
                if card[1] - card[0] != sum(UPDATE_ROWS):
                    continue
                rows = self.card_rows(card, UPDATE_ROWS)
                c = COLOURS[self.theme]
                if any(self.row_runs(shot, rows[1], colour)[0] for colour in (c["accent"], c["control"])):
                    return rows
            self.scroll_page(clicks=1)
        self.fail("no update card")

    def description_ink(self, shot, row):
        """Columns of the row's description (under its title)."""
        top = row[0] + 9 + 13 + 2
        return ink_columns(shot, *self.at(PAGE_LEFT + 14, top), 360, 13, COLOURS[self.theme]["card"])

    def test_update_check_finds_the_new_version_and_offers_to_install_it(self):
        # Held back long enough to see the check running on a busy machine,
        # and not as long as the client waits for an answer (10 s).
        fake = FakeServices({UPDATE_ROUTE: reply(json={"manifest": signed_manifest()}, delay=CHECK_DELAY)})
        self.addCleanup(fake.stop)
        write_config([])
        self.open_about(TEST_KEY_PROGRAM)
        rows = self.find_update_card("settings_about_update_idle.png")
        shot = self.shot("settings_about_update_idle.png")
        (left, right), y, kind = self.update_button(shot, rows[0])
        self.assertEqual(kind, "plain")
        current = self.description_ink(shot, rows[0])  # "현재 버전 2.3.3"
        self.assertIsNotNone(current)
        self.click_client((left + right) // 2, y)

        # While the service takes its time: disabled, "확인하는 중…".
        seen = []

        def checking():
            s = self.shot("settings_about_update_running.png")
            seen[:] = [self.description_ink(s, rows[0])]
            return self.update_button(s, rows[0])[2] == "disabled" and seen[0] != current
        self.assertTrue(wait_until(checking, CHECK_DELAY, interval=0.2))
        checking_ink = seen[0]

        # Then "새 버전 2.4.0 이(가) 있습니다." and "지금 업데이트" on the accent.
        def found():
            s = self.shot("settings_about_update_found.png")
            return self.update_button(s, rows[0])[2] == "primary"
        self.assertTrue(wait_until(found, 30))
        found_ink = self.description_ink(self.shot("settings_about_update_found.png"), rows[0])
        self.assertNotIn(found_ink, (current, checking_ink))
        self.assertEqual(fake.count(UPDATE_ROUTE), 1)
        info = read_status("update.json")
        self.assertEqual((info["latest"], info["sha256"]), ("2.4.0", "ab" * 32))

    def test_auto_update_switch_writes_the_setting(self):
        write_config([])
        self.open_about()
        rows = self.find_update_card("settings_about_auto_update.png")
        shot = self.shot("settings_about_auto_update.png")
        centre, on = self.switch_at(shot, rows[1])
        self.assertTrue(on)
        self.click_client(*centre)
        self.assertFalse(self.wait_config(lambda c: c["auto_update"] is False)["auto_update"])
        # The switch slides over to off.
        off = screenshot_when("settings_about_auto_update_off.png", lambda s: not self.row_runs(
            s, rows[1], COLOURS[self.theme]["accent"])[0] and self.row_runs(s, rows[1], COLOURS[self.theme]["control"])[0])
        centre, on = self.switch_at(off, rows[1])
        self.assertFalse(on)

    def test_closing_the_window_during_a_check_ends_the_process(self):
        # The answer is held back past the client's own time-out (10 s).
        fake = FakeServices({UPDATE_ROUTE: reply(json={"manifest": signed_manifest()}, delay=60)})
        self.addCleanup(fake.stop)
        write_config([])
        process = self.open_about(TEST_KEY_PROGRAM)
        rows = self.find_update_card("settings_about_close.png")
        (left, right), y, _ = self.update_button(self.shot("settings_about_close.png"), rows[0])
        self.click_client((left + right) // 2, y)
        self.assertTrue(wait_until(lambda: fake.count(UPDATE_ROUTE) == 1, 30))
        # The worker gets a short grace, then the process ends without it.
        print(f"ended {self.close_settings(process, within=30):.1f} s after the close request")
        # The cut-short check left no state behind, whole or half.
        self.assertEqual([n for n in os.listdir(settings_dir()) if n.startswith("update.json")], [])

    def test_pictures_in_both_themes(self):
        for theme in ("Dark", "Light"):
            with self.subTest(theme=theme):
                process, _ = self.start_in_theme(theme, self.open_about)
                self.find_update_card(f"settings_about_{self.theme}_middle.png")
                self.scroll_page(clicks=40)
                shot = self.settled_shot(f"settings_about_{self.theme}_end.png")
                self.assertTrue(self.cards(shot))
                self.close_settings(process)
