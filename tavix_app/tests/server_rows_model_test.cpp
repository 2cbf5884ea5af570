/*
 * Checks the server list's model at two levels: static functions that work out speed level,
 * enabled state and flattened rows from plain inputs, and a live model that turns successive
 * setInputs() calls into Qt's model signals. A section with servers is flattened to a title row
 * followed by its servers, so row numbers count the titles too. The signal tests change one Inputs
 * object and set it again, so each expectation is a difference from the state before.
 */
#include "tavix_app/app/home/server_rows_model.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

namespace {

using tavix::LevelConnectedVpn::Value;
using tavix::ServerModel;
using tavix::ServerRowsModel;
using Section = ServerRowsModel::Section;

// Servers differ only in their id, so a row can be told by it, and a signalled change can come
// only from what the test altered.
ServerModel server(qint64 id)
{
    ServerModel s;
    s.id = id;
    s.country.isoName = QStringLiteral("DE");
    s.country.name = QStringLiteral("Germany");
    return s;
}

TEST(ServerRows, speedLevelFromDownload)
{
    QMap<QString, tavix::SpeedtestModel> tests;
    // The values sit on both sides of each limit: 9999 is still low and 10000 medium, 49999 still
    // medium and 50000 high.
    const std::pair<qint64, qint64> downloads[] = {{1, 0}, {2, 9999}, {3, 10000}, {4, 49999}, {5, 50000}};
    for (const auto& [id, download] : downloads) {
        tests[QString::number(id)].download = download;
    }
    // Server 6 has no result and gives empty, whereas server 1 has a measured 0 and gives low.
    const std::pair<qint64, Value> expected[] = {{1, Value::low},    {2, Value::low},  {3, Value::medium},
                                                 {4, Value::medium}, {5, Value::high}, {6, Value::empty}};
    for (const auto& [id, level] : expected) {
        EXPECT_EQ(ServerRowsModel::speedLevel(tests, id), level) << id;
    }
}

TEST(ServerRows, enabledBySectionPlanAndAutoConnect)
{
    struct Case {
        Section section;
        bool autoConnecting;
        bool planFree;
        bool enabled;
    };
    // The auto-connecting cases use a plan that is not free, so the plan cannot be what disables
    // their rows.
    const Case cases[] = {
        {Section::vip, false, true, true},       {Section::free, false, true, true},
        {Section::premium, false, true, false},  {Section::premium, false, false, true},
        {Section::vip, true, false, false},      {Section::free, true, false, false},
        {Section::premium, true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServerRowsModel::isRowEnabled(c.section, c.autoConnecting, c.planFree), c.enabled)
            << int(c.section) << c.autoConnecting << c.planFree;
    }
}

TEST(ServerRows, flattensNonEmptySectionsInOrderWithTheSelection)
{
    ServerRowsModel::Inputs in;
    in.vip = {server(1)};
    in.premium = {server(3), server(4)};
    in.selectedId = 4;
    const auto rows = ServerRowsModel::rows(in);
    // The vip title, server 1, the premium title, then servers 3 and 4.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows[0].isTitle);
    EXPECT_EQ(rows[0].section, Section::vip);
    EXPECT_EQ(rows[1].server.id, 1);
    EXPECT_TRUE(rows[2].isTitle);
    EXPECT_EQ(rows[2].section, Section::premium);  // no free title: that section is empty
    EXPECT_FALSE(rows[3].isSelected);
    EXPECT_TRUE(rows[4].isSelected);

    in.isAutoServerSelected = true;  // the automatic choice takes the border from every row
    for (const auto& row : ServerRowsModel::rows(in)) {
        EXPECT_FALSE(row.isSelected);
    }
    EXPECT_TRUE(ServerRowsModel::rows({}).isEmpty());
}

TEST(ServerRows, sameRowsUpdateInPlaceSoTheListKeepsItsPosition)
{
    ServerRowsModel model;
    ServerRowsModel::Inputs in;
    in.free = {server(1), server(2)};
    model.setInputs(in);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    in.selectedId = 2;
    model.setInputs(in);
    // A new selection leaves the number and order of rows alone, so it is told as a data change; a
    // reset would make a view lose its scroll position.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(model.data(model.index(2), ServerRowsModel::isSelectedRole).toBool());
    in.free.removeLast();
    model.setInputs(in);
    // Removing a server changes the number of rows, and that does reset the model. The title and
    // server 1 remain.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 2);
}

// Each step's inputs against the one before: the ranges of rows told they changed. A store
// change that leaves every row as it was (the connection's state) tells none.
TEST(ServerRows, onlyTheRowsThatChangedAreTold)
{
    // The expected pairs are the first and last row of each dataChanged signal, in the order sent.
    // Steps build on one another, so moving one changes what the next is compared with.
    struct Step {
        const char* name;
        std::function<void(ServerRowsModel::Inputs&)> change;
        QList<std::pair<int, int>> told;
    };
    const Step steps[] = {
        {"nothing shown changes", [](ServerRowsModel::Inputs&) {}, {}},
        {"one row selected", [](ServerRowsModel::Inputs& in) { in.selectedId = 2; }, {{2, 2}}},
        {"the selection moves over a row", [](ServerRowsModel::Inputs& in) { in.selectedId = 4; }, {{2, 2}, {4, 4}}},
        {"two neighbours change",
         [](ServerRowsModel::Inputs& in) {
             // These servers are rows 1 and 2, which adjoin and are told as one range; rows 2 and
             // 4 in the step before are told separately.
             in.free[0].isFavourite = true;
             in.free[1].isFavourite = true;
         },
         {{1, 2}}},
        {"every name in another language", [](ServerRowsModel::Inputs& in) { in.language = QStringLiteral("ru"); }, {{0, 4}}},
    };
    ServerRowsModel model;
    ServerRowsModel::Inputs in;
    in.free = {server(1), server(2), server(3), server(4)};
    model.setInputs(in);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // A new spy for each step, so signals from earlier steps and from the first filling are
        // not counted.
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        step.change(in);
        model.setInputs(in);
        QList<std::pair<int, int>> told;
        for (const QList<QVariant>& signal : changes) {
            told.append({signal.at(0).toModelIndex().row(), signal.at(1).toModelIndex().row()});
        }
        EXPECT_EQ(told, step.told);
    }
}

}  // namespace
