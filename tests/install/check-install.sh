#!/usr/bin/env bash
# Installs the build into a scratch prefix, then checks that every file is
# where desktops look for it, that the validators of the desktop accept the
# entries, and that the names which tie the files together agree.
# Usage: check-install.sh CMAKE BUILD_DIR SOURCE_DIR APP_ID
set -euo pipefail
cmake=$1 build=$2 source=$3 id=$4

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

# A tool passes only when it has nothing at all to say (desktop-file-validate
# returns success on mere warnings), except appstreamcli, which prints its
# verdict every time and fails on warnings by itself.
quiet() {
    local out
    if ! out=$("$@" 2>&1); then
        fail "$* exited with an error:"; echo "$out"
    elif [ -n "$out" ] && ! [ "$1" = appstreamcli ]; then
        fail "$* complained:"; echo "$out"
    fi
}

share=$prefix/share
[ -x "$prefix/bin/panomura" ] || fail "bin/panomura missing or not executable"
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
mime=$share/mime/packages/$id.xml
for f in "$desktop" "$metainfo" "$mime" "$share/icons/hicolor/scalable/apps/$id.svg" \
    "$share/man/man1/panomura.1"; do
    [ -s "$f" ] || fail "${f#"$prefix"/} missing"
done

# Each PNG is in the folder of its own size: the width and height of the
# IHDR chunk, bytes 16 to 23.
for size in 16 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/$id.png
    if [ -s "$png" ]; then
        dims=$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')
        [ "$dims" = "$(printf '%08x%08x' "$size" "$size")" ] ||
            fail "${png#"$prefix"/} is not ${size}x${size}: $dims"
    else
        fail "${size}x${size} icon missing"
    fi
done

quiet desktop-file-validate "$desktop"
quiet desktop-file-validate "$source/data/autostart-example.desktop"
quiet appstreamcli validate --no-net "$metainfo"

# The entry's Exec, icon and file types, the metainfo's launchable and the
# name the program gives itself all have to agree.
key() { sed -n "s/^$1=//p" "$2"; }
[ "$(key Exec "$desktop")" = "panomura %f" ] || fail "Exec is $(key Exec "$desktop")"
[ "$(key Icon "$desktop")" = "$id" ] || fail "Icon is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
grep -q "setDesktopFileName(QStringLiteral(\"$id\"))" "$source/src/app/main.cpp" ||
    fail "the program does not call itself $id"

# Compiled as a desktop's package manager does, the file types must come
# out without complaint, with globs that ignore case (no ":cs" flag).
XDG_DATA_DIRS=$share quiet update-mime-database "$share/mime"
globs=$share/mime/globs2
grep -qx '50:application/x-panomura-effect:\*\.mur' "$globs" || fail "no *.mur glob in globs2"
grep -qx '50:application/x-panomura-sequence:\*\.seq' "$globs" || fail "no *.seq glob in globs2"
! grep -q '^[0-9]*:application/x-panomura-[a-z]*:.*:cs' "$globs" || fail "a glob minds case"
IFS=';' read -ra types <<<"$(key MimeType "$desktop")"
for t in "${types[@]}"; do
    [ -s "$share/mime/$t.xml" ] || fail "the entry opens $t, which no mime package defines"
done

# The manual page formats without a single warning.
warnings=$(groff -man -ww -z "$share/man/man1/panomura.1" 2>&1)
[ -z "$warnings" ] || fail "panomura.1: $warnings"

[ "$failed" -eq 0 ] && echo "installed layout and entries are sound"
exit "$failed"
