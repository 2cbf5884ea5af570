/*
 * Turns a country code into the path of its flag image in two steps: normalize cleans the code and
 * looks it up in a fixed set, then assetPath builds the path. The set is built on first use and
 * kept for later calls. An empty result from normalize means no flag, so callers test for it
 * before asking for a path.
 */
#include "tavix_app/app/common_ui/circle_flags.h"

namespace tavix {

const QSet<QString>& CircleFlags::codes()
{
    static const QSet<QString> all = [] {
        // The lone " " literals keep rows apart: without the first one, "be" and "bf" would join
        // into "bebf" and both codes would be lost.
        const QString list = QStringLiteral(
        "ac ad ae af ag ai al am ao ar as at au aw ax az ba bb bd be" " "
        "bf bg bh bi bj bl bm bn bo bq br bs bt bw by bz ca cc cd cf" " "
        "cg ch ci ck cl cm cn co cr cu cv cw cx cy cz de dj dk dm do" " "
        "dz ec ee eg eh er es et fi fj fk fm fo fr ga gb gd ge gf gg" " "
        "gh gi gl gm gn gp gq gr gt gu gw gy hk hn hr ht hu id ie il" " "
        "im in io iq ir is it je jm jo jp ke kg kh ki km kn kp kr kw" " "
        "ky kz la lb lc li lk lr ls lt lu lv ly ma mc md me mf mg mh" " "
        "mk ml mm mn mo mp mq mr ms mt mu mv mw mx my mz na nc ne nf" " "
        "ng ni nl no np nr nu nz om pa pe pf pg ph pk pl pm pr ps pt" " "
        "pw py qa re ro rs ru rw sa sb sc sd se sg sh si sj sk sl sm" " "
        "sn so sr ss st sv sx sy sz ta tc td tg th tj tk tl tm tn to" " "
        "tr tt tv tw tz ua ug us uy uz va vc ve vg vi vn vu wf ws xk" " "
        "xx ye yt za zm zw");
        const QStringList split = list.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return QSet<QString>(split.begin(), split.end());
    }();
    return all;
}

QString CircleFlags::normalize(const QString& code)
{
    const QString lower = code.trimmed().toLower();
    // "xx" is in the set, so it has to be refused separately; " US " passes as "us".
    if (lower == QLatin1String("xx") || !codes().contains(lower)) {
        return {};
    }
    return lower;
}

QString CircleFlags::assetPath(const QString& normalizedCode)
{
    return QStringLiteral("assets/flags/%1.svg").arg(normalizedCode);
}

}  // namespace tavix
