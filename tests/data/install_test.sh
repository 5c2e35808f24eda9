#!/usr/bin/env bash
# Installs the build in $1 into a temporary prefix and checks the installation as a user's
# desktop would meet it: the layout, the programs run from elsewhere finding their companions,
# the menu entries and metadata valid, the file types known to a MIME database built from ours.
# $2: the mime_lookup helper. $3: "harrowcfg" when the build has the configurator.
set -euo pipefail
build=$1
mime_lookup=$2
with_cfg=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log"

for f in bin/quillgraph bin/quillgraph-cli bin/harrowsim lib/quillgraph/plugins/Harrowmeter.so \
         share/quillgraph/help/Quillgr.html share/quillgraph/translations/en/LANGUAGE.TRL \
         share/quillgraph/help/Hrwcfg.html share/quillgraph/translations/en/HWTR.TRL \
         include/quillgraph/quillgraph_plugin.h \
         share/applications/org.quillgraph.Quillgraph.desktop \
         share/metainfo/org.quillgraph.Quillgraph.metainfo.xml share/mime/packages/quillgraph.xml \
         share/icons/hicolor/scalable/apps/org.quillgraph.Quillgraph.svg \
         share/icons/hicolor/scalable/mimetypes/application-x-quillgraph-history.svg \
         share/icons/hicolor/scalable/mimetypes/application-x-quillgraph-monitor.svg; do
  check "installed $f" test -f "$prefix/$f"
done
check "no plug-in in bin/" test ! -e "$prefix/bin/Harrowmeter.so"

# Run from a folder of their own that holds nothing, with no hint in the environment.
cd "$work"
mkdir -p elsewhere home
cd elsewhere
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config LANG=C.UTF-8 LC_ALL= LC_MESSAGES=
unset QT_PLUGIN_PATH LD_LIBRARY_PATH || true
export PATH=/usr/bin:/bin

"$prefix/bin/quillgraph-cli" plugins >"$work/plugins.txt"
check "quillgraph-cli plugins lists Harrowmeter" grep -qx 'Harrowmeter.*' "$work/plugins.txt"

"$prefix/bin/quillgraph" --paths >"$work/paths.txt"
cat "$work/paths.txt"
check "quillgraph finds its plug-ins" grep -qx "plug-ins: $prefix/lib/quillgraph/plugins" "$work/paths.txt"
check "quillgraph loads Harrowmeter" grep -qx "plug-in: Harrowmeter" "$work/paths.txt"
check "quillgraph finds its help" grep -qx "help: $prefix/share/quillgraph/help/Quillgr.html" "$work/paths.txt"
if [ "$with_cfg" = harrowcfg ]; then
  check "quillgraph finds harrowcfg" grep -qx "harrowcfg: $prefix/bin/harrowcfg" "$work/paths.txt"
  check "installed harrowcfg" test -x "$prefix/bin/harrowcfg"
  check "installed Harrowcfg's entry" test -f "$prefix/share/applications/org.quillgraph.Harrowcfg.desktop"
  check "installed Harrowcfg's icon" \
    test -f "$prefix/share/icons/hicolor/scalable/apps/org.quillgraph.Harrowcfg.svg"
  "$prefix/bin/harrowcfg" --paths >"$work/cfg-paths.txt"
  LANG=en_GB.UTF-8 "$prefix/bin/harrowcfg" --paths >"$work/cfg-paths-en.txt"
  cat "$work/cfg-paths-en.txt"
  check "harrowcfg finds its help" \
    grep -qx "help: $prefix/share/quillgraph/help/Hrwcfg.html" "$work/cfg-paths.txt"
  # The user's own file first (current folder, then settings folder), then the shipped one.
  check "harrowcfg: the English desktop's texts after the user's own" diff - <(grep '^language: ' "$work/cfg-paths-en.txt") <<LANGS
language: $work/elsewhere/HWTR.TRL
language: $work/home/.config/quillgraph/HWTR.TRL
language: $prefix/share/quillgraph/translations/en/HWTR.TRL
LANGS
  check "harrowcfg: the C locale keeps the built-in texts" \
    bash -c "! grep -q 'translations' '$work/cfg-paths.txt'"
else
  echo "note: the build has no harrowcfg; its entries are not checked"
fi
LANG=en_GB.UTF-8 "$prefix/bin/quillgraph" --paths >"$work/paths-en.txt"
check "an English desktop gets the English texts" \
  grep -qx "language: $prefix/share/quillgraph/translations/en/LANGUAGE.TRL" "$work/paths-en.txt"
check "the C locale keeps the built-in texts" \
  bash -c "! grep -q 'translations' '$work/paths.txt'"

# The desktop's validators.
check "desktop-file-validate" desktop-file-validate "$prefix"/share/applications/*.desktop
check "appstreamcli validate" appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml

# Each entry's icon is installed, and every type it opens is one we define.
for entry in "$prefix"/share/applications/*.desktop; do
  icon=$(sed -n 's/^Icon=//p' "$entry")
  check "icon of $(basename "$entry")" test -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg"
  for type in $(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' '); do
    check "$type defined" grep -q "type=\"$type\"" "$prefix/share/mime/packages/quillgraph.xml"
  done
done

# A MIME database built from our types alone, asked the way a file manager asks.
cp -r "$prefix/share/mime" "$work/mime-src"
mkdir -p "$work/share"
mv "$work/mime-src" "$work/share/mime"
XDG_DATA_DIRS=$work/share XDG_DATA_HOME=$work/nothing update-mime-database "$work/share/mime"
printf 'HARROWMETER\0' >"$work/Ensaio.hst"
printf '[Comm Config]\r\nPort=1\r\n' >"$work/Linha.mon"
printf 'x' >"$work/UPPER.HST"
XDG_DATA_DIRS=$work/share XDG_DATA_HOME=$work/nothing \
  "$mime_lookup" "$work/Ensaio.hst" "$work/Linha.mon" "$work/UPPER.HST" >"$work/types.txt"
check "the database maps .hst and .mon to our types" diff - "$work/types.txt" <<'TYPES'
application/x-quillgraph-history
application/x-quillgraph-monitor
application/x-quillgraph-history
TYPES

exit $fail
