import QtQuick
import QtQuick.Controls.Basic

// One level of the shown route chain: a shell's frame or the page. Layout and animation only:
// the router decides what is shown, and a level keeps its item while its key stays the same.
StackView {
    id: level

    property QtObject router
    property int levelIndex: 0
    property string ownerChain: ""  // chain key of the level above; "" at the top
    property string shownKey: ""
    property bool active: true      // false once the frame holding this level has left
    property Item animating: null   // the item a running transition brings in
    property var retired: []

    function sync() {
        if (!router || !active)
            return
        const levels = router.levels
        if (levelIndex > 0) {
            const above = levels[levelIndex - 1]
            if (!above || above.chainKey !== ownerChain)
                return  // this level leaves with its frame
        }
        const data = levels[levelIndex]
        if (!data)
            return
        if (currentItem && shownKey === data.key) {
            if (data.kind === "page")
                currentItem.parameters = data.parameters
            return
        }
        const item = create(data)
        shownKey = data.key
        const old = currentItem
        // An item that shows a scope leaves at once: its stores end right after it.
        const animated = !data.immediate && !(old && old.shell)
        const operation = animated ? StackView.Transition : StackView.Immediate
        if (old)
            replace(old, item, {}, operation)
        else
            push(item, {}, operation)
        if (old)
            retire(old, animated)
        if (animated)
            animating = item
    }

    function deactivate() {
        active = false
        if (currentItem && currentItem.navigator)
            currentItem.navigator.deactivate()
    }

    // Pages declare `shell`, `routePath` and `parameters`; frames `shell` and `navigator`; either
    // may declare `root` for the application-wide values.
    function create(data) {
        const item = Qt.createQmlObject("import Tavix\n" + data.component + " {}", level, "RouterLevel")
        item.shell = data.scope
        if ("root" in item)
            item.root = router.rootScope
        if (data.kind === "shell") {
            const inner = Qt.createQmlObject("import Tavix\nRouterLevel {}", item, "RouterLevel")
            inner.router = router
            inner.levelIndex = levelIndex + 1
            inner.ownerChain = data.chainKey
            item.navigator = inner
            inner.sync()
        } else {
            item.routePath = data.path
            item.parameters = data.parameters
        }
        return item
    }

    // Items leave once no transition moves them.
    function retire(item, animated) {
        if (item.navigator)
            item.navigator.deactivate()
        if (busy && (animated || item === animating))
            retired.push(item)
        else
            release(item)
    }

    function releaseRetired() {
        if (busy)
            return
        animating = null
        for (const item of retired)
            release(item)
        retired = []
    }

    // A frame empties its levels before it goes: a view hands its pages their own size back when
    // it lets them go, and the pages must see that while their bindings can still run.
    function release(item) {
        if (item.navigator)
            item.navigator.releasePages()
        item.destroy()
    }

    function releasePages() {
        if (currentItem && currentItem.navigator)
            currentItem.navigator.releasePages()
        clear(StackView.Immediate)
    }

    onBusyChanged: releaseRetired()

    Connections {
        target: level.router
        function onRouteChanged() { level.sync() }
    }

    Component.onCompleted: sync()
}
