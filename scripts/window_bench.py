#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The window build's running costs, measured from outside in one run.

Run under a virtual X server (scripts/bench.sh starts one):

    window_bench.py BINARY DATA_DIR PLACEMENT_SCRIPT

Starts the game with a script that waits out the title lettering, names the
admiral, places the fleet and the mines (as PLACEMENT_SCRIPT does), fires a
shot and then reports the game state every 20 ms until the computer's turn
is over. Meanwhile it reads the game's CPU time (all threads, /proc/PID/stat,
with the scheduler's finer count beside it), and afterwards moves the pointer
with xdotool at 100 relative motions a second, then leaves the game waiting.
Prints one "name value" line per figure, details in brackets. The start is
timed to the game's window being mapped, watched on the X server from
before the game starts (and to the first drawing in it, through DAMAGE).

Before it, `start_cpu_ms`: the CPU of games that quit as soon as they read
their script, from exec to their end.

Then, in the same run, the colour editor: a game opens it and the player
drags the red slider's knob across and back (each step a new colour, so
every pixel again), in rounds in turns with the floor's whole redraw, the
medians printed with each round's figures; and beside each moment the
floor, a bare SDL2 program of the bench's own (FLOOR_BINARY) doing the least
a window must for it, with the ratio of the two:

    window_bench.py BINARY DATA_DIR PLACEMENT_SCRIPT FLOOR_BINARY
    window_bench.py --fullscreen BINARY DATA_DIR FLOOR_BINARY

The second form measures the pointer, the colour editor's drag and the peak
memory of a fullscreen window (on the virtual screen it runs on, 4K in
scripts/bench.sh), against the floor program fullscreen.

    window_bench.py --scales BINARY DATA_DIR FLOOR_BINARY

The third, the colour editor's drag at the other whole scales (1, 3 and 4:
the game's --scale, the floor's window of the same size), on a virtual
screen with room for 2560 x 1920.
"""

import contextlib
import ctypes
import io
import json
import os
import re
import select
import signal
import statistics
import subprocess
import sys
import threading
import time

HZ = os.sysconf("SC_CLK_TCK")
CREATE_NOTIFY = 16
MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
DAMAGE_REPORT_NON_EMPTY = 3


def cpu_seconds(pid):
    """User plus system time of the whole process, in seconds."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / HZ


def thread_run_seconds(pid):
    """The scheduler's own count of the time each thread ran, to the nanosecond."""
    threads = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                threads[int(task)] = int(schedstat.read().split()[0]) / 1e9
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that just ended
    return threads


def run_seconds(pid):
    return sum(thread_run_seconds(pid).values())


