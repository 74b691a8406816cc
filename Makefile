# Entry points: `make run` and `make test`. Both install what is missing first.
BUILD_DIR    ?= build
RELEASE_DIR  ?= build/release
SANITIZE_DIR ?= build/sanitize
FUZZ_DIR     ?= build/fuzz
FUZZ_S       ?= 60
JOBS         ?= $(shell nproc)
# Hashed relative to the source folder, so a clone in another folder (CI) reuses cached objects.
export CCACHE_BASEDIR   ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

.PHONY: all deps configure build release run test test-sanitize sanitize-configure sanitize-build fuzz fuzz-configure fuzz-build bench clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD_DIR)/build.ninja: | deps
	@scripts/configure.sh $(BUILD_DIR) RelWithDebInfo

configure: $(BUILD_DIR)/build.ninja

build: deps configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

release: deps
	@[ -f $(RELEASE_DIR)/build.ninja ] || scripts/configure.sh $(RELEASE_DIR) Release
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target tarvik

run: release
	@scripts/run.sh $(RELEASE_DIR)/src/app/tarvik

test: build
	@scripts/test.sh $(BUILD_DIR)

# The logic libraries' tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# (which tests: cmake/Sanitize.cmake). -O1 and line tables only: quicker to build, still
# readable stacks; benchmarks are left out.
sanitize-configure: deps
	@[ -f $(SANITIZE_DIR)/build.ninja ] || scripts/configure.sh $(SANITIZE_DIR) RelWithDebInfo -DTARVIK_SANITIZE=ON \
		"-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
		-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON

sanitize-build: sanitize-configure
	@cmake --build $(SANITIZE_DIR) -j $(JOBS) --target sanitize-tests

test-sanitize: sanitize-build
	@scripts/test.sh $(SANITIZE_DIR) -L sanitize

# The readers of outside input under libFuzzer (clang, AddressSanitizer, UndefinedBehaviorSanitizer),
# FUZZ_S seconds each. Only the libraries the targets link are built.
fuzz-configure: deps
	@[ -f $(FUZZ_DIR)/build.ninja ] || scripts/configure.sh $(FUZZ_DIR) RelWithDebInfo -DTARVIK_FUZZ=ON \
		-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
		"-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1"

fuzz-build: fuzz-configure
	@cmake --build $(FUZZ_DIR) -j $(JOBS)

fuzz: fuzz-build
	@scripts/fuzz.sh $(FUZZ_DIR) $(FUZZ_S)

bench: deps
	@[ -f build/bench/build.ninja ] || scripts/configure.sh build/bench Release
	@cmake --build build/bench -j $(JOBS) --target benches
	@echo "benchmarks are in build/bench/bench/"

clean:
	rm -rf build
