import QtQuick
import QtQuick.Templates as T

// Finds the window's layer of popups. Kept apart from the overlay host, which loads it only once
// a snack bar shows: the controls' modules then load when first needed, not at start.
Item {
    function popups() { return T.Overlay.overlay }
}
