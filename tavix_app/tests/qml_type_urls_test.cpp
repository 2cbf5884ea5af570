/*
 * Checks that QmlTypeUrls::find() maps a QML type to the address of its file by the whole name,
 * and returns an empty address for a prefix, the module's own name, an unknown type or an empty
 * string.
 */
#include "tavix_app/qml_type_urls.h"

#include <gtest/gtest.h>

using namespace tavix;

namespace {

TEST(QmlTypeUrls, NamesTheFileOfExactlyThatType)
{
    struct Case {
        QString type;
        QUrl expected;
    };
    const Case cases[] = {
        {QStringLiteral("SplashPage"), QUrl(QStringLiteral("qrc:/Tavix/app/splash_page/SplashPage.qml"))},
        {QStringLiteral("RouterLevel"), QUrl(QStringLiteral("qrc:/Tavix/RouterLevel.qml"))},
        {QStringLiteral("Splash"), {}},  // only the start of a type's name
        {QStringLiteral("Tavix"), {}},   // the module's own line
        {QStringLiteral("NoSuchPage"), {}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QmlTypeUrls::find(c.type), c.expected) << c.type.toStdString();
    }
}

}  // namespace
