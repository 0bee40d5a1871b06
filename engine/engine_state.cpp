/*
 * Defines the engine's shared words and registers a routine that gives them their starting values
 * again, for a second engine start in one process. Each starting value stands twice, in the
 * definition and in FreshEngineWords, so a new or changed word needs both places to agree, or a
 * later start would differ from the first.
 */
#include "engine/command_cursor.h"
#include "engine/command_state.h"
#include "engine/console_words.h"
#include "engine/error_words.h"
#include "engine/line_buffer.h"
#include "engine/macro_switches.h"
#include "engine/number_words.h"
#include "engine/side_words.h"
#include "platform/fresh_words.h"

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
uint16_t g_editingLine = 0;
uint16_t g_askingQuestion = 0;
uint16_t g_promptChar = '>';
uint8_t g_statementRunning = 0;
uint8_t g_lastConsoleChar = 0;
uint16_t g_languageWord = 1;
uint8_t g_listing = 1;
uint8_t g_macroEcho = 1;
uint8_t g_printfMode = 0;

uint16_t g_runSetupAtExit = 0;
uint16_t g_pendingBreakCommand = 0;
uint16_t g_runRefresh = 0;

namespace {

void FreshEngineWords() {
    g_engineError = 0;
    g_lastError = 0;
    g_inputLine = {};
    g_commandBuffer = {};
    // The cursor may still point into a text that a caller gave it, so it returns to the buffer.
    g_commandCursor = g_commandBuffer.data();
    g_numberRadix = 16;
    g_unitLetter = 'B';
    g_helpTopic = 0;
    g_commandRunning = 0;
    g_readingCommand = 0;
    g_editingLine = 0;
    g_askingQuestion = 0;
    g_promptChar = '>';
    g_statementRunning = 0;
    g_lastConsoleChar = 0;
    g_languageWord = 1;
    g_listing = 1;
    g_macroEcho = 1;
    g_printfMode = 0;
    g_runSetupAtExit = 0;
    g_pendingBreakCommand = 0;
    g_runRefresh = 0;
}
// Exists for its initialiser, which registers the routine during static initialisation.
const bool kFreshAdded = AddFreshWords(FreshEngineWords);

}  // namespace

void EngSetRunSetupAtExit(uint16_t on) { g_runSetupAtExit = on; }
void EngSetPendingBreakCommand(uint16_t number) { g_pendingBreakCommand = number; }
void EngSetRunRefresh(uint16_t value) { g_runRefresh = value; }
