#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR, checks the layout, and runs the
# installed vl6200-cli as a normal user whose home is empty: the settings must
# land in that user's config folder and nothing may change under the prefix.
# Usage: test_install.sh BUILD_DIR GUI(0|1) PRIVATE_LIBDIR
set -euo pipefail
build=$1
gui=$2
libdir=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch" # the other user walks through it
fail() { echo "FAIL: $*" >&2; exit 1; }

dest=$scratch/dest
prefix=/usr
DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >/dev/null
root=$dest$prefix

files=(bin/vl6200-cli bin/vl6200-radio-sim
       share/vl6200/Version.ini share/vl6200/language/mysetup.ini share/vl6200/PIC/BK_1.jpg share/vl6200/guide/index.html
       share/vl6200/plans/iaru-r1.json share/vl6200/plans/uk-cb.json
       share/applications/vl6200.desktop share/metainfo/org.vl6200.programmer.metainfo.xml
       share/mime/packages/vl6200.xml share/icons/hicolor/scalable/mimetypes/application-x-vl6200-data.svg
       share/icons/hicolor/scalable/apps/vl6200.svg share/icons/hicolor/48x48/apps/vl6200.png
       share/icons/hicolor/256x256/apps/vl6200.png
       share/man/man1/vl6200-cli.1.gz share/man/man1/vl6200-radio-sim.1.gz
       share/doc/vl6200/copyright share/doc/vl6200/changelog.gz)
[[ $gui == 1 ]] && files+=(bin/vl6200 "$libdir/libvl6200-audio.so" "$libdir/libvl6200-print.so" share/man/man1/vl6200.1.gz)
for f in "${files[@]}"; do [[ -e $root/$f ]] || fail "not installed: $f"; done
# Every picture the guide shows is installed beside it.
pictures=$(grep -o '<img src="[^"]*"' "$root/share/vl6200/guide/index.html" | sed 's/.*src="//; s/"$//')
[[ -n $pictures ]] || fail "the guide shows no picture"
for p in $pictures; do
  [[ $p != */* && -s $root/share/vl6200/guide/$p ]] || fail "the guide's picture is not installed beside it: $p"
done
# Only the programs go to bin/; the staged build's Init/ and PIC/ beside them do not.
extra=$(cd "$root/bin" && ls | grep -vxE 'vl6200|vl6200-cli|vl6200-radio-sim' || true)
[[ -z $extra ]] || fail "unexpected in bin/: $extra"
if readelf -d "$root/bin/vl6200-cli" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
  fail "the installed vl6200-cli still looks for libraries in the build tree"
fi
# Clean on AppStream 0.16 and 1.0 alike; the one thing allowed is the missing
# homepage of a build configured without VL_HOMEPAGE.
metainfo=$root/share/metainfo/org.vl6200.programmer.metainfo.xml
verdict=$(appstreamcli validate --no-net "$metainfo" 2>&1) && ok=1 || ok=0
if grep -q '<url type="homepage">' "$metainfo"; then
  ((ok)) || fail "appstreamcli rejects the metainfo file: $verdict"
  [[ ! -e $root/share/lintian/overrides/vl6200 ]] || fail "a lintian override for a homepage the metainfo has"
else
  grep -qx "vl6200: appstream-metadata-validation-failed" "$root/share/lintian/overrides/vl6200" \
    || fail "no lintian override for the missing homepage"
  rest=$(grep -E '^[EW]: ' <<<"$verdict" | grep -v 'url-homepage-missing' || true)
  [[ -z $rest ]] || fail "appstreamcli rejects the metainfo file: $verdict"
fi
desktop-file-validate "$root/share/applications/vl6200.desktop" || fail "desktop-file-validate rejects the desktop file"
grep -qx 'Exec=vl6200 %f' "$root/share/applications/vl6200.desktop" || fail "the desktop entry passes no file to the program"

# Run as a user who owns nothing of the install (nobody when this runs as root).
home=$scratch/home
mkdir "$home"
as_user=()
if [[ $(id -u) == 0 ]]; then
  chown 65534:65534 "$home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
before=$(cd "$dest" && find . -printf '%p %s %T@ %m %u\n' | sort)
run() {
  env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "${as_user[@]}" \
    sh -c 'cd "$HOME" && exec "$@"' sh "$root/bin/vl6200-cli" "$@"
}
run new x.dat >"$scratch/new.txt" 2>&1 || fail "vl6200-cli new: $(cat "$scratch/new.txt")"
run show x.dat >"$scratch/show.txt" 2>&1 || fail "vl6200-cli show: $(cat "$scratch/show.txt")"
run plans >"$scratch/plans.txt" 2>&1 || fail "vl6200-cli plans: $(cat "$scratch/plans.txt")"
[[ $(grep -c '^[a-z]' "$scratch/plans.txt") == 8 ]] || fail "the installed tool does not find the 8 plans: $(cat "$scratch/plans.txt")"
after=$(cd "$dest" && find . -printf '%p %s %T@ %m %u\n' | sort)

[[ -s $home/x.dat && -s $home/x.fre ]] || fail "no data file pair in the user's folder"
grep -q '^Active bank:' "$scratch/show.txt" || fail "show printed no document: $(cat "$scratch/show.txt")"
settings=$home/.config/vl6200/mysetup.ini
[[ -f $settings ]] || fail "no settings file in the user's config folder"
cmp -s "$settings" "$root/share/vl6200/language/mysetup.ini" || fail "the user's settings are not the installed default"
[[ -n $(find "$settings" -perm -u=w) ]] || fail "the user's settings file is read-only"
[[ $before == "$after" ]] || fail "something changed under the prefix: $(diff <(echo "$before") <(echo "$after"))"
# The file manager's view of the pair: the installed types, and a foreign .dat left alone.
xdg=$scratch/xdg
mkdir -p "$xdg/mime/packages"
cp "$root/share/mime/packages/vl6200.xml" "$xdg/mime/packages/"
update-mime-database "$xdg/mime"
cp "$home/x.dat" "$scratch/pair.dat"
cp "$home/x.fre" "$scratch/pair.fre"
printf 'not ours\n' >"$scratch/other.dat"
type_of() { XDG_DATA_HOME=$xdg XDG_DATA_DIRS=/usr/share gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
[[ $(type_of "$scratch/pair.dat") == application/x-vl6200-data ]] || fail "a data file is $(type_of "$scratch/pair.dat")"
[[ $(type_of "$scratch/pair.fre") == application/x-vl6200-channels ]] || fail "a channel file is $(type_of "$scratch/pair.fre")"
[[ $(type_of "$scratch/other.dat") != application/x-vl6200-* ]] || fail "another program's .dat file is taken for a data file"
echo "install layout and per-user settings: ok"
