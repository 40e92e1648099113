#!/usr/bin/python3
"""A fake camera for tests: serves a recording tree on one loopback address.

Each side of the camera (HTTP, UDP discovery, SSH) is a module named
*_side.py beside this file. A side module has
    add_arguments(parser)          adds its options
    start(args, plan, log) -> {}   binds its sockets, starts serving in daemon
                                   threads, returns {"<name>": port} (empty
                                   when its options leave it off)
and may have stop(). `plan` is the whole fault plan (each side reads its own
member), `log(record)` writes one JSON line to the event log.

Once every side is bound, exactly one line {"ready": {...}} goes to standard
output; the camera then serves until SIGTERM (or, with --parent-pipe, until
its standard input closes, so that a test that dies takes its camera along).
"""

import argparse
import glob
import importlib.util
import ipaddress
import json
import os
import signal
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))


class EventLog:
    """JSON lines, one per event, flushed at once; safe from every thread."""

    def __init__(self, path):
        self._lock = threading.Lock()
        self._file = open(path, "a", encoding="utf-8") if path else None

    def __call__(self, record):
        if self._file is None:
            return
        line = json.dumps(record, ensure_ascii=False, separators=(",", ":"))
        with self._lock:
            self._file.write(line + "\n")
            self._file.flush()


def load_sides():
    sides = []
    for path in sorted(glob.glob(os.path.join(HERE, "*_side.py"))):
        name = os.path.splitext(os.path.basename(path))[0]
        spec = importlib.util.spec_from_file_location(name, path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        sides.append(module)
    return sides


def loopback_address(text):
    try:
        address = ipaddress.ip_address(text)
    except ValueError:
        raise argparse.ArgumentTypeError("not an IPv4 address: %s" % text)
    if address.version != 4 or address not in ipaddress.ip_network("127.0.0.0/8"):
        raise argparse.ArgumentTypeError("refused: %s is outside 127.0.0.0/8" % text)
    return str(address)


def main():
    sides = load_sides()
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--address", required=True, type=loopback_address,
                        help="the camera's address, inside 127.0.0.0/8")
    parser.add_argument("--root", required=True, help="folder of recording folders to serve")
    parser.add_argument("--log", help="JSON-lines file of every event received")
    parser.add_argument("--plan", help="JSON file of faults (see README.md)")
    parser.add_argument("--parent-pipe", action="store_true",
                        help="stop when standard input reaches its end")
    for side in sides:
        side.add_arguments(parser)
    args = parser.parse_args()

    plan = {}
    if args.plan:
        with open(args.plan, encoding="utf-8") as f:
            plan = json.load(f)
    log = EventLog(args.log)

    stopped = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stopped.set())
    signal.signal(signal.SIGINT, lambda *_: stopped.set())

    ready = {"address": args.address}
    for side in sides:
        ready.update(side.start(args, plan, log))
    sys.stdout.write(json.dumps({"ready": ready}) + "\n")
    sys.stdout.flush()

    if args.parent_pipe:
        def watch_parent():
            while sys.stdin.buffer.read(4096):
                pass
            stopped.set()
        threading.Thread(target=watch_parent, daemon=True).start()

    while not stopped.wait(0.5):
        pass
    for side in sides:
        if hasattr(side, "stop"):
            side.stop()
    # Serving threads may be blocked in a stall; they end with the process.
    os._exit(0)


if __name__ == "__main__":
    main()
