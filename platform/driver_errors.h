// The error codes a byte link answers, 1 to 13 (0 is success). The link error
// table of the target layer gives each its text; the codes and their meanings
// are what a board driver reports and must not be renumbered.
#pragma once

#include <cstdint>

inline constexpr int kDrvCommunicationError = 1;
inline constexpr int kDrvReceiveTimeout = 2;
inline constexpr int kDrvTransmitTimeout = 3;
inline constexpr int kDrvNotStarted = 4;
inline constexpr int kDrvNotFound = 5;
inline constexpr int kDrvCannotConnect = 6;
inline constexpr int kDrvPciNoPort = 7;
inline constexpr int kDrvPciNotFound = 8;
inline constexpr int kDrvPciNoAccess = 9;
inline constexpr int kDrvPciNoConfig = 10;
inline constexpr int kDrvIsaBadPort = 11;
inline constexpr int kDrvLptNoEcp = 12;
inline constexpr int kDrvLptNotFound = 13;

// Port codes of the link settings: 1 to 8 serial ports COM1 to COM8.
inline constexpr uint32_t kPortIsa = 9;
inline constexpr uint32_t kPortPci = 10;
inline constexpr uint32_t kPortLpt = 11;
