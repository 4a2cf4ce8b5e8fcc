#!/bin/bash
# Packs the program once with `cpack -G DEB` into the folder the install checks
# share; each check reads that package instead of packing or installing anew.
set -euo pipefail
rm -rf "$KALV_PACKAGE_DIR"
mkdir -p "$KALV_PACKAGE_DIR"
if ! (cd "$KALV_BUILD_DIR" && cpack -G DEB -B "$KALV_PACKAGE_DIR" >"$KALV_PACKAGE_DIR/cpack.log" 2>&1); then
    echo "FAILED: cpack: $(cat "$KALV_PACKAGE_DIR/cpack.log")" >&2
    exit 1
fi
# The checks need only the package: cpack's staging tree goes.
rm -rf "$KALV_PACKAGE_DIR/_CPack_Packages"
package=$(ls "$KALV_PACKAGE_DIR"/kalvenorium_*.deb 2>/dev/null | head -n 1)
[ -n "$package" ] || { echo "FAILED: no package made: $(cat "$KALV_PACKAGE_DIR/cpack.log")" >&2; exit 1; }
echo "package: $package"
