// Creates 100 VpnServerItemWidget rows and draws their first frame, against the same rows written
// inline (same rectangles, images, texts, handlers and overlays) and against bare Rectangle+Text
// rows, alternating in one run; prints the medians' ratios.
// Usage: bench_ui_kit_rows [rounds, default 30] [--only=kit|inline|bare] (other options starting
// with '-' are ignored). --only runs one variant, for a profiler to see it alone; no ratio then.
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/qml_module.h"
#include "tavix_app/resources/app_platform_config.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The moduli spread the row states over the 100 rows: 34 are VIP, 20 favourite and 15 disabled.
// Row 0 is all three at once, and row 1 alone has a visible border. The inline rows repeat the
// same moduli; change one set without the other and the two variants no longer draw the same
// picture.
const char* const kitRows = R"(
import QtQuick
import Tavix
Column {
    width: 400
    Repeater {
        model: 100
        VpnServerItemWidget {
            required property int index
            width: 400
            flagCode: ["de", "gb", "us", "fr"][index % 4]
            title: "Server " + index
            level: index % 4
            isVip: index % 3 === 0
            isFavourite: index % 5 === 0
            isDisabled: index % 7 === 0
            borderColor: index === 1 ? "#FF3D83FF" : "transparent"
        }
    }
}
)";

// The same items, written out in one file.
const char* const inlineRows = R"(
import QtQuick
import Tavix
Column {
    width: 400
    Repeater {
        model: 100
        Item {
            id: row
            required property int index
            readonly property bool disabled: index % 7 === 0
            readonly property int level: index % 4
            width: 400
            height: 54
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: "#FF141624"
                border.width: 1
                border.color: row.index === 1 ? "#FF3D83FF" : "transparent"
            }
            Item {
                anchors.fill: parent
                HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
                TapHandler { enabled: !row.disabled }
                Rectangle { anchors.fill: parent; radius: 14; visible: hover.hovered; color: UIThemes.hoverColor }
            }
            Image {
                x: 12.5
                y: 13
                width: 28
                height: 28
                sourceSize: Qt.size(28, 28)
                source: AssetWidget.flagSource(["de", "gb", "us", "fr"][row.index % 4])
            }
            Text {
                x: 50.5
                anchors.verticalCenter: parent.verticalCenter
                width: 200
                text: "Server " + row.index
                font: UIThemes.headline12Medium.font
                color: Qt.tint(UIThemes.colorWhite, "transparent")
                elide: Text.ElideRight
            }
            Row {
                x: 290
                anchors.verticalCenter: parent.verticalCenter
                spacing: 16
                Image {
                    visible: row.index % 3 === 0
                    width: 20
                    height: visible ? 20 : 0
                    sourceSize.width: 20
                    source: visible ? "qrc:/assets/images/private_vpn.png" : ""
                }
                Image {
                    width: 15
                    height: 15
                    sourceSize: Qt.size(15, 15)
                    source: AssetWidget.iconSource(["assets/icons/low_vpn_connection.svg", "assets/icons/medium_vpn_connection.svg",
                                                    "assets/icons/high_vpn_connection.svg", "assets/icons/high_vpn_connection.svg"][row.level],
                                                   row.level === 3 ? "#FF363656" : "transparent")
                }
            }
            Image {
                x: 360
                anchors.verticalCenter: parent.verticalCenter
                height: 17
                sourceSize.height: 17
                source: AssetWidget.iconSource(row.index % 5 === 0 ? "assets/desktop_icons/red_heart.svg" : "assets/desktop_icons/heart.svg")
                MouseArea { anchors.fill: parent }
            }
            Rectangle {
                anchors.fill: parent
                visible: row.disabled
                radius: 14
                color: Qt.rgba(0.08, 0.09, 0.14, 0.6)
                MouseArea { anchors.fill: parent; enabled: row.disabled }
            }
        }
    }
}
)";

// The floor of the comparison: one rectangle and one text per row, with no import of the Tavix
// module, no images and no input handlers. Width, height and row count match the inline rows.
const char* const bareRows = R"(
import QtQuick
Column {
    width: 400
    Repeater {
        model: 100
        Rectangle {
            required property int index
            width: 400
            height: 54
            color: "#FF141624"
            Text { x: 50; y: 18; text: "Server " + parent.index; color: "white" }
        }
    }
}
)";

// The component is kept for the whole run, so its QML is compiled once and the samples measure
// creating objects, not parsing. It sits behind a unique_ptr because a QQmlComponent cannot be
// moved, while a Variant has to move into the vector.
struct Variant {
    const char* name;
    std::unique_ptr<QQmlComponent> component;
    std::vector<double> samples;
};

