# Two entry points for a fresh Debian machine: `make run` and `make test`.
JOBS     ?= $(shell nproc)
BUILD    ?= build/release
TESTBUILD?= build/test
SANITIZE ?= address,undefined
XVFB      = xvfb-run -a -s "-screen 0 1280x800x24"
# New build folders use Ninja; a folder made with another generator keeps it.
export CMAKE_GENERATOR ?= Ninja
export JOBS

.PHONY: deps build run test test-build fuzz fuzz-smoke bench clean

deps:
	bash scripts/install-deps.sh

# A configured folder is not configured again: its build step does that when a CMakeLists.txt changes.
build: deps
	test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENGINE_BUILD_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)

run: build
	bash scripts/run-client.sh $(BUILD)

test-build: deps
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DENGINE_SANITIZE=$(SANITIZE)
	cmake --build $(TESTBUILD) -j $(JOBS)

# DISCARD_BUILDS=yes removes each build folder once its tests passed: a machine with little disk holds one.
DISCARD = $(if $(filter yes,$(DISCARD_BUILDS)),rm -rf,@true)
# The loaded stage runs the entries once bound to the machine's speed again beside a load of its own.
test: test-build
	bash scripts/run-tests.sh $(TESTBUILD)
	bash scripts/run-loaded-tests.sh $(TESTBUILD)
	$(DISCARD) $(TESTBUILD)
	bash scripts/run-thread-tests.sh build/tsan
	$(DISCARD) build/tsan
	bash scripts/run-arena-tests.sh build/arena
	$(DISCARD) build/arena
	bash scripts/run-luajit-tests.sh build/luajit
	$(DISCARD) build/luajit
	$(MAKE) fuzz-smoke

# Every fuzz target briefly (a regression fails the build), or for FUZZ_SECONDS each on demand.
FUZZ_SECONDS ?= 600
fuzz-smoke: deps
	bash scripts/run-fuzz.sh 20

fuzz: deps
	bash scripts/run-fuzz.sh $(FUZZ_SECONDS)

# The frame-time benchmark in an optimised build, headless; prints the table and fails on a missed target.
BENCHBUILD ?= build/bench
bench: deps
	cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release -DENGINE_BUILD_TESTS=OFF -DENGINE_BUILD_BENCH=ON
	cmake --build $(BENCHBUILD) -j $(JOBS) --target run_bench
	$(BENCHBUILD)/bench/run_bench

clean:
	rm -rf build
