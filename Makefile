# Drives CMake in build/. Output stays quiet unless something fails.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
# Warnings fail every build, not only CI's: a warning hidden by the quiet output would
# otherwise first show as a failed CI run.
CMAKE_FLAGS += -DPARVOLIN_WERROR=ON

.PHONY: deps configure build test test-fonts test-asan soak run clean fuzz package bench bench-full bench-build

deps:
	@scripts/install-deps.sh

configure: deps
	@scripts/quiet.sh cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	@scripts/quiet.sh cmake --build $(BUILD) -j $(JOBS)

test: build
	@scripts/run-tests.sh $(BUILD) -j $(JOBS)

# The suite again under each font set of scripts/font-sets.sh: the set-up's fonts alone, and with
# the packages that make fontconfig's monospace a family it does not mark fixed pitch.
test-fonts: build
	@scripts/font-sets.sh $(BUILD)
	@for set in base extra; do \
	    echo "Font set $$set:"; \
	    FONTCONFIG_FILE=$(abspath $(BUILD))/fontsets/$$set/fonts.conf scripts/run-tests.sh $(BUILD) -j $(JOBS) || exit 1; \
	done

# The whole suite under AddressSanitizer, leak checking included, and UndefinedBehaviorSanitizer,
# in build-asan. Any finding fails the test it comes from.
ASAN_BUILD ?= build-asan
test-asan: deps
	@scripts/quiet.sh cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARVOLIN_SANITIZE=ON $(CMAKE_FLAGS)
	@scripts/quiet.sh cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1 \
	 UBSAN_OPTIONS=print_stacktrace=1 scripts/run-tests.sh $(ASAN_BUILD) -j $(JOBS)

# Ten million bytes through a pty into the running window, outside the suite; prints its figures.
soak: configure
	@scripts/quiet.sh cmake --build $(BUILD) -j $(JOBS) --target parvolin_soak
	@QT_QPA_PLATFORM=offscreen $(BUILD)/tests/soak/parvolin_soak

# Starts Parvolin with COM1 on the simulated controller and its scan list,
# examples/simcontroller-scan.json, open; both end when the window closes, and the controller's
# counts are printed. It needs a graphical session.
# SIM_OPTIONS go to the controller (its faults; see parvolin-simcontroller --help).
SIM_OPTIONS ?=
run: configure
	@scripts/quiet.sh cmake --build $(BUILD) -j $(JOBS) --target parvolin parvolin-simcontroller
	@SIM_OPTIONS="$(SIM_OPTIONS)" scripts/run.sh $(BUILD)

# Runs each fuzz target for FUZZ_SECONDS; the fuzzing compiler is installed only when asked for.
fuzz: deps
	@scripts/install-deps.sh clang-14 libclang-rt-14-dev
	@FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh

# The goals at the bench, each with its figure and verdict, printed as one table: a Release build
# in BENCH_BUILD, then under five minutes of measuring on an idle machine; BENCH_QUICK=1 cuts the
# counts for a try-out. bench-full prints every figure, the ratios judged over three rounds and
# the long runs and the stream against BENCH_BASE, in about 25 minutes.
BENCH_BUILD ?= build-bench
BENCH_QUICK ?=
# bench-full measures the stream's CPU against the bench of this commit too, built once in
# BENCH_BUILD/base: the last one whose line reader kept nothing until the frame window opened.
BENCH_BASE ?= fe7df62
bench-build: deps
	@scripts/install-deps.sh mbpoll jpnevulator
	@scripts/quiet.sh cmake -S . -B $(BENCH_BUILD) -DPARVOLIN_BENCH=ON -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	@scripts/quiet.sh cmake --build $(BENCH_BUILD) -j $(JOBS) --target benchmarks

bench: bench-build
	@BENCH_QUICK=$(BENCH_QUICK) bench/run.sh $(BENCH_BUILD)

bench-full: bench-build
	@BENCH_FULL=1 BENCH_QUICK=$(BENCH_QUICK) BENCH_BASE=$(BENCH_BASE) JOBS=$(JOBS) bench/run.sh $(BENCH_BUILD)

# The Debian package, parvolin_<version>_<arch>.deb in the top folder, from a build of its own
# in PACKAGE_BUILD that leaves the test suite out.
PACKAGE_BUILD ?= build-package
package: deps
	@scripts/install-deps.sh dpkg-dev file
	@scripts/quiet.sh cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARVOLIN_TESTS=OFF $(CMAKE_FLAGS)
	@scripts/quiet.sh cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	@cd $(PACKAGE_BUILD) && $(CURDIR)/scripts/quiet.sh cpack -G DEB -B $(CURDIR)/$(PACKAGE_BUILD)/package
	@cp $(PACKAGE_BUILD)/package/parvolin_*.deb . && ls parvolin_*.deb

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD)
