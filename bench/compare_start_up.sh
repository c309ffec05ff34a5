#!/usr/bin/env bash
# Times the start-up of the program and of the reference hook tool side by
# side, in one hyperfine run and then in alternating rounds (alternate_runs:
# every command once a round, so that a machine whose speed drifts meanwhile
# slows them all alike), against floors written in C directly on the
# system's calls and linked the same way:
#   - `session-start-auto-pick --help` and `--list` against help_text_floor
#     and list_text_floor, which print the same text with one writev (the
#     text is the built program's own output, embedded at build time);
#     beside them help_text_floor_allocating, the help floor that first makes
#     the one allocation every C++ program linked as the runner makes before
#     main (the C++ runtime's reserve for exceptions): no floor, but what of
#     the runner's time any such program pays;
#   - `halvo plugin-session-start` against session_start_floor, which does
#     the same work: reads the payload, reads the registry under ZOR_HOME and
#     prints the same line. The reference run is a start-up payload with one
#     live entry planted in a prepared home, so that every part of the work
#     is done (the registry read, its record parsed, the list of live
#     sessions printed).
# First it checks that each floor prints, byte for byte, what its program
# prints: the text floors for --help and --list, and session_start_floor on
# the inputs of the four scenarios and of the reference run. Then it prints
# the medians and their ratios to the floors; the target is at most 1.2
# times each floor.
#
#   bench/compare_start_up.sh [--smoke] [build-dir]    (default: build/bench)
#
# --smoke runs each command once and judges no figure (the bench preset's
# ctest); the output checks are made all the same.
# Build first:  cmake --preset bench && cmake --build build/bench
#
# hyperfine gives a command its standard input from a file with --input from
# version 1.17 on; an older one (Debian 12 has 1.15) times the hook tool and
# its floor each behind stdin_from, a static program that opens the payload
# as standard input and execs the command. Its own cost, the same for both,
# is timed beside them ("stdin_from alone") and printed; it narrows the
# ratio a little. alternate_runs gives every command the payload as its
# standard input itself, so its figures carry no such share.
set -euo pipefail

runs=(--warmup 20 --min-runs 300)
rounds=(--warmup 20 --rounds 300)
if [[ ${1-} == --smoke ]]; then
  runs=(--runs 1)
  rounds=(--rounds 1)
  shift
fi
build_dir=${1:-build/bench}
bin=$(cd "$build_dir/bin" 2>/dev/null && pwd) || {
  echo "missing $build_dir/bin: build the bench preset first" >&2
  exit 1
}
programs=(session-start-auto-pick halvo help_text_floor help_text_floor_allocating list_text_floor session_start_floor
          stdin_from alternate_runs)
for program in "${programs[@]}"; do
  if [[ ! -x $bin/$program ]]; then
    echo "missing $bin/$program: build the bench preset first" >&2
    exit 1
  fi
done
"$(dirname "${BASH_SOURCE[0]}")/../.ci/install-packages" bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every program is timed, and its output checked, from a copy made here. How
# a file came into the page cache changes how fast it starts: the runner
# started some 0.1 ms slower from the file the linker had just written than
# from a copy of it, and as fast as the copy once the cache had been dropped,
# while the far smaller floors hardly changed. Copied, every program starts
# as an installed one does, whichever build wrote it last.
mkdir "$work/bin"
for program in "${programs[@]}"; do
  cp "$bin/$program" "$work/bin/"
done
bin=$work/bin

program=$bin/session-start-auto-pick
session_id=00000000-0000-4000-8000-000000000000
printf '{"source":"startup","session_id":"%s"}' "$session_id" >"$work/startup.json"
printf '{"source":"startup","agent_type":"mendrel","session_id":"%s"}' "$session_id" >"$work/wrapper.json"
printf '{"source":"clear","session_id":"%s"}' "$session_id" >"$work/clear.json"

# A home with the live entry that the clear scenario plants (fixtures/
# live_registry_entry.cpp), the record's bytes as the fixture writes them.
plant_live_entry() {
  local entry=$1/halvonest/phase33-test-clear
  mkdir -p "$entry"
  : >"$entry/ready"
  printf '{"halvo_id":"phase33-test-clear","started":"2026-05-16 00:00:00 PDT","mode":"listen","pid":%s,' $$ \
    >"$entry/info.json"
  printf '"session_id":"%s","state":"live","parent_pid":%s}' "$session_id" $$ >>"$entry/info.json"
}

# The environment that the fixtures give the hook tool (fixtures/hook_command.cpp).
hook_env=(-u HALVO_HANDOFF_CHILD -u ZOR_TRAMPOLINE_GUARD -u HALVO_ECHO_COMMUNE -u HALVO_SKIP_RESUME
          -u ZOREVA_CODE_TEAM_NAME -u HALVO_SESSION_ID)

