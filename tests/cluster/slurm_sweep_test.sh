#!/usr/bin/env bash
# tools/slurm_sweep.sh on a real Slurm: a single-node cluster on this machine (munged, slurmctld
# and slurmd with a configuration written into a scratch folder, talking over localhost) runs a
# small two-sweep grid as a job array of shards and the dependent merge; the merged table and CSV
# must be those of one run of the whole on this machine. Skipped (77) without the Slurm and munge
# packages or without root (the daemons run as root with proctrack/linuxproc and task/none).
#   tests/cluster/slurm_sweep_test.sh BINARY
set -euo pipefail

binary="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
for tool in munged slurmctld slurmd sbatch squeue scontrol; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[[ $(id -u) -eq 0 ]] || { echo "skipped: the single-node Slurm runs as root"; exit 77; }

scratch="$(mktemp -d /tmp/stick-legion-slurm.XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  for log in "$scratch"/*.log "$scratch"/result/logs/*.log; do
    [[ -f "$log" ]] && { echo "--- $log"; tail -n 20 "$log"; }
  done
  exit 1
}

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
host="$(hostname -s)"
mkdir -p "$scratch"/{munge,state,spool,result}
chmod 700 "$scratch/munge"

# munge: a key of its own and a socket in the scratch folder.
dd if=/dev/urandom of="$scratch/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$scratch/munge/munge.key"
socket="$scratch/munge/munge.socket"
munged --foreground --force --socket="$socket" --key-file="$scratch/munge/munge.key" \
  --log-file="$scratch/munged.log" --pid-file="$scratch/munge/munged.pid" --seed-file="$scratch/munge/seed" \
  2>"$scratch/munged.out" &
pids+=($!)

export SLURM_CONF="$scratch/slurm.conf"
cat >"$SLURM_CONF" <<CONF
ClusterName=sltest$$
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/slurmctld.log
SlurmdLogFile=$scratch/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
MpiDefault=none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
ReturnToService=2
NodeName=$host NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=lab Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF

for _ in $(seq 50); do [[ -S "$socket" ]] && break; sleep 0.1; done
[[ -S "$socket" ]] || fail "munged did not start"
slurmctld -D -i -f "$SLURM_CONF" >"$scratch/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -N "$host" -f "$SLURM_CONF" >"$scratch/slurmd.out" 2>&1 &
pids+=($!)
for _ in $(seq 150); do
  sinfo_state="$(scontrol show node "$host" 2>/dev/null | grep -o 'State=[A-Z+]*' || true)"
  [[ "$sinfo_state" == State=IDLE* ]] && break
  sleep 0.2
done
[[ "${sinfo_state:-}" == State=IDLE* ]] || fail "the node did not come up (${sinfo_state:-no answer})"

grid=(--stage 1_3 --stage 1_5 --army foot=6,hand=3 --sweep foot=4..5 --sweep hand.ATTACK=1..2 --runs 2 --seed 3)
"$binary" simulate "${grid[@]}" --jobs 2 --quiet --csv "$scratch/whole.csv" >"$scratch/whole.txt" \
  || fail "the single-machine run failed"

submitted="$("$here/tools/slurm_sweep.sh" --shards 3 --result "$scratch/result" --binary "$binary" -- "${grid[@]}")" \
  || fail "slurm_sweep.sh failed: $submitted"
echo "$submitted"
grep -q "result: $scratch/result/table.txt" <<<"$submitted" || fail "slurm_sweep.sh does not say where the result is"

for _ in $(seq 600); do
  [[ -z "$(squeue --noheader 2>/dev/null)" ]] && break
  sleep 0.2
done
[[ -z "$(squeue --noheader)" ]] || fail "the jobs did not end within two minutes: $(squeue)"
[[ -s "$scratch/result/table.txt" ]] || fail "the merge wrote no table"

cmp "$scratch/whole.csv" "$scratch/result/battles.csv" || fail "the merged CSV differs from the single run's"
cmp "$scratch/whole.txt" "$scratch/result/table.txt" || fail "the merged table differs from the single run's"
grep -q 'Win rate by' "$scratch/result/chart.svg" || fail "the merge drew no heat map"
echo "the cluster's merged table and CSV are the single machine's"
