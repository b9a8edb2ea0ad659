# The two commands a player or developer needs: `make play` and `make test`; `make server` runs the save server.
# Each installs what is missing, configures and builds first: `make play` and `make server` only what they run,
# `make test` what the preset's build and test presets name (everything, but for tsan: the threaded tests).
# PRESET picks the CMake preset (default, debug, asan, tsan). `make check` runs CI's formatting, layering and clang-tidy
# checks.
PRESET ?= default
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: play test build configure deps bench server format check check-format tidy clean

play: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quorvale
	$(BUILD_DIR)/src/quorvale $(ARGS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

configure: deps
	@if [ ! -f $(BUILD_DIR)/CMakeCache.txt ]; then cmake --preset $(PRESET); fi

deps:
	@scripts/install-deps

server: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quorvale-server
	$(BUILD_DIR)/server/quorvale-server --store sqlite:$(BUILD_DIR)/server-saves.sqlite $(ARGS)

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

format:
	git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format -i

check: check-format tidy

check-format: deps
	git ls-files -z '*.h' '*.cpp' | xargs -0 -P $(JOBS) -n 50 clang-format --dry-run -Werror
	scripts/check-layering

# clang-tidy reads the flags of the default build, so that build is configured (not built) first.
tidy: deps
	@if [ ! -f build/default/compile_commands.json ]; then cmake --preset default; fi
	scripts/tidy build/default $(JOBS)

clean:
	rm -rf build
