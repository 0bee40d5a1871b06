// Peripheral I/O access for the port commands and the I/O register viewer:
// one uncached board I/O access of the given width; errors are reported.
#pragma once

#include <cstdint>

uint8_t PortRead8(uint32_t address);
uint16_t PortRead16(uint32_t address);
uint32_t PortRead32(uint32_t address);
void PortWrite8(uint32_t address, uint8_t value);
void PortWrite16(uint32_t address, uint16_t value);
void PortWrite32(uint32_t address, uint32_t value);
// Eight bytes, done by the board as two word accesses.
void PortRead64(uint32_t address, uint8_t* buffer8);
void PortWrite64(uint32_t address, const uint8_t* buffer8);
