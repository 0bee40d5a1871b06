#include "engine/coroutine.h"

#include "engine/coroutine_link.h"
#include "engine/request.h"

#include <boost/context/fiber.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>
#include <exception>
#include <memory>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define VELDRAN_ASAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELDRAN_ASAN_FIBERS 1
#endif
#endif
#ifdef VELDRAN_ASAN_FIBERS
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace ctx = boost::context;

EngineCoroutineWords g_engineCoroutine;

namespace {

ctx::fiber g_engineFiber;  // where the engine continues
ctx::fiber g_windowFiber;  // where the window side continues
// The engine's entry until the first EngResume creates its fiber, so that a
// fiber is never made only to be dropped unstarted.
std::function<void()> g_engineEntry;
bool g_onFiber = false;  // control is on the engine's fiber
YieldHandler g_yieldHandler = nullptr;
// A call the engine asked to run on the window side's stack, and what it threw.
const std::function<void()>* g_pendingGuiCall = nullptr;
std::exception_ptr g_guiCallError;

// AddressSanitizer keeps its own picture of the stack in use; every switch
// between the two stacks is announced before it and confirmed after it, or
// it takes the other stack's frames for overflows. Without the sanitizer
// these do nothing.
struct StackBounds {
    const void* bottom = nullptr;
    std::size_t size = 0;
};
StackBounds g_engineStack;  // from the engine stack's allocation
StackBounds g_windowStack;  // learnt on each switch to the engine
void* g_windowFakeStack = nullptr;
void* g_engineFakeStack = nullptr;

// `kept` null: the stack being left is not coming back (the engine's end).
void AnnounceSwitch([[maybe_unused]] void** kept, [[maybe_unused]] const StackBounds& to) {
#ifdef VELDRAN_ASAN_FIBERS
    __sanitizer_start_switch_fiber(kept, to.bottom, to.size);
#endif
}

void ConfirmSwitch([[maybe_unused]] void* kept, [[maybe_unused]] StackBounds* from) {
#ifdef VELDRAN_ASAN_FIBERS
    __sanitizer_finish_switch_fiber(kept, from ? &from->bottom : nullptr, from ? &from->size : nullptr);
#endif
}

// Confirms on the engine's side, also when the switch back is the unwinding
// of a suspended engine that is being dropped.
struct EngineSideOfSwitch {
    ~EngineSideOfSwitch() { ConfirmSwitch(g_engineFakeStack, &g_windowStack); }
};

// The sanitizer's shadow of a stack's memory outlives the mapping: frames a
// dead fiber never returned from (its entry's, the context library's own) stay
// marked there, and a later mapping at the same addresses, the next engine's
// stack among them, would inherit those marks as out-of-scope locals. A stack
// is therefore made clean in the shadow when it is mapped and when it is
// given back.
void ClearStackShadow([[maybe_unused]] const ctx::stack_context& stack) {
#ifdef VELDRAN_ASAN_FIBERS
    __asan_unpoison_memory_region(static_cast<char*>(stack.sp) - stack.size, stack.size);
#endif
}

// The guarded engine stack, whose bounds are kept for the announcements.
class EngineStack {
public:
    ctx::stack_context allocate() {
        ctx::stack_context stack = inner_.allocate();
        ClearStackShadow(stack);
        g_engineStack = {static_cast<char*>(stack.sp) - stack.size, stack.size};
        return stack;
    }
    void deallocate(ctx::stack_context& stack) noexcept {
        ClearStackShadow(stack);
        inner_.deallocate(stack);
    }

private:
    ctx::protected_fixedsize_stack inner_{kEngineStackBytes};
};

ctx::fiber MakeEngineFiber(std::function<void()> entry) {
    return ctx::fiber(std::allocator_arg, EngineStack(), [entry = std::move(entry)](ctx::fiber&& window) mutable {
        ConfirmSwitch(nullptr, &g_windowStack);
        g_windowFiber = std::move(window);
        try {
            entry();
        } catch (const ctx::detail::forced_unwind&) {
            AnnounceSwitch(nullptr, g_windowStack);
            throw;
        }
        g_engineCoroutine.finished = true;
        g_engineCoroutine.active = 0;
        AnnounceSwitch(nullptr, g_windowStack);
        return std::move(g_windowFiber);
    });
}

// Switches from the window side to the engine until it yields, ends or is unwound.
void SwitchToEngine(ctx::fiber&& engine) {
    AnnounceSwitch(&g_windowFakeStack, g_engineStack);
    g_engineFiber = std::move(engine).resume();
    ConfirmSwitch(g_windowFakeStack, nullptr);
}

}  // namespace

void EngCreateCoroutine(std::function<void()> entry) {
    EngDestroyCoroutine();
    g_engineEntry = std::move(entry);
    g_engineCoroutine.started = true;
    g_engineCoroutine.finished = false;
    g_engineCoroutine.active = 0;
    g_engineKeyInput.state = 0;
}

void EngDestroyCoroutine() {
    // Destroying a suspended fiber unwinds its stack: a switch to the engine
    // and back.
    if (g_engineFiber) {
        ctx::fiber engine = std::move(g_engineFiber);
        AnnounceSwitch(&g_windowFakeStack, g_engineStack);
        engine = ctx::fiber();
        ConfirmSwitch(g_windowFakeStack, nullptr);
    }
    g_windowFiber = ctx::fiber();
    g_engineEntry = nullptr;
    g_pendingGuiCall = nullptr;
    g_engineCoroutine = EngineCoroutineWords{};
}

void EngResume() {
    if (g_engineCoroutine.active) {
        return;
    }
    if (g_engineEntry) {
        g_engineFiber = MakeEngineFiber(std::exchange(g_engineEntry, nullptr));
    }
    if (!g_engineFiber) {
        return;
    }
    for (;;) {
        g_engineCoroutine.active = 1;
        g_onFiber = true;
        SwitchToEngine(std::move(g_engineFiber));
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
        const EngineSideOfSwitch confirm;
        AnnounceSwitch(&g_engineFakeStack, g_windowStack);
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