failed=0
same_output() {
  local what=$1
  if ! cmp -s "$work/program.out" "$work/floor.out"; then
    echo "the floor's output differs from the program's: $what" >&2
    diff <(od -c "$work/program.out") <(od -c "$work/floor.out") | head -20 >&2 || true
    failed=1
  fi
}

# The text floors print their own argv[0] where the program prints its own.
for argument in help list; do
  "$program" "--$argument" >"$work/program.out"
  (exec -a "$program" "$bin/${argument}_text_floor" "--$argument") >"$work/floor.out"
  same_output "--$argument"
  if [[ $argument == help ]]; then
    (exec -a "$program" "$bin/help_text_floor_allocating" --help) >"$work/floor.out"
    same_output "--help, the allocating floor"
  fi
done

# name, payload, whether a live entry is planted, then extra variables.
check_hook() {
  local name=$1 payload=$2 planted=$3
  shift 3
  local home=$work/home-$name
  mkdir "$home"
  if [[ $planted == planted ]]; then plant_live_entry "$home"; fi
  local environment=(env "${hook_env[@]}" ZOR_HOME="$home" HOME="$home" USERPROFILE="$home" "$@")
  "${environment[@]}" "$bin/halvo" plugin-session-start <"$work/$payload.json" >"$work/program.out"
  "${environment[@]}" "$bin/session_start_floor" plugin-session-start <"$work/$payload.json" >"$work/floor.out"
  same_output "halvo plugin-session-start, $name"
}
check_hook coexists_with_orrelum_reorientation_on_clear clear planted \
  HALVO_SESSION_ID="$session_id" ZOR_TRAMPOLINE_GUARD=1
check_hook emits_auto_pick_on_clean_startup startup empty
check_hook rejects_mendrel_wrapper_agent_type wrapper empty
check_hook rejects_silently_when_handoff_child startup empty HALVO_HANDOFF_CHILD=1
check_hook reference startup planted
if [[ $failed != 0 ]]; then exit 1; fi

# The reference run's home stays for the timing.
home=$work/home-reference

version=$(hyperfine --version | awk '{print $2}')
if [[ $(printf '%s\n1.17.0\n' "$version" | sort -V | head -1) == 1.17.0 ]]; then
  input=(--input "$work/startup.json")
  feed=()
  feed_alone=()
else
  input=()
  feed=("$bin/stdin_from" "$work/startup.json")
  feed_alone=(-n "stdin_from alone" "${feed[*]}")
fi

results=$work/results.json
alternating=$work/alternating.tsv
environment=(env "${hook_env[@]}" ZOR_HOME="$home" HOME="$home" USERPROFILE="$home")
text_commands=(-n "help" "$program --help"
               -n "help floor" "$bin/help_text_floor --help"
               -n "help floor allocating" "$bin/help_text_floor_allocating --help"
               -n "list" "$program --list"
               -n "list floor" "$bin/list_text_floor --list")
# No shell between the timers and the programs (-N), so that every command is
# timed the same way.
"${environment[@]}" hyperfine -N "${runs[@]}" "${input[@]}" --export-json "$results" \
  "${text_commands[@]}" \
  -n "halvo" "${feed[*]} $bin/halvo plugin-session-start" \
  -n "halvo floor" "${feed[*]} $bin/session_start_floor plugin-session-start" \
  "${feed_alone[@]}"
"${environment[@]}" "$bin/alternate_runs" "${rounds[@]}" --input "$work/startup.json" \
  "${text_commands[@]}" \
  -n "halvo" "$bin/halvo plugin-session-start" \
  -n "halvo floor" "$bin/session_start_floor plugin-session-start" >"$alternating"

python3 - "$results" "$alternating" <<'PY'
import json, sys
blocks = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
alternating = {name: float(median) for name, median in (line.rstrip("\n").split("\t") for line in open(sys.argv[2]))}
for title, runs in (("hyperfine, each command's runs in one block", blocks),
                    ("alternating rounds, every command once a round", alternating)):
    print(title + ":")
    for name, shown in (("help", "--help"), ("list", "--list"), ("halvo", "halvo")):
        median, floor = runs[name], runs[name + " floor"]
        print(f"  {shown:8} median {median * 1e3:6.2f} ms   floor {floor * 1e3:6.2f} ms   {median / floor:.2f} x the floor")
    allocating = runs["help floor allocating"]
    print(f"  the help floor after the C++ runtime's first allocation {allocating * 1e3:6.2f} ms"
          f" ({(allocating - runs['help floor']) * 1e3:+.2f} ms): --help {runs['help'] / allocating:.2f} x that")
    if "stdin_from alone" in runs:
        print(f"  both halvo commands include stdin_from, {runs['stdin_from alone'] * 1e3:.2f} ms alone")
print("target: each at most 1.20 x its floor")
PY
