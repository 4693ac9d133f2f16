#!/usr/bin/env python3
"""CPU and memory of korvel in a real window: Xvfb, SDL's software render driver, the real frame loop.

Drives the game through --automation and, in each state, leaves it alone for ten seconds and reads the process's
CPU time and resident memory from /proc. Then plays whole lucky-round matches (one deal each) in the window and
reads the memory after the first and after the tenth.

    bench/window_cost.py [path/to/korvel]     (default: build/bench/main/korvel, made by scripts/bench)
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SECONDS = 10
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


class Xvfb:
    def __enter__(self):
        read, write = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1080x1920x24", "-nolisten",
                                      "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.display = ":" + f.readline().strip()
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


class Game:
    """korvel --automation in the window: one command a line in, one JSON answer a line out."""

    def __init__(self, binary, display, data, args, driver="software"):
        """`driver` None leaves SDL its default render driver (OpenGL, Mesa's software GL under Xvfb)."""
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", LIBGL_ALWAYS_SOFTWARE="1",
                   XDG_STATE_HOME=data, XDG_CACHE_HOME=data)
        if driver:
            env["SDL_RENDER_DRIVER"] = driver
        self.proc = subprocess.Popen([binary, "--automation", "--data-dir", data] + args, env=env,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True, bufsize=1)

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        return json.loads(self.proc.stdout.readline() or "{}")

    def paths(self):
        """The active objects' paths; buttons that take no press are left out."""
        found = set()

        def walk(node):
            if isinstance(node, dict):
                if "path" in node and node.get("interactable", True):
                    found.add(node["path"])
                for key in ("scenes", "objects", "children"):
                    for child in node.get(key, []):
                        walk(child)
            elif isinstance(node, list):
                for child in node:
                    walk(child)

        walk(self.send("dump").get("data"))
        return found

    def measure(self):
        """CPU share of one core over ten seconds left alone, and the resident memory at their end."""
        start = cpu_seconds(self.proc.pid)
        time.sleep(SECONDS)
        return 100 * (cpu_seconds(self.proc.pid) - start) / SECONDS, rss_mb(self.proc.pid)

    def close(self):
        try:
            self.send("quit")
        except (BrokenPipeError, ValueError):
            pass
        self.proc.wait(timeout=30)


def play_to_final_board(game, limit=3000):
    """Plays the device player's part of the deal (any card it may play) until the final board shows."""
    buttons = ["TableOverlay/LuckyRoundInfoPanel/Window/PlayBtn", "TableOverlay/KorvelDRSS/ContinueBtn",
               "TableOverlay/KorvelNewCommonPanel/PassButton", "TableOverlay/BidPanel/Window/Pass",
               "TableOverlay/TrumpPanel/Window/SPADE"]
    turn = 0
    for _ in range(limit):
        paths = game.paths()
        if "TableOverlay/KVFinalScoreBoard/Window" in paths:
            return True
        tap = next((b for b in buttons if b in paths), None)
        hand = sorted(p for p in paths if p.startswith("KorvelTable/Hand0/Cards/Card ") and p.count("/") == 3)
        if not tap and "KorvelTable/TurnIndicator" in paths and hand:
            tap = hand[turn % len(hand)] + "/Front/Text0"
            turn += 1
        if tap:
            game.send(f'tap "{tap}"')
        game.send("wait 0.3")
    return False


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/bench/main/korvel"
    if not shutil.which("Xvfb"):
        sys.exit("window_cost: Xvfb is not installed (scripts/setup installs it)")
    rows = []
    with Xvfb() as x, tempfile.TemporaryDirectory() as data:
        game = Game(binary, x.display, data, ["--scene", "korvel_game_scene", "--seed", "7"])
        game.send("waitfor KorvelTable/SettingsButton 20")
        rows.append(("dealing (the first ten seconds at the table)",) + game.measure())
        game.send("waitfor TableOverlay/BidPanel/Window/Pass 60")
        game.send("wait 1")
        rows.append(("the bidding, waiting for the player (avatars breathing)",) + game.measure())
        game.send("tap TableOverlay/BidPanel/Window/Pass")
        for _ in range(120):
            paths = game.paths()
            if "KorvelTable/TurnIndicator" in paths:
                break
            for button in ("TableOverlay/KorvelNewCommonPanel/PassButton", "TableOverlay/BidPanel/Window/Pass"):
                if button in paths:
                    game.send(f'tap "{button}"')
            game.send("wait 0.5")
        game.send("wait 1")
        rows.append(("the player's turn",) + game.measure())
        game.send("tap KorvelTable/SettingsButton")
        game.send("wait 2")
        rows.append(("the settings panel open over the table",) + game.measure())
        game.close()

        game = Game(binary, x.display, data, ["--scene", "rizuvo_game_scene"])
        game.send("wait 5")
        rows.append(("the live lobby",) + game.measure())
        game.close()

        game = Game(binary, x.display, data, ["--scene", "korvel_game_scene", "--seed", "7", "--intent-extra",
                                              "mode=LUCKY_ROUND"])
        matches = []
        for match in range(10):
            if not play_to_final_board(game):
                sys.exit(f"window_cost: match {match + 1} never reached its final board")
            if match == 0:
                game.send("wait 1")
                rows.append(("the final board (confetti)",) + game.measure())
            matches.append(rss_mb(game.proc.pid))
            game.send('tap "TableOverlay/KVFinalScoreBoard/PlayAgainBtn"')
            game.send("wait 2")
        game.close()

    print(f"{'state':60} {'CPU':>8} {'RSS':>9}")
    for name, cpu, rss in rows:
        print(f"{name:60} {cpu:7.1f}% {rss:6.0f} MB")
    print(f"{'RSS after one whole match':60} {'':8} {matches[0]:6.0f} MB")
    print(f"{'RSS after ten whole matches':60} {'':8} {matches[-1]:6.0f} MB")


if __name__ == "__main__":
    main()
