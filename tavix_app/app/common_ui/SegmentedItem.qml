import QtQml

// One segment of a SegmentedControlWidget.
QtObject {
    property string label
}
