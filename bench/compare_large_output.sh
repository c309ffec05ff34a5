#!/usr/bin/env bash
# Times the whole road of one large output side by side, in one hyperfine
# run:
#   - the scenario emits_auto_pick_on_clean_startup, run alone by the
#     program, with BUILD_EXE_halvo pointing at flood_tool, which prints
#     FLOOD_BYTES of ASCII lines and then the envelope line, and
#   - large_output_floor: the same tool started and its output kept whole
#     with the system's calls alone, then searched once for the tag (the
#     keep-every-byte floor),
# and prints the medians, the program's ratio to the floor, and the peak
# resident set of each (of the process and the children it waited for,
# from /usr/bin/time) as a multiple of the output size. Targets for 256 MiB:
# at most 1.5 x the floor's time and 1.05 x the output size in memory.
#
#   bench/compare_large_output.sh [--smoke] [build-dir] [bytes]
#                                 (default: build/bench, 268435456)
#
# --smoke runs each command once on 1 MiB and judges no figure (the bench
# preset's ctest). Build first:  cmake --preset bench && cmake --build build/bench
set -euo pipefail

runs=(--warmup 2 --min-runs 15)
memory_runs=5
bytes=$((256 << 20))
smoke=false
if [[ ${1-} == --smoke ]]; then
  runs=(--runs 1)
  memory_runs=1
  bytes=$((1 << 20))
  smoke=true
  shift
fi
build_dir=${1:-build/bench}
bytes=${2:-$bytes}
bin=$build_dir/bin
for program in session-start-auto-pick flood_tool large_output_floor; do
  if [[ ! -x $bin/$program ]]; then
    echo "missing $bin/$program: build the bench preset first" >&2
    exit 1
  fi
done
"$(dirname "${BASH_SOURCE[0]}")/../.ci/install-packages" bench >/dev/null
if [[ ! -x /usr/bin/time ]]; then
  echo "/usr/bin/time is missing: peak memory is not measured" >&2
fi

results=$(mktemp)
trap 'rm -f "$results"' EXIT

runner=("$bin/session-start-auto-pick" emits_auto_pick_on_clean_startup --exact --test-threads 1)
floor=("$bin/large_output_floor" "$bin/flood_tool")

# No shell between hyperfine and the programs (-N); every command sees the
# same environment: the flood tool as the hook tool, and its size.
export BUILD_EXE_halvo=$bin/flood_tool FLOOD_BYTES=$bytes
unset SCENARIO_THREADS
hyperfine -N "${runs[@]}" --export-json "$results" \
  -n "scenario" "${runner[*]}" \
  -n "floor" "${floor[*]}"

# Peak resident set in KiB, the median of a few runs, each its own process.
peak_kib() {
  local peaks=()
  for ((k = 0; k < memory_runs; ++k)); do
    peaks+=("$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1)")
  done
  printf '%s\n' "${peaks[@]}" | sort -n | sed -n "$(((${#peaks[@]} + 1) / 2))p"
}
runner_peak=0
floor_peak=0
if [[ -x /usr/bin/time ]]; then
  runner_peak=$(peak_kib "${runner[@]}")
  floor_peak=$(peak_kib "${floor[@]}")
fi

python3 - "$results" "$bytes" "$runner_peak" "$floor_peak" "$smoke" <<'PY'
import json, sys
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
size = int(sys.argv[2])
peaks = {"scenario": int(sys.argv[3]) * 1024, "floor": int(sys.argv[4]) * 1024}
floor = runs["floor"]["median"]
print(f"output: {size} bytes ({size / 2**20:.1f} MiB)")
for name in ("scenario", "floor"):
    median = runs[name]["median"]
    print(f"{name:9} median {median * 1e3:8.1f} ms   {median / floor:5.2f} x the floor   "
          f"peak {peaks[name] / 2**20:7.1f} MiB = {peaks[name] / size:5.3f} x the output")
print("targets for 256 MiB: the scenario at most 1.50 x the floor's time, 1.05 x the output in memory")
if sys.argv[5] == "true":
    print("(smoke run: one run each, no figure judged)")
PY
