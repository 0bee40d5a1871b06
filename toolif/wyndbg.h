/* The tool-interface library's side of the debugger: what a library named
 * libwyndbg.so, placed beside the debugger's program, exports and what it is
 * given. The debugger loads it at start (never from a search path or the
 * current directory), calls WynInit with the callback table below, tells it of
 * state changes through WynNtcStsChg and calls WynExit at the end. A library
 * runs with the debugger's rights: it is trusted like the program itself.
 *
 * All four entry points must be exported, WynGetImpLvl too (it is never
 * called). Every callback answers a result code (WYN_...); callbacks run on
 * the debugger's window side, from the library's own calls or from inside
 * WynNtcStsChg. 16-bit values are passed widened to 32 bits. */
#ifndef VELDRAN_WYNDBG_H
#define VELDRAN_WYNDBG_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The table's version; the debugger fills `size` and `version`, a library
 * checks them before it uses the table. */
#define WYN_TABLE_VERSION 1u

/* Sizes of the buffers the callbacks fill, NUL included. */
#define WYN_SYMBOL_NAME_BYTES 256u   /* AddressToSymbol's name */
#define WYN_FILE_NAME_BYTES 256u     /* AddressToLine's file */
#define WYN_FUNCTION_NAME_BYTES 100u /* AddressToLine's function */

/* Result codes. */
#define WYN_DONE 0x000u
#define WYN_WRITE_MEMORY_FAILED 0x200u
#define WYN_READ_MEMORY_FAILED 0x201u
#define WYN_NO_SUCH_REGISTER 0x300u
#define WYN_READ_REGISTER_FAILED 0x301u
#define WYN_WRITE_REGISTER_FAILED 0x302u
#define WYN_TARGET_RUNNING 0x402u
#define WYN_NO_SOURCE_POSITION 0x500u
#define WYN_NO_SUCH_SYMBOL 0x501u
#define WYN_NOT_SUPPORTED 0x1000u

/* Status codes of WynNtcStsChg. */
#define WYN_STATUS_RUNNING 4u
#define WYN_STATUS_STOPPED 104u
#define WYN_STATUS_LOADED 80u

/* Register numbers: 0 to 31 r0 to r31, 32 the PC, 0x100 + k system register
 * k (k 0 to 0x14). */
#define WYN_REGISTER_PC 32u
#define WYN_SYSTEM_REGISTER(k) (0x100u + (k))

typedef uint32_t (*WynPlainCallback)(void);

typedef struct ToolCallbackTable {
    uint32_t size;    /* sizeof(ToolCallbackTable) */
    uint32_t version; /* WYN_TABLE_VERSION */
    WynPlainCallback callback0;
    WynPlainCallback callback1;
    /* Stores 1 in *out. */
    uint32_t (*callback2)(uint32_t a, uint32_t b, uint32_t* out);
    /* Refused while the target runs. */
    uint32_t (*ReadMemory)(uint32_t address, uint32_t count, uint16_t* done, void* buffer);
    uint32_t (*WriteMemory)(uint32_t address, uint32_t count, const void* buffer, uint16_t* done);
    uint32_t (*ReadRegister)(uint32_t number, uint32_t* value);
    uint32_t (*WriteRegister)(uint32_t number, uint32_t value);
    uint32_t (*FindSymbol)(const char* name, uint32_t* address);
    /* name: WYN_SYMBOL_NAME_BYTES. */
    uint32_t (*AddressToSymbol)(uint32_t address, char* name, uint32_t* offset);
    uint32_t (*IsRunning)(uint16_t* flag);
    /* The code window shows the address's source line (also while running). */
    uint32_t (*ShowSource)(uint32_t address);
    uint32_t (*ShowCode)(uint32_t address);
    uint32_t (*ShowMemory)(uint32_t address);
    /* file: WYN_FILE_NAME_BYTES; function: WYN_FUNCTION_NAME_BYTES. */
    uint32_t (*AddressToLine)(uint32_t address, char* file, char* function, uint16_t* line);
    uint32_t (*Go)(void);
    uint32_t (*Trace)(void);
    /* Never refused. */
    uint32_t (*Stop)(void);
    WynPlainCallback callback17;
    /* Stores 0 in *flag. */
    uint32_t (*callback18)(uint16_t* flag);
    uint32_t (*SetBreak)(uint32_t address);
    uint32_t (*ClearBreak)(uint32_t address);
    WynPlainCallback callback21;
    /* Callbacks 22 to 42: WYN_NOT_SUPPORTED. */
    WynPlainCallback unsupported[21];
} ToolCallbackTable;

/* The entry points a library exports. */
int32_t WynInit(void* instance, uint32_t flags, const ToolCallbackTable* table); /* 0 accepts */
int32_t WynExit(void);
int32_t WynGetImpLvl(void);
int32_t WynNtcStsChg(uint32_t status);

#ifdef __cplusplus
}
#endif

#endif
