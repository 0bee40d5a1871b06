# A small program's DWARF 1 debug information, written by hand: the
# assembler computes every length, sibling, reference and line delta from
# the labels. One unit "prog.c" at 0x03E00100..0x03E00140 with a global
# function main (a parameter in a frame slot, a local in a nested block),
# a struct with a bit field, a pointer typedef, an int array and a global
# variable; its .line table, and the -XG source tables naming prog.c and
# an included header for parts of it.

        .text
        .globl  _start, _main
_start:
_main:  .fill   0x40, 1, 0
        .data
        .globl  _counter
_counter: .4byte 7
        .globl  _table
_table: .4byte 1, 2, 3

# Entries: a length (to the next entry), a tag, attributes.
        .section .debug,"",@progbits
unit:   .4byte  unit_end - unit
        .2byte  0x11                    # TAG_compile_unit
        .2byte  0x12                    # AT_sibling
        .4byte  unit_sibling
        .2byte  0x38                    # AT_name
        .asciz  "/home/src/prog.c"
        .2byte  0x258                   # AT_producer
        .asciz  "GNU C 2.95.2"
        .2byte  0x1b8                   # AT_comp_dir
        .asciz  "/home/src"
        .2byte  0x111                   # AT_low_pc
        .4byte  _main
        .2byte  0x121                   # AT_high_pc
        .4byte  _main + 0x40
        .2byte  0x106                   # AT_stmt_list
        .4byte  lines
unit_end:

point:  .4byte  point_end - point
        .2byte  0x13                    # TAG_structure_type
        .2byte  0x12
        .4byte  point_sibling
        .2byte  0x38
        .asciz  "point"
        .2byte  0xb6                    # AT_byte_size
        .4byte  8
point_end:
px:     .4byte  px_end - px
        .2byte  0x0d                    # TAG_member
        .2byte  0x38
        .asciz  "x"
        .2byte  0x55                    # AT_fund_type: int
        .2byte  7
        .2byte  0x23                    # AT_location: OP_CONST 0, OP_ADD
        .2byte  6
        .byte   4
        .4byte  0
        .byte   7
px_end:
pflag:  .4byte  pflag_end - pflag
        .2byte  0x0d
        .2byte  0x38
        .asciz  "flag"
        .2byte  0x55                    # unsigned int
        .2byte  9
        .2byte  0xc5                    # AT_bit_offset 28
        .2byte  28
        .2byte  0xd6                    # AT_bit_size 3
        .4byte  3
        .2byte  0x23
        .2byte  6
        .byte   4
        .4byte  4
        .byte   7
pflag_end:
        .4byte  4                       # the end of point's members
point_sibling:

ppoint: .4byte  ppoint_end - ppoint
        .2byte  0x16                    # TAG_typedef
        .2byte  0x38
        .asciz  "ppoint"
        .2byte  0x83                    # AT_mod_u_d_type: pointer to point
        .2byte  5
        .byte   1
        .4byte  point
ppoint_end:

ints:   .4byte  ints_end - ints
        .2byte  0x01                    # TAG_array_type
        .2byte  0xa3                    # AT_subscr_data: 0..2 of int
        .2byte  16
        .byte   0
        .2byte  7
        .4byte  0
        .4byte  2
        .byte   8
        .2byte  0x55
        .2byte  7
ints_end:

main:   .4byte  main_end - main
        .2byte  0x06                    # TAG_global_subroutine
        .2byte  0x12
        .4byte  main_sibling
        .2byte  0x38
        .asciz  "_main"
        .2byte  0x55
        .2byte  7
        .2byte  0x111
        .4byte  _main
        .2byte  0x121
        .4byte  _main + 0x40
main_end:
argc:   .4byte  argc_end - argc
        .2byte  0x05                    # TAG_formal_parameter in the frame at -4
        .2byte  0x38
        .asciz  "argc"
        .2byte  0x55
        .2byte  7
        .2byte  0x23
        .2byte  11
        .byte   2
        .4byte  3
        .byte   4
        .4byte  -4
        .byte   7
argc_end:
block:  .4byte  block_end - block
        .2byte  0x0b                    # TAG_lexical_block
        .2byte  0x12
        .4byte  block_sibling
        .2byte  0x111
        .4byte  _main + 0x10
        .2byte  0x121
        .4byte  _main + 0x30
block_end:
here:   .4byte  here_end - here
        .2byte  0x0c                    # TAG_local_variable of type ppoint
        .2byte  0x38
        .asciz  "here"
        .2byte  0x72
        .4byte  ppoint
        .2byte  0x23
        .2byte  11
        .byte   2
        .4byte  3
        .byte   4
        .4byte  -8
        .byte   7
here_end:
        .4byte  4
block_sibling:
        .4byte  4
main_sibling:

counter: .4byte counter_end - counter
        .2byte  0x07                    # TAG_global_variable
        .2byte  0x38
        .asciz  "_counter"
        .2byte  0x55
        .2byte  7
        .2byte  0x23
        .2byte  5
        .byte   3
        .4byte  _counter
counter_end:
table:  .4byte  table_end - table
        .2byte  0x07
        .2byte  0x38
        .asciz  "_table"
        .2byte  0x72
        .4byte  ints
        .2byte  0x23
        .2byte  5
        .byte   3
        .4byte  _table
table_end:
        .4byte  4
unit_sibling:

# The unit's line table: a length, the base address, then {line, position,
# address delta}; line 0 ends it.
        .section .line,"",@progbits
lines:  .4byte  lines_end - lines
        .4byte  _main
row0:   .4byte  3
        .2byte  0xffff
        .4byte  0
        .4byte  4
        .2byte  0xffff
        .4byte  0x10
row2:   .4byte  12
        .2byte  0xffff
        .4byte  0x14
        .4byte  5
        .2byte  0xffff
        .4byte  0x30
        .4byte  0
        .2byte  0xffff
        .4byte  0x40
lines_end:

# -XG source tables: the unit's header, then the file of each stretch of
# its line entries (row0 on prog.c, row2 on inc/prog.h); 0xFFFFFFFF ends it.
        .section .debug_srcinfo,"",@0x7000001e
        .4byte  lines
        .4byte  names
        .4byte  _main
        .4byte  _main + 0x40
        .4byte  0xffffffff
        .4byte  row0 - lines
        .4byte  name_prog - names
        .4byte  row2 - lines
        .4byte  name_header - names
        .4byte  0xffffffff

        .section .debug_sfnames,"",@0x7000001e
names:
name_prog:   .asciz "/home/src/prog.c"
name_header: .asciz "inc/prog.h"
