"""The C++ table writers the net generators share: rows of doubles, face
lists of 1-based vertex numbers each ended by a 0, and integer maps."""


def emit_doubles(name, rows, width):
    print(f"constexpr double k{name}[{len(rows)}][{width}] = {{")
    for r in rows:
        print("    {" + ", ".join(f"{x:.17g}" if abs(x) > 1e-15 else "0.0" for x in r) + "},")
    print("};")


def emit_list(name, faces, ctype="uint16_t"):
    entries = []
    for f in faces:
        entries.extend(v + 1 for v in f)
        entries.append(0)
    print(f"constexpr {ctype} k{name}[{len(entries)}] = {{")
    for i in range(0, len(entries), 20):
        print("    " + ", ".join(str(e) for e in entries[i:i + 20]) + ",")
    print("};")


def emit_map(name, values):
    print(f"constexpr int16_t k{name}[{len(values)}] = {{")
    for i in range(0, len(values), 20):
        print("    " + ", ".join(str(e) for e in values[i:i + 20]) + ",")
    print("};")
