#include "tavix_app/qml_module.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

TEST(QmlModule, ImportsFromTheStaticLibrary)
{
    QQmlEngine engine;
    tavix::registerQmlModule(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tavix\nItem {}\n", QUrl(QStringLiteral("qrc:/test.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    std::unique_ptr<QObject> item(component.create());
    EXPECT_NE(item, nullptr);
}
