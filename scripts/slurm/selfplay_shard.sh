#!/usr/bin/env bash
# One shard of a zarvo selfplay run, as a task of a Slurm job array:
#   sbatch --array=0-63 --export=ALL,ZARVO=/shared/zarvo,SELFPLAY_DIR=/shared/sp1 \
#     scripts/slurm/selfplay_shard.sh --games 128000 --nodes 5000 --seed 1
# Task T plays shard (SHARD_OFFSET + T) / SHARD_COUNT of the run (by default 0 and the array's
# size), in its own folder SELFPLAY_DIR/shard-NNNNN: the records and selfplay.result in records/,
# what zarvo selfplay printed in output.log. A game depends on the run's options and its number
# alone, so a task run again (requeued) starts its shard afresh and plays the same games.
# 'zarvo fit-eval SELFPLAY_DIR' reads every shard's records.
#SBATCH --job-name=zarvo-selfplay
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --output=/dev/null
set -euo pipefail

: "${ZARVO:?ZARVO must name the zarvo program}"
: "${SELFPLAY_DIR:?SELFPLAY_DIR must name the folder of the run, shared by the nodes}"
: "${SLURM_ARRAY_TASK_ID:?not a task of a job array (sbatch --array)}"
count=${SHARD_COUNT:-${SLURM_ARRAY_TASK_COUNT:-$((SLURM_ARRAY_TASK_MAX + 1))}}
index=$((${SHARD_OFFSET:-0} + SLURM_ARRAY_TASK_ID))

dir=$(printf '%s/shard-%05d' "$SELFPLAY_DIR" "$index")
rm -rf "$dir"
mkdir -p "$dir"
exec "$ZARVO" selfplay "$@" --shard "$index/$count" --records "$dir/records" >"$dir/output.log" 2>&1
