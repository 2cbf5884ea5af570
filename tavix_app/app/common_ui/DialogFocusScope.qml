import QtQuick

// The keyboard side of a modal dialog: while `active`, the focus is inside. It moves in when the
// scope becomes active (to its first Tab stop), Tab and Shift+Tab cycle through the stops inside,
// and a focus that lands outside (a click behind the barrier) is taken back. When the scope
// ends, the focus goes back where it was before, if that item is still shown. Tab past the
// last stop comes back at the first; Shift+Tab before the first, at the last.
FocusScope {
    id: scope

    property bool active: true
    // Whether it takes a focus that went outside back (a dialog under another one does not).
    property bool holdsFocus: active
    property Item returnFocusTo: null

    function holds(item) {
        for (let at = item; at; at = at.parent) {
            if (at === scope)
                return true
        }
        return false
    }
    // The Tab stops inside, in Tab order.
    function stops() {
        const found = []
        let at = scope.nextItemInFocusChain(true)
        while (at && holds(at) && found.indexOf(at) < 0) {
            found.push(at)
            at = at.nextItemInFocusChain(true)
        }
        return found
    }
    function takeFocus() {
        const inside = stops()
        if (inside.length > 0)
            inside[0].forceActiveFocus(Qt.TabFocusReason)
        else
            scope.forceActiveFocus(Qt.OtherFocusReason)
    }
    function takeLastFocus() {
        const inside = stops()
        if (inside.length > 0)
            inside[inside.length - 1].forceActiveFocus(Qt.BacktabFocusReason)
        else
            scope.forceActiveFocus(Qt.OtherFocusReason)
    }
    function begin() {
        const current = scope.Window.activeFocusItem
        if (!holds(current))
            returnFocusTo = current
        takeFocus()
        // What the dialog shows may only be laid out once its bindings have run.
        Qt.callLater(() => {
            if (scope && scope.active && stops().indexOf(scope.Window.activeFocusItem) < 0)
                scope.takeFocus()
        })
    }
    function end() {
        const back = returnFocusTo
        returnFocusTo = null
        const current = scope.Window.activeFocusItem
        // Unless the user has put the focus somewhere else meanwhile.
        if (back && back.visible && (!current || holds(current) || !current.visible))
            back.forceActiveFocus(Qt.OtherFocusReason)
    }

    onActiveChanged: active ? begin() : end()
    Component.onCompleted: if (active) begin()
    Component.onDestruction: end()

    // The last focused item inside: Shift+Tab from the first stop leaves toward the item before
    // it, and comes back in at the last stop; anything else that leaves comes back at the first.
    property Item lastInside: null

    Connections {
        target: scope.Window.window
        function onActiveFocusItemChanged() {
            const current = scope.Window.activeFocusItem
            if (scope.holds(current)) {
                scope.lastInside = current
                return
            }
            if (!scope.holdsFocus || !scope.visible)
                return
            const backwards = scope.lastInside !== null && current === scope.lastInside.nextItemInFocusChain(false)
            Qt.callLater(() => {
                if (!scope || !scope.holdsFocus || !scope.visible || scope.holds(scope.Window.activeFocusItem))
                    return
                if (backwards)
                    scope.takeLastFocus()
                else
                    scope.takeFocus()
            })
        }
    }
}
