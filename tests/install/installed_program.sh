#!/bin/bash
# Installs the program's package into a temporary root and starts the installed
# program offscreen on the installed demo; checks the desktop entry and that the
# desktop takes a project for our file type and opens it with our entry.
source "$(dirname "$0")/common.sh"
prefix="$work/root/usr"
home="$prefix/$KALV_INSTALL_HOME"
dpkg-deb -x "$package" "$work/root" || fail "dpkg-deb -x $package"

for file in bin/kalvenorium "$KALV_INSTALL_HOME"/bin/{kalvenorium,kalvenorium-htmledit.so,Obj.zun,DictMsg.en,help.zun,strings.txt,welcome.bmp,DemoComp.Cab,Template.Cab,ui/main.txt} \
            "$KALV_INSTALL_HOME"/{htmlhelp/html/help.htm,Template/empty.htm,DemoComp/DemoComp.prj} \
            "$KALV_INSTALL_HOME"/DemoComp/site/{html_gen,xml_gen,img_gen}/README.txt \
            share/applications/kalvenorium.desktop share/mime/packages/kalvenorium.xml \
            share/icons/hicolor/{scalable,48x48,256x256}/apps/kalvenorium.{svg,png} \
            share/icons/hicolor/{scalable,16x16}/mimetypes/application-x-kalvenorium.{svg,png}; do
    case "$file" in
    */scalable/*.png | */[0-9]*x[0-9]*/*.svg) continue ;;
    esac
    [ -e "$prefix/$file" ] || fail "not installed: $file"
done

# The HTML editor's browser engine loads with the editor's module, not with
# the program; whatever the module needs is installed.
program_libraries=$(ldd "$home/bin/kalvenorium")
[[ "$program_libraries" != *WebEngine* ]] ||
    fail "the installed program links the browser engine: $program_libraries"
module_libraries=$(ldd "$home/bin/kalvenorium-htmledit.so")
[[ "$module_libraries" == *libQt6WebEngineCore* && "$module_libraries" != *"not found"* ]] ||
    fail "the editor's module lacks libraries: $module_libraries"

# A user who may not write the installed program's folders (root's, as a
# package installs them) finds a demo of their own among their documents on
# the first start, unpacked from the shipped cabinet, and works in it: its
# journal appears beside it while the program runs.
user="$work/user-home"
own_demo="$user/Documents/Kalvenorium/DemoComp"
mkdir -p "$user/config" "$user/data" "$user/runtime"
chmod 700 "$user/runtime"
if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$work"
    chown -R 65534:65534 "$user"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
    chmod -R a-w "$prefix"
    as_user=()
fi
env HOME="$user" XDG_CONFIG_HOME="$user/config" XDG_DATA_HOME="$user/data" \
    XDG_RUNTIME_DIR="$user/runtime" QT_QPA_PLATFORM=offscreen \
    "${as_user[@]}" "$prefix/bin/kalvenorium" "$own_demo/DemoComp.prj" >"$work/user.log" 2>&1 &
program=$!
for _ in $(seq 1 200); do
    [ -e "$own_demo/DemoComp.log" ] && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
[ "$(id -u)" -eq 0 ] || chmod -R u+w "$prefix"
[ -e "$own_demo/DemoComp.log" ] ||
    fail "a user's first start did not open a demo of their own: $(ls -R "$user" | head -n 30) $(cat "$work/user.log")"
[ -e "$own_demo/site/html_gen/README.txt" ] || fail "the user's demo has no site folder"
expect_contains "$(cat "$user/config/Quillbrae/Kalvenorium.conf")" "File1=$own_demo/DemoComp.prj" \
    "the user's demo is not among the recent files"

# The installed program, started through the link on the path with settings of
# its own, opens the installed demo: the project's journal appears beside it
# while the program runs. A failure would stop it at a message box instead.
demo="$home/DemoComp/DemoComp.prj"
mkdir -p "$work/user/config" "$work/user/runtime"
chmod 700 "$work/user/runtime"
env HOME="$work/user" XDG_CONFIG_HOME="$work/user/config" XDG_RUNTIME_DIR="$work/user/runtime" \
    QT_QPA_PLATFORM=offscreen "$prefix/bin/kalvenorium" "$demo" >"$work/program.log" 2>&1 &
program=$!
opened=0
for _ in $(seq 1 200); do
    if [ -e "$home/DemoComp/DemoComp.log" ]; then opened=1; break; fi
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
running=0
kill -0 "$program" 2>/dev/null && running=1
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
[ "$opened" -eq 1 ] || fail "the installed program did not open its demo: $(cat "$work/program.log")"
[ "$running" -eq 1 ] || fail "the installed program ended: $(cat "$work/program.log")"
# The folders it settled on are the installed ones, not the build tree's.
expect_contains "$(cat "$work/user/config/Quillbrae/Kalvenorium.conf")" "File1=$demo" \
    "the installed demo is not among the recent files"

desktop-file-validate "$prefix/share/applications/kalvenorium.desktop" ||
    fail "desktop-file-validate"

# The desktop's view of the prefix, as the package's scripts update it. Another
# program's ".prj", a text file with a type of its own, stays that program's,
# and a compound file of another name stays a plain compound file.
share="$prefix/share"
cat >"$share/mime/packages/other-project.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="text/x-other-project">
    <comment>another program's project</comment>
    <sub-class-of type="text/plain"/>
    <glob pattern="*.prj"/>
  </mime-type>
</mime-info>
XML
update-mime-database "$share/mime" || fail "update-mime-database"
update-desktop-database "$share/applications" || fail "update-desktop-database"
echo 'PROJCS["other",GEOGCS["x"]]' >"$work/other.prj"
cp "$demo" "$work/copy.bin"
desktop() {
    env XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME="$share" XDG_DATA_DIRS="$share:/usr/share" \
        XDG_CONFIG_HOME="$work/user/config" xdg-mime query "$@"
}
[ "$(desktop filetype "$demo")" = application/x-kalvenorium ] ||
    fail "the demo's type is $(desktop filetype "$demo")"
[ "$(desktop default application/x-kalvenorium)" = kalvenorium.desktop ] ||
    fail "projects open with $(desktop default application/x-kalvenorium)"
[ "$(desktop filetype "$work/other.prj")" = text/x-other-project ] ||
    fail "another program's .prj is $(desktop filetype "$work/other.prj")"
[ "$(desktop filetype "$work/copy.bin")" = application/x-ole-storage ] ||
    fail "a compound file of another name is $(desktop filetype "$work/copy.bin")"
echo "installed program: ok"
