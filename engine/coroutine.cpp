#include "engine/coroutine.h"

#include "engine/coroutine_link.h"
#include "engine/request.h"

#include <boost/context/fiber.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>
#include <exception>
#include <memory>
#include <utility>

namespace ctx = boost::context;

EngineCoroutineWords g_engineCoroutine;

namespace {

ctx::fiber g_engineFiber;  // where the engine continues
ctx::fiber g_windowFiber;  // where the window side continues
bool g_onFiber = false;    // control is on the engine's fiber
YieldHandler g_yieldHandler = nullptr;
// A call the engine asked to run on the window side's stack, and what it threw.
const std::function<void()>* g_pendingGuiCall = nullptr;
std::exception_ptr g_guiCallError;

}  // namespace

void EngCreateCoroutine(std::function<void()> entry) {
    EngDestroyCoroutine();
    g_engineFiber = ctx::fiber(std::allocator_arg, ctx::protected_fixedsize_stack(kEngineStackBytes),
                               [entry = std::move(entry)](ctx::fiber&& window) mutable {
                                   g_windowFiber = std::move(window);
                                   entry();
                                   g_engineCoroutine.finished = true;
                                   g_engineCoroutine.active = 0;
                                   return std::move(g_windowFiber);
                               });
    g_engineCoroutine.started = true;
    g_engineCoroutine.finished = false;
    g_engineCoroutine.active = 0;
    g_engineKeyInput.state = 0;
}

void EngDestroyCoroutine() {
    // Destroying a suspended fiber unwinds its stack.
    g_engineFiber = ctx::fiber();
    g_windowFiber = ctx::fiber();
    g_pendingGuiCall = nullptr;
    g_engineCoroutine = EngineCoroutineWords{};
}

void EngResume() {
    if (!g_engineFiber || g_engineCoroutine.active) {
        return;
    }
    for (;;) {
        g_engineCoroutine.active = 1;
        g_onFiber = true;
        g_engineFiber = std::move(g_engineFiber).resume();
        g_onFiber = false;
        if (g_pendingGuiCall == nullptr || !g_engineFiber) {
            return;
        }
        try {
            (*g_pendingGuiCall)();
        } catch (...) {
            g_guiCallError = std::current_exception();
        }
        g_pendingGuiCall = nullptr;
    }
}

void EngYield() {
    if (!g_engineCoroutine.active) {
        return;
    }
    g_engineCoroutine.active = 0;
    if (g_onFiber) {
        g_windowFiber = std::move(g_windowFiber).resume();
        return;
    }
    if (g_yieldHandler) g_yieldHandler();
    g_engineCoroutine.active = 1;
}

bool EngIsActive() { return g_engineCoroutine.active != 0; }

void EngSetActive(bool active) { g_engineCoroutine.active = active ? 1 : 0; }

void EngSetYieldHandler(YieldHandler handler) { g_yieldHandler = handler; }

void EngCallOnGuiStack(const std::function<void()>& call) {
    // Outside the engine (a window-side call, or a forced excursion from code
    // that runs with the active flag cleared) a call on the engine's own
    // stack is as good as one on the window side's: the host needs no
    // particular stack for its services. Only an active engine must yield.
    if (!g_engineCoroutine.active || !g_onFiber) {
        call();
        return;
    }
    g_pendingGuiCall = &call;
    g_guiCallError = nullptr;
    EngYield();
    if (g_guiCallError) {
        std::rethrow_exception(std::exchange(g_guiCallError, nullptr));
    }
}
