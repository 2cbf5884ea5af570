import QtQuick

// `count` shimmer blocks of full width, stacked with `spacing` inside `padding`, while a list loads.
Column {
    id: root

    property int count: 10
    property real itemHeight: 50
    property real borderRadius: 0

    width: parent ? parent.width : 0

    Repeater {
        model: root.count
        delegate: ShimmerWidget {
            width: root.width - root.leftPadding - root.rightPadding
            height: root.itemHeight
            borderRadius: root.borderRadius
        }
    }
}
