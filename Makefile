# The two everyday commands: `make run` builds and starts the desktop program,
# `make test` builds and runs every test, plainly and under the sanitizers, checks the Debian
# package (built, installed, run and removed again) and the plain Release build, then runs every
# fuzz target for FUZZ_SECONDS. `make package` builds the package into build/default/package/;
# `make fuzz` runs only the fuzz targets.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20

.PHONY: run test build package deps clean fuzz

deps:
	@scripts/install-deps

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

package: build
	cmake --build --preset default --target package

# The desktop program alone: the tests are built by `make test`.
run: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS) --target tavlin-keyboard
	@scripts/run-app build/default/src/app/tavlin-keyboard

test: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)
	build/default/tests/cli/cli_tests --gtest_filter='RandomDesigns.*' --gtest_brief=1
	scripts/check-package build/default
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)
	@scripts/check-release-build
	scripts/fuzz $(FUZZ_SECONDS)

fuzz: deps
	scripts/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
