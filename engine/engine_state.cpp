#include "engine/engine.h"

int16_t g_engineError = 0;
int16_t g_lastError = 0;
LineBuffer g_inputLine{};
LineBuffer g_commandBuffer{};
char* g_commandCursor = g_commandBuffer.data();
uint16_t g_numberRadix = 16;
uint16_t g_unitLetter = 'B';
uint16_t g_helpTopic = 0;
uint16_t g_commandRunning = 0;
uint16_t g_readingCommand = 0;
uint16_t g_promptChar = '>';
uint8_t g_statementRunning = 0;
uint8_t g_lastConsoleChar = 0;
uint16_t g_languageWord = 1;
uint8_t g_listing = 1;
uint8_t g_macroEcho = 1;
uint8_t g_printfMode = 0;
