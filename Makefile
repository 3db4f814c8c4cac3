# The two commands a user needs: `make run` and `make test`. Everything else is for developers.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure configure-program build program run test golden web web-data run-web \
	install deb sanitize bench fuzz format tidy clean

all: build

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_WEB_DIR=$(abspath $(WEB_OUT))

deps:
	@scripts/install-deps

configure: deps
	@$(CONFIGURE) -DORV_TESTS=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The program and its data only, what `make run` runs: neither the packages nor the build of the
# tests and benchmarks.
configure-program:
	@scripts/install-deps program
	@$(CONFIGURE) >/dev/null

program: configure-program
	@cmake --build $(BUILD) -j $(JOBS) --target orv kalimbra

run: program
	@scripts/run-show $(BUILD)

test: build web
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@ORV_BUILD=$(BUILD) ORV_WEB=$(WEB_OUT) node --test tests/web/

# The show as a web page in $(WEB_OUT): WebAssembly through Debian's emscripten, with the show's
# data from the native build. Emscripten's optimiser finds its JavaScript packages through
# NODE_PATH.
WEB_BUILD ?= build-web
WEB_OUT ?= out/web
WEB_PORT ?= 8070
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs
web-data: configure-program
	@scripts/install-deps web
	@cmake --build $(BUILD) -j $(JOBS) --target kalimbra music

web: web-data
	@$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
		-DORV_CONTENT_DIR=$(abspath $(BUILD)) -DORV_WEB_OUT=$(abspath $(WEB_OUT)) >/dev/null
	@$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

run-web: web
	@node host/web/serve.js $(WEB_OUT) $(WEB_PORT)

# The program, its data, the web page, the manual page, the bash completion, the desktop entry
# with its icon and the README under $(DESTDIR)$(PREFIX). The tree may be moved as a whole: the
# program finds its files relative to itself.
PREFIX ?= /usr/local
install: web
	@cmake --build $(BUILD) -j $(JOBS) --target installable
	@DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# The same tree as a Debian package in out/, its dependencies worked out from what it links.
DEB_OUT ?= out
deb: web
	@scripts/install-deps package
	@cmake --build $(BUILD) -j $(JOBS) --target installable
	@scripts/make-deb $(BUILD) $(DEB_OUT)

# Re-records the golden traces (tests/golden) after a change that alters the show on purpose.
golden: build
	@cd $(BUILD) && ORV_GOLDEN_RECORD=1 ctest -R GoldenTrace -j $(JOBS) --output-on-failure

# The test suite and a whole show per sound card, built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and for the x86-64 baseline only: the loops that a machine with
# AVX2 runs wide are tested here as other machines run them. The first finding fails the run.
# Leaks are looked for in the whole-show runs, which open no window: the window test's X and
# D-Bus libraries keep memory until exit.
SANITIZE_BUILD ?= build-sanitize
sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DORV_SANITIZE=address,undefined -DORV_WIDE_VECTORS=OFF >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)
	@scripts/run-every-card $(SANITIZE_BUILD)

# One table of figures, each a ratio to a yardstick measured beside it in the same run, BENCH_RUNS
# runs each, over the whole show or its first BENCH_SHOW_SECONDS. The Google Benchmark programs
# behind some of the figures are $(BUILD)/bench/bench_*.
# The viewer's figures stand beside those of BENCH_BASELINE (the native build of an earlier version,
# a build of main) and BENCH_BASELINE_WEB (its page) where they are given.
BENCH_RUNS ?= 3
bench: build web
	@BENCH_WEB=$(abspath $(WEB_OUT)) BENCH_BASELINE=$(BENCH_BASELINE) \
		BENCH_BASELINE_WEB=$(BENCH_BASELINE_WEB) \
		$(BUILD)/bench/table/orv-bench-table $(BUILD) $(BENCH_RUNS) $(BENCH_SHOW_SECONDS)

# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS on its seed corpus.
FUZZ_SECONDS ?= 60
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -DORV_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

# The naming style (.clang-tidy) on every file the build compiles, outside the build folders; the
# first name out of style fails it.
tidy: build
	@run-clang-tidy -p $(BUILD) -quiet -j $(JOBS) '^(?!.*/build[^/]*/)' >$(BUILD)/tidy.log 2>&1 \
		|| { sed 's/\x1b\[[0-9;]*m//g' $(BUILD)/tidy.log | grep -E '(warning|error):' | sort -u; exit 1; }

clean:
	@rm -rf $(BUILD) $(WEB_BUILD) $(WEB_OUT)
