# The two commands of this project:
#   make demo   build VornService.dll and show what it exports and imports
#   make test   build everything and run every test under Wine
# Both first install what is missing (cross compiler, Wine, CMake, GoogleTest sources).

PRESET ?= mingw32-wine
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build demo test clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

demo: build
	@bash scripts/show-tables.sh $(BUILD_DIR)/bin/VornService.dll

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

clean:
	@rm -rf $(BUILD_DIR)
