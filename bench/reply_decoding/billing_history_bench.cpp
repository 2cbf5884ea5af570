// A 1,000-invoice "/billing" reply: parsed, read by the item-list mapping with the invoice model's
// reader and mapped by the billing data source into a page of invoices, against
// QJsonDocument::fromJson of the same bytes, in one run. Prints the ratio.
#include "data/src/repositories/source/remote/client/base/base_success_response_mapper.h"
#include "feature_universal/src/data/remote/universal_billing_remote_data_source.h"
#include "feature_universal/src/data/remote/universal_billing_remote_service.h"

#include "decoding_ratio.h"
#include "shared/log/log.h"
#include "shared/testing/support/async_test.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int invoices = 1000;
constexpr int iterations = 200;

QByteArray historyReply()
{
    QJsonArray items;
    for (int i = 1; i <= invoices; ++i) {
        const bool plan = i % 3 == 0;
        QJsonObject invoice{{"_id", i},
                            {"_created", "2024-01-01T00:00:00"},
                            {"_updated", "2024-06-01T00:00:00"},
                            {"price", 3.99 * (i % 12 + 1)},
                            {"currency", "EUR"},
                            {"state", 2},
                            {"pay_method", 0},
                            {"pay_method_str", "card"},
                            {"paid_date", "2024-06-01T00:00:00"},
                            {"external_id", QStringLiteral("ext-%1").arg(i)},
                            {"promocode", ""},
                            {"coupon_code", i % 5 == 0 ? "WELCOME10" : ""},
                            {"discount", i % 5 == 0 ? 10 : 0},
                            {"plan_id", plan ? i % 9 + 1 : 0},
                            {"plan_type", plan ? 2 : 0},
                            {"user_id", 7},
                            {"balance_id", 7},
                            {"ip_of_create", "203.0.113.7"},
                            {"ip_of_confirm", "203.0.113.7"},
                            {"close_date", "2024-06-01T00:00:00"},
                            {"file_name", ""},
                            {"pay_link", ""},
                            {"uuid", QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'))}};
        if (plan) {
            invoice.insert("add_data", QJsonObject{{"expire_date_after", "2025-06-01T00:00:00"}});
        }
        items.append(invoice);
    }
    const QJsonObject reply{{"_items", items}, {"_meta", QJsonObject{{"max_results", invoices}, {"page", 1}, {"total", invoices}}}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// The request layer without the network: the body parsed as the HTTP client parses it, then the
// REST client's item-list mapping with the invoice reader.
class BytesBillingService final : public tavix::UniversalBillingRemoteService {
public:
    explicit BytesBillingService(QByteArray bytes) : UniversalBillingRemoteService(nullptr), m_bytes(std::move(bytes)) {}

    QCoro::Task<tavix::ItemArrayResponse<tavix::BillingInfoData>> fetchBillingInfo(tavix::QueryMap) override
    {
        const QJsonValue body = tavix::JsonReader::parseValue(m_bytes);
        co_return tavix::BaseSuccessResponseMapper::fromType(tavix::SuccessResponseMapperType::itemArray)
            ->map<tavix::ItemArrayResponse<tavix::BillingInfoData>>(body, m_decoder);
    }

private:
    QByteArray m_bytes;
    tavix::Decoder<tavix::BillingInfoData> m_decoder{&tavix::BillingInfoData::fromJson};
};

QCoro::Task<qint64> decodeAll(tavix::UniversalBillingRemoteDataSource& source, int count)
{
    qint64 sum = 0;
    for (int i = 0; i < count; ++i) {
        auto call = source.fetchBillingInfo({});
        const tavix::Either<tavix::PaginationModel<tavix::BillingInfoModel>> page = co_await std::move(call);
        sum += page ? page->items.size() : 0;
    }
    co_return sum;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    tavix::Log::setEnabled(false);

    const QByteArray bytes = historyReply();
    tavix::UniversalBillingRemoteDataSource source(std::make_shared<BytesBillingService>(bytes));
    return DecodingRatio::run("billing_history_decoding", "history reply into a page of invoices", bytes, invoices, iterations,
                              [&](int count) { return tavix::testing::await(decodeAll(source, count)); });
}
