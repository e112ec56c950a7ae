#!/usr/bin/env python3
"""Validates what tavlin-kbd prints with --json, for every everyday command on several designs,
and the design files it saves, against the JSON Schema in schema/.

usage: check_outputs.py TAVLIN_KBD SCHEMA_FOLDER DATA_FOLDER

SCHEMA_FOLDER holds tavlin-kbd.schema.json (the output) and tavlin-keypad-design.schema.json
(design files of version 2, which refers to the first).

Every output must validate; so must every design file saved (version 2), while the version 1
files in DATA_FOLDER/designs must not (they speak control names). Exit status 0 when all pass.
"""
import glob
import json
import os
import subprocess
import sys
import tempfile

import jsonschema

KBD, SCHEMAS, DATA = sys.argv[1:4]
CONVERTER = ["--bits", "10", "--accuracy", "2", "--impedance", "10k"]
CROWDED = ["--bits", "8", "--accuracy", "1", "--impedance", "10k", "--hi", "10k,4.7k",
           "--lo", "22,1k"]
UNSOLVABLE = ["--rows", "4", "--cols", "4", "--bits", "8", "--accuracy", "2", "--impedance",
              "10k", "--series", "E24"]

failures = []


def run(args, status=0):
    result = subprocess.run([KBD] + args, capture_output=True, text=True, check=False)
    if result.returncode != status:
        failures.append(f"{' '.join(args)}: exit status {result.returncode}, not {status}\n"
                        f"{result.stderr}")
        return None
    return result.stdout


def check(validator, instance, what):
    errors = sorted(validator.iter_errors(instance), key=lambda e: list(e.absolute_path))
    for error in errors[:5]:
        path = "/".join(str(p) for p in error.absolute_path)
        failures.append(f"{what}: at /{path}: {error.message}")
    return not errors


def main():
    schemas = {}
    for name in ("tavlin-kbd.schema.json", "tavlin-keypad-design.schema.json"):
        with open(os.path.join(SCHEMAS, name), encoding="utf-8") as f:
            schemas[name] = json.load(f)
        jsonschema.Draft202012Validator.check_schema(schemas[name])
    output_schema = schemas["tavlin-kbd.schema.json"]
    file_schema = schemas["tavlin-keypad-design.schema.json"]
    # The design file's schema refers to the output's by its $id: resolved here, never fetched.
    store = {s["$id"]: s for s in schemas.values()}
    outputs = jsonschema.Draft202012Validator(output_schema)
    files = jsonschema.Draft202012Validator(
        file_schema, resolver=jsonschema.RefResolver.from_schema(file_schema, store=store))

    v1 = sorted(glob.glob(os.path.join(DATA, "designs", "v1-*.tkd")))
    if not v1:
        failures.append(f"no version 1 designs in {DATA}/designs")
    with tempfile.TemporaryDirectory(prefix="tavlin-schema-") as scratch:
        def at(name):
            return os.path.join(scratch, name)

        cases = [
            (["find"] + CONVERTER, 0),
            (["find", "--rows", "6", "--cols", "6", "--bits", "8", "--accuracy", "2",
              "--impedance", "10k", "--series", "E12"], 0),
            (["find", "--bits", "10", "--accuracy", "2", "--impedance", "10k", "--rows", "1",
              "--cols", "2", "--toggle-key", "0,0", "--toggle-key", "0,1"], 0),
            (["check", "--hi", "10k,4k7", "--lo", "470R,1k"] + CONVERTER, 0),
            (["check"] + CROWDED, 0),
            (["check", "--pairs"] + CONVERTER, 0),
            (["check", "--pairs"] + CROWDED, 0),
            (["inspect", "0,0", "1,0", "7,7"] + CROWDED, 0),
            (["best", "--rows", "4", "--cols", "4"] + CONVERTER, 0),
            (["best"] + UNSOLVABLE, 0),
            (["best", "--rows", "8", "--cols", "8", "--bits", "8", "--accuracy", "4",
              "--impedance", "10k", "--series", "E6", "--temp-max", "125", "--temp-min", "-40"],
             0),
            (["generate", "-o", at("k.c"), "--keycode-style", "char"] + CONVERTER, 0),
            (["generate", "--format", "arduino", "-o", at("Pad")] + CONVERTER, 0),
            (["generate", "--format", "zephyr", "-o", at("k.overlay")] + CONVERTER, 0),
            (["generate", "--format", "json", "-o", at("k.json")] + CONVERTER, 0),
            (["generate", "--format", "spice", "--pairs", "-o", at("k.cir")] + CONVERTER, 0),
            (["map", "-o", at("map.svg")] + CONVERTER, 0),
            (["map", "-o", at("crowded.png")] + CROWDED, 0),
            (["verify", "--builds", "400"] + CONVERTER, 0),
            (["verify", "--builds", "300"] + CROWDED, 1),
            # Keys wired one by one.
            (["check", "--ladder", "chain", "--chain", "10k,1k,2.2k,3.3k,4.7k,6.8k"] + CONVERTER,
             0),
            (["best", "--ladder", "chain", "--rows", "4", "--cols", "4"] + CONVERTER, 0),
            (["generate", "--format", "bom", "-o", at("k.csv"), "--ladder", "chain"] + CONVERTER,
             0),
            (["map", "-o", at("chain.svg"), "--ladder", "chain"] + CONVERTER, 0),
            (["verify", "--builds", "200", "--ladder", "chain"] + CONVERTER, 0),
            (["verify", "--builds", "200", "--pairs"] + CROWDED, 1),
        ]
        for path in v1:
            cases.append((["check", "--design", path], 0))
            cases.append((["verify", "--design", path, "--builds", "200"], None))

        for n, (args, status) in enumerate(cases):
            saved = at(f"saved{n}.tkd")
            if status is None:
                # Whatever the verification finds: the output is described all the same.
                result = subprocess.run([KBD] + args + ["--json", "--save", saved],
                                        capture_output=True, text=True, check=False)
                out = result.stdout if result.returncode in (0, 1) else None
                if out is None:
                    failures.append(f"{' '.join(args)}: exit status {result.returncode}")
            else:
                out = run(args + ["--json", "--save", saved], status)
            if out is None:
                continue
            what = " ".join(args)
            exited = result.returncode if status is None else status
            try:
                report = json.loads(out)
            except json.JSONDecodeError as e:
                failures.append(f"{what}: not JSON: {e}")
                continue
            check(outputs, report, what)
            if os.path.exists(saved):
                with open(saved, encoding="utf-8") as f:
                    check(files, json.load(f), f"{what} --save")
            elif exited == 0:
                # A command saves only when it succeeds.
                failures.append(f"{what}: --save wrote nothing")

        for path in v1:
            with open(path, encoding="utf-8") as f:
                if files.is_valid(json.load(f)):
                    failures.append(f"{path}: a version 1 file passes as version 2")
        for path in sorted(glob.glob(os.path.join(DATA, "designs", "v2-*.tkd"))):
            with open(path, encoding="utf-8") as f:
                check(files, json.load(f), path)

    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"check_outputs: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
