#!/usr/bin/env bash
# Builds the .deb from the build directory into a scratch directory and has
# lintian judge it: any error or warning fails. Without lintian there is no
# judge, and the check is skipped (exit 77); tools/deps installs it.
# Usage: check-package.sh CPACK BUILD_DIR
set -euo pipefail
cpack=$1 build=$2

if ! command -v lintian >/dev/null; then
    echo "lintian is not installed: the package is not checked"
    exit 77
fi
command -v dpkg-shlibdeps >/dev/null ||
    { echo "FAIL: building the package needs dpkg-shlibdeps, from dpkg-dev"; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! log=$("$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$out" 2>&1); then
    echo "FAIL: cpack could not build the package:"; echo "$log"; exit 1
fi
debs=("$out"/*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: cpack made no .deb:"; echo "$log"; exit 1; }

# The remote control's server travels with the program, where the installed
# program looks for it, and the package depends on what the module links.
contents=$(dpkg-deb -c "${debs[0]}")
grep -q ' \./usr/lib/\(.*/\)\?panomura/modules/panomura-remote\.so$' <<<"$contents" ||
    { echo "FAIL: the package lacks the remote control's module:"; echo "$contents"; exit 1; }
grep -q ' \./usr/lib/\(.*/\)\?panomura/modules/panomura-osc\.so$' <<<"$contents" ||
    { echo "FAIL: the package lacks OSC's module:"; echo "$contents"; exit 1; }
depends=$(dpkg-deb -f "${debs[0]}" Depends)
for library in libqt6network6 libqt6httpserver6 libqt6websockets6 liblo7; do
    grep -q "$library" <<<"$depends" ||
        { echo "FAIL: the package does not depend on $library: $depends"; exit 1; }
done

# Shown but not failing, the remaining informational tags: no bind-now
# (lazy binding, as in Debian's default flags) and the .comment section that
# CPack's plain strip leaves.
lintian --fail-on error,warning --display-info "${debs[@]}" && status=0 || status=$?
[ "$status" -eq 0 ] && echo "lintian passes ${debs[*]##*/}" ||
    echo "FAIL: lintian found errors or warnings (exit $status)"
exit "$status"
