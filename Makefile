# Front door for the README's commands. `make run` builds and starts the application;
# `make test` builds and runs every test suite.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
# The window tests start a WebKit each: at most four at once, and no more than there are cores.
GUI_JOBS ?= $(shell n=$$(nproc); echo $$((n < 4 ? n : 4)))
FUZZ_SECONDS ?= 60
# Where `make install` puts the application. A system-wide prefix is for packages: the
# application cannot update itself in a directory its user cannot write, and the system's
# package manager updates it there.
PREFIX ?= /usr/local

.PHONY: all setup web devserver native sanitize run install release test format-native lint-native test-native test-gui test-sanitize lint-web test-web test-e2e test-devserver fuzz bench-web bench-build clean

all: web devserver native

setup:
	@scripts/setup

web: setup
	cd web && npm run --silent build

devserver: setup
	cd devserver && npm run --silent build

native: setup web
	cmake --preset default >/dev/null
	cmake --build build -j $(JOBS)

sanitize: setup web
	cmake --preset sanitize >/dev/null
	cmake --build build-sanitize -j $(JOBS)

run: all
	scripts/run-local

install: native
	cmake --install build --prefix "$(abspath $(PREFIX))"

# The release archive, build/release/tallowin-<version>-linux-<arch>.tar.gz.
release: native
	cmake --build build --target release

test: test-native lint-native test-gui test-sanitize lint-web test-web test-e2e test-devserver

# The native code as .clang-format writes it (`scripts/format-native --fix` formats it).
format-native: setup
	scripts/format-native

# The format check, then clang-tidy over the sources and tests of core/ and desktop/ in the
# default build's compile commands, with the checks of .clang-tidy; fails on any finding.
lint-native: format-native native
	scripts/lint-native build $(JOBS)

test-native: native
	ctest --test-dir build -L unit --output-on-failure -j $(JOBS)

# Tests of the real Linux platform; each runs itself under Xvfb and its own session bus.
test-gui: native devserver
	ctest --test-dir build -L gui --output-on-failure -j $(GUI_JOBS)

test-sanitize: sanitize
	ctest --test-dir build-sanitize -L unit --output-on-failure -j $(JOBS)

# ESLint over the web client and the stand-in server in one run: the typed rules, the rules of
# hooks and the areas' layering, then the formatter's check. Any finding fails, a warning too.
lint-web: setup
	cd web && npm run --silent lint

test-web: web devserver
	cd web && npm test --silent -- --maxWorkers=$(JOBS)

# Browser end-to-end: Debian's Chromium against the stand-in server on loopback.
test-e2e: web devserver
	cd web && npm run --silent test:e2e

test-devserver: setup
	cd devserver && npm test --silent

# The page benchmarks' builds (bench/README.md), never part of `all` or `test`: the stand-in
# server and the bench build of the web client (web/dist-bench) for Chromium, and for the
# desktop window the bench executable that embeds that build.
bench-web: devserver
	cd web && npm run --silent build:bench

bench-build: bench-web
	@test -f build/build.ninja || $(MAKE) --no-print-directory native
	cmake --build build -j $(JOBS) --target tallowin_bench tallowin_bench_window_size \
	  tallowin_bench_fontconfig_counter

fuzz: setup
	cmake --preset fuzz >/dev/null
	cmake --build build-fuzz -j $(JOBS)
	scripts/run-fuzzers build-fuzz/core/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-sanitize build-fuzz web/dist web/dist-bench
