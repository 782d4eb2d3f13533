# The two commands a newcomer needs: `make run` starts the display, `make test` checks it.
BUILD    ?= build
JOBS     ?= $(shell nproc)
CMAKE_GEN = cmake -G Ninja -Wno-dev
CONFIGURE = $(CMAKE_GEN) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps deps-run deps-check deps-test programs build run check test test-core test-sanitizers \
  windows windows-installer test-windows bench fuzz deb deb-arm64 test-arm64 clean

# Each target installs what it needs and no more (`scripts/deps --list TARGET` says what):
# running the display needs no test library, and the unit tests no Wine, browser or QEMU.
deps: deps-test
deps-run deps-check deps-test:
	@BUILD=$(BUILD) scripts/deps $(@:deps-%=%)

# A new build folder is configured without the tests, whose libraries `make run` does not
# install; `make build` turns them on in the same folder, and a folder that has them keeps them.
$(BUILD)/build.ninja:
	$(CONFIGURE) -DPAVLUNE_WITH_TESTS=OFF

programs: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target pavlune pavlune-send pavlune-desk

build:
	@grep -qx 'PAVLUNE_WITH_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt 2>/dev/null || $(CONFIGURE) -DPAVLUNE_WITH_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

run: deps-run programs
	$(BUILD)/pavlune $(ARGS)

# The layers below the shells alone, as a machine without Qt builds them.
build-core/build.ninja:
	$(CMAKE_GEN) -S . -B build-core -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAVLUNE_WITH_QT=OFF -DPAVLUNE_WITH_BENCH=OFF

test-core: deps-check build-core/build.ninja
	cmake --build build-core -j $(JOBS)
	ctest --test-dir build-core --output-on-failure --no-tests=error -j $(JOBS)

build-asan/build.ninja:
	$(CMAKE_GEN) -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPAVLUNE_WITH_QT=OFF -DPAVLUNE_WITH_BENCH=OFF -DPAVLUNE_SANITIZE=address,undefined

build-tsan/build.ninja:
	$(CMAKE_GEN) -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DPAVLUNE_WITH_QT=OFF -DPAVLUNE_WITH_BENCH=OFF -DPAVLUNE_SANITIZE=thread

test-sanitizers: deps-check build-asan/build.ninja build-tsan/build.ninja
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure --no-tests=error -j $(JOBS)
	cmake --build build-tsan -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure --no-tests=error -j $(JOBS)

# The Windows programs and their tests, cross-built with MinGW-w64 into build-win/.
build-win/build.ninja:
	$(CMAKE_GEN) -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAVLUNE_WITH_QT=OFF -DPAVLUNE_WITH_BENCH=OFF

windows:
	@BUILD=$(BUILD) scripts/deps windows
	$(MAKE) --no-print-directory build-win/build.ninja
	cmake --build build-win -j $(JOBS)

# The setup program build-win/pavlune-setup-<version>.exe and the portable zip
# build-win/pavlune-<version>-win64.zip.
windows-installer: windows
	cmake --build build-win -j $(JOBS) --target windows_installer windows_zip

# The Windows tests run under Wine, in a Wine prefix of their own made for the run; then
# the Windows display end to end, driven by the Linux build's test program and sender;
# then the desk's page across the platforms, in this machine's Chromium.
test-windows: deps-test windows-installer build
	JOBS=$(JOBS) tests/wine/run_tests.sh build-win
	tests/wine/run_e2e.sh build-win $(BUILD)
	tests/desk_browser/run_wine.sh build-win $(BUILD)

# The package for arm64 boards (Raspberry Pi OS, Debian on ARM), cross-built into
# build-arm64/ with Debian's cross compilers and arm64 libraries.
build-arm64/build.ninja:
	$(CMAKE_GEN) -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAVLUNE_WITH_BENCH=OFF

deb-arm64:
	@BUILD=$(BUILD) scripts/deps arm64
	$(MAKE) --no-print-directory build-arm64/build.ninja
	cmake --build build-arm64 -j $(JOBS) --target deb

# Under QEMU's user-mode emulation: the unit tests that render no screens (the amd64 build
# holds those to their pixels), then the package's display against the amd64 build's. Only
# their programs are built; a test program is named as its test.
ARM64_CTEST = ctest --test-dir build-arm64 -L '^unit$$' -LE '^drawing$$'
test-arm64: deps-test deb-arm64 build
	cmake --build build-arm64 -j $(JOBS) --target $$($(ARM64_CTEST) -N | sed -n 's/^ *Test *#[0-9]*: //p')
	$(ARM64_CTEST) --output-on-failure --no-tests=error -j $(JOBS)
	tests/package/arm64_package_test.sh build-arm64 $(BUILD)

# The quick loop while working: the native build and its unit tests, none of which starts
# the built programs.
check: deps-check build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) -L '^unit$$'

# Everything: the native tests of every kind (unit, end to end, browser, package), the core
# alone without Qt, the sanitizers, Windows under Wine, arm64 under QEMU.
test: deps-test build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)
	$(MAKE) --no-print-directory test-core
	$(MAKE) --no-print-directory test-sanitizers
	$(MAKE) --no-print-directory test-windows
	$(MAKE) --no-print-directory test-arm64

# The Debian package for the display machine: build/pavlune_<version>_<arch>.deb.
deb: deps-run $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target deb

bench: deps-test build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] || continue; echo "== $$b"; $$b; done

# Not part of `make test`: runs the frame fuzzer for FUZZ_SECONDS (default 600). New inputs
# go to fuzz/corpus and failing ones to fuzz/crashes (neither committed); fuzz/seeds holds
# the committed starting frames.
fuzz: deps-test
	$(CMAKE_GEN) -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++
	cmake --build build-fuzz -j $(JOBS)
	mkdir -p fuzz/corpus fuzz/crashes
	build-fuzz/fuzz_frames -dict=fuzz/frames.dict -artifact_prefix=fuzz/crashes/ \
	  -max_total_time=$${FUZZ_SECONDS:-600} fuzz/corpus fuzz/seeds

clean:
	rm -rf $(BUILD) build-core build-asan build-tsan build-fuzz build-win build-arm64
