# Conveniences for machines that have make: each target calls ./halvane.sh, which does the work
# (and works on a bare Debian 12 without make). See the README for the two set-up commands.
#   make run    installs what is missing, builds, and starts the program
#   make test   installs what is missing, builds, and runs every test
#   make fuzz   builds the fuzz targets with clang and runs each for FUZZ_SECONDS (default 60)
# Options: BUILD_TYPE=Release|Debug (default Release), SANITIZE=1 (AddressSanitizer and
# UndefinedBehaviorSanitizer build, in its own folder), JOBS=N, BUILD_DIR=DIR.

BUILD_TYPE ?= Release
SANITIZE ?= 0
options = BUILD_TYPE=$(BUILD_TYPE) SANITIZE=$(SANITIZE) $(if $(JOBS),JOBS=$(JOBS)) \
          $(if $(BUILD_DIR),BUILD_DIR=$(BUILD_DIR))

.PHONY: deps build run test bench format clean fuzz

deps build run test bench format:
	@bash halvane.sh $@ $(options)

FUZZ_SECONDS ?= 60
fuzz:
	@bash scripts/install-deps.sh clang
	@bash fuzz/run-fuzzers.sh build/fuzz $(FUZZ_SECONDS)

clean:
	@rm -rf build
