#!/usr/bin/env bash
# tests/cluster/slurm.sh [BUILD]: the installed Slurm job files on a real Slurm, as root on a machine of
# its own (CI). Stands up munge, slurmctld and slurmd on this host with their state in a temporary
# folder, installs BUILD (default build-tests) into a temporary prefix, and checks that
#   - 16 replications of bank.gps through experiment.sbatch summarise byte for byte as the same
#     replications run one after the other without Slurm;
#   - a rerun in the same folder with a changed model and 8 replications summarises only the 8 new ones;
#   - a job whose simulator is missing ends FAILED (sbatch --wait non-zero), removes a stale report.gps
#     and gives no summary.
# Every daemon started here is stopped by its pid at the end.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build-tests}" && pwd)

fail() {
  echo "slurm.sh: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "runs as root (it starts Slurm's daemons)"
if ! command -v slurmctld >/dev/null || ! command -v munged >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q slurm-wlm munge >/dev/null
fi

tmp=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf -- "$tmp"
}
trap cleanup EXIT

# munge with a key and socket of its own.
dd if=/dev/urandom of="$tmp/munge.key" bs=1024 count=1 status=none
chmod 400 "$tmp/munge.key"
munged --foreground --force --key-file="$tmp/munge.key" --socket="$tmp/munge.socket" \
  --pid-file="$tmp/munged.pid" --log-file="$tmp/munged.log" --seed-file="$tmp/munged.seed" >"$tmp/munged.out" 2>&1 &
pids+=($!)

host=$(hostname -s)
mkdir -p "$tmp/ctld" "$tmp/spool"
export SLURM_CONF=$tmp/slurm.conf
cat >"$SLURM_CONF" <<CONF
ClusterName=zelvartest
SlurmctldHost=$host
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$tmp/munge.socket
CredType=cred/munge
StateSaveLocation=$tmp/ctld
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/slurmctld.pid
SlurmdPidFile=$tmp/slurmd.pid
SlurmctldLogFile=$tmp/slurmctld.log
SlurmdLogFile=$tmp/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MpiDefault=none
SchedulerParameters=bf_interval=1
NodeName=$host CPUs=$(nproc) State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
slurmctld -D -f "$SLURM_CONF" >"$tmp/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" >"$tmp/slurmd.out" 2>&1 &
pids+=($!)

# The node is ready when Slurm calls it idle.
for _ in $(seq 1 60); do
  [ "$(sinfo -h -N -o %t 2>/dev/null)" = idle ] && break
  sleep 1
done
[ "$(sinfo -h -N -o %t 2>/dev/null)" = idle ] ||
  fail "the node did not come up in 60 s: $(sinfo -N 2>&1 || true); see $(tail -n 5 "$tmp/slurmctld.log" "$tmp/slurmd.log" 2>&1)"

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
summary=$prefix/bin/zelvar-summary
submit=$prefix/bin/zelvar-cluster-submit
jobs=$prefix/share/zelvar/cluster
gpss=$(dirname "$(find "$prefix" -name gpsspc.exe -type f | head -n 1)")
[ -x "$gpss/gpsspc.exe" ] || fail "no gpsspc.exe installed under $prefix"

# The reference: the same prepared replications, one after the other, without Slurm.
one_after_the_other() { # N MODEL DIR
  "$summary" --prepare "$1" "$2" "$3"
  local k
  for k in $(seq 1 "$1"); do
    (cd -- "$3/$k" && "$gpss/gpsspc.exe" "@\$$(basename -- "$2")" >gpsspc.log 2>&1) || true
  done
  "$summary" --runs "$3" >"$3/reference.rpt"
}

model=$tmp/model/bank.gps
mkdir -p "$tmp/model"
cp -- "$top/gpss/examples/bank.gps" "$model"

echo "16 replications through experiment.sbatch"
"$summary" --prepare 16 "$model" "$tmp/exp"
sbatch --wait --quiet --array=1-16 --output="$tmp/exp/%a/slurm.out" "$jobs/experiment.sbatch" "$tmp/exp" ||
  fail "the array job did not succeed"
"$summary" --runs "$tmp/exp" >"$tmp/slurm.rpt"
one_after_the_other 16 "$model" "$tmp/ref16"
cmp -- "$tmp/slurm.rpt" "$tmp/ref16/reference.rpt" || fail "the summary on Slurm differs from the one without it"

echo "a changed model, 8 replications, in the same place"
sed -i 's/GENERATE  20,FN\$ARRIVE/GENERATE  22,FN$ARRIVE/' "$model"
grep -q 'GENERATE  22' "$model" || fail "the model was not changed"
"$submit" --wait --dir "$tmp/exp" 8 "$model" || fail "zelvar-cluster-submit --wait failed"
[ ! -e "$tmp/exp/9" ] || fail "replication folders of the earlier run are left"
one_after_the_other 8 "$model" "$tmp/ref8"
cmp -- "$tmp/exp/bank.exp.rpt" "$tmp/ref8/reference.rpt" || fail "the rerun's summary differs from 8 new replications"
iconv -f CP1251 -t UTF-8 "$tmp/exp/bank.exp.rpt" | grep -q 'Прогонов: 8, использовано в расчёте: 8' ||
  fail "the rerun's summary does not count 8 replications"

echo "the simulator missing"
mv -- "$gpss/gpsspc.exe" "$gpss/gpsspc.exe.away"
"$summary" --prepare 4 "$model" "$tmp/broken"
echo stale >"$tmp/broken/1/report.gps"
if sbatch --wait --quiet --array=1-4 --output="$tmp/broken/%a/slurm.out" "$jobs/experiment.sbatch" "$tmp/broken"; then
  fail "a job without its simulator succeeded"
fi
[ ! -e "$tmp/broken/1/report.gps" ] || fail "a stale report.gps was left"
if "$submit" --wait --dir "$tmp/broken" 4 "$model"; then
  fail "zelvar-cluster-submit without a simulator succeeded"
fi
[ ! -e "$tmp/broken/bank.exp.rpt" ] || fail "a job without its simulator gave a summary"
mv -- "$gpss/gpsspc.exe.away" "$gpss/gpsspc.exe"
echo "slurm.sh: all passed"
