#!/usr/bin/python3
"""The tap between other programs on pseudo-terminals, as on a rig.

   bench/tap_rig.py BUILD

1. mbpoll polls the simulated controller, directly, through `parvolin --tap` (no window) and
   through the tap in its window (parvolin-bench-tapwnd), in three rounds of each: the counts of
   mbpoll, of the controller and of the tap's CSV or frame table, and the period achieved
   through the tap against the period without it (median of the rounds).
2. A stream at 921600 baud each way at once through the tap, without a window and in its
   window, each beside the same stream through `jpnevulator --read --pass` (output to a file) in
   the same run: bytes lost or altered, and the CPU of each program over the stream.

Figures go to the results table (PARVOLIN_BENCH_RESULTS, tab-separated, see BenchResults.h) or
to standard output. By default 4 s polls and two 5 s streams, about a minute in all;
BENCH_FULL=1 polls for 10 s and streams for 30 s; BENCH_QUICK=1 cuts both.
"""
import os
import random
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import tty

FULL = os.environ.get("BENCH_FULL") == "1"
QUICK = os.environ.get("BENCH_QUICK") == "1"
POLL_SECONDS = 2 if QUICK else (10 if FULL else 2.5)
POLL_PERIOD_MS = 50
STREAM_SECONDS = 2 if QUICK else (30 if FULL else 5)
STREAM_BAUD = 921600
CLK_TCK = os.sysconf("SC_CLK_TCK")


def report(measure, figure, goal="-", met=None):
    verdict = "-" if met is None else ("met" if met else "MISSED")
    line = "\t".join(["tap rig", measure, figure, goal, verdict]) + "\n"
    path = os.environ.get("PARVOLIN_BENCH_RESULTS")
    if path:
        with open(path, "a") as results:
            results.write(line)
    sys.stdout.write(line)


def wait_for(path, seconds=10.0):
    deadline = time.monotonic() + seconds
    while not os.path.exists(path):
        if time.monotonic() > deadline:
            raise RuntimeError("no " + path)
        time.sleep(0.02)


def stop(process):
    """SIGINT, as a user ends each program; its exit is awaited."""
    process.send_signal(signal.SIGINT)
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def pty_pair(work, name):
    """Two linked pty ends made by socat, published at work/name-1 and work/name-2."""
    ends = [os.path.join(work, name + "-1"), os.path.join(work, name + "-2")]
    socat = subprocess.Popen(["socat"] + ["pty,raw,echo=0,link=" + e for e in ends])
    for end in ends:
        wait_for(end)
    return socat, ends


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


