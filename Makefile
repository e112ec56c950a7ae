# The two everyday commands: `make run` builds and starts the desktop program,
# `make test` builds and runs every test, plainly and under the sanitizers, and checks the
# Debian package (built, installed, run and removed again). `make package` builds the package
# into build/default/package/.
JOBS ?= $(shell nproc)

.PHONY: run test build package deps clean

deps:
	@scripts/install-deps

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

package: build
	cmake --build --preset default --target package

run: build
	@scripts/run-app build/default/src/app/tavlin-keyboard

test: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)
	scripts/check-package build/default
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)
	@scripts/check-release-build

clean:
	rm -rf build
