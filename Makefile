# make run   — build and start tarvdesk on ./run-home (or $TARV_HOME)
# make test  — install what is missing, build, run every test
# make bench — build optimised in build-bench/ and run every benchmark
BUILD    ?= build
BENCH_BUILD ?= build-bench
JOBS     ?= $(shell nproc)
SUDO     := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

PACKAGES := cmake ninja-build ccache g++ lld pkg-config qt6-base-dev qt6-charts-dev qt6-serialport-dev \
  qt6-multimedia-dev qt6-svg-dev qt6-tools-dev libqt6sql6-sqlite libgl-dev libsqlite3-dev sqlite3 \
  libxlsxwriter-dev libfreexl-dev libzip-dev libzint-dev libcurl4-openssl-dev libsodium-dev \
  libgtest-dev libgmock-dev libbenchmark-dev fonts-noto-cjk xvfb xauth poppler-utils
# Qt Charts' CMake package needs Qt OpenGL's, which qt6-charts-dev does not bring along.
PACKAGES += libqt6opengl6-dev
# Qt's own Chinese texts: standard buttons, edit menus, file dialogs.
PACKAGES += qt6-translations-l10n
# The payment service stand-in of the tests speaks TLS itself.
PACKAGES += libssl-dev

export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR ?= $(HOME)/.cache/ccache

.PHONY: deps configure build test run bench clean

# One question to dpkg for all packages: those it does not list as installed are missing.
deps:
	@missing=$$(dpkg-query -W -f='$${Package} $${db:Status-Abbrev}\n' $(PACKAGES) 2>/dev/null | \
	  awk -v want="$(PACKAGES)" '$$2 ~ /^ii/ { ok[$$1] = 1 } \
	    END { n = split(want, w, " "); for (i = 1; i <= n; i++) if (!(w[i] in ok)) print w[i] }'); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

run: build
	TARV_HOME="$${TARV_HOME:-$(CURDIR)/run-home}" $(BUILD)/apps/tarvdesk/tarvdesk

# Benchmarks measure optimised code, in a folder of their own so that make test keeps its build.
# The last line weighs every program's figures against their goals (bench/summary.awk).
bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARV_BENCH=ON -DTARV_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] && { "$$b" || echo "$$b failed"; }; done | \
	  tee $(BENCH_BUILD)/bench.out
	@awk -f bench/summary.awk $(BENCH_BUILD)/bench.out

clean:
	rm -rf $(BUILD) $(BENCH_BUILD)
