# Sourced by the other scripts: who builds, and whether the build folder is theirs.

# Under sudo, the rest of the calling script runs again as the user who
# called sudo, so the build folder stays theirs. Packages are installed
# before this, as root.
run_as_caller() {
  if [[ $(id -u) == 0 && -n ${SUDO_USER:-} && $SUDO_USER != root ]]; then
    local build=$1
    shift
    # A build folder an earlier run left to root goes back to the user.
    if [[ -e $build && $(stat -c %U "$build") == root ]]; then
      chown -R "$SUDO_USER": "$build"
    fi
    echo "$(basename "$0"): building and running as $SUDO_USER, not root"
    exec runuser -u "$SUDO_USER" -- bash "$0" "$@"
  fi
}

# One clear line when the build folder belongs to someone else.
check_build_owner() {
  local build=$1
  if [[ -e $build && $(id -u) != 0 && ! -O $build ]]; then
    echo "$(basename "$0"): $build belongs to $(stat -c %U "$build") (an earlier run as root?); give it back with: sudo chown -R $(id -un): $build" >&2
    exit 1
  fi
}
