# SPDX-License-Identifier: MIT
# The project's two commands, for those who have make (./make.sh installs it first):
#   make demo   build everything and run the sample host against the simulator Vorn.dll
#   make test   build everything and run every test under Wine
# and three more:
#   make bench  build everything and print the benchmarks' table
#   make dist   build everything and write the release archive in dist/
#   make stress build everything and run every test ten times in each of two loaded settings
# Each first installs what is missing (cross compiler, Wine, CMake, GoogleTest sources).
# PRESET picks the CMake preset (mingw32-wine, or msys2-mingw32 in an MSYS2 shell, each also
# with -debug and -relwithdebinfo; PRESET=debug and PRESET=relwithdebinfo name the
# mingw32-wine ones); the build folder is the preset's. make dist takes the mingw32-wine ones.

PRESET ?= mingw32-wine
# Short names: PRESET=debug and PRESET=relwithdebinfo are the mingw32-wine ones.
override PRESET := $(patsubst debug,mingw32-wine-debug,$(patsubst relwithdebinfo,mingw32-wine-relwithdebinfo,$(PRESET)))
# The preset's own build folder: build/, build-debug/, build-msys2/, build-msys2-debug/ ...
BUILD_DIR := $(patsubst mingw32-wine%,build%,$(patsubst msys2-mingw32%,build-msys2%,$(PRESET)))
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build demo test stress bench dist clean

all: build

# ./make.sh has checked the dependencies already when it runs make (VORN_DEPS_CHECKED).
deps:
	@[ -n "$${VORN_DEPS_CHECKED:-}" ] || bash scripts/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

demo: build
	@VORN_BUILD_DIR=$(BUILD_DIR) bash scripts/demo.sh

# The tests' Wine prefixes are made by the build (tests/CMakeLists.txt), beside the compiles.
test: build
	@ctest --preset $(PRESET) -j $(JOBS)

# The whole suite, round after round, on a loaded machine (scripts/stress.sh says how);
# it stops at the first failure.
stress: build
	@VORN_PRESET=$(PRESET) VORN_BUILD_DIR=$(BUILD_DIR) bash scripts/stress.sh

bench: build
	@VORN_BUILD_DIR=$(BUILD_DIR) bash scripts/bench.sh

# The release archive, dist/VornService-<version>-win32.zip (-debug.zip, -relwithdebinfo.zip
# for those presets); signed with SIGN_CERT and SIGN_KEY (PEM files) when they are given.
dist: build
	@VORN_PRESET=$(PRESET) VORN_BUILD_DIR=$(BUILD_DIR) bash scripts/dist.sh

clean:
	@rm -rf $(BUILD_DIR)
