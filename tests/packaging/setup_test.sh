#!/usr/bin/env bash
# The README's run command installs what building and running need, its test
# command what the tests need; tools of the other scripts stay out of both.
set -euo pipefail
root=$1
deps=$root/scripts/install-deps.sh
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# command | groups it must install | packages it must not install
cases=(
    "run.sh|build run|libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev xdotool imagemagick appstream python3-debian"
    "test.sh|build test|clang libclang-rt-14-dev libbenchmark-dev xdotool imagemagick openbox locales"
    "test-sanitizers.sh|build test|clang libclang-rt-14-dev"
    "fuzz.sh|fuzz|qt6-base-dev libgtest-dev xvfb"
    "package.sh|build package|libgtest-dev clang xvfb"
    "test-arm64.sh|arm64|qt6-base-dev clang xvfb libgtest-dev"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r script groups banned <<<"$entry"
    grep -qx "scripts/install-deps.sh $groups" "$root/scripts/$script" ||
        fail "$script does not install exactly the groups '$groups'"
    listed=$("$deps" --list $groups)
    for package in $banned; do
        ! grep -qx "$package" <<<"$listed" || fail "$script installs $package"
    done
done

# What each needs is there.
needed=(
    "build qt6-tools-dev" "build qt6-l10n-tools" "test libgtest-dev" "test appstream"
    "test groff-base" "test opencc" "fuzz clang" "screenshot openbox" "quality opencc" "extracts locales"
    "arm64 g++-aarch64-linux-gnu" "arm64 qemu-user" "arm64 googletest"
)
for entry in "${needed[@]}"; do
    read -r group package <<<"$entry"
    listed=$("$deps" --list "$group")
    grep -qx "$package" <<<"$listed" || fail "$group lacks $package"
done
status=0
"$deps" --list no-such-group >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an unknown group is not a usage error (status $status)"

[ "$failures" -eq 0 ] || exit 1
echo "set-up groups ok"
