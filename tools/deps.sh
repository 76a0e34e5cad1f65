#!/bin/sh
# The one list of Debian packages the build, the tests and the independent
# file readers need.  Installs the missing ones when run as root; otherwise
# prints the exact command and fails.
PACKAGES="g++ cmake make pkg-config libncurses-dev googletest libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev tmux strace python3 python3-dbfread libdbd-xbase-perl"

missing=""
for p in $PACKAGES; do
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
