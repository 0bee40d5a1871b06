/*
 * Defines the single hook table, its entries null until installed.
 */
#include "codec/codec_hooks.h"

DisHooks g_disHooks;