class CpuMeter:
    """CPU time from a moment on, both ways: /proc/PID/stat and schedstat."""

    def __init__(self, pid):
        self.pid = pid
        self.start = (time.monotonic(), cpu_seconds(pid), run_seconds(pid))

    def report(self, name, until=None, extra=""):
        now = time.monotonic()
        stat, precise = cpu_seconds(self.pid) - self.start[1], run_seconds(self.pid) - self.start[2]
        seconds = (until or now) - self.start[0]
        print(f"{name} {percent(stat, now - self.start[0]):.1f}  (over {seconds:.2f} s; "
              f"schedstat {percent(precise, now - self.start[0]):.2f} %{extra})", flush=True)
        return percent(precise, now - self.start[0])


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
    """Sees top-level windows being made and mapped, and the first drawing
    into them, from before the game starts."""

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
        self.damage = ctypes.CDLL("libXdamage.so.1")
        self.damage.XDamageCreate.restype = ctypes.c_ulong
        self.damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        base, error = ctypes.c_int(), ctypes.c_int()
        if not self.damage.XDamageQueryExtension(ctypes.c_void_p(self.display), ctypes.byref(base),
                                                 ctypes.byref(error)):
            raise SystemExit("window_bench: the X server has no DAMAGE extension")
        self.damage_notify = base.value
        self.drawn = {}   # window -> the moment of its first drawing
        self.mapped = {}  # window -> the moment it was mapped, for windows with the title
        self.x.XSelectInput(self.display, self.x.XDefaultRootWindow(self.display), SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XFlush(self.display)

    def events(self, until):
        fd = self.x.XConnectionNumber(self.display)
        event = XEvent()
        while time.monotonic() < until:
            if self.x.XPending(self.display) == 0:
                select.select([fd], [], [], 0.002)
                continue
            self.x.XNextEvent(self.display, ctypes.byref(event))
            seen = time.monotonic()
            if event.type == CREATE_NOTIFY:
                # Watched from its birth, so that no drawing is missed.
                self.damage.XDamageCreate(self.display, event.window, DAMAGE_REPORT_NON_EMPTY)
                self.x.XFlush(self.display)
            elif event.type == self.damage_notify:
                self.drawn.setdefault(event.event, seen)  # the drawable sits where XMapEvent's event does
            yield seen, event

    def wait_for_window(self, title_prefix, timeout):
        """The window with that title that shows a picture: its id, the moment
        it was mapped and the moment of its first drawing. (A window may be
        made again, for another kind of drawing, before it shows anything.)"""
        for seen, event in self.events(time.monotonic() + timeout):
            if event.type == MAP_NOTIFY:
                name = ctypes.c_char_p()
                self.x.XFetchName(self.display, event.window, ctypes.byref(name))
                if name.value and name.value.decode(errors="replace").startswith(title_prefix):
                    self.mapped[event.window] = seen
            for window, moment in self.mapped.items():
                if window in self.drawn:
                    return window, moment, self.drawn[window]
        raise SystemExit("window_bench: no window with a picture appeared")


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


# The colour editor from the title screen: the main menu, its "Edit Colors"
# item, and the pointer on the red slider's knob (red 0 in colour 0).
EDITOR_SCRIPT = """key Esc
wait 0.3
mouse 520 197
click left
wait 0.5
mouse 255 121
wait 0.3
state editor.json
"""


# Motions of a drag one way before it turns: the red knob from 0 to 56 and
# back, two levels a motion, so that every motion is a new colour.
SWEEP = 28


def xdotool_motions(motions, button=False, step=4):
    """The player's hand: relative motions 100 a second, back and forth
    (a drag sweeps across the slider and back, so the knob stays in its row
    and never meets its ends)."""
    # The press is seen before any motion, which then drags.
    steps = ["mousedown", "1", "sleep", "0.2"] if button else []
    for i in range(motions):
        forward = (i // SWEEP) % 2 == 0 if button else i % 2 == 0
        d = step if forward else -step
        steps += ["mousemove_relative", "--", str(d), "0" if button else str(d), "sleep", "0.01"]
    if button:
        steps += ["mouseup", "1"]
    return steps


def measure_motions(pid, name, motions=500, button=False, step=4):
    """The CPU share while the player moves the mouse; returns it."""
    meter = CpuMeter(pid)
    subprocess.run(["xdotool"] + xdotool_motions(motions, button, step), timeout=60)
    rate = motions / (time.monotonic() - meter.start[0])
    return meter.report(name, extra=f", {rate:.0f} motions a second")


def find_window(name, proc, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            raise SystemExit(f"window_bench: {name} ended early (status {proc.returncode})")
        found = subprocess.run(["xdotool", "search", "--name", name], capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.05)
    raise SystemExit(f"window_bench: no window named {name}")


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def floor_args(floor, mode, fullscreen, scale=2):
    return [floor, mode] + (["--fullscreen"] if fullscreen else ["--size", f"{640 * scale}x{480 * scale}"])


def floor_costs(floor, fullscreen, moments):
    """The floor program's share for each (mode, button) in `moments`, and its
    peak memory: {mode: percent}, MiB."""
    costs, peak = {}, 0.0
    for mode, button in moments:
        proc = subprocess.Popen(floor_args(floor, mode, fullscreen), stderr=subprocess.DEVNULL)
        try:
            window = find_window("drmvl floor", proc)
            focus(window)
            time.sleep(1.0)
            costs[mode] = measure_motions(proc.pid, f"floor_{mode}_cpu_percent", button=button)
            peak = max(peak, status_kib(proc.pid, "VmHWM") / 1024)
        finally:
            stop(proc)
    return costs, peak


def ratio(name, value, floor):
    print(f"{name}_to_floor {value / floor if floor > 0 else float('nan'):.2f}", flush=True)


def focus(window):
    subprocess.run(["xdotool", "windowraise", window, "windowfocus", "--sync", window],
                   stderr=subprocess.DEVNULL, timeout=10)


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


# The drag in rounds, the game's and the floor's in turns (ABBA, so that a
# machine growing busier or quieter weighs on both alike), each program
# started afresh for its round and alone on the screen. A round is whole
# sweeps of the knob.
DRAG_ROUNDS = 5
DRAG_MOTIONS = 6 * 2 * SWEEP  # about 3.4 s at 100 a second


def start_editor(binary, data, fullscreen, scale=None):
    """A game in the colour editor, the pointer on the red knob: (process, window).
    Without a scale, the game's own (2)."""
    with open("editor.txt", "w") as script:
        script.write(EDITOR_SCRIPT)
    if os.path.exists("editor.json"):
        os.remove("editor.json")
    args = [binary, "--data", data, "--seed", "1", "--script", "editor.txt"] + (["--fullscreen"] if fullscreen else [])
    if scale is not None:
        args += ["--scale", str(scale)]
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = find_window("DRUMVALLOR", proc)
        wait_for_file("editor.json", 20, proc)
    except BaseException:
        stop(proc)
        raise
    return proc, window


def drag_round(who, binary, data, floor, fullscreen, step, last, scale=None):
    """One program's drag: its share. The game's last round also measures the
    pointer moving in the editor (fullscreen) and the peak memory:
    (share, pointer share or None, peak MiB or None)."""
    if who == "game":
        proc, window = start_editor(binary, data, fullscreen, scale)
    else:
        proc = subprocess.Popen(floor_args(floor, "redraw", fullscreen, scale or 2), stderr=subprocess.DEVNULL)
    try:
        if who == "floor":
            window = find_window("drmvl floor", proc)
        focus(window)
        time.sleep(1.0)
        with contextlib.redirect_stdout(io.StringIO()):
            share = measure_motions(proc.pid, who, DRAG_MOTIONS, button=True, step=step)
        pointer = peak = None
        if who == "game" and last:
            time.sleep(0.5)
            prefix = "fullscreen_" if fullscreen else ""
            pointer = measure_motions(proc.pid, f"{prefix}pointer_moving_cpu_percent") if fullscreen else None
            peak = status_kib(proc.pid, "VmHWM") / 1024
        if proc.poll() is not None:
            raise SystemExit(f"window_bench: the {who} program ended during its drag")
        return share, pointer, peak
    finally:
        stop(proc)


def editor_drag(binary, data, floor, fullscreen, prefix, scale=None):
    """The colour editor's drag against the floor's full redraw, in rounds;
    prints each round and the medians. Returns (pointer share in the editor
    when fullscreen, the game's peak MiB)."""
    # Steps of about four screen pixels, two levels of the knob each.
    step = 18 if fullscreen else 4 * (scale or 2)
    shares = {"game": [], "floor": []}
    pointer = peak = None
    for n in range(DRAG_ROUNDS):
        for who in (("game", "floor") if n % 2 == 0 else ("floor", "game")):
            share, p, m = drag_round(who, binary, data, floor, fullscreen, step, n == DRAG_ROUNDS - 1, scale)
            shares[who].append(share)
            if m is not None:
                pointer, peak = p, m
    ratios = [g / f if f > 0 else float("nan") for g, f in zip(shares["game"], shares["floor"])]
    listing = lambda values: ", ".join(f"{v:.2f}" for v in values)
    print(f"{prefix}colour_drag_cpu_percent {median(shares['game']):.2f}  (schedstat, median of {DRAG_ROUNDS} "
          f"rounds of {DRAG_MOTIONS} motions: {listing(shares['game'])})", flush=True)
    print(f"floor_{prefix}redraw_cpu_percent {median(shares['floor']):.2f}  (in turns with it: "
          f"{listing(shares['floor'])})", flush=True)
    print(f"{prefix}colour_drag_to_floor {median(ratios):.2f}  (each round's: {listing(ratios)}; "
          f"spread {min(ratios):.2f} to {max(ratios):.2f})", flush=True)
    return pointer, peak


def fullscreen_main(binary, data, floor):
    pointer, peak = editor_drag(binary, data, floor, True, "fullscreen_")
    print(f"fullscreen_peak_memory_mib {peak:.0f}", flush=True)
    costs, floor_peak = floor_costs(floor, True, [("pointer", False), ("idle", False)])
    print(f"floor_fullscreen_peak_memory_mib {floor_peak:.0f}", flush=True)
    ratio("fullscreen_pointer_moving", pointer, costs["pointer"])
    ratio("fullscreen_peak_memory", peak, floor_peak)


def start_up(binary, data, runs=5):
    """The CPU a start costs: games that quit at their first look at the
    script, each timed from exec to its first picture, its CPU (all threads,
    those that ended too) from the kernel's account at its end."""
    with open("quit.txt", "w") as script:
        script.write("quit\n")
    pictures, cpus = [], []
    for _ in range(runs):
        watch = MapWatch()
        started = time.monotonic()
        proc = subprocess.Popen([binary, "--data", data, "--script", "quit.txt"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            _, _, drawn = watch.wait_for_window("DRUMVALLOR", 20)
            _, status, usage = os.wait4(proc.pid, 0)
            proc.returncode = os.waitstatus_to_exitcode(status)
        finally:
            stop(proc)
        pictures.append(1000 * (drawn - started))
        cpus.append(1000 * (usage.ru_utime + usage.ru_stime))
    print(f"start_cpu_ms {statistics.median(cpus):.1f}  (exec to a quit at the first input, the sound device "
          f"opened; first picture at {statistics.median(pictures):.0f} ms; medians of {runs})", flush=True)


def scales_main(binary, data, floor):
    for scale in (1, 3, 4):
        editor_drag(binary, data, floor, False, f"scale{scale}_", scale)


def main():
    if sys.argv[1] == "--fullscreen":
        fullscreen_main(*sys.argv[2:5])
        return
    if sys.argv[1] == "--scales":
        scales_main(*sys.argv[2:5])
        return
    binary, data, placement, floor = sys.argv[1:5]
    start_up(binary, data)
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
        pointer, peak = run(proc, watch, started, timeline)
    finally:
        stop(proc)
    editor_drag(binary, data, floor, False, "")
    costs, _ = floor_costs(floor, False, [("pointer", False)])
    ratio("pointer_moving", pointer, costs["pointer"])


def run(proc, watch, started, timeline):
    pid = proc.pid
    window, mapped, drawn = watch.wait_for_window("DRUMVALLOR", 20)
    lettering = CpuMeter(pid)
    print(f"start_to_window_ms {1000 * (mapped - started):.0f}  (first picture at {1000 * (drawn - started):.0f} ms)")

    lettered = wait_for_file("lettered.json", 20, proc)
    lettering.report("title_lettering_cpu_percent", lettered)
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
    turn = CpuMeter(pid)
    with open("ready.json") as ready:
        state = json.load(ready)
    shots_before = state["computerHits"] + state["computerMisses"]
    busiest, last = 0.0, (clicked, run_seconds(pid))
    turn_end = None
    while turn_end is None and time.monotonic() < clicked + 15:
        time.sleep(0.1)
        now = (time.monotonic(), run_seconds(pid))
        busiest = max(busiest, percent(now[1] - last[1], now[0] - last[0]))
        last = now
        turn_end = next((moment for moment, shots in list(states) if shots > shots_before), None)
    if turn_end is None:
        raise SystemExit("window_bench: the computer's turn never ended")
    # The last sample may run a little past the end of the turn; the game idles there.
    turn.report("computer_turn_cpu_percent", turn_end, f", busiest 0.1 s {busiest:.0f} %")

    # Let the script run out; then the player (xdotool) has the mouse.
    deadline = time.monotonic() + 10
    while len(states) < timeline and time.monotonic() < deadline:
        time.sleep(0.05)
    time.sleep(0.5)

    pointer = measure_motions(pid, "pointer_moving_cpu_percent")

    time.sleep(1.0)
    waiting = CpuMeter(pid)
    threads_before = thread_run_seconds(pid)
    time.sleep(10.0)
    threads = thread_run_seconds(pid)
    main_thread = threads.get(pid, 0) - threads_before.get(pid, 0)
    others = sum(threads.values()) - sum(threads_before.values()) - main_thread
    waiting.report("waiting_cpu_percent", extra=f"; game thread {percent(main_thread, 10.0):.2f} %, "
                   f"other threads {percent(others, 10.0):.2f} %")
    peak = status_kib(pid, 'VmHWM') / 1024
    print(f"peak_memory_mib {peak:.0f}")
    if proc.poll() is not None:
        raise SystemExit("window_bench: the game ended during the run")
    return pointer, peak


if __name__ == "__main__":
    main()
