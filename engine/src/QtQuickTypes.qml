import QtQuick

// Loaded by the engine while the application module loads, so that Qt Quick's types are ready
// when the root view asks for them.
Item {}
