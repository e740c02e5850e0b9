# The project's two commands, for those who have make (./make.sh installs it first):
#   make demo   build everything and run the sample host against the simulator Vorn.dll
#   make test   build everything and run every test under Wine
# and two more:
#   make bench  build everything and print the benchmarks' table
#   make dist   build everything and write the release archive in dist/
# Each first installs what is missing (cross compiler, Wine, CMake, GoogleTest sources).
# PRESET picks the CMake preset (mingw32-wine, or msys2-mingw32 in an MSYS2 shell); the
# build folder is the preset's.

PRESET ?= mingw32-wine
BUILD_DIR := $(if $(filter msys2-mingw32,$(PRESET)),build-msys2,build)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build demo test bench dist clean

all: build

deps:
	@bash scripts/install-deps.sh

# A build folder made by the Makefiles generator of earlier versions is configured anew
# for Ninja.
configure: deps
	@if [ -f $(BUILD_DIR)/CMakeCache.txt ] && \
	    grep -q '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles$$' $(BUILD_DIR)/CMakeCache.txt; then \
	  rm -rf $(BUILD_DIR)/CMakeCache.txt $(BUILD_DIR)/CMakeFiles; \
	fi
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

demo: build
	@VORN_BUILD_DIR=$(BUILD_DIR) bash scripts/demo.sh

# The tests' Wine prefixes take seconds each to create: they are made while the build runs.
PREFIXES := $(if $(filter mingw32-wine,$(PRESET)),$(addprefix $(BUILD_DIR)/,\
  wineprefix wineprefix-hostlink wineprefix-notifier wineprefix-run))

test: configure
	@pids=""; \
	for prefix in $(PREFIXES); do \
	  bash cmake/wine-prefix.sh init $$prefix </dev/null >/dev/null 2>&1 & pids="$$pids $$!"; \
	done; \
	cmake --build --preset $(PRESET) -j $(JOBS); built=$$?; \
	for pid in $$pids; do wait $$pid || true; done; \
	[ $$built -eq 0 ] && ctest --preset $(PRESET) -j $(JOBS)

bench: build
	@VORN_BUILD_DIR=$(BUILD_DIR) bash scripts/bench.sh

# The release archive, dist/VornService-<version>-win32.zip; signed with SIGN_CERT and
# SIGN_KEY (PEM files) when they are given.
dist: build
	@VORN_BUILD_DIR=$(BUILD_DIR) bash scripts/dist.sh

clean:
	@rm -rf $(BUILD_DIR)
