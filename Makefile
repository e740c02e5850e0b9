# The project's two commands, for those who have make (./make.sh installs it first):
#   make demo   build everything and run the sample host against the stand-in Vorn.dll
#   make test   build everything and run every test under Wine
# and one more:
#   make bench  build everything and print the benchmarks' table
# Each first installs what is missing (cross compiler, Wine, CMake, GoogleTest sources).
# PRESET picks the CMake preset (mingw32-wine, or msys2-mingw32 in an MSYS2 shell); the
# build folder is the preset's.

PRESET ?= mingw32-wine
BUILD_DIR := $(if $(filter msys2-mingw32,$(PRESET)),build-msys2,build)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build demo test bench clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

demo: build
	@VORN_BUILD_DIR=$(BUILD_DIR) bash scripts/demo.sh

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

bench: build
	@VORN_BUILD_DIR=$(BUILD_DIR) bash scripts/bench.sh

clean:
	@rm -rf $(BUILD_DIR)
