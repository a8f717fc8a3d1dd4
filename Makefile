# The two set-up commands of the README: `make run` and `make test`. Each installs what is missing,
# configures, builds and then runs. Developers' builds treat warnings as errors; a plain
# `cmake -S . -B build` (a user's or a packager's) does not.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps configure build run test test-asan bench package install format fuzz

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSINKHOLE_WERROR=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/sinkhole $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer, so use-after-free and
# dangling references fail loudly.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSINKHOLE_SANITIZE=ON -DSINKHOLE_BENCH=OFF \
	  -DSINKHOLE_WERROR=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The fuzz targets under libFuzzer with ASan and UBSan (clang), for FUZZ_SECONDS on FUZZ_JOBS
# cores (half the machine by default); findings go to $(FUZZ_BUILD)/fuzz/findings/.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= $(shell echo $$(( ($(JOBS) + 1) / 2 )))
fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSINKHOLE_FUZZ=ON \
	  -DSINKHOLE_TESTS=OFF -DSINKHOLE_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target content_fuzz input_script_fuzz fuzz_seeds
	bash scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)

bench: build
	@for b in $(BUILD)/*_bench; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

# A Debian package of the build, stripped: $(BUILD)/sinkhole_VERSION_ARCH.deb.
package: build
	cmake --build $(BUILD) --target package

# bin/sinkhole, its content, man page, desktop entry and icons under $(PREFIX).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')
