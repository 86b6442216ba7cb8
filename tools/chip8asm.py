#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

"""A small CHIP-8 assembler for the project's own programs.

Usage: chip8asm.py SOURCE.asm OUTPUT.ch8

Syntax, one statement per line, ';' starts a comment:
    label:                      a name for the current address (programs start at 0x200)
    NAME = expression           a constant
    db expr, expr, ...          raw bytes
    dw expr, ...                raw big-endian words
    CLS | RET | JP addr | JP V0, addr | CALL addr
    SE/SNE Vx, byte|Vy | LD Vx, byte|Vy|DT|K|[I] | LD I, addr | LD DT|ST|F|B|[I], Vx
    ADD Vx, byte|Vy | ADD I, Vx | OR/AND/XOR/SUB/SUBN Vx, Vy | SHR/SHL Vx
    RND Vx, byte | DRW Vx, Vy, n | SKP/SKNP Vx
Expressions: decimal, 0x.., 0b.. numbers, names, '+' and '-'.
"""

import re
import sys

ORIGIN = 0x200


class AsmError(Exception):
    pass


def register(token):
    match = re.fullmatch(r"[vV]([0-9a-fA-F])", token)
    return int(match.group(1), 16) if match else None


def evaluate(expression, symbols, final):
    """Evaluates a sum of numbers and names; unknown names are 0 until the final pass."""
    tokens = re.findall(r"[+-]|[^\s+-]+", expression)
    if not tokens:
        raise AsmError("missing value")
    total, sign, expect_value = 0, 1, True
    for token in tokens:
        if token in "+-":
            if expect_value:
                sign = -sign if token == "-" else sign
                continue
            sign, expect_value = (1 if token == "+" else -1), True
            continue
        if not expect_value:
            raise AsmError(f"unexpected '{token}'")
        if re.fullmatch(r"0[xX][0-9a-fA-F]+|0[bB][01]+|[0-9]+", token):
            value = int(token, 0)
        elif re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", token):
            if token in symbols:
                value = symbols[token]
            elif final:
                raise AsmError(f"unknown name '{token}'")
            else:
                value = 0
        else:
            raise AsmError(f"bad value '{token}'")
        total += sign * value
        sign, expect_value = 1, False
    if expect_value:
        raise AsmError("expression ends with an operator")
    return total


def ranged(value, bits, what):
    if not 0 <= value < (1 << bits):
        raise AsmError(f"{what} {value:#x} does not fit in {bits} bits")
    return value