class Rig:
    def __init__(self, build, work):
        self.parvolin = os.path.join(build, "app", "parvolin")
        self.sim = os.path.join(build, "tools", "parvolin-simcontroller")
        self.tap_wnd = os.path.join(build, "bench", "parvolin-bench-tapwnd")
        self.work = work
        self.env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"),
                        QT_QPA_PLATFORM="offscreen")

    def tap(self, a, b, baud, csv):
        process = subprocess.Popen([self.parvolin, "--tap", a, b, "--baud", str(baud), "--csv", csv],
                                   env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        wait_for(csv)
        time.sleep(0.3)  # both ports open and set
        return process

    def tap_window(self, a, b, baud):
        process = subprocess.Popen([self.tap_wnd, a, b, str(baud)], env=self.env,
                                   stdout=subprocess.PIPE, text=True)
        if process.stdout.readline().strip() != "started":
            raise RuntimeError("the tap's window did not start")
        return process

    def poll_round(self, round_no, mode):
        """One poll by mode: "direct", "tap" (no window) or "window"."""
        tag = "%s-%d" % (mode, round_no)
        link, counts = os.path.join(self.work, tag + "-sim"), os.path.join(self.work, tag + "-counts")
        sim = subprocess.Popen([self.sim, "--link", link, "--counts", counts, "--baud", "9600"],
                               stdout=subprocess.DEVNULL, env=self.env)
        wait_for(link)
        tap, socat, device, csv = None, None, link, os.path.join(self.work, tag + ".csv")
        if mode != "direct":
            socat, ends = pty_pair(self.work, tag + "-pty")
            device = ends[0]
            tap = (self.tap(ends[1], link, 9600, csv) if mode == "tap"
                   else self.tap_window(ends[1], link, 9600))
        # Line-buffered, so that each poll's lines are stamped as they come.
        mbpoll = subprocess.Popen(["stdbuf", "-oL", "mbpoll", "-m", "rtu", "-b", "9600", "-P", "none",
                                   "-a", "1", "-r", "1", "-c", "2", "-t", "4", "-l", str(POLL_PERIOD_MS),
                                   device],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        stamps, failures = [], 0
        threading.Timer(POLL_SECONDS, stop, [mbpoll]).start()
        for line in mbpoll.stdout:
            if line.startswith("[1]:"):
                stamps.append(time.monotonic())
            failures += "failed" in line
        mbpoll.wait()
        time.sleep(0.3)  # the last reply through the tap into its log
        result = {"polls": len(stamps), "failures": failures,
                  "period": (stamps[-1] - stamps[0]) / max(len(stamps) - 1, 1) * 1000}
        if tap:
            stop(tap)
            stop(socat)
            if mode == "tap":
                with open(csv) as text:
                    directions = [row.split(",")[3] for row in text.read().splitlines()[1:] if row]
                result["tap_requests"], result["tap_replies"] = directions.count("AB"), directions.count("BA")
            else:
                shown = dict(kv.split("=") for kv in tap.stdout.read().split())
                result["tap_requests"], result["tap_replies"] = int(shown["requests"]), int(shown["replies"])
        stop(sim)
        with open(counts) as text:
            sim_counts = dict(kv.split("=") for kv in text.read().split())
        result["sim_requests"], result["sim_replies"] = int(sim_counts["requests"]), int(sim_counts["replies"])
        return result

    def polling(self):
        modes = {"direct": "", "tap": "through the tap", "window": "through the tap in its window"}
        rounds = {mode: [] for mode in modes}
        for round_no in range(3):
            for mode in modes:
                rounds[mode].append(self.poll_round(round_no, mode))
        period = {mode: statistics.median(r["period"] for r in rounds[mode]) for mode in modes}
        report("mbpoll period without the tap, median of 3 (ms)", "%.2f" % period["direct"])
        for mode in ("tap", "window"):
            ratio = period[mode] / period["direct"]
            report("mbpoll period %s, median of 3 (ms)" % modes[mode], "%.2f" % period[mode])
            report("period %s / without" % modes[mode], "%.3f" % ratio, "<= 1.02", ratio <= 1.02)
            for round_no, r in enumerate(rounds[mode], 1):
                counts = "mbpoll %d (%d failed), controller %d/%d, tap %d/%d" % (
                    r["polls"], r["failures"], r["sim_requests"], r["sim_replies"],
                    r["tap_requests"], r["tap_replies"])
                # mbpoll may be interrupted with one request sent and its reply not yet read.
                equal = (r["failures"] == 0
                         and r["sim_requests"] == r["sim_replies"] == r["tap_requests"] == r["tap_replies"]
                         and r["polls"] <= r["sim_replies"] <= r["polls"] + 1)
                report("counts of round %d %s (requests/replies)" % (round_no, modes[mode]), counts,
                       "equal, +1 in flight", equal)


def open_master():
    master, slave = os.openpty()
    tty.setraw(slave)
    name = os.ttyname(slave)
    os.set_blocking(master, False)
    return master, slave, name


class Stream:
    """Paced bytes into two pty masters and what comes out at the other two."""

    def __init__(self, seconds, seed):
        rate = STREAM_BAUD // 10  # bytes a second, 8N1
        generator = random.Random(seed)
        self.data = [generator.randbytes(rate * seconds) for _ in range(2)]
        self.rate = rate
        self.ends = [open_master() for _ in range(2)]
        self.sent = [0, 0]
        self.received = [bytearray(), bytearray()]

    def names(self):
        return [end[2] for end in self.ends]

    def step(self, elapsed):
        due = min(int(elapsed * self.rate), len(self.data[0]))
        for side in (0, 1):
            master = self.ends[side][0]
            if self.sent[side] < due:
                try:
                    self.sent[side] += os.write(master, self.data[side][self.sent[side]:due])
                except BlockingIOError:
                    pass
            try:
                while True:
                    self.received[1 - side] += os.read(master, 65536)
            except (BlockingIOError, OSError):
                pass

    def done(self):
        return all(self.sent[s] == len(self.data[s]) for s in (0, 1))

    def lost_or_altered(self):
        bad = 0
        for side in (0, 1):
            got, want = bytes(self.received[side]), self.data[side]
            same = next((i for i, (x, y) in enumerate(zip(got, want)) if x != y), min(len(got), len(want)))
            bad += len(want) - same
        return bad

    def masters(self):
        return [end[0] for end in self.ends]


def streaming(rig, window):
    """The stream through the tap, without a window or in its window, beside jpnevulator."""
    tap_stream, jpn_stream = Stream(STREAM_SECONDS, 1), Stream(STREAM_SECONDS, 1)
    if window:
        tap = rig.tap_window(*tap_stream.names(), STREAM_BAUD)
    else:
        tap = rig.tap(*tap_stream.names(), STREAM_BAUD, os.path.join(rig.work, "stream.csv"))
    a, b = jpn_stream.names()
    with open(os.path.join(rig.work, "jpnevulator.out"), "w") as out:
        jpn = subprocess.Popen(["jpnevulator", "--tty", a, "--tty", b, "--pass", "--read"],
                               stdout=out, stderr=subprocess.STDOUT)
        time.sleep(0.5)
        cpu = [cpu_seconds(tap.pid), cpu_seconds(jpn.pid)]
        start = time.monotonic()
        masters = tap_stream.masters() + jpn_stream.masters()
        # Each pass serves the two streams in the other order. The tty layer's workers are
        # shared: a stream served first finds them idle, and each of its program's writes wakes
        # one on another CPU, while the second program's writes find them still busy and wake
        # none. In a fixed order that alone put a third more CPU on the first program.
        order = [tap_stream, jpn_stream]
        while not (tap_stream.done() and jpn_stream.done()):
            select.select(masters, [], [], 0.002)
            elapsed = time.monotonic() - start
            for stream in order:
                stream.step(elapsed)
            order.reverse()
        settle = time.monotonic() + 2
        while time.monotonic() < settle:
            select.select(masters, [], [], 0.05)
            for stream in order:
                stream.step(STREAM_SECONDS)
            order.reverse()
        wall = time.monotonic() - start
        cpu = [cpu_seconds(tap.pid) - cpu[0], cpu_seconds(jpn.pid) - cpu[1]]
        stop(jpn)
    stop(tap)
    tap_cpu, jpn_cpu = (100 * c / wall for c in cpu)
    lost = tap_stream.lost_or_altered()
    where = "through the tap in its window" if window else "through the tap"
    report("%d s at %d each way %s: bytes lost or altered" % (STREAM_SECONDS, STREAM_BAUD, where),
           str(lost), "0", lost == 0)
    report("jpnevulator --pass on the same stream: bytes lost or altered",
           str(jpn_stream.lost_or_altered()))
    report("CPU of the tap%s / of jpnevulator --read --pass (%% of a CPU)" % (" in its window" if window else ""),
           "%.1f / %.1f" % (tap_cpu, jpn_cpu), "tap <= jpnevulator", tap_cpu <= jpn_cpu)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-bench"
    with tempfile.TemporaryDirectory() as work:
        rig = Rig(build, work)
        rig.polling()
        streaming(rig, window=False)
        streaming(rig, window=True)


if __name__ == "__main__":
    main()
