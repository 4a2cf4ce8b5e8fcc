# Shared by the install checks: a temporary folder removed at the end (kept when
# a check fails, for a look), the way a check fails, and the package they read.
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/kalv-install.XXXXXX")
failed=0
trap 'if [ "$failed" -eq 0 ]; then rm -rf "$work"; else echo "kept $work" >&2; fi' EXIT

fail() {
    failed=1
    echo "FAILED: $*" >&2
    exit 1
}

# expect_contains TEXT PATTERN WHAT: the text holds a line matching the pattern.
expect_contains() {
    grep -qE -- "$2" <<<"$1" || fail "$3 (no line matching '$2' in: $1)"
}

# package: the package that the check install.package made for the others in
# KALV_PACKAGE_DIR.
package=$(ls "${KALV_PACKAGE_DIR:-/nonexistent}"/kalvenorium_*.deb 2>/dev/null | head -n 1 || true)
[ -n "$package" ] || fail "no package in ${KALV_PACKAGE_DIR:-KALV_PACKAGE_DIR}: the check install.package makes it"
