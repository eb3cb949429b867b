#!/usr/bin/env bash
# Proves the Debian package on this machine, as root: builds it from BUILD_DIR
# (default build-deb), installs it with apt, runs both installed programs
# without a display, checks the desktop entry, the icon, both manual pages and
# the bash completion, runs lintian, then removes the package again.  The
# machine's list of installed packages is the same before and after.
#   bash scripts/check-deb.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-deb}
built=$(bash scripts/build-deb.sh "$dir")
deb=$(realpath "$built")
echo "check-deb: $deb"
if dpkg-query -W -f='${Status}' kestrova 2>/dev/null | grep -q 'ok installed'; then
  echo "check-deb: kestrova is installed already; remove it first" >&2
  exit 1
fi

work=$(mktemp -d)
dpkg-query -W -f='${Package} ${Version}\n' | sort >"$work/before"
remove() { DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq kestrova >/dev/null 2>&1 || true; }
trap 'remove; rm -rf "$work"' EXIT
fail() { echo "check-deb: $*" >&2; exit 1; }

echo "check-deb: lintian"
lintian --allow-root --fail-on error "$deb"

echo "check-deb: apt install"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null

# No display, no Qt platform, a home of its own (the demo database is made there).
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" \
  XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" "$@"; }

echo "check-deb: the installed programs"
[ "$(run /usr/bin/kestrova --version)" = "kestrova $(run "$dir/src/app/kestrova" --version | cut -d' ' -f2)" ] \
  || fail "kestrova --version"
run /usr/bin/kestrova --help | grep -q -- '--demo' || fail "kestrova --help"
year=$(date +%Y)
run /usr/bin/kestrova-report --db demo report --dept 010501 --year "$year" --month 03 >"$work/installed.tsv"
run "$dir/src/cli/kestrova-report" --db demo report --dept 010501 --year "$year" --month 03 >"$work/built.tsv"
[ "$(wc -l <"$work/installed.tsv")" -gt 10 ] || fail "the installed report has no rows"
cmp -s "$work/installed.tsv" "$work/built.tsv" || fail "the installed and the built kestrova-report disagree"
run /usr/bin/kestrova-report --help | grep -q '用法: kestrova-report' || fail "kestrova-report --help is not Chinese"

echo "check-deb: desktop entry, icon, metainfo"
desktop-file-validate /usr/share/applications/kestrova.desktop
grep -qx 'Exec=kestrova' /usr/share/applications/kestrova.desktop || fail "Exec"
grep -qx 'Icon=kestrova' /usr/share/applications/kestrova.desktop || fail "Icon"
for size in 16 22 24 32 48 64 128 256; do
  file "/usr/share/icons/hicolor/${size}x${size}/apps/kestrova.png" | grep -q "PNG image data, $size x $size" \
    || fail "icon ${size}x${size}"
done
grep -q '<svg' /usr/share/icons/hicolor/scalable/apps/kestrova.svg || fail "scalable icon"
[ -f /usr/share/metainfo/kestrova.metainfo.xml ] || fail "metainfo"
[ -f /usr/share/kestrova/MDI.BMP ] || fail "MDI.BMP"

echo "check-deb: manual pages"
for page in kestrova kestrova-report; do
  path=$(man -w "$page") || fail "man cannot find $page"
  [ "$path" = "/usr/share/man/man1/$page.1.gz" ] || fail "$page(1) found at $path"
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -P cat -l "$path" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page(1): $warnings"
done

echo "check-deb: bash completion"
completed=$(bash --norc -c 'source /usr/share/bash-completion/bash_completion
  _completion_loader kestrova-report
  COMP_WORDS=(kestrova-report --db demo rep); COMP_CWORD=3; COMP_LINE="kestrova-report --db demo rep"
  $(complete -p kestrova-report | sed "s/.*-F \([^ ]*\).*/\1/") kestrova-report rep demo
  echo "${COMPREPLY[*]}"')
[ "$completed" = "report" ] || fail "completion offered '$completed'"

echo "check-deb: apt remove"
remove
dpkg-query -W -f='${Package} ${Version}\n' | sort >"$work/after"
diff "$work/before" "$work/after" || fail "the machine's packages changed"
echo "check-deb: passed"
