#!/bin/sh
# cmake --install puts pwhost into bin and its manual page into share/man/man1,
# and the installed pwhost runs from there.
#   sh install_test.sh BUILD-DIR VERSION
set -eu
build=$1
version=$2
prefix=$(mktemp -d /tmp/pw-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/pwhost" || { echo "no $prefix/bin/pwhost"; exit 1; }
page="$prefix/share/man/man1/pwhost.1"
grep -q "^\.TH PWHOST 1 .*\"Pulsewalk $version\"" "$page" || { echo "no manual page of $version at $page"; exit 1; }
out=$("$prefix/bin/pwhost" --version)
[ "$out" = "pwhost $version" ] || { echo "installed pwhost --version says: $out"; exit 1; }
"$prefix/bin/pwhost" "$prefix/lib/vst/pulsewalk.so" --info | grep -q "^Name: *Pulsewalk$" \
  || { echo "the installed pwhost does not load the installed plug-in"; exit 1; }
echo "installed: bin/pwhost, share/man/man1/pwhost.1"
