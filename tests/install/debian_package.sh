#!/bin/bash
# Reads the program's Debian package back: its dependencies, its maintainer
# scripts and its files.
source "$(dirname "$0")/common.sh"

info=$(dpkg-deb -I "$package")
depends=$(dpkg-deb -f "$package" Depends)
# The libraries the program links, found by dpkg-shlibdeps, and what it loads.
# The HTML editor's module brings the browser engine's.
for dependency in libqt6core6 libqt6widgets6 libqt6gui6 libqt6printsupport6 libgsf-1-114 \
                  libgcab-1.0-0 libqt6svg6 libqt6webenginewidgets6 shared-mime-info \
                  desktop-file-utils; do
    expect_contains "$depends" "(^|, )$dependency( |,|$)" "dependency $dependency"
done
# The exchange's default database needs the SQLite ODBC driver; PostgreSQL's
# is recommended for a server.
expect_contains "$depends" "(^|, )libsqliteodbc( |,|$)" "dependency libsqliteodbc"
expect_contains "$(dpkg-deb -f "$package" Recommends)" "(^|, )odbc-postgresql( |,|$)" \
    "recommendation odbc-postgresql"
# Debian shows the description in lines of at most 80 characters.
long_lines=$(dpkg-deb -f "$package" Description | awk 'length > 80')
[ -z "$long_lines" ] || fail "description lines over 80 characters: $long_lines"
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
            ./usr/"$KALV_INSTALL_HOME"/bin/kalvenorium-htmledit.so \
            ./usr/"$KALV_INSTALL_HOME"/bin/Obj.zun ./usr/"$KALV_INSTALL_HOME"/bin/DictMsg.en \
            ./usr/"$KALV_INSTALL_HOME"/htmlhelp/html/help.htm \
            ./usr/"$KALV_INSTALL_HOME"/DemoComp/DemoComp.prj \
            ./usr/"$KALV_INSTALL_HOME"/DemoComp/site/html_gen/README.txt \
            ./usr/share/applications/kalvenorium.desktop \
            ./usr/share/mime/packages/kalvenorium.xml \
            ./usr/share/icons/hicolor/48x48/apps/kalvenorium.png \
            ./usr/share/icons/hicolor/scalable/apps/kalvenorium.svg \
            ./usr/share/icons/hicolor/32x32/mimetypes/application-x-kalvenorium.png \
            ./usr/share/doc/kalvenorium/copyright ./usr/share/doc/kalvenorium/changelog.gz \
            ./usr/share/man/man1/kalvenorium.1.gz; do
    grep -qxF -- "$file" <<<"$files" || fail "the package lacks $file"
done
# The manual page reads, and Debian's own checker finds no error.
dpkg-deb -x "$package" "$work/root"
man -l "$work/root/usr/share/man/man1/kalvenorium.1.gz" 2>&1 >/dev/null | grep . &&
    fail "the manual page has faults"
# It names every option the README names.
for option in /Automation /Embedding; do
    zcat "$work/root/usr/share/man/man1/kalvenorium.1.gz" | grep -qF -- "$option" ||
        fail "the manual page does not name $option"
done
command -v lintian >/dev/null || fail "lintian is not installed (tools/install-deps installs it)"
# One run at the pedantic level: no error, and no warning, spelling mistake in
# the program's texts or empty folder either. Its informational remarks about
# the program's own data files under usr/lib (templates, menu tables, the help
# pages: data the program reads, not documentation) are not faults.
lintian --pedantic --display-info --fail-on error "$package" >"$work/lintian.log" 2>&1 ||
    fail "lintian: $(grep -E '^E: ' "$work/lintian.log" || cat "$work/lintian.log")"
remarks=$(grep -E '^[EW]: |spelling-error|empty-directory' "$work/lintian.log" || true)
[ -z "$remarks" ] || fail "lintian --pedantic: $remarks"
[ -e "$work/root/usr/$KALV_INSTALL_HOME/datafile" ] && fail "the package holds an empty datafile folder"
echo "debian package: ok"
