"""The processes a test's program started, read from /proc."""
import os
import time


def _stat(pid):
    """The fields of /proc/PID/stat after the command, or None once the process is gone."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()
    except OSError:
        return None


def start_time(pid):
    """The start time of the process, or None once it has ended (a zombie has ended)."""
    fields = _stat(pid)
    return None if not fields or fields[0] in "ZX" else fields[19]


def descendants(root):
    """{pid: (start time, program)} of the processes under ROOT and of the other processes of its session
    (which a process that left its parent still shares)."""
    parents, sessions = {}, {}
    for entry in os.listdir("/proc"):
        fields = _stat(int(entry)) if entry.isdigit() else None
        if fields:
            parents[int(entry)] = int(fields[1])
            sessions[int(entry)] = int(fields[3])
    found = {pid for pid, session in sessions.items() if session == root and pid != root}
    more = True
    while more:
        more = {pid for pid, parent in parents.items() if parent in found | {root}} - found - {root}
        found |= more
    result = {}
    for pid in found:
        start = start_time(pid)
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as cmdline:
                program = cmdline.read().split(b"\0")[0].decode(errors="replace")
        except OSError:
            continue
        if start:
            result[pid] = (start, program)
    return result


def still_alive(started):
    """'PID PROGRAM' of each process of STARTED that still runs (its pid not taken by a new process)."""
    return sorted("%d %s" % (pid, program) for pid, (start, program) in started.items()
                  if start_time(pid) == start)


def wait_until_ended(started, seconds):
    """Polls until every process of STARTED has ended or SECONDS have passed: (the 'PID PROGRAM' of those
    still running, the seconds waited)."""
    begin = time.monotonic()
    left = still_alive(started)
    while left and time.monotonic() - begin < seconds:
        time.sleep(0.05)
        left = still_alive(started)
    return left, time.monotonic() - begin


def wait_until_reaped(pids, seconds):
    """Polls until no process of PIDS is left in /proc (its parent has collected it) or SECONDS have passed;
    whether none is left."""
    deadline = time.monotonic() + seconds
    while any(os.path.exists("/proc/%d" % pid) for pid in pids):
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.05)
    return True
