# A thin front on the CMake presets. Every target first installs the Debian packages it lacks.
#
#   make                  the libraries, examples and tests, in build/release
#   make demo             build and run the two tours, which leave their files in build/demo
#   make test             build and run the tests; PRESET=asan or PRESET=tsan runs them under a sanitizer
#   make bench            measure every speed goal, or with ONLY=NAME just one
#   make install          install the libraries, headers and CMake package under PREFIX
#   make format           format the sources; check-format only checks them

PRESET ?= release
PREFIX ?= /usr/local
WERROR ?= OFF
JOBS   ?= $(shell nproc)

BUILD   := build/$(PRESET)
COMPILE := cmake --build --preset $(PRESET) --parallel $(JOBS)
SOURCES  = $(shell find bench client examples include src tests -name '*.h' -o -name '*.cpp')

.PHONY: all configure demo test bench build-bench install format check-format clean

all: configure
	$(COMPILE)

configure:
	@scripts/install-packages build
	cmake --preset $(PRESET) -DZEL_WERROR=$(WERROR) --log-level=WARNING

demo: configure
	$(COMPILE) --target design_tour platform_tour list_parts verify
	@mkdir -p build/demo
	$(BUILD)/examples/design_tour build/demo
	$(BUILD)/examples/platform_tour build/demo

test: all
	@scripts/install-packages test
	ctest --preset $(PRESET) --parallel $(JOBS)

build-bench: configure
	$(COMPILE) --target zel_bench

bench: build-bench
	@$(BUILD)/bench/zel_bench $(if $(ONLY),'--benchmark_filter=^$(ONLY)/')

install: configure
	$(COMPILE) --target zel_client
	cmake --install $(BUILD) --prefix $(PREFIX)

format:
	@scripts/install-packages format
	@clang-format -i $(SOURCES)

check-format:
	@scripts/install-packages format
	@clang-format --dry-run --Werror $(SOURCES)

clean:
	rm -rf build
