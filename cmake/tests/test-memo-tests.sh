#!/usr/bin/env bash
# test-memo-tests.sh [build folder]
#
# The test launcher (cmake/test-memo with cmake/test-memo-inputs) on a small tree of its own: a
# tool program that starts a helper program, a data file, a staged file. A pass is reused only when
# nothing it reads changed; a failure and a run stopped at its limit are never stored; an entry cut
# short or changed is a miss; a store that cannot be written still runs the test. Given the build
# folder, also checks that every CTest entry of it starts with the launcher.
set -euo pipefail
cmake_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree build=$work/tree/build store=$work/store
failures=0
# This test runs through the launcher too: what its own run was handed is not the fixture's.
unset QEL_TEST_MEMO_INPUTS QEL_TEST_MEMO_DIR

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# A fresh tree and an empty store. The tool names the helper by its path, as a test program names
# the match program it starts; each of their real runs leaves a line in runs.
fresh() {
  rm -rf "$tree" "$store" "$work/runs" "$work/fail" "$work/block"
  mkdir -p "$tree/cmake" "$build/run"
  cp "$cmake_dir/test-memo" "$cmake_dir/test-memo-inputs" "$tree/cmake/"
  echo "first" >"$tree/data.txt"
  echo "int main() {}" >"$tree/tool.cpp"
  echo "staged" >"$build/run/staged.txt"
  printf '#!/bin/sh\necho helper >>"%s"\n' "$work/runs" >"$build/helper"
  cat >"$build/tool" <<TOOL
#!/bin/sh
echo "tool \$*: \${QEL_FIXTURE_WORD-}"
[ -e "$work/fail" ] && exit 1
[ -e "$work/block" ] && exec sleep 1000
"$build/helper"
TOOL
  chmod +x "$build/tool" "$build/helper"
}

# One entry as tools/test runs it: the run's inputs made first, then the command through the
# launcher in the build folder. Prints the entry's output.
entry() {
  QEL_TEST_MEMO_DIR=${memo_dir:-$store} "$tree/cmake/test-memo-inputs" "$build" "$build/inputs"
  (cd "$build" && QEL_TEST_MEMO_INPUTS=$build/inputs QEL_TEST_MEMO_DIR=${memo_dir:-$store} \
    "$tree/cmake/test-memo" "$build/tool" "$@")
}

runs() { grep -c helper "$work/runs" 2>/dev/null || true; }

# The table: a change between two runs of one entry, and whether the second run reuses the first.
cases=(
  "nothing changed|:|reused"
  "a byte of the program|echo '#' >>\"\$build/tool\"|ran"
  "a byte of the program it starts|echo '#' >>\"\$build/helper\"|ran"
  "an argument|argument=b|ran"
  "a variable the tests read|export QEL_FIXTURE_WORD=other|ran"
  "a data file of the tree|echo second >>\"\$tree/data.txt\"|ran"
  "a new file in the tree|echo new >\"\$tree/new.txt\"|ran"
  "a staged file|echo again >>\"\$build/run/staged.txt\"|ran"
  "a C++ source, which reaches a test only through a program|echo '// x' >>\"\$tree/tool.cpp\"|reused"
  "a variable no test reads|export FIXTURE_UNREAD=1|reused"
)
for line in "${cases[@]}"; do
  IFS='|' read -r name change expected <<<"$line"
  fresh
  argument=a
  entry "$argument" >/dev/null
  (
    eval "$change"
    entry "$argument" >"$work/output"
  )
  if [[ $(runs) == 1 ]]; then actual=reused; else actual=ran; fi
  [[ $actual == "$expected" ]] || fail "$name: the second run $actual, expected $expected"
done

# A reused pass prints one line naming itself, then the output of the run it stored.
fresh
first=$(entry a)
second=$(entry a)
[[ $second == "test-memo: a reused pass, recorded "*", key "* ]] || fail "a reused pass does not say so: $second"
[[ ${second#*$'\n'} == "$first" ]] || fail "a reused pass prints '${second#*$'\n'}', its run printed '$first'"

# A failure is not stored: the next run runs, and its pass is stored.
fresh
touch "$work/fail"
entry a >/dev/null && fail "the failing tool passed"
rm "$work/fail"
entry a >/dev/null
entry a >/dev/null
[[ $(runs) == 1 ]] || fail "after a failure, $(runs) runs of two passes where one was reused"

# A run stopped at its time limit (CTest ends the entry's processes) is not stored.
fresh
touch "$work/block"
status=0
timeout 0.5 bash -c "$(declare -f entry); tree='$tree' build='$build' store='$store'; entry a" >/dev/null 2>&1 || status=$?
((status == 124)) || fail "the stopped run ended with $status"
rm "$work/block"
entry a >/dev/null
[[ $(runs) == 1 ]] || fail "a stopped run was reused"

# An entry cut short or with a changed byte is a miss.
for damage in "truncate -s -3" "sed -i s/tool/toot/"; do
  fresh
  entry a >/dev/null
  for stored in "$store"/*; do $damage "$stored"; done
  [[ $(entry a) == tool* ]] || fail "a damaged entry ($damage) was reused"
  [[ $(runs) == 2 ]] || fail "a damaged entry ($damage): $(runs) runs"
done

# A store that cannot be made: every run runs, and passes.
fresh
touch "$work/not-a-folder"
for _ in 1 2; do
  memo_dir=$work/not-a-folder/store entry a >/dev/null || fail "a run with a store that cannot be made failed"
done
[[ $(runs) == 2 ]] || fail "a store that cannot be made: $(runs) runs"

# Without the run's inputs (a ctest run by hand), or with the store off, the command runs as it is.
fresh
for _ in 1 2; do
  (cd "$build" && QEL_TEST_MEMO_INPUTS= QEL_TEST_MEMO_DIR=$store "$tree/cmake/test-memo" "$build/tool" a >/dev/null)
  memo_dir=off entry a >/dev/null
done
[[ $(runs) == 4 && ! -e $store ]] || fail "without inputs or with the store off: $(runs) runs, the store $(ls -A "$store" 2>/dev/null | wc -l) entries"

# Every CTest entry of the build starts with the launcher (the listing puts "command" and "[" each
# on a line of its own before the command's first word).
if [[ -n ${1-} ]]; then
  read -r entries outside < <(ctest --test-dir "$1" --show-only=json-v1 | awk -v launcher="$cmake_dir/test-memo" '
    /"command" : *$/ { getline; getline; gsub(/^ *"|",? *$/, ""); entries++; if ($0 != launcher) outside++ }
    END { print entries + 0, outside + 0 }')
  ((entries > 0 && outside == 0)) || fail "$outside of the $entries CTest entries of $1 do not start with the launcher"
fi

((failures == 0)) && echo "test-memo: every case passed"
exit $((failures > 0))
