#!/usr/bin/env python3
"""Runs the game's start, memory and picture figures beside their references, in one run on one
machine, and prints each figure with its reference, the ratio and the goal.

Called by `scripts/bench --compare [RUNS]` once the build is done; RUNS paired runs (default 5)
give medians. The back office serves the demo restaurant, and a ten-times menu made from it, on
ports of its own; every data folder is a scratch one.
"""

import json
import os
import re
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build", "default", "bin")
GAME = os.path.join(BIN, "menu-trainer")
BACKOFFICE = os.path.join(BIN, "menu-backoffice")
REFERENCE = os.path.join(BIN, "menu-trainer-reference")
BENCH = os.path.join(BIN, "menu-trainer-bench")
SIGN_IN = os.path.join(ROOT, "tests", "app", "data", "keyboard-sign-in.txt")
DEMO = os.path.join(ROOT, "assets", "demo")
AT_GAME_CHOICE = "scene loaded: GameModeSelection"
# The shift of the frame-logic bench: seven customers at difficulty 2, played by the built-in
# player at the game's own step until its end screen closes the run.
AUTOPLAYED_SHIFT = ["--level", "Desserts:2", "--autoplay", "win", "--dt", "0.016667"]
SHIFT_OVER = "autoplay: the level is over; ending the run"
LONGEST = re.compile(r"longest frame ([0-9.]+) ms")
MIB = 1024.0 * 1024.0


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def run_until(args, line, env=None, deadline=120.0):
    """Starts a program and stops it once its log shows `line` (or it ends). Gives the seconds
    until then, the log, and the peak resident memory in bytes."""
    start = time.monotonic()
    child = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                             env=env)
    log = []
    reached = None
    for text in child.stderr:
        log.append(text)
        if reached is None and line is not None and line in text:
            reached = time.monotonic() - start
            # On to the next stats summary, so the frames up to `line` are all in one.
            if "--stats" not in args:
                break
        elif reached is not None and "render stats" in text:
            break
        if time.monotonic() - start > deadline:
            break
    # Reaped here rather than by Popen, for the child's resource usage.
    pid, _, usage = os.wait4(child.pid, os.WNOHANG)
    if pid == 0:
        os.kill(child.pid, signal.SIGTERM)
        _, _, usage = os.wait4(child.pid, 0)
    child.returncode = 0
    child.stderr.close()
    elapsed = reached if reached is not None else time.monotonic() - start
    return elapsed, "".join(log), usage.ru_maxrss * 1024, reached is not None


def reference(gl):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
    elapsed, log, rss, _ = run_until([REFERENCE] + (["--gl"] if gl else []), None, env)
    return elapsed, rss


