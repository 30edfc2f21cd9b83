#!/usr/bin/env bash
# Cross-builds the engine, file conversion and quendrel-convert for arm64
# (aarch64) without the window into build-arm64/, runs the engine, file
# conversion and command-line tests there under qemu-aarch64, and checks that
# the arm64 quendrel-convert writes byte for byte what the x86-64 one writes
# (build/cli/quendrel-convert as scripts/test.sh leaves it, or $HOST_PROGRAM;
# built into build-arm64/host when missing). The tests' Python scripts run
# on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh arm64
build_dir="${BUILD_DIR:-build-arm64}"
sysroot=/usr/aarch64-linux-gnu
# The programs name their loader and libraries in the cross sysroot, so qemu
# runs them without -L, which would take "/" itself for the sysroot and send
# every walk from the root folder there.
emulator="qemu-aarch64"
cross=(-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64
    -DCMAKE_C_COMPILER=aarch64-linux-gnu-gcc -DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++
    -DCMAKE_BUILD_TYPE=RelWithDebInfo)
linked=("-DCMAKE_EXE_LINKER_FLAGS=-Wl,--dynamic-linker=$sysroot/lib/ld-linux-aarch64.so.1 -Wl,-rpath,$sysroot/lib -Wl,--disable-new-dtags")

# GoogleTest from Debian's sources, built once with the cross compiler.
gtest="$PWD/$build_dir/googletest"
if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$build_dir/googletest-build" "${cross[@]}" \
        -DCMAKE_INSTALL_PREFIX="$gtest" -DBUILD_GMOCK=OFF >/dev/null
    cmake --build "$build_dir/googletest-build" -j "$(nproc)" --target install >/dev/null
fi

cmake -S . -B "$build_dir" "${cross[@]}" "${linked[@]}" -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" \
    -DGTest_DIR="$gtest/lib/cmake/GTest" -DQUENDREL_BUILD_GUI=OFF \
    -DQUENDREL_BUILD_TESTS=ON -DQUENDREL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"

host_program="${HOST_PROGRAM:-build/cli/quendrel-convert}"
if [ ! -x "$host_program" ]; then
    cmake -S . -B "$build_dir/host" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDREL_BUILD_GUI=OFF \
        -DQUENDREL_BUILD_TESTS=OFF -DQUENDREL_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$build_dir/host" -j "$(nproc)" --target quendrel-convert
    host_program="$build_dir/host/cli/quendrel-convert"
fi
python3 scripts/same_output.py --reference "$host_program" \
    --program "qemu-aarch64 $build_dir/cli/quendrel-convert"
