#!/usr/bin/env python3
"""The manager pages in headless Chromium against a real back office on a free port.

One browser session walks the whole flow: a staff account sees no editing; the demo manager
signs in, adds a category with a picture and two meals, reorders them, is refused an invalid
price beside its field with nothing saved, publishes, and the game's GetMenu serves the new
menu. Given --game, the game itself then starts headless against the same back office, signs
in with its preset button and must load the published menu. Screenshots at desktop and phone
widths go to the folder given by --screenshots.

Exit code 77 (skipped) when Chromium, its driver or Selenium is not installed.
"""

import argparse
import http.cookiejar
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

SKIPPED = 77
DEMO_EMAIL = "demo@menu-trainer.local"
# The password the game's committed preset buttons sign in with.
DEMO_PASSWORD = "demo"
GAME_WAIT_SECONDS = 90

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support import expected_conditions as shown
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("skipped: python3-selenium is not installed (scripts/setup installs it)")
    sys.exit(SKIPPED)


def png(width, height, rgb):
    """A plain RGB PNG of one colour."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    row = b"\x00" + bytes(rgb) * width
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


class BackOffice:
    def __init__(self, binary, folder):
        self.binary = binary
        self.db = os.path.join(folder, "menu.db")
        env = dict(os.environ, MENU_BACKOFFICE_DEMO_PASSWORD=DEMO_PASSWORD)
        self.process = subprocess.Popen(
            [binary, "serve", "--db", self.db, "--port", "0", "--demo"], env=env,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.process.stdout.readline().strip()
        if not line.startswith("listening on "):
            raise RuntimeError("the back office did not start: " + line)
        self.url = "http://" + line.removeprefix("listening on ") + "/"

    def admin(self, *args, password=None):
        subprocess.run([self.binary, "admin", "--db", self.db, *args], input=password,
                       text=True, check=True, capture_output=True)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


class Browser:
    def __init__(self, url, shots):
        options = webdriver.ChromeOptions()
        options.add_argument("--headless=new")
        options.add_argument("--no-sandbox")
        options.add_argument("--disable-gpu")
        options.add_argument("--disable-dev-shm-usage")
        options.add_argument("--lang=en-GB")
        options.binary_location = shutil.which("chromium")
        service = Service(executable_path=shutil.which("chromedriver"))
        self.driver = webdriver.Chrome(options=options, service=service)
        self.url = url
        self.shots = shots
        self.wait = WebDriverWait(self.driver, 10)

    def find(self, css):
        return self.wait.until(shown.visibility_of_element_located((By.CSS_SELECTOR, css)))

    def click(self, css):
        self.wait.until(shown.element_to_be_clickable((By.CSS_SELECTOR, css))).click()

    def type(self, css, text):
        field = self.find(css)
        field.clear()
        field.send_keys(text)

    def text_becomes(self, css, text):
        self.wait.until(shown.text_to_be_present_in_element((By.CSS_SELECTOR, css), text))

    def sign_in(self, email, password):
        self.driver.delete_all_cookies()
        self.driver.get(self.url)
        self.type("#email", email)
        self.type("#password", password)
        self.click("#sign-in")

    def screenshot(self, name, width, height):
        self.driver.set_window_size(width, height)
        # The whole page, however long, at this width.
        full = self.driver.execute_script("return document.documentElement.scrollHeight")
        self.driver.set_window_size(width, max(height, full))
        self.driver.save_screenshot(os.path.join(self.shots, name + ".png"))
        self.driver.set_window_size(width, height)

    def api(self, path):
        """GET with the browser's session cookie, as the game sends it."""
        cookie = "; ".join(f"{c['name']}={c['value']}" for c in self.driver.get_cookies())
        request = urllib.request.Request(self.url.rstrip("/") + path, headers={"Cookie": cookie})
        with urllib.request.urlopen(request) as reply:
            return json.loads(reply.read())


def game_loads(game, script, url, folder, expected):
    """Whether the headless game, signed in through its preset, loads a menu naming `expected`.

    The game keeps the menu it loaded in its data folder for offline starts: that copy is what
    it got from the back office.
    """
    data = os.path.join(folder, "game-data")
    log_path = os.path.join(folder, "game.log")
    with open(log_path, "w") as log:
        process = subprocess.Popen(
            [game, "--headless", "--realtime", "--start-scene", "SignIn", "--api-url", url,
             "--input", script, "--data-dir", data], stdout=log, stderr=subprocess.STDOUT)
    try:
        deadline = time.monotonic() + GAME_WAIT_SECONDS
        while time.monotonic() < deadline and process.poll() is None:
            with open(log_path, errors="replace") as log:
                if "scene loaded: GameModeSelection" in log.read():
                    break
            time.sleep(0.5)
    finally:
        process.terminate()
        process.wait(timeout=20)
    kept = ""
    for root, _, files in os.walk(data):
        for name in files:
            with open(os.path.join(root, name), errors="replace") as file:
                kept += file.read()
    if expected not in kept:
        with open(log_path, errors="replace") as log:
            print(log.read()[-4000:])
    return expected in kept


