// A 100-server list reply with its countries: parsed, read by the item-array mapping with the
// server model's reader and mapped by the VPN data source into a page of servers, against
// QJsonDocument::fromJson of the same bytes, in one run. Prints the ratio.
#include "data/src/repositories/source/remote/client/base/base_success_response_mapper.h"
#include "data/src/repositories/source/remote/vpn_remote_data_source.h"
#include "data/src/repositories/source/remote/vpn_remote_service.h"

#include "decoding_ratio.h"
#include "shared/log/log.h"
#include "shared/testing/support/async_test.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int servers = 100;
constexpr int iterations = 2000;

QByteArray listReply()
{
    QJsonArray items;
    for (int i = 1; i <= servers; ++i) {
        // The remainder gives 20 distinct countries shared by the 100 servers: server 19 gets id
        // 20, server 20 gets id 1 and server 25 gets id 6. The server's country_id below uses the
        // same expression and must keep matching this id.
        const QJsonObject country{{"_id", i % 20 + 1},         {"_created", "2024-01-01T00:00:00"},
                                  {"_updated", "2024-06-01T00:00:00"}, {"iso_name", "de"},
                                  {"name", QStringLiteral("Country %1").arg(i % 20)}, {"name_en", "Germany"},
                                  {"name_ru", QStringLiteral("Германия")}, {"iso_name_3", "deu"},
                                  {"with_vpn", true}};
        // In the ip value the division by 250 gives 0 for all 100 servers and the remainder equals
        // the index; an index of 250 would give 1 and 0.
        items.append(QJsonObject{{"_id", i},
                                 {"_created", "2024-01-01T00:00:00"},
                                 {"_updated", "2024-06-01T00:00:00"},
                                 {"active", true},
                                 {"country_id", i % 20 + 1},
                                 {"domain", QStringLiteral("node-%1.tavix.test").arg(i)},
                                 {"ip", QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250)},
                                 {"desc", QStringLiteral("Frankfurt %1").arg(i)},
                                 {"_country", country},
                                 {"active_clients", i * 3},
                                 {"max_clients", 500},
                                 {"proto", 1},
                                 {"bandwidth_limit", 0},
                                 {"for_free_use", i % 2 == 0},
                                 {"private", false},
                                 {"is_favorite", i % 7 == 0},
                                 {"private_in_usage", false},
                                 {"alive", true},
                                 {"app_state", true},
                                 {"active_sessions", i},
                                 {"connect_info", "vless"},
                                 {"last_alive_date", "2024-06-01T00:00:00"},
                                 {"deploy_date", "2024-01-01T00:00:00"},
                                 {"deploy_succeeded", true},
                                 {"deploy_manual", false},
                                 {"provider", "hetzner"},
                                 {"hosting", "fsn1"},
                                 {"disk_usage_percent", 42.5},
                                 {"server_group_id", 3}});
    }
    // The total equals the page size and the page is 1, so the metadata describes a complete list
    // with no further pages.
    const QJsonObject reply{{"_items", items}, {"_meta", QJsonObject{{"max_results", servers}, {"page", 1}, {"total", servers}}}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// The API service's part of the road without the network: the body parsed as the HTTP client
// parses it, then the REST client's item-array mapping with the server reader.
class BytesVpnApi final : public tavix::VPNApiService {
public:
    // The base gets a null pointer because the override below answers from the stored bytes and
    // makes no request.
    explicit BytesVpnApi(QByteArray bytes) : VPNApiService(nullptr), m_bytes(std::move(bytes)) {}

    // Ignores the query and never suspends: parsing and mapping both happen inside the call.
    // Parsing starts again from the raw bytes each time, so its cost counts in every iteration.
    QCoro::Task<tavix::ItemArrayResponse<tavix::ServerData>> fetchVPNServers(tavix::QueryMap) override
    {
        const QJsonValue body = tavix::JsonReader::parseValue(m_bytes);
        co_return tavix::BaseSuccessResponseMapper::fromType(tavix::SuccessResponseMapperType::itemArray)
            ->map<tavix::ItemArrayResponse<tavix::ServerData>>(body, m_decoder);
    }

private:
    QByteArray m_bytes;
    // Built once and reused for each call, so constructing the decoder adds nothing per iteration.
    tavix::Decoder<tavix::ServerData> m_decoder{&tavix::ServerData::fromJson};
};

// Takes the source by reference, so the caller must keep it alive until the task ends; main does
// this by awaiting the task inside its lambda.
QCoro::Task<qint64> decodeAll(tavix::VPNRemoteDataSource& source, int count)
{
    qint64 sum = 0;
    for (int i = 0; i < count; ++i) {
        auto call = source.fetchVPNServers({});
        const tavix::Either<tavix::PaginationModel<tavix::ServerModel>> page = co_await std::move(call);
        // A failed result adds 0, so the sum falls short of count times 100 when a page is
        // missing; two good pages of 100 give 200.
        sum += page ? page->items.size() : 0;
    }
    co_return sum;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    tavix::Log::setEnabled(false);

    const QByteArray bytes = listReply();
    tavix::VPNRemoteDataSource source(std::make_shared<BytesVpnApi>(bytes));
    // The lambda blocks until the requested number of pages is decoded and hands back the server
    // total.
    return DecodingRatio::run("reply_decoding", "list reply into a page of servers", bytes, servers, iterations,
                              [&](int count) { return tavix::testing::await(decodeAll(source, count)); });
}
