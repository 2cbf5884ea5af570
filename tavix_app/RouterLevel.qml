import QtQuick

// One level of the shown route chain: a shell's frame or the page. Layout and animation only:
// the router decides what is shown, and a level keeps its item while its key stays the same.
// A new item fills the level and slides in from the right while the one it replaces slides out
// to the left (400 ms, out cubic); a level holds no more than those two.
FocusScope {
    id: level

    property QtObject router
    property int levelIndex: 0
    property string ownerChain: ""  // chain key of the level above; "" at the top
    property string shownKey: ""
    property bool active: true      // false once the frame holding this level has left
    property Item currentItem: null
    property Item leaving: null     // the item sliding out
    // True while items slide; the end-to-end driver waits for it.
    readonly property bool sliding: enterSlide.running || leaveSlide.running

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
        // An item that shows a scope leaves at once: its stores end right after it.
        const old = currentItem
        show(item, !data.immediate && !(old && old.shell))
    }

    function show(item, animated) {
        endSlide()
        const old = currentItem
        if (old && old.navigator)
            old.navigator.deactivate()
        item.width = Qt.binding(() => level.width)
        item.height = Qt.binding(() => level.height)
        currentItem = item
        item.focus = true
        if (!animated) {
            item.x = 0
            if (old)
                release(old)
            return
        }
        item.x = level.width
        enterSlide.target = item
        enterSlide.from = level.width
        enterSlide.start()
        if (old) {
            leaving = old
            leaveSlide.target = old
            leaveSlide.to = -level.width
            leaveSlide.start()
        }
    }

    // A slide still running ends where it was going.
    function endSlide() {
        enterSlide.complete()
        leaveSlide.complete()
        if (currentItem)
            currentItem.x = 0
        finishSlide()
    }

    function finishSlide() {
        if (sliding || !leaving)
            return
        const item = leaving
        leaving = null
        release(item)
    }

    function deactivate() {
        active = false
        if (currentItem && currentItem.navigator)
            currentItem.navigator.deactivate()
    }

    // An item made from its file's compiled form: nothing is compiled while the program runs.
    function make(url, parent) {
        const component = Qt.createComponent(url)
        if (component.status !== Component.Ready)
            throw new Error(component.errorString())
        const item = component.createObject(parent)
        if (!item)
            throw new Error(component.errorString())
        return item
    }

    // Pages declare `shell`, `routePath` and `parameters`; frames `shell` and `navigator`; either
    // may declare `root` for the application-wide values.
    function create(data) {
        const item = make(data.url, level)
        item.shell = data.scope
        if ("root" in item)
            item.root = router.rootScope
        if (data.kind === "shell") {
            const inner = make(Qt.resolvedUrl("RouterLevel.qml"), item)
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

    // An item leaves hidden, its frame's levels first.
    function release(item) {
        if (item.navigator) {
            item.navigator.deactivate()
            item.navigator.releasePages()
        }
        item.visible = false
        item.destroy()
    }

    function releasePages() {
        endSlide()
        if (currentItem) {
            const item = currentItem
            currentItem = null
            release(item)
        }
    }

    NumberAnimation {
        id: enterSlide
        property: "x"
        to: 0
        duration: 400
        easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: leaveSlide
        property: "x"
        from: 0
        duration: 400
        easing.type: Easing.OutCubic
    }

    onSlidingChanged: finishSlide()

    // Presses, moves and wheel turns wait until the items stand still.
    MouseArea {
        anchors.fill: parent
        z: 1
        visible: level.sliding
        acceptedButtons: Qt.AllButtons
        preventStealing: true
        onWheel: (wheel) => wheel.accepted = true
    }

    Connections {
        target: level.router
        function onRouteChanged() { level.sync() }
    }

    Component.onCompleted: sync()
}
