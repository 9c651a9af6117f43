# The two commands a person needs: `make run` and `make test`. Everything else is for developers.
BUILD          ?= build
BUILD_ASAN     ?= build-asan
BUILD_HEADLESS ?= build-headless
BUILD_FUZZ     ?= build-fuzz
FUZZ_SECONDS   ?= 60
JOBS           ?= $(shell nproc)
CMAKE_ARGS     ?=

.PHONY: all bootstrap build run test test-asan test-headless fuzz bench format clean

all: build

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS) > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-game $(BUILD)/pawprint $(ARGS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Unit tests, play scripts and the story levels' walkthroughs under AddressSanitizer and
# UndefinedBehaviorSanitizer.
test-asan: bootstrap
	@cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DPAWPRINT_SANITIZE=ON -DPAWPRINT_BENCH=OFF $(CMAKE_ARGS) > /dev/null
	@cmake --build $(BUILD_ASAN) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS) -L 'unit|play|story'

# The game, the play-script runner and the tools built without SDL or OpenGL, as on a machine
# with no graphics libraries; every test but the window's.
test-headless: bootstrap
	@cmake -S . -B $(BUILD_HEADLESS) -DCMAKE_BUILD_TYPE=Release -DPAWPRINT_DESKTOP=OFF $(CMAKE_ARGS) > /dev/null
	@cmake --build $(BUILD_HEADLESS) -j $(JOBS)
	@ctest --test-dir $(BUILD_HEADLESS) --output-on-failure -j $(JOBS)

# The fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer), each run
# for FUZZ_SECONDS after replaying fuzz/regressions/; FUZZ_TARGETS picks some of them.
fuzz: bootstrap
	@cmake -S . -B $(BUILD_FUZZ) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DPAWPRINT_FUZZ=ON \
	  -DPAWPRINT_SANITIZE=ON -DPAWPRINT_BENCH=OFF -DPAWPRINT_DESKTOP=OFF \
	  $(CMAKE_ARGS) > /dev/null
	@cmake --build $(BUILD_FUZZ) -j $(JOBS) --target pawprint_fuzz_targets
	@FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz $(BUILD_FUZZ) $(FUZZ_TARGETS)

bench: build
	@$(BUILD)/bench/pawprint_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	@rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_HEADLESS) $(BUILD_FUZZ)
