// I/O registers of the simulated V850E/MS1 board (CPU code 20).
//
// The preprocessor runs first: "#if", "#ifdef", "#ifndef", "#elif", "#else",
// "#endif" and "#define" on lines of their own. R850IZA1 and CPUID_0020 are
// predefined. In a preprocessor expression a leading 0 means octal (010 is
// 8); in the definitions below a number is decimal, or hexadecimal after 0x,
// and a leading 0 means nothing (010 is ten).
//
// "offset" numbers are ORed with the I/O base of the configuration file
// (BASE_PIO 3FFF000); "address" numbers are taken as written.

#define LIVE 1

#ifdef R850IZA1
$LIVE : "Live registers" = {
#if LIVE
    FRC : "Free-running counter" = {
        size long;
        offset 0x100;
        valid 0xFFFFFFFF, 0;
        read;
    } , {
        value (0-31) "Count" = put:[%08x], get:[H];
        help = "The instructions run so far plus the reads of the counter";
    };
    help = "Each read returns a value one higher than the last";
    LATCH : "Clear-on-read latch" = {
        size long;
        offset 0x104;
        valid 0xFFFFFFFF : NEVER, 0xFFFFFFFF;
        read; write;
    } , {
        flag (31) "Bit 31" = 0:"clear", 1:"set";
        flag (30) "Bit 30" = 0:"clear", 1:"set";
        flag (29) "Bit 29" = 0:"clear", 1:"set";
        flag (28) "Bit 28" = 0:"clear", 1:"set";
        flag (27) "Bit 27" = 0:"clear", 1:"set";
        flag (26) "Bit 26" = 0:"clear", 1:"set";
        flag (25) "Bit 25" = 0:"clear", 1:"set";
        flag (24) "Bit 24" = 0:"clear", 1:"set";
        flag (23) "Bit 23" = 0:"clear", 1:"set";
        flag (22) "Bit 22" = 0:"clear", 1:"set";
        flag (21) "Bit 21" = 0:"clear", 1:"set";
        flag (20) "Bit 20" = 0:"clear", 1:"set";
        flag (19) "Bit 19" = 0:"clear", 1:"set";
        flag (18) "Bit 18" = 0:"clear", 1:"set";
        flag (17) "Bit 17" = 0:"clear", 1:"set";
        flag (16) "Bit 16" = 0:"clear", 1:"set";
        flag (15) "Bit 15" = 0:"clear", 1:"set";
        flag (14) "Bit 14" = 0:"clear", 1:"set";
        flag (13) "Bit 13" = 0:"clear", 1:"set";
        flag (12) "Bit 12" = 0:"clear", 1:"set";
        flag (11) "Bit 11" = 0:"clear", 1:"set";
        flag (10) "Bit 10" = 0:"clear", 1:"set";
        flag (9) "Bit 9" = 0:"clear", 1:"set";
        flag (8) "Bit 8" = 0:"clear", 1:"set";
        flag (7) "Bit 7" = 0:"clear", 1:"set";
        flag (6) "Bit 6" = 0:"clear", 1:"set";
        flag (5) "Bit 5" = 0:"clear", 1:"set";
        flag (4) "Bit 4" = 0:"clear", 1:"set";
        flag (3) "Bit 3" = 0:"clear", 1:"set";
        flag (2) "Bit 2" = 0:"clear", 1:"set";
        flag (1) "Bit 1" = 0:"clear", 1:"set";
        flag (0) "Bit 0" = 0:"clear", 1:"set";
    };
    help = "Writes set bits; a read returns them and clears them.",
           "It is read only by RD or Read.";
#endif
};
help = "Registers with a side effect";

$STORE : "Plain storage" = {
    $CTRL : "Control registers" = {
        CTL0 : "Control register 0" = {
            size byte;
            offset 0x200;
            valid 0xFF, 0xFF;
            default 0x24;
        } , {
            flag : SELECT (0-1) "Mode" =
                title : "Operating mode", 0:"stop", 1:"slow", 2:"normal", 3:"fast";
            help = "How fast the unit runs";
            flag (2) "Enable" = 0:"off", 1:"on";
            value (4-7) "Divider" = put:[%d], get:[D:4-7];
            help = "Typed as the register's bits 4 to 7", "(D:4-7)";
        };
        CTL1 : "Control register 1, mirrored" = {
            size word;
            offset 0x210, 0x03FFF214;
            valid 0xFFFF, 0xFFFF;
        } , {
            value (0-7) "Low byte" = put:[%02x], get:[H];
            value (8-15) "High byte" = put:[%02x], get:[H];
            flag (15-12) "Top nibble" = title : "Upper four bits", "of the high byte",
                0:"zero", 15:"all ones";
        };
        help = "Written at both addresses, read from the second";
    };
    DATA0 : "Data register 0" = {
        size word;
        address 0x03FFF300;
        valid 0xFFFF, 0xFFFF;
    } , {
        value (0-15) "Data" = put:[%u], get:[D];
    };
#if CPUID_0020
    DATA1 : "Data register 1" = {
        size byte;
        address 0x03FFF304;
        valid 0xFF, 0x0F;
    } , {
        value (0-3) "Writable" = put:[%x];
        value (4-7) "Read only" = put:[%x];
    };
#else
    DATA1 : "Data register 1 (other CPU)" = { size byte; address 0x03FFF304; } , { };
#endif
};

%PANEL : "Text panel" = {
    "Name : " str(0,8) CR
    "Copy : " strd(1,8) CR
    "Short: " str(2,4) , "  Again: " str(3,4)
};
help = "Every text field shows one text kept by the debugger";
#else
#ifndef R850IZA1
This file describes the board of CPU code 20 only.
#endif
#endif
