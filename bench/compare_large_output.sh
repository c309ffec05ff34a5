#!/usr/bin/env bash
# Times the whole road of one large output, for three kinds of output
# (flood_tool's FLOOD_KIND):
#   - lines:  256 MiB of ASCII lines, which the program holds without a copy;
#   - latin1: 256 MiB of ASCII lines with a Latin-1 byte in every 64 bytes;
#   - ff:     64 MiB of 0xFF, every byte replaced (the text is 3 x the output);
# each time running side by side, in alternating rounds (alternate_runs:
# every command once a round, so that a machine whose speed drifts slows
# both alike):
#   - the scenario emits_auto_pick_on_clean_startup, run alone by the
#     program, with BUILD_EXE_halvo pointing at flood_tool, which prints the
#     output and then the envelope line, and
#   - large_output_floor: the same tool started and its output kept whole
#     with the system's calls alone, then searched once for the tag (the
#     keep-every-byte floor); for output that is not UTF-8, with --decode, it
#     also makes the decoded copy in one pass and holds both,
# and prints the medians, the program's ratio to the floor, and the peak
# resident set of each (of the process and the children it waited for,
# from /usr/bin/time) as a multiple of the output size and of the floor's.
# Before timing an ill-formed kind it checks that the floor's decoded copy is
# the program's decoding (decode_filter), byte for byte. Targets: at most
# 1.5 x the floor's time; in memory 1.05 x the output for lines, 1.05 x the
# floor's peak for the others.
#
#   bench/compare_large_output.sh [--smoke] [build-dir] [kind...]
#                                 (default: build/bench, lines latin1 ff)
#
# --smoke runs each command once on 1 MiB and judges no figure (the bench
# preset's ctest). Build first:  cmake --preset bench && cmake --build build/bench
set -euo pipefail

rounds=(--warmup 2 --rounds 15)
memory_runs=5
smoke=false
if [[ ${1-} == --smoke ]]; then
  rounds=(--rounds 1)
  memory_runs=1
  smoke=true
  shift
fi
build_dir=${1:-build/bench}
shift || true
kinds=("$@")
[[ ${#kinds[@]} -gt 0 ]] || kinds=(lines latin1 ff)
bin=$build_dir/bin
for program in session-start-auto-pick flood_tool large_output_floor decode_filter alternate_runs; do
  if [[ ! -x $bin/$program ]]; then
    echo "missing $bin/$program: build the bench preset first" >&2
    exit 1
  fi
done
if [[ ! -x /usr/bin/time ]]; then
  echo "/usr/bin/time is missing: peak memory is not measured" >&2
fi

alternating=$(mktemp)
trap 'rm -f "$alternating"' EXIT

# Peak resident set in KiB, the median of a few runs, each its own process.
peak_kib() {
  local peaks=()
  for ((k = 0; k < memory_runs; ++k)); do
    peaks+=("$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1)")
  done
  printf '%s\n' "${peaks[@]}" | sort -n | sed -n "$(((${#peaks[@]} + 1) / 2))p"
}

runner=("$bin/session-start-auto-pick" emits_auto_pick_on_clean_startup --exact --test-threads 1)
unset SCENARIO_THREADS
export BUILD_EXE_halvo=$bin/flood_tool
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for kind in "${kinds[@]}"; do
  case $kind in
    lines) bytes=$((256 << 20)) floor=("$bin/large_output_floor" "$bin/flood_tool") ;;
    latin1) bytes=$((256 << 20)) floor=("$bin/large_output_floor" --decode "$bin/flood_tool") ;;
    ff) bytes=$((64 << 20)) floor=("$bin/large_output_floor" --decode "$bin/flood_tool") ;;
    *) echo "unknown kind $kind: lines, latin1 or ff" >&2; exit 1 ;;
  esac
  $smoke && bytes=$((1 << 20))
  export FLOOD_KIND=$kind FLOOD_BYTES=$bytes
  if [[ $kind != lines ]] &&
     ! cmp -s <("${floor[@]}" --print) <("$bin/flood_tool" </dev/null | "$bin/decode_filter"); then
    echo "$kind: the floor's decoded copy is not the program's decoding" >&2
    exit 1
  fi
  # No shell between the timer and the programs.
  "$bin/alternate_runs" "${rounds[@]}" -n scenario "${runner[*]}" -n floor "${floor[*]}" >"$alternating"
  runner_peak=0
  floor_peak=0
  if [[ -x /usr/bin/time ]]; then
    runner_peak=$(peak_kib "${runner[@]}")
    floor_peak=$(peak_kib "${floor[@]}")
  fi
  python3 - "$alternating" "$kind" "$bytes" "$runner_peak" "$floor_peak" <<'PY'
import sys
medians = {name: float(seconds) for name, seconds in (line.rstrip("\n").split("\t") for line in open(sys.argv[1]))}
kind, size = sys.argv[2], int(sys.argv[3])
peaks = {"scenario": int(sys.argv[4]) * 1024, "floor": int(sys.argv[5]) * 1024}
print(f"{kind}: {size} bytes ({size / 2**20:.1f} MiB), alternating rounds")
for name in ("scenario", "floor"):
    median = medians[name]
    print(f"  {name:9} median {median * 1e3:8.1f} ms   {median / medians['floor']:5.2f} x the floor   "
          f"peak {peaks[name] / 2**20:7.1f} MiB = {peaks[name] / size:5.3f} x the output"
          f" = {peaks[name] / max(peaks['floor'], 1):5.3f} x the floor's")
PY
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "targets: the scenario at most 1.50 x the floor's time; in memory 1.05 x the output (lines), 1.05 x the floor's peak (latin1, ff)"
if $smoke; then echo "(smoke run: one run each on 1 MiB, no figure judged)"; fi
