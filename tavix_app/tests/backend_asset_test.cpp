/*
 * Checks how an asset path becomes an absolute address. A relative or rooted path is joined to the
 * origin of the API base, so the base's own path drops out while its port stays; an https address
 * passes unchanged, and the http and file ones give an empty string. The service reads its base
 * through a callback, and the store wraps a service and counts the base changes signalled to it.
 */
#include "tavix_app/app/logic/backend_asset_service.h"
#include "tavix_app/app/logic/backend_asset_store.h"

#include "domain/src/repositories/endpoint_connection_repository.h"

#include <gtest/gtest.h>

using namespace tavix;

namespace {

TEST(BackendAssetService, ResolvesAgainstTheBasesOrigin)
{
    struct Case {
        QString base, path, want;
    };
    const Case cases[] = {
        {"https://api.example/api", "media/logo.svg", "https://api.example/media/logo.svg"},
        {"https://api.example:8443/api/v1/", "media/logo.svg", "https://api.example:8443/media/logo.svg"},
        {"https://api.example/api", "/static/pay.png", "https://api.example/static/pay.png"},
        {"https://api.example/api", "https://cdn.example/a.png", "https://cdn.example/a.png"},
        {"https://api.example/api", "http://cdn.example/a.png", ""},
        {"https://api.example/api", "file:///etc/passwd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        BackendAssetService service([base = c.base]() { return base; });
        EXPECT_EQ(service.resolve(c.path), c.want);
    }
}

TEST(BackendAssetStore, ABaseChangeRaisesTheRevisionAndResolvesAgainstTheNewBase)
{
    QString base = QStringLiteral("https://one.example/api");
    ApiBaseChanges changes;
    // The callback captures base by reference, so the service sees the later assignment without
    // being rebuilt.
    BackendAssetStore store(std::make_shared<BackendAssetService>([&]() { return base; }), changes);
    EXPECT_EQ(store.resolve(QStringLiteral("media/a.svg")), QStringLiteral("https://one.example/media/a.svg"));

    base = QStringLiteral("https://two.example/api");
    // The base is assigned before the signal, so whoever resolves in response already reads the
    // new value.
    emit changes.changed(base);
    EXPECT_EQ(store.revision(), 1);
    EXPECT_EQ(store.resolve(QStringLiteral("media/a.svg")), QStringLiteral("https://two.example/media/a.svg"));

    // After dispose the same signal must leave the count at 1.
    store.dispose();
    emit changes.changed(base);
    EXPECT_EQ(store.revision(), 1);
}

}  // namespace
