#!/usr/bin/env bash
# The tests' private homes, and the guard of the real one.
#   home_guard.sh prepare HOMES REAL_HOME TEST...   fresh folders for each test, and the start mark
#   home_guard.sh check HOMES REAL_HOME SKIP...     fails when anything under REAL_HOME (outside
#                                                   the SKIP folders: sources, build) changed since
set -euo pipefail
mode=$1 homes=$2 real=${3:-}
shift 3 || shift $#
[[ -n $real ]] || real=$(getent passwd "$(id -un)" | cut -d: -f6)
mark=$homes/.started

case $mode in
prepare)
  rm -rf "$homes"
  for t in "$@"; do
    mkdir -p "$homes/$t"/{home,config,data,cache,state,runtime}
    chmod 700 "$homes/$t/runtime"
  done
  touch "$mark"
  ;;
check)
  [[ -e $mark ]] || { echo "no start mark in $homes: the prepare step did not run" >&2; exit 1; }
  [[ -d $real ]] || exit 0
  prune=()
  for skip in "$homes" "$@"; do prune+=(-path "$skip" -prune -o); done
  changed=$(find "$real" -xdev "${prune[@]}" -newer "$mark" -print 2>/dev/null | head -n 20 || true)
  if [[ -n $changed ]]; then
    echo "FAIL: the tests changed the real home ($real); every test must use its private folders:" >&2
    echo "$changed" >&2
    exit 1
  fi
  echo "the real home ($real) is untouched"
  ;;
*)
  echo "usage: home_guard.sh prepare|check HOMES REAL_HOME ..." >&2
  exit 2
  ;;
esac