def rows(browser, css):
    return [row.find_element(By.CSS_SELECTOR, ".name").text
            for row in browser.driver.find_elements(By.CSS_SELECTOR, css + " .row")]


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def run(binary, game, game_input, shots, folder):
    office = BackOffice(binary, folder)
    browser = None
    try:
        office.admin("add-user", "waiter@bistro.example", password="floor-secret-7\n")
        browser = Browser(office.url, shots)

        browser.driver.get(office.url)
        browser.find("#email")
        browser.screenshot("sign-in-phone", 390, 844)
        browser.sign_in("waiter@bistro.example", "floor-secret-7")
        browser.find("#staff-only")
        check(not browser.driver.find_elements(By.CSS_SELECTOR, "#categories, #publish"),
              "a staff account sees editing")
        browser.screenshot("staff-phone", 390, 844)

        browser.sign_in(DEMO_EMAIL, DEMO_PASSWORD)
        browser.find("#categories")
        check(len(rows(browser, "#categories")) == 8, "the demo's 8 categories are listed")
        browser.screenshot("categories-desktop", 1366, 900)
        browser.screenshot("categories-phone", 390, 844)

        picture = os.path.join(folder, "soup.png")
        with open(picture, "wb") as out:
            out.write(png(64, 64, (232, 163, 61)))
        browser.click("#add-category")
        browser.type("#field-name", "Soups")
        browser.find("#category-form")
        browser.driver.find_element(By.CSS_SELECTOR, "#field-image").send_keys(picture)
        browser.wait.until(lambda d: d.find_element(By.CSS_SELECTOR, ".picture-preview")
                           .get_attribute("src"))
        browser.click("#save")
        browser.text_becomes("#categories .row:last-child .name", "Soups")

        # Dragged from last to first, with the events a mouse drag makes.
        browser.driver.execute_script("""
            const rows = document.querySelectorAll("#categories .row");
            const carried = new DataTransfer();
            const send = (row, type) =>
              row.dispatchEvent(new DragEvent(type, {bubbles: true, cancelable: true,
                                                     dataTransfer: carried}));
            send(rows[rows.length - 1], "dragstart");
            send(rows[0], "dragover");
            send(rows[0], "drop");
            send(rows[rows.length - 1], "dragend");""")
        browser.text_becomes("#categories .row:first-child .name", "Soups")

        browser.click("#categories .row:first-child .open")
        for name, price in (("Tomato soup", "4.50"), ("Pea soup", "3.90")):
            browser.click("#add-meal")
            browser.type("#field-name", name)
            browser.type("#field-price", price)
            browser.type("#field-cookingTime", "90")
            browser.click("#save")
            browser.text_becomes("#meals .row:last-child .name", name)
        check(rows(browser, "#meals") == ["Tomato soup", "Pea soup"], "both meals are listed")
        browser.click("#meals .row:first-child button[aria-label='Move down']")
        browser.text_becomes("#meals .row:first-child .name", "Pea soup")

        draft = browser.api("/api/Admin/Menu")
        browser.click("#meals .row:first-child .edit")
        browser.type("#field-price", "cheap")
        browser.click("#save")
        browser.text_becomes("#error-price", "Give a price")
        check(browser.api("/api/Admin/Menu") == draft, "a refused price saved something")
        browser.screenshot("meal-refused-desktop", 1366, 900)
        browser.screenshot("meal-refused-phone", 390, 844)
        browser.click("#meal-form button.secondary:last-child")

        browser.click("#publish-button")
        browser.text_becomes("#notice", "Published as version 2")
        served = browser.api("/api/Menu/GetMenu")
        soups = [c for c in served if c["name"] == "Soups"]
        check(len(soups) == 1, "the game's menu has the new category")
        check(served[0]["name"] == "Soups" and served[0]["index"] == 0,
              "the category dragged to the top comes first")
        check([m["name"] for m in soups[0]["menuItems"]] == ["Pea soup", "Tomato soup"],
              "the game's menu has the meals in their new order")
        check(soups[0]["image"].endswith(".png"), "the category has its picture")
        browser.find("#history .version")
        browser.screenshot("published-desktop", 1366, 900)

        browser.driver.find_element(By.CSS_SELECTOR, "#language").send_keys("Українська")
        browser.text_becomes("#publish-button", "Опублікувати")
        browser.text_becomes("#notice", "Опубліковано як версію 2")
        browser.screenshot("meals-ukrainian-phone", 390, 844)

        if game:
            check(game_loads(game, game_input, office.url, folder, "Pea soup"),
                  "the game did not load the published menu")
    finally:
        if browser:
            browser.driver.quit()
        office.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True, help="the menu-backoffice binary")
    parser.add_argument("--screenshots", required=True, help="the folder for the screenshots")
    parser.add_argument("--game", help="the menu-trainer binary, to check that it loads the menu")
    parser.add_argument("--game-input", help="the input script that signs the game in")
    arguments = parser.parse_args()
    missing = [name for name in ("chromium", "chromedriver") if not shutil.which(name)]
    if missing:
        print("skipped: " + " and ".join(missing) + " not installed (scripts/setup installs them)")
        return SKIPPED
    os.makedirs(arguments.screenshots, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        run(arguments.binary, arguments.game, arguments.game_input, arguments.screenshots, folder)
    print("the manager pages work; screenshots in " + arguments.screenshots)
    return 0


if __name__ == "__main__":
    sys.exit(main())