class BackOffice:
    def __init__(self, folder, demo_data):
        self.port = free_port()
        self.process = subprocess.Popen(
            [BACKOFFICE, "serve", "--db", os.path.join(folder, "menu.db"), "--port",
             str(self.port), "--demo", "--demo-data", demo_data],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(300):
            try:
                socket.create_connection(("127.0.0.1", self.port), 0.1).close()
                return
            except OSError:
                time.sleep(0.1)
        raise RuntimeError("the back office did not start")

    def url(self):
        return "http://127.0.0.1:%d/" % self.port

    def stop(self):
        self.process.terminate()
        self.process.wait()


def game(data, url, extra):
    return [GAME, "--headless", "--stats", "--data-dir", data, "--api-url", url] + extra


def longest_frame(log):
    """The longest frame from the menu load's start (the loading scene) on."""
    during = log[log.find("scene loaded: LoadScene"):]
    frames = [float(m) for m in LONGEST.findall(during)]
    return max(frames) if frames else float("nan")


def menu_times_ten(folder):
    """The demo restaurant ten times over: every category and meal again nine times under other
    names, each with its own copy of the picture."""
    target = os.path.join(folder, "demo10")
    images = os.path.join(target, "images")
    os.makedirs(images)
    with open(os.path.join(DEMO, "menu.json")) as f:
        menu = json.load(f)
    pictures = os.listdir(os.path.join(DEMO, "images"))
    for name in pictures:
        shutil.copy(os.path.join(DEMO, "images", name), images)
    big = []
    for copy in range(10):
        for category in json.loads(json.dumps(menu)):
            if copy:
                category["id"] += 1000 * copy
                category["index"] += 1000 * copy
                category["name"] += " %d" % (copy + 1)
                for item in [category] + category.get("menuItems", []):
                    if item.get("image"):
                        renamed = "x%d-%s" % (copy, item["image"])
                        shutil.copy(os.path.join(DEMO, "images", item["image"]),
                                    os.path.join(images, renamed))
                        item["image"] = renamed
                for meal in category.get("menuItems", []):
                    meal["id"] += 1000 * copy
                    meal["name"] += " %d" % (copy + 1)
            big.append(category)
    with open(os.path.join(target, "menu.json"), "w") as f:
        json.dump(big, f)
    return target


def restaurant(folder, demo_data, runs, shift=False):
    """A cold start that signs in (the scripted session), then `runs` warm starts; with `shift`,
    also a warm start that plays a whole shift (its run, or None)."""
    office = BackOffice(folder, demo_data)
    try:
        data = os.path.join(folder, "data")
        cold = run_until(game(data, office.url(), ["--realtime", "--input", SIGN_IN]),
                         AT_GAME_CHOICE)
        if not cold[3]:
            raise RuntimeError("the scripted session did not reach the game choice:\n" + cold[1])
        warm = [run_until(game(data, office.url(), ["--start-scene", "Startup"]), AT_GAME_CHOICE)
                for _ in range(runs)]
        played = None
        if shift:
            played = run_until(game(data, office.url(), ["--start-scene", "Startup"] +
                                    AUTOPLAYED_SHIFT), None, deadline=600.0)
            if SHIFT_OVER not in played[1]:
                raise RuntimeError("the autoplayed shift did not end:\n" + played[1][-4000:])
        return cold, warm, played
    finally:
        office.stop()


def micro_benchmarks():
    out = subprocess.run(
        [BENCH, "--benchmark_filter=BM_PictureDecode_|BM_Instantiate_Size|BM_Instantiate_Plain",
         "--benchmark_format=json", "--benchmark_repetitions=3",
         "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[b["run_name"].replace("/real_time", "")] = b["items_per_second"]
    return medians


def shift_frames():
    """The median frame logic (microseconds) and heap allocations per steady frame of the
    autoplayed shift on the null renderer."""
    out = subprocess.run(
        [BENCH, "--benchmark_filter=BM_AutoplayedShiftFrame/Win", "--benchmark_format=json",
         "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            return b["real_time"], b["allocations_per_steady_frame"]
    raise RuntimeError("the shift frame bench gave no median")


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    rows = []

    def row(name, ref, value, ratio, goal, unit):
        rows.append((name, ref, value, ratio, goal, unit))

    with tempfile.TemporaryDirectory(prefix="menu-trainer-bench-") as folder:
        demo_folder = os.path.join(folder, "demo")
        big_folder = os.path.join(folder, "big")
        os.makedirs(demo_folder)
        os.makedirs(big_folder)
        cold, warm, shift = restaurant(demo_folder, DEMO, runs, shift=True)
        big_cold, big_warm, _ = restaurant(big_folder, menu_times_ten(folder), runs)
        gl = [reference(True) for _ in range(runs)]
        plain = [reference(False) for _ in range(runs)]

    start_ref = statistics.median(t for t, _ in gl) * 1000
    warm_ms = statistics.median(w[0] for w in warm) * 1000
    big_ms = statistics.median(w[0] for w in big_warm) * 1000
    row("warm start to the game choice (ms)", start_ref, warm_ms, warm_ms / start_ref,
        "<= 1.5", "empty SDL2+GL process")
    frames_warm = max(longest_frame(w[1]) for w in warm)
    row("longest frame, warm menu load (ms)", 16.0, frames_warm, frames_warm / 16.0, "<= 1",
        "16 ms")
    row("longest frame, cold menu load (ms)", 16.0, longest_frame(cold[1]),
        longest_frame(cold[1]) / 16.0, "<= 1", "16 ms")
    frames_big = max(longest_frame(w[1]) for w in big_warm)
    row("longest frame, 10x warm menu load (ms)", 16.0, frames_big, frames_big / 16.0, "",
        "16 ms")
    plain_rss = statistics.median(r for _, r in plain) / MIB
    gl_rss = statistics.median(r for _, r in gl) / MIB
    session_rss = cold[2] / MIB
    row("peak RSS, scripted session (MiB)", 80.0, session_rss, session_rss / 80.0, "<= 1",
        "80 MiB; empty SDL2 %.1f, SDL2+GL %.1f" % (plain_rss, gl_rss))
    shift_rss = shift[2] / MIB
    row("peak RSS, autoplayed shift (MiB)", plain_rss, shift_rss, shift_rss / plain_rss, "",
        "empty SDL2 process (headless, as the game)")
    warm_rss = statistics.median(w[2] for w in warm) / MIB
    big_rss = statistics.median(w[2] for w in big_warm) / MIB
    row("10x menu warm start (ms)", warm_ms, big_ms, big_ms / warm_ms, "<= 2", "demo warm start")
    row("10x menu peak RSS (MiB)", warm_rss, big_rss, big_rss / warm_rss, "<= 1.3",
        "demo warm start")

    frame_us, steady_allocations = shift_frames()
    row("shift frame logic (us)", 150.0, frame_us, frame_us / 150.0, "<= 1", "150 us")
    row("  heap allocations per steady frame", 0.0, steady_allocations, float("nan"), "0",
        "none")

    micro = micro_benchmarks()
    raw = micro["BM_PictureDecode_RawLibraries"]
    row("picture decode (pictures/s)", raw, micro["BM_PictureDecode_Engine"],
        micro["BM_PictureDecode_Engine"] / raw, ">= 0.9", "libpng/TurboJPEG, reused buffer")
    pool = micro.get("BM_PictureDecode_WorkerPool/2")
    if pool:
        row("  worker pool of 2 (pictures/s)", raw, pool, pool / raw, "", "same reference")
    # Objects per second at 500 over those at 5,000: how much dearer an object gets, for the
    # engine and for a plain deep copy of the same tree (the cost of touching more memory).
    growth = micro["BM_Instantiate_Size/500"] / micro["BM_Instantiate_Size/5000"]
    plain = (micro["BM_Instantiate_PlainCopyReference/500"] /
             micro["BM_Instantiate_PlainCopyReference/5000"])
    row("Instantiate, per-object cost 5000 vs 500", plain, growth, growth / plain, "~ 1",
        "a plain deep copy's growth")

    print("%-42s %12s %12s %8s %8s  %s" % ("figure", "reference", "game", "ratio", "goal",
                                           "reference is"))
    for name, ref, value, ratio, goal, unit in rows:
        print("%-42s %12.4g %12.4g %8.2f %8s  %s" % (name, ref, value, ratio, goal, unit))


if __name__ == "__main__":
    main()
