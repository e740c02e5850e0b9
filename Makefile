# The two commands of this project:
#   make demo   build everything and run the sample host against the stand-in purchase library
#   make test   build everything and run every test under Wine
#   make bench  build everything and print the benchmarks' table
# Both first install what is missing (cross compiler, Wine, CMake, GoogleTest sources).

PRESET ?= mingw32-wine
BUILD_DIR ?= build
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
	@bash scripts/demo.sh $(BUILD_DIR)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

bench: build
	@bash scripts/bench.sh $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR)
