# The two everyday commands: `make run` builds and starts the desktop program,
# `make test` builds and runs every test, plainly and under the sanitizers, then runs every
# fuzz target for FUZZ_SECONDS (`make fuzz` runs only those).
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: run test build deps clean fuzz

deps:
	@scripts/install-deps

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

run: build
	@scripts/run-app build/default/src/app/tavlin-keyboard

test: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)
	scripts/fuzz $(FUZZ_SECONDS)

fuzz: deps
	scripts/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
