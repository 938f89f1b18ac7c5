#!/usr/bin/env bash
# The Debian package: made by CPack from this build, its contents and dependencies read back with
# dpkg-deb, unpacked into a scratch root where the game runs headless from its installed place
# (finding its data in ../share/stick-legion), its menu entry and AppStream data validated, and
# lintian without errors.
#   tests/package/package_test.sh BUILD_DIR
set -euo pipefail

build="$(cd "$1" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log" >&2; fail "cpack did not make the package"; }
deb="$(ls "$scratch"/out/stick-legion_*.deb)"
echo "made $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"

contents="$(dpkg-deb -c "$deb" | awk '{print $NF}')"
for file in ./usr/bin/stick-legion ./usr/libexec/stick-legion-window \
            ./usr/share/stick-legion/AssetBundles/Android/common \
            ./usr/share/stick-legion/AssetBundles/Android/stage1_enemies \
            ./usr/share/applications/com.farrowtk.StickLegion.desktop \
            ./usr/share/metainfo/com.farrowtk.StickLegion.metainfo.xml \
            ./usr/share/icons/hicolor/16x16/apps/stick-legion.png \
            ./usr/share/icons/hicolor/48x48/apps/stick-legion.png \
            ./usr/share/icons/hicolor/256x256/apps/stick-legion.png \
            ./usr/share/icons/hicolor/512x512/apps/stick-legion.png \
            ./usr/share/man/man6/stick-legion.6.gz \
            ./usr/share/doc/stick-legion/copyright \
            ./usr/share/doc/stick-legion/changelog.Debian.gz; do
  grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done
if grep -E 'tests$|bench|stick-legion-icon|\.a$|/include/' <<<"$contents"; then fail "the package holds build-only files"; fi

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for library in libsdl2 libpng16 libbox2d librecast1 fonts-dejavu-core libgl1-mesa-dri; do
  grep -q "$library" <<<"$depends" || fail "Depends names no $library"
done
[[ "$(dpkg-deb -f "$deb" Package)" == stick-legion ]] || fail "the package is not named stick-legion"
[[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "the package is not in the games section"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
game="$root/usr/bin/stick-legion"
[[ -x "$game" ]] || fail "no executable at usr/bin/stick-legion"
data="$scratch/player"
export XDG_CONFIG_HOME="$scratch/config"
battle="$("$game" battle --data-dir "$data" --stage 1_1 --seed 3 --army foot=6)"
grep -q '"won":true' <<<"$battle" || fail "the unpacked game's battle: $battle"
# The boot scene loads both bundles from the installed data folder before it opens the title.
dump="$(printf 'frames 4\ndump\n' | "$game" play --headless --data-dir "$data" --script - 2>/dev/null)"
grep -q '"scene":"2_SCENE_Title"' <<<"$dump" || fail "the unpacked game did not reach the title: $dump"
grep -q '"abCommon":true' <<<"$dump" && grep -q '"abStage1Enemies":true' <<<"$dump" \
  || fail "the unpacked game did not load its bundles from usr/share/stick-legion: $dump"

desktop-file-validate "$root/usr/share/applications/com.farrowtk.StickLegion.desktop" \
  || fail "the menu entry is not valid"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/com.farrowtk.StickLegion.metainfo.xml" \
  >"$scratch/appstream.log" 2>&1 || { cat "$scratch/appstream.log" >&2; fail "the AppStream metainfo is not valid"; }

lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || true
cat "$scratch/lintian.log"
if grep -q '^E:' "$scratch/lintian.log"; then fail "lintian reports errors"; fi
echo "package test passed"
