"""cpu_time.py LOG COMMAND...: runs COMMAND with its output to the file LOG; prints the processor time
(user and system, in seconds) it took. A failing command's status is passed on."""
import resource
import subprocess
import sys

with open(sys.argv[1], "wb") as log:
    status = subprocess.call(sys.argv[2:], stdout=log, stderr=subprocess.STDOUT)
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{usage.ru_utime + usage.ru_stime:.6f}")
sys.exit(status)
