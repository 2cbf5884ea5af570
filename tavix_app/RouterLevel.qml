import QtQuick
import QtQuick.Controls

// One level of the shown route chain: a shell's frame or the page. Layout and animation only:
// the router decides what is shown, and a level keeps its item while its key stays the same.
StackView {
    id: level

    property QtObject router
    property int depth: 0
    property string ownerChain: ""  // chain key of the level above; "" at the top
    property string shownKey: ""
    property var retired: []

    function sync() {
        if (!router)
            return
        const levels = router.levels
        if (depth > 0) {
            const above = levels[depth - 1]
            if (!above || above.chainKey !== ownerChain)
                return  // this level leaves with its frame
        }
        const data = levels[depth]
        if (!data)
            return
        if (currentItem && shownKey === data.key) {
            if (data.kind === "page")
                currentItem.parameters = data.parameters
            return
        }
        const item = create(data)
        shownKey = data.key
        const operation = data.immediate ? StackView.Immediate : StackView.Transition
        if (currentItem) {
            retired.push(currentItem)
            replace(currentItem, item, {}, operation)
        } else {
            push(item, {}, operation)
        }
        releaseRetired()
    }

    function create(data) {
        const item = Qt.createQmlObject("import Tavix\n" + data.component + " {}", level, "RouterLevel")
        item.shell = data.scope
        if (data.kind === "shell") {
            const inner = Qt.createQmlObject("import Tavix\nRouterLevel {}", item, "RouterLevel")
            inner.router = router
            inner.depth = depth + 1
            inner.ownerChain = data.chainKey
            item.navigator = inner
            inner.sync()
        } else {
            item.routePath = data.path
            item.parameters = data.parameters
        }
        return item
    }

    // Items leave once their transition is over; their scope ends after them.
    function releaseRetired() {
        if (busy)
            return
        for (const item of retired)
            item.destroy()
        retired = []
    }

    onBusyChanged: releaseRetired()

    Connections {
        target: level.router
        function onRouteChanged() { level.sync() }
    }

    Component.onCompleted: sync()
}
