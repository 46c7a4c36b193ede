#pragma once

#include <exception>

namespace platform {

// The silent abort: a handler that refused an action (after showing its own
// message) throws it to end the action. The event dispatch swallows it; nothing
// reports it.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Runs an action of a button or control: a refusal (its message already shown)
// ends it quietly; any other error goes on to the caller's error handler.
template <class F>
void runIgnoringAbort(F&& action)
{
    try {
        action();
    } catch (const Abort&) {
    }
}

} // namespace platform
