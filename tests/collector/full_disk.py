#!/usr/bin/env python3
"""The collector on a disk that fills up: a 2 MiB tmpfs holds its data folder. Batches are sent
until it answers 503; every batch it answered 200 must be in the database, and once the disk is
made larger (remount) it takes batches again. Needs root and a machine that allows the mount; exits 77 (skipped) otherwise.

  tests/collector/full_disk.py COLLECTOR_EXE
"""
import json
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request


def post(url, body):
    req = urllib.request.Request(url + "/v1/events", data=body.encode(), method="POST",
                                 headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(req, timeout=10) as r:
            return r.status, r.read().decode()
    except urllib.error.HTTPError as e:
        return e.code, e.read().decode()


def batch(seq0):
    now = time.time()
    return json.dumps({"events": [
        {"device": "disk-1", "run": "r1", "seq": seq0 + i, "time": now, "kind": "design",
         "subject": "x" * 200, "detail": "y" * 200} for i in range(100)]})


def main():
    if os.geteuid() != 0:
        print("full_disk: needs root to mount a small tmpfs; skipped")
        return 77
    exe = sys.argv[1]
    top = tempfile.mkdtemp(prefix="rd-full-disk-")
    data = os.path.join(top, "data")
    os.mkdir(data)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", data]).returncode != 0:
        print("full_disk: this machine lets no tmpfs be mounted here; skipped")
        os.rmdir(data)
        os.rmdir(top)
        return 77
    proc = None
    try:
        proc = subprocess.Popen([exe, "--port", "0", "--data", data, "--dashboard-token",
                                 "full-disk-token-0123", "--device-rate", "100000",
                                 "--device-burst", "100000"], stdout=subprocess.PIPE, text=True)
        url = None
        for line in proc.stdout:
            m = re.search(r"serving on (http://127\.0\.0\.1:\d+)", line)
            if m:
                url = m.group(1)
                break
        assert url, "the collector did not start"
        acked, refused, seq = [], 0, 1
        for _ in range(400):
            status, text = post(url, batch(seq))
            if status == 200:
                acked.append(seq)
            elif status == 503:
                refused += 1
                assert "unavailable" in text, text
                if refused >= 3:
                    break
            else:
                raise AssertionError("unexpected answer %d: %s" % (status, text))
            seq += 100
        assert refused >= 3, "the disk never filled (%d batches taken)" % len(acked)
        subprocess.run(["mount", "-o", "remount,size=64m", data], check=True)
        status, text = 0, ""
        for _ in range(20):
            status, text = post(url, batch(seq))
            if status == 200:
                acked.append(seq)
                break
            time.sleep(0.2)
        assert status == 200, "after the disk grew: %d %s" % (status, text)
        proc.terminate()
        proc.wait(timeout=10)
        proc = None
        db = sqlite3.connect(os.path.join(data, "events.sqlite3"))
        have = {row[0] for row in db.execute("SELECT seq FROM events WHERE device = 'disk-1'")}
        lost = [s for s0 in acked for s in range(s0, s0 + 100) if s not in have]
        print("full_disk: %d batches taken before the disk was full, %d answered 503, "
              "%d events stored, %d acknowledged lost" % (len(acked) - 1, refused, len(have),
                                                         len(lost)))
        assert not lost, "acknowledged events lost: %s..." % lost[:5]
        return 0
    finally:
        if proc:
            proc.kill()
            proc.wait()
        subprocess.run(["umount", data])
        subprocess.run(["rm", "-rf", top])


if __name__ == "__main__":
    sys.exit(main())
