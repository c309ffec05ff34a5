#!/usr/bin/env bash
# Compares a default run of the four scenarios against the reference hook
# tool with the baseline of running that tool four times in a row with the
# same inputs (four_hook_runs), side by side with hyperfine, and prints the
# ratio; the runner frame should cost at most 1.3 times the baseline.
#
#   bench/compare_default_run.sh [build-dir]     (default: build/bench)
#
# Build first:  cmake --preset bench && cmake --build build/bench
set -euo pipefail

build_dir=${1:-build/bench}
bin=$build_dir/bin
for program in session-start-auto-pick four_hook_runs halvo; do
  if [[ ! -x $bin/$program ]]; then
    echo "missing $bin/$program: build the bench preset first" >&2
    exit 1
  fi
done
"$(dirname "${BASH_SOURCE[0]}")/../.ci/install-packages" bench >/dev/null

results=$(mktemp)
trap 'rm -f "$results"' EXIT

# No shell between hyperfine and the programs (-N), so both sides are timed
# the same way; the runner finds the tool beside itself, like the baseline.
env -u BUILD_EXE_halvo -u SCENARIO_THREADS hyperfine -N --warmup 5 --min-runs 40 --export-json "$results" \
  -n "default run" "$bin/session-start-auto-pick" \
  -n "four hook runs" "$bin/four_hook_runs"

python3 - "$results" <<'PY'
import json, sys
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
frame, base = runs["default run"], runs["four hook runs"]
ratio = frame["mean"] / base["mean"]
print(f"default run {frame['mean']*1e3:.2f} ms ± {frame['stddev']*1e3:.2f}, "
      f"four hook runs {base['mean']*1e3:.2f} ms ± {base['stddev']*1e3:.2f}, "
      f"ratio {ratio:.2f} (target at most 1.30)")
PY
