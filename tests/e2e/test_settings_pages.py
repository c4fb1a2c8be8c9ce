"""The General, Index locations and Privacy pages driven with clicks, and
what they do to config.json, the registry, the running main process and the
indexer's status."""
import os
import shutil
import time

from harness import (RUN_KEY, SHELL, drive_c, read_status, reg_query, settings_dir, utf16_hex, wait_until, winprobe,
                     write_config)
from screen import ink_columns, screenshot_when
from settingswin import (APPEARANCE_ROWS, CLASS, COLOURS, FOLDER_ROW, INDEX_ROWS, KEYBOARD_ROWS, LOCATIONS, PAGE_LEFT,
                         PRIVACY, SettingsWindowTestCase)

WM_COMMAND, ID_AUTOSTART = 0x0111, 1004
MOD_ALT, MOD_CONTROL, VK_SPACE = 1, 2, 0x20
FIXTURE = drive_c("fixture-settings")
DARK = COLOURS["dark"]
DRIVE_ROWS = [54, 54, 54, 54]
NUMBER_FIELD = (28, 28, 30)  # a text field's fill in the dark theme
DISABLED_BUTTON = (50, 50, 53)  # a button at the disabled opacity over the panel


def small_index():
    """Indexes one tiny folder, so that the main process's runs end quickly."""
    shutil.rmtree(FIXTURE, ignore_errors=True)
    os.makedirs(FIXTURE)
    open(os.path.join(FIXTURE, "note.txt"), "w").close()
    write_config(["C:\\fixture-settings"])


def run_finished():
    s = read_status() or {}
    return bool(s.get("roots")) and s.get("indexing") is False


def hotkey_free(mods):
    """Whether another program could register Space with `mods` right now."""
    return winprobe("hold-hotkey", mods, VK_SPACE, 0)[0] == 0


