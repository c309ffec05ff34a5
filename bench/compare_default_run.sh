#!/usr/bin/env bash
# Times a default run of the four scenarios against the reference hook tool
# side by side, in one hyperfine run and then in alternating rounds
# (alternate_runs: every command once a round, so that a machine whose speed
# drifts meanwhile slows them all alike), with
#   - hook_runs_floor: the same four hook runs written directly on the
#     system's calls (the floor),
#   - hook_runs_floor --threads N: the same on the system's calls, in the
#     shape the runner must have (a thread per scenario, N at once as the
#     runner has workers, three I/O threads per run): its distance from the
#     floor is the price of that shape, and
#   - fixture_hook_runs: the same four runs through the runner's fixtures
#     without the runner frame (its distance from the floor is the fixtures'
#     share, its distance from the default run the frame's),
# and prints the medians and their ratios to the floor, and the default run's
# ratio to the threaded floor; the default run should cost at most 1.1 times
# the floor and 1.05 times the threaded floor.
#
#   bench/compare_default_run.sh [--smoke] [build-dir]    (default: build/bench)
#
# --smoke runs each command once and judges no figure (the bench preset's
# ctest). Build first:  cmake --preset bench && cmake --build build/bench
set -euo pipefail

runs=(--warmup 5 --min-runs 40)
rounds=(--warmup 5 --rounds 40)
if [[ ${1-} == --smoke ]]; then
  runs=(--runs 1)
  rounds=(--rounds 1)
  shift
fi
build_dir=${1:-build/bench}
bin=$build_dir/bin
for program in session-start-auto-pick hook_runs_floor fixture_hook_runs halvo alternate_runs; do
  if [[ ! -x $bin/$program ]]; then
    echo "missing $bin/$program: build the bench preset first" >&2
    exit 1
  fi
done
"$(dirname "${BASH_SOURCE[0]}")/../.ci/install-packages" bench >/dev/null

results=$(mktemp)
alternating=$(mktemp)
trap 'rm -f "$results" "$alternating"' EXIT

# No shell between the timers and the programs (-N), so that every command is
# timed the same way; each finds the tool beside itself.
# The runner has as many workers as logical processors.
workers=$(nproc)
commands=(-n "default run" "$bin/session-start-auto-pick"
          -n "fixture hook runs" "$bin/fixture_hook_runs"
          -n "threaded floor" "$bin/hook_runs_floor --threads $workers"
          -n "hook runs floor" "$bin/hook_runs_floor")
env -u BUILD_EXE_halvo -u SCENARIO_THREADS hyperfine -N "${runs[@]}" --export-json "$results" "${commands[@]}"
env -u BUILD_EXE_halvo -u SCENARIO_THREADS "$bin/alternate_runs" "${rounds[@]}" "${commands[@]}" >"$alternating"

python3 - "$results" "$alternating" <<'PY'
import json, sys
blocks = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
alternating = dict(line.rstrip("\n").split("\t") for line in open(sys.argv[2]))
for title, medians in (("hyperfine, each command's runs in one block", blocks),
                       ("alternating rounds, every command once a round", alternating)):
    print(title + ":")
    floor = float(medians["hook runs floor"])
    for name in ("default run", "fixture hook runs", "threaded floor", "hook runs floor"):
        median = float(medians[name])
        print(f"  {name:18} median {median * 1e3:7.2f} ms   {median / floor:.2f} x the floor")
    shaped = float(medians["default run"]) / float(medians["threaded floor"])
    print(f"  the default run is {shaped:.2f} x the threaded floor")
print("targets: the default run at most 1.10 x the floor, and 1.05 x the threaded floor")
PY
