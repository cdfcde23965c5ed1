#!/usr/bin/env bash
# Runs the README's command blocks marked "test_readme runs this block", as
# written, from a folder laid out as the repository after a build, with an
# empty home of its own.
# Usage: test_readme.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

repo=$scratch/repo
mkdir -p "$repo" "$scratch/home"
ln -s "$src/resources" "$repo/resources"
# The build itself: the programs find their ports/ beside their real bin/.
ln -s "$build" "$repo/build"

n=0
while IFS= read -r -d '' block; do
  n=$((n + 1))
  printf '%s\n' "$block" >"$scratch/block$n.sh"
  # Each block in a session of its own: what it left running ends with it.
  (cd "$repo" && exec env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME \
      HOME="$scratch/home" setsid timeout 120 bash -e "$scratch/block$n.sh") \
    >"$scratch/out$n" 2>&1 &
  session=$!
  code=0
  wait $session || code=$?
  pkill -s "$session" 2>/dev/null || true
  if ((code != 0)); then
    fail "README block $n failed:
$block
--- output:
$(cat "$scratch/out$n")"
  fi
done < <(awk '/<!-- test_readme runs this block -->/ {want = 1; next}
             want && /^```sh/ {inside = 1; next}
             inside && /^```/ {printf "%s%c", body, 0; body = ""; inside = 0; want = 0; next}
             inside {body = body $0 "\n"}' "$src/README.md")
((n >= 2)) || fail "found $n marked blocks in the README"
# What the blocks promise.
[[ -s $repo/copy.dat && -s $repo/plan.pdf && -s $repo/radio.dat && -s $repo/radio.raw ]] || fail "a block's output is missing"
grep -q "^MimeType=" "$scratch/home/.local/share/applications/vl6200.desktop" || fail "the desktop entry lost its types"
grep -q "^Exec=$repo/build/stage/bin/vl6200 %f$" "$scratch/home/.local/share/applications/vl6200.desktop" \
  || fail "the desktop entry does not start the staged program with its file"
# What the blocks leave in a clone stays out of the user's commits.
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
  while IFS= read -r -d '' f; do
    git -C "$src" check-ignore -q --no-index "${f#./}" || fail "README block output ${f#./} is not in .gitignore"
  done < <(cd "$repo" && find . -mindepth 1 -maxdepth 1 ! -name resources ! -name build -print0)
fi
echo "README blocks: $n ran"
