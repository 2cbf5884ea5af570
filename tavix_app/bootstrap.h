#pragma once

#include <functional>

namespace tavix {

// Starts the application inside the engine: the module's entry calls it once.
void bootstrap();

// Runs the module's entry. The engine calls it from its event loop, where a throw would end the
// program: a failure is logged instead and the loop goes on.
void runEntry(const std::function<void()>& entry);

} // namespace tavix
