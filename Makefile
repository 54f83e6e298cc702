# A thin front on the CMake presets. Every target first installs the Debian packages it lacks.
#
#   make                  the libraries, examples and tests, in build/release
#   make demo             build and run the two tours, which leave their files in build/demo
#   make test             build and run the tests; PRESET=asan or PRESET=tsan runs them under a sanitizer
#   make bench            measure every speed goal, or with ONLY=NAME just one
#   make fuzz             run every fuzz target for SECONDS each, or with ONLY=NAME just one
#   make install          install the libraries, headers and CMake package under PREFIX
#   make check-threads    build the libraries with clang, whose thread-safety analysis fails on a broken lock contract
#   make format           format the sources; check-format only checks them

PRESET  ?= release
PREFIX  ?= /usr/local
WERROR  ?= OFF
JOBS    ?= $(shell nproc)
SECONDS ?= 60

BUILD   := build/$(PRESET)
COMPILE := cmake --build --preset $(PRESET) --parallel $(JOBS)
FUZZERS := design_package platform_package metadata_xml data_xml store_image encryption_descriptor signature \
           zip_directory content_types relationships core_properties
SOURCES  = $(shell find bench client examples include src tests -name '*.h' -o -name '*.cpp')

.PHONY: all configure demo test bench build-bench fuzz check-threads install format check-format clean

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

fuzz:
	@scripts/install-packages fuzz
	@$(MAKE) --no-print-directory configure PRESET=fuzz
	cmake --build --preset fuzz --parallel $(JOBS)
	@printf '%s\n' $(or $(ONLY),$(FUZZERS)) | xargs -P $(JOBS) -I NAME scripts/fuzz NAME $(SECONDS)

check-threads:
	@scripts/install-packages fuzz
	@$(MAKE) --no-print-directory configure PRESET=threads WERROR=ON
	cmake --build --preset threads --parallel $(JOBS)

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
