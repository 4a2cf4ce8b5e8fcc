#!/bin/bash
# Packs the program with `cpack -G DEB` and reads the package back: its
# dependencies, its maintainer scripts and its files.
source "$(dirname "$0")/common.sh"
(cd "$KALV_BUILD_DIR" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) ||
    fail "cpack: $(cat "$work/cpack.log")"
package=$(ls "$work"/kalvenorium_*.deb 2>/dev/null | head -n 1)
[ -n "$package" ] || fail "no package made: $(cat "$work/cpack.log")"

info=$(dpkg-deb -I "$package")
depends=$(dpkg-deb -f "$package" Depends)
# The libraries the program links, found by dpkg-shlibdeps, and what it loads.
for dependency in libqt6core6 libqt6widgets6 libqt6gui6 libqt6printsupport6 libgsf-1-114 \
                  libgcab-1.0-0 libqt6svg6 shared-mime-info desktop-file-utils; do
    expect_contains "$depends" "(^|, )$dependency( |,|$)" "dependency $dependency"
done
expect_contains "$info" "postinst" "maintainer script postinst"
expect_contains "$info" "postrm" "maintainer script postrm"
mkdir "$work/control"
dpkg-deb -e "$package" "$work/control"
for script in postinst postrm; do
    [ -x "$work/control/$script" ] || fail "$script is not executable"
    sh -n "$work/control/$script" || fail "$script does not parse"
    expect_contains "$(cat "$work/control/$script")" "update-mime-database \"\\\$share/mime\"" \
        "$script updates the MIME database"
    expect_contains "$(cat "$work/control/$script")" "update-desktop-database" \
        "$script updates the desktop database"
done

files=$(dpkg-deb -c "$package" | awk '{print $6}')
for file in ./usr/bin/kalvenorium ./usr/"$KALV_INSTALL_HOME"/bin/kalvenorium \
            ./usr/"$KALV_INSTALL_HOME"/bin/Obj.zun ./usr/"$KALV_INSTALL_HOME"/bin/DictMsg.en \
            ./usr/"$KALV_INSTALL_HOME"/htmlhelp/html/help.htm \
            ./usr/"$KALV_INSTALL_HOME"/DemoComp/DemoComp.prj \
            ./usr/share/applications/kalvenorium.desktop \
            ./usr/share/mime/packages/kalvenorium.xml \
            ./usr/share/icons/hicolor/48x48/apps/kalvenorium.png \
            ./usr/share/icons/hicolor/scalable/apps/kalvenorium.svg \
            ./usr/share/icons/hicolor/32x32/mimetypes/application-x-kalvenorium.png; do
    grep -qxF -- "$file" <<<"$files" || fail "the package lacks $file"
done
echo "debian package: ok"
