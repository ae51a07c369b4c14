"""Runs one gpsspc.exe --session to the end as the workbench will: watch Q$LINE, run, and read and
parse every event (the states about every 100 ms, the samples). Prints the wall time in seconds,
then the number of states and of points read."""
import json
import subprocess
import sys
import time

simulator, model = sys.argv[1], sys.argv[2]
started = time.perf_counter()
process = subprocess.Popen([simulator, "--session", "@" + model], stdin=subprocess.PIPE,
                           stdout=subprocess.PIPE)
states = points = 0
sent = False
finished = None
for raw in process.stdout:
    event = json.loads(raw)
    kind = event["event"]
    if kind == "stopped" and not sent:
        process.stdin.write(b"watch Q$LINE\nrun\n")
        process.stdin.flush()
        sent = True
    elif kind == "state":
        states += 1
    elif kind == "sample":
        points += sum(len(s["points"]) for s in event["series"])
    elif kind == "finished":
        finished = event
process.stdin.close()
code = process.wait()
elapsed = time.perf_counter() - started
if finished is None or finished["exitCode"] != 0 or code != 0:
    sys.exit("bench/session: the session did not finish cleanly: %s, exit code %d" % (finished, code))
print("%.6f %d %d" % (elapsed, states, points))
