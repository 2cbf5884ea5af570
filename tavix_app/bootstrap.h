#pragma once

namespace tavix {

// Starts the application inside the engine: the module's entry calls it once.
void bootstrap();

} // namespace tavix
