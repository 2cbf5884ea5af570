#pragma once

namespace tavix {

class EnvConstants {
public:
    // A start-up step: writes the debug entry "EnvConstants initialized" under "FLAVOR".
    static void init();
};

}  // namespace tavix
