# make run    — set up, build and start the program (a window with a display, else the headless tour)
# make test   — set up, build with AddressSanitizer and UndefinedBehaviorSanitizer, run every test
# make bench  — set up, build optimised and run the benchmarks
# make fuzz   — build the fuzz targets with clang and libFuzzer
# make approve — take the pictures the last `make test` found new or changed (build/test/approved-new,
#                look at them first) as the approved pictures of tests/approved; ONLY=regex limits it
# make test-repeat — build the tests, then run them REPEAT times (5) and stop at the first failure;
#                    TESTS=regex runs the matching suites only (ctest -R). For tests that pass
#                    or fail by timing: run it while the machine is busy.
# make build-cost — time a cold build of the test configuration (scripts/build-cost)
# make fuzz-run SECONDS=N — build them, then run each for N seconds and print its figures
# make format — format the project's own .h/.cpp with .clang-format (scripts/format)
# make format-check — list the files `make format` would change; fails when there are any

JOBS ?= $(shell nproc)
GEN  := -G Ninja
RUN_DIR   := build/release
TEST_DIR  := build/test
BENCH_DIR := build/bench
FUZZ_DIR  := build/fuzz

.PHONY: setup run test approve test-repeat bench fuzz fuzz-run build-cost format format-check clean

setup:
	@scripts/setup

$(RUN_DIR)/build.ninja: | setup
	cmake -S . -B $(RUN_DIR) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_TESTS=OFF

run: setup $(RUN_DIR)/build.ninja
	cmake --build $(RUN_DIR) -j $(JOBS) --target kiv
	scripts/run-kiv $(RUN_DIR)/app/kiv $(ARGS)

$(TEST_DIR)/build.ninja: | setup
	scripts/cmake-test-config $(TEST_DIR)

test: setup $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)
	scripts/with-display ctest --test-dir $(TEST_DIR) -j $(JOBS) --output-on-failure --timeout 1800

ONLY ?=

approve:
	scripts/approve $(TEST_DIR) '$(ONLY)'

REPEAT ?= 5
TESTS ?=

test-repeat: setup $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)
	scripts/with-display ctest --test-dir $(TEST_DIR) -j $(JOBS) --output-on-failure --timeout 1800 \
	  --repeat until-fail:$(REPEAT) $(if $(TESTS),-R '$(TESTS)')

$(BENCH_DIR)/build.ninja: | setup
	cmake -S . -B $(BENCH_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Release -DKIV_TESTS=OFF -DKIV_BENCH=ON

bench: setup $(BENCH_DIR)/build.ninja
	cmake --build $(BENCH_DIR) -j $(JOBS)
	scripts/with-display scripts/run-benches $(BENCH_DIR)

SECONDS ?= 60

fuzz:
	@scripts/setup fuzz
	cmake -S . -B $(FUZZ_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	  -DKIV_TESTS=OFF -DKIV_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all

fuzz-run: fuzz
	scripts/fuzz-run $(FUZZ_DIR) $(SECONDS)

build-cost: setup
	JOBS=$(JOBS) scripts/build-cost $(ARGS)

format: setup
	scripts/format

format-check: setup
	scripts/format --check

clean:
	rm -rf build
