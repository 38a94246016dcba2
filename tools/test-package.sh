#!/usr/bin/env bash
# The Debian package as a user meets it: builds it with cpack in the build
# folder given (default build/), checks its fields and files, installs it with
# apt-get, starts the installed /usr/bin/rabesko as a new ordinary user under
# Xvfb, hands it a message by a later start as NifTerm does, checks that the
# message opens and that the settings are in that user's own folder, and
# removes the package and the user again, also when a step fails.
#
# Needs root (or sudo): it installs a package and adds a user.  Usage:
#     tools/test-package.sh [BUILD_FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m -- "${1:-$here/build}")

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
as_root() { "${sudo[@]}" "$@"; }

fail() {
  echo "test-package: $*" >&2
  exit 1
}

# --- the package file

arch=$(dpkg --print-architecture)
version=$(sed -n 's/^project(Rabesko VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
deb="$build/rabesko_${version}_${arch}.deb"
rm -f "$deb"
(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack -G DEB failed"
[ -f "$deb" ] || fail "cpack made no $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
depends=$(field Depends)
recommends=$(field Recommends)
for want in libqt6widgets6 libx11-6 qt6-qpa-plugins; do
  grep -q "\b$want\b" <<<"$depends" || fail "Depends lacks $want: $depends"
done
for want in fonts-morisawa-bizud-gothic xdg-utils; do
  grep -q "\b$want\b" <<<"$recommends" || fail "Recommends lacks $want: $recommends"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for want in ./usr/bin/rabesko \
  ./usr/share/applications/org.rabesko.Rabesko.desktop \
  ./usr/share/metainfo/org.rabesko.Rabesko.metainfo.xml \
  ./usr/share/mime/packages/rabesko.xml \
  ./usr/share/icons/hicolor/16x16/apps/rabesko.png \
  ./usr/share/icons/hicolor/32x32/apps/rabesko.png \
  ./usr/share/icons/hicolor/48x48/apps/rabesko.png \
  ./usr/share/icons/hicolor/128x128/apps/rabesko.png \
  ./usr/share/icons/hicolor/scalable/apps/rabesko.svg \
  ./usr/share/man/man1/rabesko.1.gz \
  ./usr/share/rabesko/faq.html; do
  grep -qx -- "$want" <<<"$contents" || fail "the package lacks $want"
done

# --- installed, and used by a new account

if dpkg-query -W -f='${Status}' rabesko 2>/dev/null | grep -q 'install ok installed'; then
  fail "a rabesko package is installed already; remove it first (apt-get remove rabesko)"
fi
user="rabesko-pkgtest-$$"
cleanup() {
  set +e
  if id "$user" >/dev/null 2>&1; then
    # Whatever the scenario left running belongs to this throwaway account.
    as_root pkill -KILL -u "$user" 2>/dev/null
    sleep 1
    as_root userdel -r "$user" 2>/dev/null
  fi
  if dpkg-query -W -f='${Status}' rabesko 2>/dev/null | grep -q 'install ok installed'; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq rabesko >/dev/null
  fi
}
trap cleanup EXIT

# Its dependencies only: the recommended packages are checked above as fields,
# and the scenario needs none of them.
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" \
  >/dev/null || fail "apt-get install $deb failed"
[ -x /usr/bin/rabesko ] || fail "/usr/bin/rabesko is not installed"
as_root useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)

# Runs as the new user inside its own X server.  The file is handed over the
# way NifTerm does it: a second start with the full path.
scenario() {
  set -euo pipefail
  runtime=$(mktemp -d)
  export XDG_RUNTIME_DIR=$runtime
  upload="$HOME/nifterm/UPLOAD"
  mkdir -p "$upload"
  message="$upload/99123101.stx"
  # A subject that becomes the document's caption, and a body line in
  # Shift_JIS ("本文").
  printf 'SUB:hand-off check\r\n\x96\x7B\x95\xB6\r\n' >"$message"

  /usr/bin/rabesko >"$runtime/first.log" 2>&1 &
  first=$!
  trap 'kill "$first" 2>/dev/null' EXIT
  for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -q '"Rabesko"' && break
    sleep 0.2
  done
  xwininfo -root -tree | grep -q '"Rabesko"' || {
    cat "$runtime/first.log"
    echo "the first start shows no window" >&2
    exit 1
  }
  status=0
  /usr/bin/rabesko "$message" || status=$?
  [ "$status" -eq 0 ] || {
    echo "the later start ended with $status" >&2
    exit 1
  }
  # The frame's title shows the maximised document's caption.
  for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -q '"Rabesko - \[hand-off check\]"' && break
    sleep 0.2
  done
  xwininfo -root -tree | grep -q '"Rabesko - \[hand-off check\]"' || {
    xwininfo -root -tree | grep -i rabesko
    echo "the handed message did not open" >&2
    exit 1
  }
  ini="$HOME/.config/rabesko/Rabesko.ini"
  [ -f "$ini" ] || {
    echo "no settings in $ini" >&2
    exit 1
  }
  grep -q "^LastOpen=$message" "$ini" || {
    cat "$ini"
    echo "the hand-off is not in $ini" >&2
    exit 1
  }
  [ ! -e /usr/bin/Rabesko.ini ] || {
    echo "settings were written beside the program" >&2
    exit 1
  }
  echo "installed package: first start, hand-off and the user's settings work"
}

as_root runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" \
  PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  bash -c "$(declare -f scenario); scenario" || fail "the installed program failed as $user"
