#!/usr/bin/env bash
# Runs a balance-lab sweep on a Slurm cluster: a job array of N shards, each fighting its slice of
# the battles with `stick-legion simulate --shard K/N`, and a merge job that starts once they have
# all ended and builds the table, CSV and chart of the whole run from their files.
#
#   tools/slurm_sweep.sh --shards N --result DIR [--cpus C] [--binary PATH] [--sbatch-option OPT]... \
#       -- SIMULATE_ARGUMENTS...
#
# SIMULATE_ARGUMENTS are those of one `stick-legion simulate` run of the whole (--stage, --army,
# --sweep, --runs, ...), without --jobs, --csv, --chart, --shard and --out. Each shard runs with
# --jobs C on C cores of its node (--cpus-per-task). DIR must be on a file system every node sees.
# The result: DIR/table.txt, DIR/battles.csv and DIR/chart.svg; each job's log in DIR/logs/.
set -euo pipefail

usage() {
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
binary="$here/build/stick-legion"
shards=""
result=""
cpus=1
sbatch_options=()
while (($#)); do
  case "$1" in
    --shards) shards="${2:-}"; shift 2 ;;
    --result) result="${2:-}"; shift 2 ;;
    --cpus) cpus="${2:-}"; shift 2 ;;
    --binary) binary="${2:-}"; shift 2 ;;
    --sbatch-option) sbatch_options+=("${2:-}"); shift 2 ;;
    --) shift; break ;;
    *) echo "slurm_sweep.sh: unknown option $1" >&2; usage ;;
  esac
done
simulate_args=("$@")
[[ "$shards" =~ ^[1-9][0-9]*$ ]] || { echo "slurm_sweep.sh: --shards needs a count from 1" >&2; usage; }
[[ "$cpus" =~ ^[1-9][0-9]*$ ]] || { echo "slurm_sweep.sh: --cpus needs a count from 1" >&2; usage; }
[[ -n "$result" ]] || { echo "slurm_sweep.sh: --result DIR is needed" >&2; usage; }
((${#simulate_args[@]})) || { echo "slurm_sweep.sh: the simulate arguments go after --" >&2; usage; }
[[ -x "$binary" ]] || { echo "slurm_sweep.sh: no stick-legion at $binary (--binary PATH)" >&2; exit 2; }
command -v sbatch >/dev/null || { echo "slurm_sweep.sh: sbatch not found (Debian: slurm-client)" >&2; exit 2; }

binary="$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")"
mkdir -p "$result/logs"
result="$(cd "$result" && pwd)"

# The arguments are checked here, before anything is queued: a bad command line would fail on
# every node.
"$binary" simulate "${simulate_args[@]}" --shard "1/$shards" --out "$result/shard-1.json" --dry-run

# Every word quoted for the job's shell, so that no argument is ever read as shell code.
quoted() { printf '%q ' "$@"; }
shard_file="$(printf '%q' "$result")/shard-\$SLURM_ARRAY_TASK_ID.json"
shard_command="$(quoted "$binary" simulate "${simulate_args[@]}")--shard \$SLURM_ARRAY_TASK_ID/$shards \
--out $shard_file --jobs $cpus --quiet"
shard_files=()
for ((k = 1; k <= shards; k++)); do shard_files+=("$result/shard-$k.json"); done
merge_command="$(quoted "$binary" simulate --merge "${shard_files[@]}" --csv "$result/battles.csv" \
  --chart "$result/chart.svg")> $(printf '%q' "$result/table.txt")"

array_job=$(sbatch --parsable --job-name=stick-legion-shards --array="1-$shards" --cpus-per-task="$cpus" \
  --output="$result/logs/shard-%a.log" "${sbatch_options[@]}" --wrap="$shard_command")
array_job="${array_job%%;*}"
merge_job=$(sbatch --parsable --job-name=stick-legion-merge --dependency="afterany:$array_job" \
  --output="$result/logs/merge.log" "${sbatch_options[@]}" --wrap="$merge_command")
merge_job="${merge_job%%;*}"

echo "shards: job array $array_job (1-$shards, $cpus cores each); merge: job $merge_job once they have ended"
echo "result: $result/table.txt, $result/battles.csv, $result/chart.svg (logs in $result/logs)"
echo "follow: squeue -j $array_job,$merge_job"
