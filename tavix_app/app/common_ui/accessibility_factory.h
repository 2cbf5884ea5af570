#pragma once

namespace tavix {

// Puts our accessible interfaces in front of Qt Quick's for the kit's controls (their tap areas)
// and for text inputs (which may hide what is typed). Safe to call more than once.
void installAccessibilityFactory();

}  // namespace tavix
