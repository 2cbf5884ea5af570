// The engine adapter's pure rules: outbound options, their order, protocol labels, body decoding.
#include "tavix_app/app/logic/vpn/singbox_vpn_engine.h"

#include <gtest/gtest.h>

namespace tavix::testing {
namespace {

// Arguments are tag, type and delay, as plain literals to keep the group tables short.
OutboundGroupItem item(const char* tag, const char* type, int delay)
{
    return OutboundGroupItem{QString::fromUtf8(tag), QString::fromUtf8(type), delay};
}

TEST(EngineAdapterRules, OptionsComeFromTheFirstSelectableGroup)
{
    // The first group is not selectable and is passed over, "select" is taken, and the later
    // selectable group is ignored.
    const QList<OutboundGroup> groups = {
        OutboundGroup{QStringLiteral("auto"), false, QString(), {item("x", "vless", 1)}},
        OutboundGroup{QStringLiteral("select"), true, QStringLiteral("vless-a"),
                      {item("auto", "URLTest", 0), item("direct", "direct", 0), item("vless-a", "VLESS", 120),
                       item("trojan-b", "", 0)}},
        OutboundGroup{QStringLiteral("other"), true, QString(), {}},
    };
    const auto found = SingboxVpnEngine::optionsFromGroups(groups);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->first, QStringLiteral("select"));
    // "auto" of type URLTest becomes the automatic option with no protocol, and "direct" is left
    // out. "VLESS" is lower-cased, and "vless-a" is marked selected because the group names it.
    // "trojan-b" has no type, so its label comes from the tag.
    const QList<VpnOutboundOption> expected = {
        {QStringLiteral("auto"), QString(), 0, false, true},
        {QStringLiteral("vless-a"), QStringLiteral("vless"), 120, true, false},
        {QStringLiteral("trojan-b"), QStringLiteral("trojan"), 0, false, false},
    };
    EXPECT_EQ(found->second, expected);

    // Without a selectable group there is no value at all, which a caller can tell apart from a
    // group with no options.
    EXPECT_FALSE(SingboxVpnEngine::optionsFromGroups({OutboundGroup{QStringLiteral("g"), false, QString(), {}}}).has_value());
    EXPECT_FALSE(SingboxVpnEngine::optionsFromGroups({}).has_value());
}

TEST(EngineAdapterRules, OrderIsAutoThenMeasuredByDelayThenUnmeasured)
{
    // Both 0 and -1 count as unmeasured. A plain sort by number would put "failed" with -1 ahead
    // of "fast" with 40.
    QList<VpnOutboundOption> options = {
        {QStringLiteral("none"), QStringLiteral("ss"), 0, false, false},
        {QStringLiteral("slow"), QStringLiteral("ss"), 80, false, false},
        {QStringLiteral("auto"), QString(), 0, false, true},
        {QStringLiteral("fast"), QStringLiteral("ss"), 40, false, false},
        {QStringLiteral("failed"), QStringLiteral("ss"), -1, false, false},
    };
    SingboxVpnEngine::sortOptions(options);
    QStringList tags;
    for (const auto& option : options) {
        tags << option.tag;
    }
    // The order among the unmeasured options is left open, so only their number is checked.
    EXPECT_EQ(tags.mid(0, 3), (QStringList{QStringLiteral("auto"), QStringLiteral("fast"), QStringLiteral("slow")}));
    EXPECT_EQ(tags.mid(3).size(), 2);
}

TEST(EngineAdapterRules, ProtocolLabel)
{
    // A given type wins and is trimmed and lower-cased. Otherwise the label is the tag up to its
    // first dash, "Trojan-Germany" giving "trojan". With "-leading" that part would be empty, so
    // the whole tag stays.
    const struct {
        const char* type;
        const char* tag;
        const char* label;
    } cases[] = {
        {" VLESS ", "x-y", "vless"},  {"", "Trojan-Germany", "trojan"}, {"", "-leading", "-leading"},
        {"", "plain", "plain"},       {"", "", ""},                      {"Hysteria2", "", "hysteria2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SingboxVpnEngine::_resolveProtocolType(QString::fromUtf8(c.type), QString::fromUtf8(c.tag)),
                  QString::fromUtf8(c.label))
            << c.type << "|" << c.tag;
    }
}

TEST(EngineAdapterRules, BodyIsDecodedByContentType)
{
    // The "ü" takes two bytes in UTF-8 and one in Latin-1, so a wrong choice of decoder changes
    // the text.
    const QByteArray utf8 = QStringLiteral("{\"name\":\"Zürich\"}").toUtf8();
    const QByteArray latin1 = QStringLiteral("{\"name\":\"Zürich\"}").toLatin1();
    const QString expected = QStringLiteral("{\"name\":\"Zürich\"}");
    // JSON with no charset is read as UTF-8, while plain text or a missing content type is read as
    // Latin-1.
    EXPECT_EQ(SingboxVpnEngine::decodeBody(utf8, "application/json"), expected);
    EXPECT_EQ(SingboxVpnEngine::decodeBody(utf8, "text/plain; charset=utf-8"), expected);
    // The charset may be quoted and in upper case.
    EXPECT_EQ(SingboxVpnEngine::decodeBody(latin1, "text/plain; charset=\"ISO-8859-1\""), expected);
    EXPECT_EQ(SingboxVpnEngine::decodeBody(latin1, "text/plain"), expected);
    EXPECT_EQ(SingboxVpnEngine::decodeBody(latin1, QByteArray()), expected);
    // An unknown charset falls back to Latin-1, even for JSON, where a missing one would mean
    // UTF-8.
    EXPECT_EQ(SingboxVpnEngine::decodeBody(latin1, "application/json; charset=no-such-charset"), expected);
}

}  // namespace
}  // namespace tavix::testing
