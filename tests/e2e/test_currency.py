"""Currency questions against a fake exchange-rate service: the conversion
row and its preview, Enter copying the amount, one rates request for many
questions, nothing requested with online look-ups off, and the request's
fixed headers."""
import os
import time

from fake_services import header, reply
from harness import wait_until, winprobe
from harness import build_setting
from online_bar import BACKGROUND, CURRENCY_GREEN, WEAK_TEXT, OnlineBarTestCase
from picture import brighter, differs, like, runs

RATES = "GET open.er-api.com/v6/latest/USD"
RATES_ANSWER = {
    "result": "success",
    "base_code": "USD",
    "time_last_update_unix": 1735689601,
    "rates": {"USD": 1, "KRW": 1350, "JPY": 150, "EUR": 0.9, "CNY": 7.2, "GBP": 0.8},
}
# The row "100달러" must show; a file of exactly that name shows the same
# title in the same place, so its row is the reference picture.
TITLE = "100 달러 = 135,000 원"
TITLE_QUERY = "달러 = 135,000"
# Further questions and what Enter copies for them.
QUESTIONS = [("5만원 엔화", "5556"), ("20 usd to eur", "18.00"), ("€50은 얼마", "75000")]


class CurrencyTest(OnlineBarTestCase):
    FOLDER = "fixture-currency"
    ENTRIES = 2
    ROUTES = {RATES: reply(json=RATES_ANSWER)}

    @classmethod
    def make_fixture(cls, root):
        open(os.path.join(root, TITLE), "w").close()

    def ask_currency(self, text):
        self.ask(text)
        return self.wait_first_row("currency")

    def assert_currency_preview(self, picture):
        left, top, right, bottom, cx = self.pane()
        # The source currency's icon, a green disc centred 62 below the top.
        disc = picture.count(cx - 24, top + 38, cx + 24, top + 86, like(CURRENCY_GREEN, 4))
        self.assertGreater(disc, 1000, "no currency icon")
        self.assertGreater(picture.count(cx - 8, top + 52, cx + 8, top + 72, brighter(240)), 10, "no symbol on it")
        # White texts: the converted amount (line 2, 30 points, centred) and
        # the values of the four further currencies (JPY, EUR, CNY, GBP).
        white = runs(picture.rows(left + 24, top + 90, right - 24, bottom - 30, brighter(235)), gap=2)
        self.assertEqual(len(white), 5, f"white text lines {white}")
        (a, b), rows = white[0], white[1:]
        self.assertTrue(top + 124 <= a and b - a >= 18, f"converted amount at {a - top}..{b - top}")
        xs = picture.columns(left, a, right, b + 1, brighter(235))
        self.assertLessEqual(abs((xs[0] + xs[-1]) / 2 - cx), 2, "the amount is not centred")
        values = picture.columns(left, rows[0][0], right, rows[-1][1] + 1, brighter(235))
        self.assertGreaterEqual(values[0], left + 106, "values start left of their column")
        # Grey texts: line 1 above the amount, the rate line under it, the
        # labels of the four rows, the attribution and the footer.
        ink = runs(picture.rows(left + 24, top + 90, right - 24, bottom - 4, differs(BACKGROUND, 40)), gap=2)
        grey_only = [r for r in ink if not any(w[0] <= r[1] and r[0] <= w[1] for w in white)]
        self.assertEqual(len(grey_only), 4, f"ink lines {ink}, white {white}")
        line1, rate_line, attribution, footer = grey_only
        self.assertTrue(top + 100 <= line1[0] < a, f"line 1 at {line1[0] - top}")
        self.assertTrue(b < rate_line[0] < rows[0][0], f"rate line at {rate_line[0] - top}")
        self.assertLessEqual(abs((attribution[0] + attribution[1]) / 2 - (bottom - 38)), 3, "attribution")
        self.assertLessEqual(abs((footer[0] + footer[1]) / 2 - (bottom - 20)), 3, "footer")
        labels = picture.columns(left, rows[0][0], left + 106, rows[-1][1] + 1, like(WEAK_TEXT, 30))
        self.assertTrue(labels and labels[-1] <= left + 96, "labels do not end 10 before the values")

    def test_conversion_row_preview_copy_and_one_request(self):
        self.start_main()
        asked = time.time()
        picture = self.ask_currency("100달러")
        picture = self.grab(keep="currency_preview.png")
        self.assert_first_row_selected(picture)
        self.assert_currency_preview(picture)
        shown_title = self.first_row_title(picture)

        [request] = self.fake.wait_for_requests(1, RATES)
        self.assertEqual(request["method"], "GET")
        self.assertEqual(request["path"], "/v6/latest/USD")
        self.assertEqual(header(request, "Accept"), "application/json, image/png, */*")
        self.assertEqual(header(request, "Accept-Language"), "ko-KR,ko;q=0.9,en;q=0.5")
        self.assertEqual(header(request, "User-Agent"),
                         f"Virtak/2.0 (Windows desktop search; contact: {build_setting('VIRTAK_CONTACT_EMAIL')})")
        self.assertLess(request["time"] - asked, 15)

        self.press_enter()
        self.assertEqual(winprobe("clipboard"), (0, {"text": "135000"}))

        # Other questions within the hour convert from the same rates.
        for question, copied in QUESTIONS:
            with self.subTest(question=question):
                self.ask_currency(question)
                self.press_enter()
                self.assertEqual(winprobe("clipboard"), (0, {"text": copied}))
        self.assertEqual(len(self.lookup_requests()), 1, self.lookup_requests())

        # The row's title is exactly the text: the file of that name looks the same.
        self.ask(TITLE_QUERY)
        same = wait_until(lambda: self.first_row_title(self.grab()) == shown_title, 30, 0.3)
        if not same:
            self.grab(keep="currency_title_reference.png")
        self.assertTrue(same, f"the currency row's title differs from {TITLE!r} (see currency_title_reference.png)")

    def test_nothing_online_when_switched_off(self):
        self.write_config(online=False)
        self.start_main()
        self.ask("100달러")
        self.wait_first_row("web search")
        time.sleep(2)  # well past the online worker's pause: a look-up would have been asked by now
        self.assertEqual(self.first_row_icon(self.grab()), "web search")
        self.assertEqual(self.lookup_requests(), [])
        # The same question once look-ups are allowed: now it asks. The
        # watcher takes the file at its next poll, so ask until it has.
        self.dismiss()
        self.write_config(online=True)

        def converted():
            self.ask("100달러")
            shown = wait_until(lambda: self.first_row_icon(self.grab()) == "currency", 5, 0.3)
            if not shown:
                self.dismiss()
            return shown
        self.assertTrue(wait_until(converted, 60, 0.5), "no currency row once look-ups are on")
        self.assertEqual(len(self.lookup_requests()), 1, self.lookup_requests())

