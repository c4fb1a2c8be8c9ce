"""The Search results page: the category switches and the online switch with
its dimmed categories, the data-portal key stored sealed and its mask, and a
Kakao account connected and disconnected through the fake relay and user
service with the test playing the browser; pictures of the page in both
themes."""
import http.client
import json
import os
import time
import urllib.parse

from browser import RecordingBrowser
from fake_services import FakeServices, header, reply
from harness import account_probe, settings_dir, utf16_hex, wait_until, winprobe, write_config
from screen import brightest, near, pixel_line, region_pixels, runs, screenshot_when
from settingswin import CARD_PROBE_X, CLASS, COLOURS, PAGE_LEFT, PAGE_TOP, RESULTS, SettingsWindowTestCase

DARK = COLOURS["dark"]
KAKAO_YELLOW = (254, 229, 0)
TEXT_FIELD = {"dark": (28, 28, 30), "light": (255, 255, 255)}
API_ROWS = [54, 54, 54]
CALLBACK_PORT = 53682
NICKNAME = "테스트 사용자"
# Longer than any wait of the tests that hold the unlink back.
UNLINK_DELAY = 110
CATEGORY_KEYS = ["apps", "system", "calculator", "currency", "stocks", "places", "documents", "pdf", "spreadsheets",
                 "presentations", "images", "videos", "music", "folders", "other", "web"]


def faded_card(theme):
    """A card drawn disabled: its fill at the toolkit's disabled opacity over the panel."""
    c = COLOURS[theme]
    return tuple(round(0.6 * a + 0.4 * b) for a, b in zip(c["card"], c["panel"]))


def stored_keys():
    """config.json's service keys as the program reads them (unsealed)."""
    code, text = account_probe("keys")
    assert code == 0, text
    return json.loads(text)


def stored_account():
    """The stored Kakao account as the program reads it, None when there is none."""
    code, text = account_probe("read")
    assert code == 0, text
    return json.loads(text)


def coloured_ink(shot, x, y, w, h, want):
    """How many pixels of the rectangle lean towards `want` ("green" or "red")."""
    count = 0
    for row in region_pixels(shot, x, y, w, h):
        for p in row:
            if p is None:
                continue
            r, g, b = p
            if want == "green" and g > r + 50 and g > b + 30:
                count += 1
            elif want == "red" and r > g + 80 and r > b + 80:
                count += 1
    return count


