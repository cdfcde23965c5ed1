# Sourced by the other scripts: failure reports, who builds, and whether the
# build folder is theirs.

# With set -e a failed step would end the script silently: name it.
report_failures() {
  set -E
  # Said once, by the script itself: a failure inside $(...) is reported
  # where its value was used.
  trap 'rc=$?; [[ $BASHPID == "$$" ]] && echo "$(basename "$0"): stopped: \"$BASH_COMMAND\" failed (exit $rc, line $LINENO)" >&2; exit $rc' ERR
}
report_failures

# Something in the build folder that user $2 does not own, if any; nothing
# (and success) when there is no build folder yet.
foreign_file() {
  [[ -e $1 ]] || return 0
  find "$1" ! -user "$2" -print -quit 2>/dev/null || true
}

# Under sudo, the rest of the calling script runs again as the user who
# called sudo, so the build folder stays theirs. Packages are installed
# before this, as root.
run_as_caller() {
  if [[ $(id -u) == 0 && -n ${SUDO_USER:-} && $SUDO_USER != root ]]; then
    local build=$1
    shift
    # What an earlier run as root left in the build folder goes back to the user.
    if [[ -n $(foreign_file "$build" "$SUDO_USER") ]]; then
      chown -R "$SUDO_USER": "$build"
    fi
    echo "$(basename "$0"): building and running as $SUDO_USER, not root"
    exec runuser -u "$SUDO_USER" -- bash "$0" "$@"
  fi
}

# One clear line when the build folder holds files of someone else.
check_build_owner() {
  local build=$1 other
  [[ $(id -u) == 0 ]] && return 0
  other=$(foreign_file "$build" "$(id -un)")
  if [[ -n $other ]]; then
    echo "$(basename "$0"): $other belongs to $(stat -c %U "$other") (an earlier run as root?); give the build folder back with: sudo chown -R $(id -un): $build" >&2
    exit 1
  fi
}
