#!/usr/bin/env python3
"""The window build's running costs, measured from outside in one run.

Run under a virtual X server (scripts/bench.sh starts one):

    window_bench.py BINARY DATA_DIR PLACEMENT_SCRIPT

Starts the game with a script that waits out the title lettering, names the
admiral, places the fleet and the mines (as PLACEMENT_SCRIPT does), fires
the first shot and then reports the game state
every 20 ms until the computer's turn is over. Meanwhile it reads the game's
CPU time (all threads, /proc/PID/stat), and afterwards moves the pointer with
xdotool at 100 relative motions a second, then leaves the game waiting.
Prints one "name value" line per figure.
"""

import ctypes
import json
import os
import re
import select
import signal
import subprocess
import sys
import threading
import time

HZ = os.sysconf("SC_CLK_TCK")
MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


def cpu_seconds(pid):
    """User plus system time of the whole process, in seconds."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / HZ


def status_kib(pid, key):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


class XEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("pad", ctypes.c_long * 20)]


class MapWatch:
    """Sees top-level windows being mapped, from before the game starts."""

    def __init__(self):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self.x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("window_bench: no X display")
        self.x.XSelectInput(self.display, self.x.XDefaultRootWindow(self.display), SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XFlush(self.display)

    def wait_for(self, title_prefix, timeout):
        """The moment (monotonic) and id of the first window mapped with that title."""
        deadline = time.monotonic() + timeout
        fd = self.x.XConnectionNumber(self.display)
        event = XEvent()
        while time.monotonic() < deadline:
            if self.x.XPending(self.display) == 0:
                select.select([fd], [], [], 0.002)
                continue
            self.x.XNextEvent(self.display, ctypes.byref(event))
            if event.type != MAP_NOTIFY:
                continue
            seen = time.monotonic()
            name = ctypes.c_char_p()
            self.x.XFetchName(self.display, event.window, ctypes.byref(name))
            if name.value and name.value.decode(errors="replace").startswith(title_prefix):
                return seen, event.window
        raise SystemExit("window_bench: no window appeared")


def placement_lines(path):
    """The seed, the lines of the README script that set up the battle (those
    before its first wait of a second or more, which lets the battle begin),
    and the first shot's "mouse" line after it."""
    seed, lines, shot = 1, [], None
    with open(path) as script:
        for line in script:
            found = re.match(r"#\s*seed:\s*(\d+)", line)
            if found:
                seed = int(found.group(1))
            words = line.split()
            if words[:1] == ["wait"] and float(words[1]) >= 1:
                break
            lines.append(line.rstrip("\n"))
        for line in script:
            if line.startswith("mouse "):
                shot = line.strip()
                break
    if shot is None:
        raise SystemExit(f"window_bench: no shot in {path}")
    return seed, lines, shot


def wait_for_file(path, timeout, proc):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            raise SystemExit(f"window_bench: the game ended early (status {proc.returncode})")
        try:
            with open(path) as f:
                if f.read().endswith("\n"):
                    return time.monotonic()
        except FileNotFoundError:
            pass
        time.sleep(0.002)
    raise SystemExit(f"window_bench: {path} never appeared")


def percent(cpu, seconds):
    return 100.0 * cpu / seconds if seconds > 0 else 0.0


def main():
    binary, data, placement = sys.argv[1:4]
    seed, lines, shot = placement_lines(placement)
    timeline = 150  # states 20 ms apart: three seconds, longer than the computer's turn
    with open("bench.txt", "w") as script:
        script.write("state lettered.json\n")
        script.write("\n".join(lines) + "\n")
        script.write(f"wait 1\n{shot}\nstate ready.json\nclick left\n")
        script.write("wait 0.02\nstate -\n" * timeline)

    watch = MapWatch()
    env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
    started = time.monotonic()
    proc = subprocess.Popen([binary, "--data", data, "--seed", str(seed), "--script", "bench.txt"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
    try:
        run(proc, watch, started, timeline)
    finally:
        if proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()


def run(proc, watch, started, timeline):
    pid = proc.pid
    mapped, window = watch.wait_for("DRUMVALLOR", 20)
    cpu_at_map = cpu_seconds(pid)
    print(f"start_to_window_ms {1000 * (mapped - started):.0f}")

    lettered = wait_for_file("lettered.json", 20, proc)
    print(f"title_lettering_cpu_percent {percent(cpu_seconds(pid) - cpu_at_map, lettered - mapped):.1f}"
          f"  (over {lettered - mapped:.2f} s)")
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], stderr=subprocess.DEVNULL, timeout=10)

    # The computer's turn: from the click to the first report after its shot
    # (the game reads no input while the computer shoots).
    states = []
    def read_states():
        for line in proc.stdout:
            if line.startswith("{"):
                state = json.loads(line)
                states.append((time.monotonic(), state["computerHits"] + state["computerMisses"]))
    reader = threading.Thread(target=read_states, daemon=True)
    reader.start()
    clicked = wait_for_file("ready.json", 60, proc)
    cpu_at_click = cpu_seconds(pid)
    with open("ready.json") as ready:
        state = json.load(ready)
    shots_before = state["computerHits"] + state["computerMisses"]
    slices, last = [], (clicked, cpu_at_click)
    turn_end = None
    while turn_end is None and time.monotonic() < clicked + 15:
        time.sleep(0.1)
        now = (time.monotonic(), cpu_seconds(pid))
        slices.append(percent(now[1] - last[1], now[0] - last[0]))
        last = now
        turn_end = next((moment for moment, shots in list(states) if shots > shots_before), None)
    if turn_end is None:
        raise SystemExit("window_bench: the computer's turn never ended")
    cpu_turn = cpu_seconds(pid) - cpu_at_click
    # The sample just taken may run a little past the end of the turn; the game idles there.
    print(f"computer_turn_cpu_percent {percent(cpu_turn, last[0] - clicked):.1f}"
          f"  (over {turn_end - clicked:.2f} s, busiest 0.1 s {max(slices):.0f} %)")

    # Let the script run out; then the player (xdotool) has the mouse.
    deadline = time.monotonic() + 10
    while len(states) < timeline and time.monotonic() < deadline:
        time.sleep(0.05)
    time.sleep(0.5)

    motions, seconds = 500, 5.0
    steps = []
    for i in range(motions):
        d = 4 if i % 2 == 0 else -4
        steps += ["mousemove_relative", "--", str(d), str(d), "sleep", "0.01"]
    cpu_before, t_before = cpu_seconds(pid), time.monotonic()
    subprocess.run(["xdotool"] + steps, timeout=60)
    cpu_after, t_after = cpu_seconds(pid), time.monotonic()
    rate = motions / (t_after - t_before)
    print(f"pointer_moving_cpu_percent {percent(cpu_after - cpu_before, t_after - t_before):.1f}"
          f"  ({rate:.0f} motions a second)")

    time.sleep(1.0)
    idle = 10.0
    cpu_before = cpu_seconds(pid)
    time.sleep(idle)
    print(f"waiting_cpu_percent {percent(cpu_seconds(pid) - cpu_before, idle):.2f}")
    print(f"peak_memory_mib {status_kib(pid, 'VmHWM') / 1024:.0f}")
    if proc.poll() is not None:
        raise SystemExit("window_bench: the game ended during the run")


if __name__ == "__main__":
    main()
