# The two commands a player or developer needs: `make play` and `make test`; `make server` runs the save server.
# Each installs what is missing, configures and builds first: `make play` and `make server` only what they run,
# `make test` everything. PRESET picks the CMake preset (default, debug, asan).
PRESET ?= default
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: play test build configure deps bench server format clean

play: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quorvale
	$(BUILD_DIR)/src/quorvale $(ARGS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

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
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