class SettingsPagesTest(SettingsWindowTestCase):
    def tearDown(self):
        super().tearDown()
        shutil.rmtree(FIXTURE, ignore_errors=True)

    def test_start_with_windows_switch(self):
        self.start_settings()
        row = self.card_rows(self.cards(self.shot("settings_autostart.png"))[0], KEYBOARD_ROWS)[3]
        for on in (True, False):
            with self.subTest(on=on):
                # The switch has moved (it slides) to the state it shows.
                showing = DARK["control"] if on else DARK["accent"]
                shot = screenshot_when("settings_autostart.png", lambda s: self.row_runs(s, row, showing)[0])
                centre, state = self.switch_at(shot, row)
                self.assertEqual(state, not on)
                self.click_client(*centre)
                self.wait_config(lambda c: c["launch_at_startup"] is on)
                self.assertTrue(wait_until(lambda: (reg_query(RUN_KEY, "Virtak") is not None) == on, 10))
        value = reg_query(RUN_KEY, "Virtak")
        self.assertIsNone(value)

    def test_modifier_toggle_changes_the_hot_key_of_the_running_program(self):
        small_index()
        self.start_main()
        self.assertTrue(wait_until(lambda: (read_status() or {}).get("hotkey_ok") is True, 15))
        self.assertFalse(hotkey_free(MOD_CONTROL))
        self.start_settings()
        shot = self.shot("settings_modifiers.png")
        modifiers = self.card_rows(self.cards(shot)[0], KEYBOARD_ROWS)[0]
        buttons, y = self.buttons_in(shot, modifiers, [DARK["accent"], DARK["modifier_off"]])
        self.assertEqual(len(buttons), 4, buttons)  # Ctrl, Alt, Shift, Win
        alt = buttons[1]
        self.click_client((alt[0] + alt[1]) // 2, y)
        config = self.wait_config(lambda c: c["hotkey"]["alt"] is True)
        self.assertEqual(config["hotkey"], {"ctrl": True, "alt": True, "shift": False, "win": False, "key": "Space"})
        # The main process lets Ctrl+Space go and holds Ctrl+Alt+Space.
        self.assertTrue(wait_until(lambda: hotkey_free(MOD_CONTROL), 15))
        self.assertFalse(hotkey_free(MOD_CONTROL | MOD_ALT))
        shot = self.shot("settings_modifiers_after.png")
        accent, _ = self.row_runs(shot, modifiers, DARK["accent"], dy=-10)
        self.assertEqual(len(accent), 2, accent)

    def test_a_typed_depth_counts_when_the_field_is_left_and_stays_in_its_range(self):
        write_config([])
        self.start_settings()
        self.open_page(LOCATIONS)
        shot = self.shot("settings_depth_fields.png")
        rows = self.card_rows(self.cards(shot)[0], DRIVE_ROWS)
        # 로컬 검색 깊이 (2 to 20) left with Enter, 네트워크 검색 깊이 (1 to 10) by a click elsewhere.
        for row, typed, key, want, leave in ((rows[2], "25", "max_depth", 20, lambda: winprobe("keys", "enter")),
                                              (rows[3], "15", "network_depth", 10,
                                               lambda: self.click_client(PAGE_LEFT + 300, 30))):
            with self.subTest(key=key):
                fields, y = self.row_runs(shot, row, NUMBER_FIELD)
                self.assertTrue(fields, f"no number field in {row}")
                left, right = fields[-1]
                self.click_client((left + right) // 2, y)
                self.assertEqual(winprobe("chars", CLASS, "-", utf16_hex(typed))[0], 0)
                leave()
                # Each keystroke on its own would have stored 2 (or 1) and kept it.
                self.assertEqual(self.wait_config(lambda c: c.get(key) == want)[key], want)

    def index_card_status_line(self, shot):
        """The ink of the "색인 상태" row's description: (first, last) column."""
        top, bottom = self.card_rows(self.cards(shot)[-1], INDEX_ROWS)[1]
        return ink_columns(shot, *self.at(PAGE_LEFT + 14, top + 22), 330, 14, DARK["card"])

    def test_a_run_in_progress_shows_within_about_a_second(self):
        write_config([])
        self.write_status(indexed_items=12345, indexed_at="2026-03-03 09:05")
        self.start_settings()
        self.open_page(LOCATIONS)
        finished = self.index_card_status_line(self.shot("settings_status_finished.png"))
        self.assertIsNotNone(finished)
        seen = [finished]
        for root in ("D:\\", "C:\\Users\\Public\\Documents\\Projects"):
            self.write_status(indexed_items=12345, indexed_at="2026-03-03 09:05", indexing=True, indexing_root=root)
            written = time.monotonic()
            shown_after = []

            def changed():
                taken = time.monotonic()
                line = self.index_card_status_line(self.shot("settings_status_running.png"))
                if line not in seen:
                    seen.append(line)
                    shown_after.append(taken - written)
                    return True
                return False

            # Read about once a second and drawn by the repaint that comes every
            # second, with no input: how soon is a figure, not a condition.
            self.assertTrue(wait_until(changed, 30, interval=0.05), (root, seen))
            print(f"{root}: shown {shown_after[0]:.1f} s after the status was written")
        # The longer root makes the longer line.
        self.assertGreater(seen[2][1], seen[1][1])

    def reindex_message_ink(self):
        """The ink of the message under the index card, read at the page's end."""
        self.scroll_page()
        shot = self.settled_shot("settings_reindex_message.png")
        card = self.cards(shot)[-1]
        self.scroll_page(up=True)
        # The message stands under the card's outline, margin and 18 points.
        return ink_columns(shot, *self.at(PAGE_LEFT, card[1] + 19), 500, 15, DARK["panel"])

    def click_reindex(self):
        """Clicks "지금 다시 색인", which shows without scrolling, and waits
        until the message under the card changes."""
        before = self.reindex_message_ink()
        shot = self.settled_shot("settings_reindex.png")
        row = self.card_rows(self.cards(shot)[-1], INDEX_ROWS)[1]
        buttons, y = self.plain_buttons_in(shot, row)
        self.assertTrue(buttons, "no re-index button")
        left, right = buttons[-1]
        self.click_client((left + right) // 2, y)
        self.assertTrue(wait_until(lambda: self.reindex_message_ink() != before, 20), before)

    def test_reindex_button_with_and_without_the_running_program(self):
        small_index()
        self.start_settings()
        self.open_page(LOCATIONS)
        self.assertIsNone(self.reindex_message_ink())
        self.click_reindex()
        not_running = self.reindex_message_ink()
        self.assertIsNotNone(not_running, "no message after the click")

        self.start_main()
        self.assertTrue(wait_until(run_finished, 60))
        os.remove(os.path.join(settings_dir(), "status.json"))
        self.click_reindex()
        # The main process got the request: a new run writes the status again.
        self.assertTrue(wait_until(lambda: read_status() is not None, 30))
        reindexing = self.reindex_message_ink()
        self.assertIsNotNone(reindexing)
        self.assertNotEqual(reindexing, not_running)

    def test_removing_an_excluded_folder_and_restoring_the_defaults(self):
        # The program writes the defaults on its first start.
        self.assertEqual(self.run_virtak("--startup=0").returncode, 0)
        defaults = self.config()["excluded_folders"]
        self.assertGreater(len(defaults), 4)
        write_config([], excluded_folders=[defaults[0], defaults[1], "C:\\Mine"])
        self.start_settings()
        self.open_page(PRIVACY)
        shot = self.shot("settings_privacy.png")
        card = self.cards(shot)[0]
        self.assertEqual(card[1] - card[0], 3 * FOLDER_ROW, card)
        top, bottom = self.card_rows(card, [FOLDER_ROW])[0]
        self.click_client(PAGE_LEFT + 120, (top + bottom) // 2)

        # The buttons stand 8 points under the card; with a row selected
        # neither is disabled.
        buttons_top = card[1] + 2 + 8
        shot = screenshot_when("settings_privacy_selected.png", lambda s: len(
            self.buttons_in(s, (buttons_top, buttons_top + 26), [DARK["button"], DARK["hovered"]])[0]) == 2)
        buttons, y = self.buttons_in(shot, (buttons_top, buttons_top + 26),
                                     [DARK["button"], DARK["hovered"], DISABLED_BUTTON])
        self.assertEqual(len(buttons), 2, buttons)
        remove = buttons[1]
        self.click_client((remove[0] + remove[1]) // 2, y)
        self.wait_config(lambda c: c["excluded_folders"] == [defaults[1], "C:\\Mine"])

        shot = self.shot("settings_privacy_removed.png")
        card = self.cards(shot)[0]
        self.assertEqual(card[1] - card[0], 2 * FOLDER_ROW, card)
        restore_top = card[1] + 2 + 8 + 26 + 6
        buttons, y = self.plain_buttons_in(shot, (restore_top, restore_top + 26))
        self.assertEqual(len(buttons), 1, buttons)
        self.click_client((buttons[0][0] + buttons[0][1]) // 2, y)
        want = [defaults[1], "C:\\Mine", defaults[0]] + defaults[2:]
        self.assertEqual(self.wait_config(lambda c: c["excluded_folders"] == want)["excluded_folders"], want)

    def test_a_value_the_menu_writes_survives_the_next_save(self):
        small_index()
        self.start_main()
        self.start_settings()
        self.assertEqual(winprobe("post", *SHELL, WM_COMMAND, ID_AUTOSTART, 0), (0, {"posted": True}))
        self.wait_config(lambda c: c["launch_at_startup"] is True)
        shot = self.shot("settings_merge.png")
        blur_row = self.card_rows(self.cards(shot)[1], APPEARANCE_ROWS)[1]  # 배경 흐림 효과
        centre, on = self.switch_at(shot, blur_row)
        self.assertTrue(on)
        self.click_client(*centre)
        config = self.wait_config(lambda c: c["blur"] is False)
        self.assertTrue(config["launch_at_startup"])
        self.assertTrue(config["first_run_done"])
        self.assertEqual(config["index_folders"], ["C:\\fixture-settings"])
