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
man=$share/man/man1/panomura.1.gz
doc=$share/doc/panomura
for f in "$desktop" "$metainfo" "$mime" "$share/icons/hicolor/scalable/apps/$id.svg" "$man" \
    "$doc/README.md" "$doc/copyright" "$doc/changelog.gz"; do
    [ -s "$f" ] || fail "${f#"$prefix"/} missing"
done
[ -e "$share/man/man1/panomura.1" ] && fail "the manual page is installed uncompressed too"

# Compressed files are whole and reproducible: gzip -n leaves the flags byte
# without a file name and the time at zero (header bytes 3 to 7).
for gz in "$man" "$doc/changelog.gz"; do
    [ -s "$gz" ] || continue
    gzip -t "$gz" 2>/dev/null || fail "${gz#"$prefix"/} is not a whole gzip file"
    header=$(od -An -tx1 -j3 -N5 "$gz" | tr -d ' \n')
    [ "$header" = 0000000000 ] || fail "${gz#"$prefix"/} keeps a name or time: $header"
done

# The README's pictures lie beside it, and the manual page points to where
# the README is installed.
while read -r picture; do
    [ -s "$doc/$picture" ] || fail "the README shows $picture, which is not installed"
done < <(sed -n 's/^!\[[^]]*\](\([^)]*\)).*/\1/p' "$source/README.md")
manpage=$(zcat "$man" 2>/dev/null) || fail "the manual page cannot be unpacked"
grep -qx '\.I /usr/share/doc/panomura/README\.md' <<<"$manpage" ||
    fail "the manual page does not point to /usr/share/doc/panomura/README.md"

# The licence: the GPL's own text at the top of the source, and the package's
# copyright file in Debian's machine-readable format, pointing to the copy
# every Debian system has.
[ -f /usr/share/common-licenses/GPL-3 ] && ! cmp -s "$source/LICENSE" /usr/share/common-licenses/GPL-3 &&
    fail "LICENSE is not the text of the GPL version 3"
if [ -s "$doc/copyright" ]; then
    head -n1 "$doc/copyright" |
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "copyright is not in the machine-readable format 1.0"
    grep -qx 'License: GPL-3+' "$doc/copyright" || fail "copyright does not license under GPL-3+"
    grep -q '"/usr/share/common-licenses/GPL-3"' "$doc/copyright" ||
        fail "copyright does not point to /usr/share/common-licenses/GPL-3"
fi
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
    fail "the metainfo names another licence than the copyright file"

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
warnings=$(groff -man -ww -z <<<"$manpage" 2>&1)
[ -z "$warnings" ] || fail "panomura.1: $warnings"

[ "$failed" -eq 0 ] && echo "installed layout and entries are sound"
exit "$failed"
