#!/bin/sh
# Rebuilds dwarf1.elf from dwarf1.s with the host's GNU assembler and linker
# (32-bit little-endian ELF), then marks it as a V850 file (e_machine 87),
# which the debugger checks; it checks no ABI. Run from this folder.
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
as --32 -o "$tmp/dwarf1.o" dwarf1.s
ld -m elf_i386 --no-warn-rwx-segments -Ttext=0x03E00100 -Tdata=0x03E00200 -e _start -o dwarf1.elf "$tmp/dwarf1.o"
printf '\127\000' | dd of=dwarf1.elf bs=1 seek=18 conv=notrunc 2>/dev/null
