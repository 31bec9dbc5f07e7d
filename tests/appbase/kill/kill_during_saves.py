"""Kills a program that saves a window's state at random moments, again and again, and checks
after each kill what the next start finds: a sound registry file holding one whole generation of
the window's values (never old and new values mixed), and no temporary file left behind.

    kill_during_saves.py <orvano-save-loop> [kills, default 200]
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def entries(directory):
    return sorted(os.listdir(directory)) if os.path.isdir(directory) else []


def main():
    saver = sys.argv[1]
    kills = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    directory = tempfile.mkdtemp(prefix="orvano-kills-")
    registry = os.path.join(directory, "orvano", "registry.reg")
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    failures = []
    generations = []
    interrupted = 0
    started = time.monotonic()
    rng = random.Random(int(os.environ.get("ORVANO_KILL_SEED", time.time_ns())))
    try:
        for kill in range(kills):
            process = subprocess.Popen([saver, registry], env=env, stdout=subprocess.PIPE, text=True)
            process.stdout.readline()  # "saving": the loop runs
            time.sleep(rng.uniform(0, 0.06))
            process.send_signal(signal.SIGKILL)
            process.wait()
            process.stdout.close()
            # A kill in the middle of a write leaves its temporary file: the next start removes it.
            if any(n.endswith(".tmp") for n in entries(os.path.dirname(registry))):
                interrupted += 1
            check = subprocess.run([saver, registry, "--check"], env=env, capture_output=True, text=True)
            left = [n for n in entries(os.path.dirname(registry)) if n != "registry.reg"]
            if check.returncode != 0:
                failures.append(f"kill {kill + 1}: {check.stdout.strip()} {check.stderr.strip()}")
            if left:
                failures.append(f"kill {kill + 1}: left after the next start: {left}")
            generations.append(check.stdout.strip())
    finally:
        shutil.rmtree(directory, ignore_errors=True)
    saves = generations[-1] if generations else "none"
    print(f"{kills} kills in {time.monotonic() - started:.1f} s, {interrupted} of them in the middle of a "
          f"write; last: {saves}; failures: {len(failures)}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
