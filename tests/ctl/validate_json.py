#!/usr/bin/env python3
"""Usage: validate_json.py SCHEMA... DOCUMENT

Exits 0 when DOCUMENT (JSON) is valid against every SCHEMA (JSON Schema),
else prints why and exits 1."""
import json
import sys

import jsonschema

with open(sys.argv[-1]) as f:
    document = json.load(f)
for path in sys.argv[1:-1]:
    with open(path) as f:
        schema = json.load(f)
    jsonschema.validators.validator_for(schema).check_schema(schema)
    try:
        jsonschema.validate(document, schema)
    except jsonschema.ValidationError as error:
        print(path + ": " + str(error))
        sys.exit(1)
