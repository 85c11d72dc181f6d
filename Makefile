# Drives CMake in build/. Output stays quiet unless something fails.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
ifeq ($(CI),true)
CMAKE_FLAGS += -DPARVOLIN_WERROR=ON
endif

.PHONY: deps configure build test run clean fuzz package

deps:
	@scripts/install-deps.sh

configure: deps
	@scripts/quiet.sh cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	@scripts/quiet.sh cmake --build $(BUILD) -j $(JOBS)

test: build
	@scripts/run-tests.sh $(BUILD) -j $(JOBS)

# Starts Parvolin with COM1 on the simulated controller; both end when the window closes.
run: configure
	@scripts/quiet.sh cmake --build $(BUILD) -j $(JOBS) --target parvolin parvolin-simcontroller
	@scripts/run.sh $(BUILD)

# Runs each fuzz target for FUZZ_SECONDS; the fuzzing compiler is installed only when asked for.
fuzz: deps
	@scripts/install-deps.sh clang-14 libclang-rt-14-dev
	@FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh

# The Debian package, parvolin_<version>_<arch>.deb in the top folder.
package: configure
	@scripts/install-deps.sh dpkg-dev file
	@scripts/quiet.sh cmake --build $(BUILD) -j $(JOBS) --target parvolin parvolin-simcontroller
	@cd $(BUILD) && $(CURDIR)/scripts/quiet.sh cpack -G DEB -B $(CURDIR)/$(BUILD)/package
	@cp $(BUILD)/package/parvolin_*.deb . && ls parvolin_*.deb

clean:
	rm -rf $(BUILD)