// Takes the values by copy, so sorting leaves the caller's samples in their order. An even count
// averages the two middle values: {4, 1, 3, 2} sorts to 1, 2, 3, 4, `mid` is 2 and the result is
// (2 + 3) / 2 = 2.5. At least one value is required, since `mid - 1` would wrap around on an empty
// vector.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// One sample: the clock covers creating the 100 rows, putting them into the scene and rendering a
// frame. It is read before the teardown, so destroying the rows is not counted.
double createAndDraw(QQmlComponent& component, QQuickWindow& window)
{
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QObject> object(component.create());
    auto* item = qobject_cast<QQuickItem*>(object.get());
    // Null both when creation failed and when the root object is not a visual item. The program
    // ends here, since a ratio with one variant absent would mean nothing.
    if (item == nullptr) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        std::exit(1);
    }
    item->setParentItem(window.contentItem());
    window.grabWindow();  // renders the frame synchronously
    const double ms = clock.nsecsElapsed() / 1e6;
    // The rows leave the scene before they are deleted, and events queued by the teardown are
    // handled here, so that they do not run inside the next sample.
    item->setParentItem(nullptr);
    object.reset();
    QCoreApplication::processEvents();
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    // Read by QGuiApplication as it is constructed, so setting it later would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int rounds = 30;
    const char* only = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-') {
            // Zero, negative and non-numeric arguments all end up as 1 round, which keeps
            // `samples` non-empty for the median.
            rounds = std::max(1, std::atoi(argv[i]));
        } else if (std::strncmp(argv[i], "--only=", 7) == 0) {
            // Skips the 7 characters of "--only=", so "--only=kit" leaves "kit". The pointer goes
            // into argv, which stays valid for the whole of main.
            only = argv[i] + 7;
        }
    }
    tavix::AppPlatformConfig::init();
    tavix::LocalizationScope::instance().load(QLocale(QStringLiteral("en")));

    QQmlEngine engine;
    tavix::registerQmlModule(engine);
    QQuickWindow window;
    // Tall enough for all rows at once: 100 inline or bare rows of 54 pixels come to 5400. Rows
    // beyond the window's edge would be created but not seen in the frame.
    window.resize(420, 5600);
    window.show();

    std::vector<Variant> variants;
    // The order kit, inline, bare matters: the medians at the end are picked by position.
    for (const auto& [name, source] : {std::pair{"kit", kitRows}, std::pair{"inline", inlineRows}, std::pair{"bare", bareRows}}) {
        if (only != nullptr && std::strcmp(only, name) != 0) {
            continue;
        }
        Variant variant{name, std::make_unique<QQmlComponent>(&engine), {}};
        // Each variant gets its own URL, such as qrc:/bench_kit.qml, so error messages name the
        // variant they come from.
        variant.component->setData(source, QUrl(QStringLiteral("qrc:/bench_%1.qml").arg(QLatin1String(name))));
        createAndDraw(*variant.component, window);  // warm up: types compiled, pictures cached
        variants.push_back(std::move(variant));
    }
    // Each round takes one sample of each variant, so a drift in machine speed is shared between
    // them.
    for (int round = 0; round < rounds; ++round) {
        for (Variant& variant : variants) {
            variant.samples.push_back(createAndDraw(*variant.component, window));
        }
    }
    // A single variant has to return here: the code below reads positions 0, 1 and 2, which exist
    // only when no filter was given.
    if (only != nullptr) {
        // An unknown name matched nothing in the loop above, so there is no first element to read.
        if (variants.empty()) {
            std::fprintf(stderr, "no variant named %s\n", only);
            return 1;
        }
        std::printf("100 rows, median of %d rounds: %s %.2f ms\n", rounds, only, median(variants[0].samples));
        return 0;
    }
    const double kit = median(variants[0].samples);
    const double inlined = median(variants[1].samples);
    const double bare = median(variants[2].samples);
    std::printf("100 rows, median of %d rounds: kit %.2f ms, inline %.2f ms, bare %.2f ms\n", rounds, kit, inlined, bare);
    // For example kit 12 ms, inline 10 ms and bare 4 ms print 1.20 and 3.00. Neither number
    // changes the exit code.
    std::printf("RESULT ui_kit_rows: kit/inline = %.2f (goal <= 1.5); kit/bare = %.2f (for information)\n",
                kit / inlined, kit / bare);
    return 0;
}
