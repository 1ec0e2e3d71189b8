# Halvane: the two commands a fresh machine needs.
#   make run    installs what is missing, builds, and starts the program
#   make test   installs what is missing, builds, and runs every test
# Options: BUILD_TYPE=Release|Debug (default Release), SANITIZE=1 (AddressSanitizer and
# UndefinedBehaviorSanitizer build, in its own folder).

BUILD_TYPE ?= Release
SANITIZE ?= 0
JOBS ?= $(shell nproc)

ifeq ($(SANITIZE),1)
BUILD_DIR ?= build/sanitize
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=Debug -DHV_SANITIZE=ON -DHV_BUILD_BENCHMARKS=OFF
else
BUILD_DIR ?= build/$(shell echo $(BUILD_TYPE) | tr A-Z a-z)
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
endif

.PHONY: deps configure build run test bench format clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD_DIR)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	@bash scripts/run-benchmarks.sh $(BUILD_DIR)

format:
	@find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	@rm -rf build
