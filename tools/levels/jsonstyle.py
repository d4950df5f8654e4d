"""The layout of the JSON files we write and edit by hand alike: a value whose text (its key
included, the indent not) fits in 100 characters stays on one line, anything longer opens with
two spaces per level. Short rect and field blocks then read at a glance, deep ones as well as
shallow ones, and a diff shows the one value that changed."""
import json

WIDTH = 100


def _flat(value):
    return json.dumps(value, ensure_ascii=False)


def _dump(value, indent, lead):
    """`value` written at `indent`, its first line already holding `lead` characters of key."""
    flat = _flat(value)
    if lead + len(flat) <= WIDTH or not isinstance(value, (dict, list)) or not value:
        return flat
    pad, inner = " " * indent, " " * (indent + 2)
    if isinstance(value, dict):
        items = []
        for k, v in value.items():
            key = _flat(k) + ": "
            items.append(inner + key + _dump(v, indent + 2, len(key) + 1))
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    return "[\n" + ",\n".join(inner + _dump(v, indent + 2, 1) for v in value) + "\n" + pad + "]"


def dumps(value):
    return _dump(value, 0, 0) + "\n"


def write(path, value):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(dumps(value))