class SettingsResultsTest(SettingsWindowTestCase):
    def open_results(self, *args):
        process = self.start_settings(*args)
        self.open_page(RESULTS)
        return process

    def top_cards(self, name):
        """The online card, the API card and the data-portal key card, as the page opens."""
        shot = self.shot(name)
        cards = self.cards(shot)
        self.assertGreaterEqual(len(cards), 3, cards)
        online, api, keys = cards[:3]
        self.assertEqual(online[1] - online[0], 54, cards)
        self.assertEqual(api[1] - api[0], sum(API_ROWS), cards)
        return shot, online, api, keys

    def scroll_to_end(self, name):
        self.scroll_page(clicks=40)
        return self.settled_shot(name)

    # ---- categories ----

    def test_select_all_and_clear_all_set_all_sixteen_categories(self):
        write_config([])
        self.open_results()
        for label, value in (("clear", False), ("select", True)):
            with self.subTest(label):
                shot = self.scroll_to_end(f"settings_results_{label}_all.png")
                local = self.cards(shot)[-1]
                top = local[1] + 2 + 18
                buttons, y = self.plain_buttons_in(shot, (top, top + 26))
                self.assertEqual(len(buttons), 2, buttons)  # 모두 선택, 모두 해제
                chosen = buttons[0] if value else buttons[1]
                self.click_client((chosen[0] + chosen[1]) // 2, y)
                config = self.wait_config(lambda c: all(c["categories"][k] is value for k in CATEGORY_KEYS))
                self.assertEqual(sorted(config["categories"]), sorted(CATEGORY_KEYS))

    def test_online_switch_dims_the_online_categories_and_keeps_them(self):
        write_config([])
        self.open_results()
        shot, online, _, _ = self.top_cards("settings_results_online_on.png")
        centre, on = self.switch_at(shot, online)
        self.assertTrue(on)
        self.click_client(*centre)
        self.wait_config(lambda c: c["online"] is False)

        top, bottom = self.find_online_categories("settings_results_online_off.png", dimmed=True)
        self.assertEqual(bottom - top, 3 * 46)
        # Its checkboxes take no clicks; the switches keep their values.
        before = self.config_mtime()
        self.click_client(PAGE_LEFT + 14 + 9, top + 23)
        time.sleep(1.0)
        self.assertEqual(self.config_mtime(), before)
        config = self.config()
        self.assertTrue(all(config["categories"][k] for k in ("currency", "stocks", "places")))

        # Turned on again, the card is drawn as the others.
        self.scroll_page(up=True, clicks=40)
        shot = self.settled_shot("settings_results_online_again.png")
        centre, on = self.switch_at(shot, self.cards(shot)[0])
        self.assertFalse(on)
        self.click_client(*centre)
        self.wait_config(lambda c: c["online"] is True)
        top, bottom = self.find_online_categories("settings_results_online_on_again.png", dimmed=False)
        self.assertEqual(bottom - top, 3 * 46)

    def find_online_categories(self, name, dimmed):
        """Scrolls down until the online-category card (three 46-point rows)
        shows whole; returns its body's client rows. Drawn dimmed, its fill
        is the disabled one."""
        colour = faded_card(self.theme) if dimmed else COLOURS[self.theme]["card"]
        self.scroll_page(up=True, clicks=40)
        x, y = self.at(CARD_PROBE_X, PAGE_TOP)
        for _ in range(20):
            shot = self.settled_shot(name)
            line = pixel_line(shot, x, y, self.size[1] - PAGE_TOP - 16, vertical=True)
            for a, b in runs(line, colour, tolerance=2, min_length=8):
                top, bottom = PAGE_TOP + a + 1, PAGE_TOP + b - 1
                if abs((bottom - top) - 3 * 46) <= 2 and a > 0:
                    return top, bottom
            self.scroll_page(clicks=1)
        self.fail(f"no {'dimmed ' if dimmed else ''}online-category card")

    # ---- the data-portal key ----

    def key_field(self, keys_card):
        """Client rectangle (x, y, w, h) of the key field inside the data-portal key card."""
        top = keys_card[0] + 10 + 13 + 2 + 11 + 8
        return PAGE_LEFT + 14, top, 200, 26

    def test_portal_key_is_stored_sealed_and_shown_on_request(self):
        write_config([])
        self.open_results()
        shot, _, api, keys = self.top_cards("settings_results_key_before.png")
        portal_row = self.card_rows(api, API_ROWS)[1]
        label = (PAGE_LEFT + 250, portal_row[0] + 10, self.size[0] - 60 - PAGE_LEFT - 250, 34)
        self.assertEqual(coloured_ink(shot, *self.at(label[0], label[1]), label[2], label[3], "green"), 0)

        x, y, w, h = self.key_field(keys)
        self.assertTrue(near(self.client_pixel(shot, x + w - 10, y + h // 2), TEXT_FIELD["dark"], 4),
                        self.client_pixel(shot, x + w - 10, y + h // 2))
        self.click_client(x + 40, y + h // 2)
        # Characters posted before the click is taken would go nowhere: wait
        # for the field's caret (the field is empty, its hint grey).
        screenshot_when("settings_results_key_active.png",
                        lambda s: brightest(s, *self.at(x + 2, y + 3), w - 4, h - 6) > 0.9)
        typed = "portal-key-0042"
        self.assertEqual(winprobe("chars", CLASS, "-", utf16_hex(typed))[0], 0)
        self.assertTrue(wait_until(lambda: stored_keys()["datagokr_key"] == typed, 30))
        # Sealed in the file, the key itself nowhere in it.
        self.assertTrue(self.config()["datagokr_key"].startswith("dpapi:"), self.config()["datagokr_key"])
        self.assertNotIn(typed.encode(), self.read_settings_file())
        self.assertEqual(stored_keys()["kakao_key"], "")

        # The portal row reads "인증키 입력됨" in green.
        shot = screenshot_when("settings_results_key_typed.png", lambda s: coloured_ink(
            s, *self.at(label[0], label[1]), label[2], label[3], "green") > 5)
        self.assertGreater(coloured_ink(shot, *self.at(label[0], label[1]), label[2], label[3], "green"), 5)

        # "키 보이기" shows the characters instead of the mask.
        masked = region_pixels(shot, *self.at(x, y), w, h)
        written = self.config_mtime()
        show_row = (keys[1] - 42, keys[1])
        centre, on = self.switch_at(shot, show_row)
        self.assertFalse(on)
        self.click_client(*centre)
        shot = screenshot_when("settings_results_key_shown.png",
                               lambda s: self.row_runs(s, show_row, COLOURS[self.theme]["accent"])[0])
        self.assertTrue(self.switch_at(shot, show_row)[1])
        self.assertNotEqual(region_pixels(shot, *self.at(x, y), w, h), masked)
        # The switch is the window's own state, not a setting.
        time.sleep(1.0)
        self.assertEqual(self.config_mtime(), written)
        self.assertEqual(stored_keys()["datagokr_key"], typed)

    # ---- the Kakao account ----

    def record_browser(self):
        browser = RecordingBrowser()
        self.addCleanup(browser.stop)
        return browser

    def kakao_row(self, name):
        shot, _, api, _ = self.top_cards(name)
        return shot, self.card_rows(api, API_ROWS)[0], api

    def result_line_ink(self, shot, api, colour):
        """Coloured ink of the line under the API card."""
        top = api[1] + 2 + 18
        return coloured_ink(shot, *self.at(PAGE_LEFT, top), 400, 14, colour)

    def test_kakao_account_connects_through_the_browser_and_disconnects_at_once(self):
        opened = self.record_browser()
        fake = FakeServices({
            "POST relay.virtak.app/auth/token": reply(json={
                "access_token": "at-1", "expires_in": 21599, "refresh_token": "rt-1",
                "refresh_token_expires_in": 5183999}),
            "GET kapi.kakao.com/v2/user/me": reply(json={"id": 4242, "kakao_account": {"profile": {
                "nickname": NICKNAME}}}),
            # Kakao answers the unlink only after a long wait: longer than
            # anything below may take.
            "POST kapi.kakao.com/v1/user/unlink": reply(json={"id": 4242}, delay=UNLINK_DELAY),
        })
        self.addCleanup(fake.stop)
        write_config([])
        process = self.open_results()

        shot, row, _ = self.kakao_row("settings_results_kakao_idle.png")
        yellow, y = self.buttons_in(shot, row, [KAKAO_YELLOW])
        self.assertEqual(len(yellow), 1, yellow)
        self.click_client((yellow[0][0] + yellow[0][1]) // 2, y)

        # Running: only "취소" (and the spinner) in the row.
        def running():
            s, r, _ = self.kakao_row("settings_results_kakao_running.png")
            return not self.buttons_in(s, r, [KAKAO_YELLOW])[0] and len(self.plain_buttons_in(s, r)[0]) == 1
        self.assertTrue(wait_until(running, 10))

        address = opened.wait_for_address()
        sign_in = urllib.parse.urlsplit(address)
        self.assertEqual((sign_in.scheme, sign_in.netloc, sign_in.path), ("https", "kauth.kakao.com", "/oauth/authorize"))
        query = urllib.parse.parse_qs(sign_in.query)
        self.assertEqual(query["redirect_uri"], ["http://localhost:53682/kakao/callback"])
        self.assertEqual(query["response_type"], ["code"])

        # The browser comes back with a code.
        conn = http.client.HTTPConnection("127.0.0.1", CALLBACK_PORT, timeout=30)
        target = "/kakao/callback?" + urllib.parse.urlencode({"code": "code-1", "state": query["state"][0]})
        conn.request("GET", target)
        answer = conn.getresponse()
        page = answer.read().decode("utf-8")
        conn.close()
        self.assertEqual(answer.status, 200)
        self.assertIn(NICKNAME, page)
        [exchange] = fake.requests("POST relay.virtak.app/auth/token")
        self.assertEqual(json.loads(exchange["body"]), {"code": "code-1",
                                                        "redirect_uri": "http://localhost:53682/kakao/callback"})
        stored = stored_account()
        self.assertEqual((stored["nickname"], stored["access_token"]), (NICKNAME, "at-1"))

        # Connected: "연결 해제" alone in the row and the green line under the card.
        def connected():
            s, r, api = self.kakao_row("settings_results_kakao_connected.png")
            return (not self.buttons_in(s, r, [KAKAO_YELLOW])[0] and len(self.plain_buttons_in(s, r)[0]) == 1
                    and self.result_line_ink(s, api, "green") > 5)
        self.assertTrue(wait_until(connected, 10))

        shot, row, _ = self.kakao_row("settings_results_kakao_connected.png")
        buttons, y = self.plain_buttons_in(shot, row)
        self.click_client((buttons[0][0] + buttons[0][1]) // 2, y)
        clicked = time.monotonic()
        account_file = os.path.join(settings_dir(), "kakao_account.dat")
        self.assertTrue(wait_until(lambda: not os.path.exists(account_file), 20))
        [unlink] = fake.wait_for_requests(1, "POST kapi.kakao.com/v1/user/unlink", timeout=20)
        self.assertEqual(header(unlink, "Authorization"), "Bearer at-1")
        # While Kakao still takes its time, the window answers and shows the
        # account gone: the connect button again, no result line.
        self.assertEqual(winprobe("sync", CLASS, "-", 10000), (0, {"answered": True}))

        def disconnected():
            s, r, api = self.kakao_row("settings_results_kakao_disconnected.png")
            return len(self.buttons_in(s, r, [KAKAO_YELLOW])[0]) == 1 and self.result_line_ink(s, api, "green") == 0
        self.assertTrue(wait_until(disconnected, 30))
        self.assertLess(time.monotonic() - clicked, UNLINK_DELAY)  # before Kakao's answer
        self.assertIsNone(stored_account())

        # Closed while the unlink still waits: the process ends, and cleanly.
        self.close_settings(process, within=60)

    def test_closing_the_window_during_a_sign_in_ends_the_process(self):
        self.record_browser()
        write_config([])
        process = self.open_results()
        shot, row, _ = self.kakao_row("settings_results_kakao_close.png")
        yellow, y = self.buttons_in(shot, row, [KAKAO_YELLOW])
        self.click_client((yellow[0][0] + yellow[0][1]) // 2, y)

        def running():
            s, r, _ = self.kakao_row("settings_results_kakao_close.png")
            return not self.buttons_in(s, r, [KAKAO_YELLOW])[0]
        self.assertTrue(wait_until(running, 20))
        # The sign-in waits for a browser that never comes back.
        self.close_settings(process, within=60)
        # The listener is gone with it.
        conn = http.client.HTTPConnection("127.0.0.1", CALLBACK_PORT, timeout=5)
        with self.assertRaises(OSError):
            conn.request("GET", "/kakao/callback?code=x&state=y")
            conn.getresponse()
        conn.close()

    # ---- pictures ----

    def test_pictures_in_both_themes(self):
        for theme in ("Dark", "Light"):
            with self.subTest(theme=theme):
                process, shot = self.start_in_theme(theme, self.open_results)
                self.assertGreaterEqual(len(self.cards(shot)), 3)
                self.scroll_page(clicks=6)
                self.settled_shot(f"settings_results_{self.theme}_middle.png")
                shot = self.scroll_to_end(f"settings_results_{self.theme}_end.png")
                # The "이 PC" card of thirteen rows ends the page (in the
                # light theme the buttons under it are as white as a card).
                local = max(self.cards(shot), key=lambda card: card[1] - card[0])
                self.assertGreater(local[1] - local[0], 12 * 36, local)
                self.close_settings(process)
