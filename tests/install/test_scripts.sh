#!/usr/bin/env bash
# The README's scripts run as a normal user runs them on a fresh clone: not
# root, no build folder yet, no terminal. Compiling is stood in for (a cmake
# that configures for real and fakes only --build, and fakes of ctest, cpack
# and lintian), so this checks the scripts' own steps, not the compiler.
# Usage: test_scripts.sh SOURCE_DIR
set -euo pipefail
src=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch" # the other user walks through it
fail() { echo "FAIL: $*" >&2; exit 1; }

# The sources as a clone has them: tracked and new files, no build output.
clone=$scratch/clone
mkdir "$clone"
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$src" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [[ -e $src/$f ]] && printf '%s\0' "$f"; done |
    tar -C "$src" --null -T - -cf - | tar -C "$clone" -xf -
else
  tar -C "$src" --exclude=./build --exclude=./.git -cf - . | tar -C "$clone" -xf -
fi
[[ ! -e $clone/build ]] || fail "the copy of the sources has a build folder"

fake=$scratch/fake
mkdir "$fake"
real_cmake=$(command -v cmake)
cat >"$fake/cmake" <<FAKE
#!/usr/bin/env bash
echo "cmake \$*" >>"\$FAKE_LOG"
[[ \$1 == --build ]] || exec "$real_cmake" "\$@"
build=\$2
[[ -z \${FAKE_FAIL_BUILD:-} ]] || { echo "compiler error (stand-in)" >&2; exit 4; }
mkdir -p "\$build/stage/bin"
for p in vl6200 vl6200-cli; do
  printf '#!/bin/sh\necho "%s started \$*"\n' "\$p" >"\$build/stage/bin/\$p"
  chmod +x "\$build/stage/bin/\$p"
done
FAKE
cat >"$fake/ctest" <<'FAKE'
#!/bin/sh
echo "ctest $*" >>"$FAKE_LOG"
echo "100% tests passed, 0 tests failed out of 1"
FAKE
cat >"$fake/cpack" <<'FAKE'
#!/bin/sh
echo "CPackDeb: - Generating dependency list" >&2
: >vl6200_0.0.0_amd64.deb
FAKE
cat >"$fake/lintian" <<'FAKE'
#!/bin/sh
echo "lintian $*" >>"$FAKE_LOG"
FAKE
# Every package is present unless FAKE_MISSING names it.
cat >"$fake/dpkg-query" <<'FAKE'
#!/bin/sh
for p in $FAKE_MISSING; do [ "$p" = "$3" ] && exit 1; done
printf 'install ok installed'
FAKE
chmod +x "$fake"/*
# A sudo that could only go on with a password.
sudo_dir=$scratch/sudo
mkdir "$sudo_dir"
printf '#!/bin/sh\necho "sudo: a password is required" >&2\nexit 1\n' >"$sudo_dir/sudo"
chmod +x "$sudo_dir/sudo"

home=$scratch/home
mkdir "$home"
as_user=()
if [[ $(id -u) == 0 ]]; then
  chown -R 65534:65534 "$clone" "$home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

# run NAME SCRIPT [VAR=value...]: the script in a new session (no terminal),
# with a fresh clone's state (no build folder) unless KEEP_BUILD is set.
out=$scratch/out err=$scratch/err
run() {
  local script=$1
  shift
  [[ -n ${KEEP_BUILD:-} ]] || rm -rf "$clone/build"
  : >"$scratch/log"
  chmod 666 "$scratch/log"
  set +e
  env -i HOME="$home" PATH="$fake:/usr/bin:/bin" LANG=C.UTF-8 FAKE_LOG="$scratch/log" "$@" \
    setsid -w "${as_user[@]}" bash "$clone/scripts/$script" >"$out" 2>"$err" </dev/null
  code=$?
  set -e
}
expect() { # CODE TEXT-IN-OUTPUT
  if [[ $code != "$1" ]] || { [[ -n $2 ]] && ! grep -qF -- "$2" "$out" "$err"; }; then
    fail "$script: exit $code, expected $1 with \"$2\"; stdout: $(cat "$out"); stderr: $(cat "$err")"
  fi
  # No failure without a word on stderr.
  if [[ $code != 0 && ! -s $err ]]; then fail "$script ended with $code and said nothing"; fi
}

script=build.sh; run build.sh
expect 0 ""
[[ -f $clone/build/CMakeCache.txt ]] || fail "build.sh did not configure the build folder"
grep -q -- "--build $clone/build -j2" "$scratch/log" || fail "build.sh did not start the build: $(cat "$scratch/log")"

script=run-tests.sh; run run-tests.sh
expect 0 "100% tests passed"
grep -q -- "-DVL_WERROR=ON" "$scratch/log" || fail "run-tests.sh did not build with warnings as errors: $(cat "$scratch/log")"

script=run-app.sh; run run-app.sh QT_QPA_PLATFORM=offscreen
expect 0 "vl6200 started"

script=run-app.sh; run run-app.sh
expect 2 "(xvfb-run is in the package xvfb: sudo apt-get install --no-install-recommends xvfb xauth)"

script=package.sh; run package.sh
expect 0 "package.sh: $clone/build/vl6200_0.0.0_amd64.deb"
grep -q -- "lintian --display-info" "$scratch/log" || fail "package.sh did not show lintian's information tags"
[[ ! -s $err ]] || fail "package.sh wrote on stderr: $(cat "$err")"

# A failed step is named.
script=build.sh; run build.sh FAKE_FAIL_BUILD=1
expect 4 'build.sh: stopped: "cmake --build'
script=run-tests.sh; run run-tests.sh FAKE_FAIL_BUILD=1
expect 4 'build.sh: stopped: "cmake --build'
[[ $(grep -c "stopped:" "$err") == 1 ]] || fail "the failed build was reported more than once: $(cat "$err")"

# Missing packages: no terminal for sudo's password, or no sudo at all.
script=run-tests.sh; run run-tests.sh FAKE_MISSING=sox PATH="$fake:$sudo_dir:/usr/bin:/bin"
expect 1 "sudo needs a terminal to ask for your password"
# Said once, with a line an administrator can run as it stands.
grep -qxF "  sudo apt-get install --no-install-recommends sox" "$err" || fail "no line to run by hand: $(cat "$err")"
! grep -q "stopped:" "$err" || fail "the stop was reported twice: $(cat "$err")"
if ! command -v sudo >/dev/null; then
  script=run-app.sh; run run-app.sh FAKE_MISSING="qt6-base-dev" QT_QPA_PLATFORM=offscreen
  expect 1 "sudo is not installed: ask an administrator to run, as root:"
  grep -qxF "  apt-get install --no-install-recommends qt6-base-dev" "$err" || fail "no line for the administrator: $(cat "$err")"
fi
# Only the application's packages for run-app.sh.
script=run-app.sh; run run-app.sh FAKE_MISSING="sox libreoffice-calc-nogui poppler-utils" QT_QPA_PLATFORM=offscreen
expect 0 "vl6200 started"

# A file of root's in the user's build folder stops the build with advice.
if [[ $(id -u) == 0 ]]; then
  script=build.sh; run build.sh
  touch "$clone/build/left-by-root"
  script=build.sh; KEEP_BUILD=1 run build.sh
  expect 1 "give the build folder back with: sudo chown -R nobody: $clone/build"
fi
echo "scripts on a fresh clone as a normal user: ok"
