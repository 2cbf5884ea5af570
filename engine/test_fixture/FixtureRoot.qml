import QtQuick

Rectangle {
    objectName: "fixtureRoot"
    color: "#102030"
}