def encode(mnemonic, operands, symbols, final):
    """Returns the instruction word for one statement."""
    ops = operands
    regs = [register(op) for op in ops]
    upper = [op.upper() for op in ops]

    def value(index, bits, what):
        return ranged(evaluate(ops[index], symbols, final), bits, what)

    def need(count):
        if len(ops) != count:
            raise AsmError(f"{mnemonic} takes {count} operand(s)")

    def xy(base):
        need(2)
        if regs[0] is None or regs[1] is None:
            raise AsmError(f"{mnemonic} needs two registers")
        return base | regs[0] << 8 | regs[1] << 4

    if mnemonic == "CLS":
        need(0)
        return 0x00E0
    if mnemonic == "RET":
        need(0)
        return 0x00EE
    if mnemonic == "JP":
        if len(ops) == 2 and upper[0] == "V0":
            return 0xB000 | value(1, 12, "address")
        need(1)
        return 0x1000 | value(0, 12, "address")
    if mnemonic == "CALL":
        need(1)
        return 0x2000 | value(0, 12, "address")
    if mnemonic in ("SE", "SNE"):
        need(2)
        if regs[0] is None:
            raise AsmError(f"{mnemonic} needs a register first")
        if regs[1] is not None:
            return (0x5000 if mnemonic == "SE" else 0x9000) | regs[0] << 8 | regs[1] << 4
        return (0x3000 if mnemonic == "SE" else 0x4000) | regs[0] << 8 | value(1, 8, "byte")
    if mnemonic == "LD":
        need(2)
        x, y = regs
        if upper[0] == "I":
            return 0xA000 | value(1, 12, "address")
        if x is not None:
            if y is not None:
                return 0x8000 | x << 8 | y << 4
            special = {"DT": 0xF007, "K": 0xF00A, "[I]": 0xF065}
            if upper[1] in special:
                return special[upper[1]] | x << 8
            return 0x6000 | x << 8 | value(1, 8, "byte")
        special = {"DT": 0xF015, "ST": 0xF018, "F": 0xF029, "B": 0xF033, "[I]": 0xF055}
        if upper[0] in special and y is not None:
            return special[upper[0]] | y << 8
        raise AsmError("unknown LD form")
    if mnemonic == "ADD":
        need(2)
        if upper[0] == "I" and regs[1] is not None:
            return 0xF01E | regs[1] << 8
        if regs[0] is None:
            raise AsmError("ADD needs a register first")
        if regs[1] is not None:
            return 0x8004 | regs[0] << 8 | regs[1] << 4
        return 0x7000 | regs[0] << 8 | value(1, 8, "byte")
    alu = {"OR": 0x8001, "AND": 0x8002, "XOR": 0x8003, "SUB": 0x8005, "SUBN": 0x8007}
    if mnemonic in alu:
        return xy(alu[mnemonic])
    if mnemonic in ("SHR", "SHL"):
        if len(ops) not in (1, 2) or regs[0] is None:
            raise AsmError(f"{mnemonic} needs a register")
        y = regs[1] if len(ops) == 2 and regs[1] is not None else 0
        return (0x8006 if mnemonic == "SHR" else 0x800E) | regs[0] << 8 | y << 4
    if mnemonic == "RND":
        need(2)
        if regs[0] is None:
            raise AsmError("RND needs a register first")
        return 0xC000 | regs[0] << 8 | value(1, 8, "byte")
    if mnemonic == "DRW":
        need(3)
        if regs[0] is None or regs[1] is None:
            raise AsmError("DRW needs two registers")
        return 0xD000 | regs[0] << 8 | regs[1] << 4 | value(2, 4, "height")
    if mnemonic in ("SKP", "SKNP"):
        need(1)
        if regs[0] is None:
            raise AsmError(f"{mnemonic} needs a register")
        return (0xE09E if mnemonic == "SKP" else 0xE0A1) | regs[0] << 8
    raise AsmError(f"unknown instruction '{mnemonic}'")


def assemble(lines):
    symbols = {}
    output = bytearray()
    for final in (False, True):
        output = bytearray()
        for number, raw in enumerate(lines, 1):
            line = raw.split(";", 1)[0].strip()
            try:
                while True:
                    match = re.match(r"([A-Za-z_][A-Za-z0-9_]*):\s*(.*)", line)
                    if not match:
                        break
                    label, line = match.groups()
                    address = ORIGIN + len(output)
                    if not final and label in symbols:
                        raise AsmError(f"'{label}' defined twice")
                    symbols[label] = address
                if not line:
                    continue
                match = re.fullmatch(r"([A-Za-z_][A-Za-z0-9_]*)\s*=\s*(.+)", line)
                if match:
                    symbols[match.group(1)] = evaluate(match.group(2), symbols, final)
                    continue
                parts = line.split(None, 1)
                mnemonic = parts[0].upper()
                operands = [op.strip() for op in parts[1].split(",")] if len(parts) > 1 else []
                if mnemonic == "DB":
                    for op in operands:
                        output.append(ranged(evaluate(op, symbols, final), 8, "byte"))
                elif mnemonic == "DW":
                    for op in operands:
                        output += ranged(evaluate(op, symbols, final), 16, "word").to_bytes(2, "big")
                else:
                    output += encode(mnemonic, operands, symbols, final).to_bytes(2, "big")
            except AsmError as error:
                raise AsmError(f"line {number}: {error}: {raw.strip()}") from None
    if len(output) > 0xE00 - 1:
        raise AsmError(f"program of {len(output)} bytes does not fit in memory")
    return bytes(output)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as source:
        lines = source.read().splitlines()
    try:
        program = assemble(lines)
    except AsmError as error:
        print(f"{argv[1]}: {error}", file=sys.stderr)
        return 1
    with open(argv[2], "wb") as out:
        out.write(program)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
