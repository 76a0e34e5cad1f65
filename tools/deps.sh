#!/bin/sh
# The Debian packages PANTRIX needs, in three lists:
#   build  what building the program needs (make run, make build, make install)
#   test   what the tests and benchmarks add (make test, make test-asan,
#          make bench): GoogleTest, Google Benchmark, libvterm, tmux, strace,
#          the independent file readers, and the Debian package tools the
#          package test uses
#   deb    what `make deb` adds to the build list
# Usage: tools/deps.sh LIST...  (no LIST: build and test).  Installs the
# missing packages when run as root; otherwise prints the exact command and
# fails.
BUILD_PACKAGES="g++ cmake make pkg-config libncurses-dev"
TEST_PACKAGES="googletest libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev tmux strace python3 python3-dbfread libdbd-xbase-perl dpkg-dev file lintian"
DEB_PACKAGES="dpkg-dev file"

[ $# -eq 0 ] && set -- build test
packages=""
for list in "$@"; do
  case "$list" in
    build) packages="$packages $BUILD_PACKAGES" ;;
    test)  packages="$packages $TEST_PACKAGES" ;;
    deb)   packages="$packages $DEB_PACKAGES" ;;
    *) echo "tools/deps.sh: no package list '$list' (build, test, deb)" >&2; exit 2 ;;
  esac
done

missing=""
for p in $packages; do
  case " $missing " in *" $p "*) continue ;; esac
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" = 0 ]; then
  echo "Installing missing packages:$missing"
  apt-get update -qq >/dev/null && \
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null || {
      echo "apt-get failed to install:$missing" >&2; exit 1; }
else
  echo "These Debian packages are missing:$missing" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get install$missing" >&2
  exit 1
fi
